// Dhrystone 2.1: the values the benchmark documents after a run, the
// rating's 2-second rule and its figures.
#include "bench/cpu/dhry.h"

#include "bench/common/tests/page_fixture.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Checks the Dhrystone kernel through the globals it leaves behind, the rating rule on its own,
// and both together on a simulated clock. zel_dhry runs the loop and returns -1 when the measured
// time is too short, while dhry_rating turns a run count and seconds into the figures. Since the
// globals outlast a test, each test makes its own call or sets what it needs before reading them.
TEST(Dhrystone, ARunEndsWithTheBenchmarksDocumentedValues)
{
    const int runs = 20000;
    // far below 2 s: no rating
    EXPECT_EQ(zel_dhry(runs), -1.0);

    EXPECT_EQ(Int_Glob, 5);
    EXPECT_EQ(Bool_Glob, 1);
    EXPECT_EQ(Ch_1_Glob, 'A');
    EXPECT_EQ(Ch_2_Glob, 'B');
    EXPECT_EQ(Arr_1_Glob[8], 7);
    // This element starts at 10 and gains one per run, so 20000 runs leave 20010; a loop that ran
    // too often or too rarely shows here.
    EXPECT_EQ(Arr_2_Glob[8][7], runs + 10);

    // ASSERT ends the test at once, where EXPECT would go on and dereference a null pointer.
    ASSERT_NE(Ptr_Glob, nullptr);
    ASSERT_NE(Next_Ptr_Glob, nullptr);
    EXPECT_EQ(Ptr_Glob->Discr, Ident_1);
    EXPECT_EQ(Ptr_Glob->variant.var_1.Enum_Comp, Ident_3);
    EXPECT_EQ(Ptr_Glob->variant.var_1.Int_Comp, 17);
    EXPECT_STREQ(Ptr_Glob->variant.var_1.Str_Comp, "DHRYSTONE PROGRAM, SOME STRING");
    // The address differs between runs of the program, so the two records are compared with each
    // other.
    EXPECT_EQ(Next_Ptr_Glob->Ptr_Comp, Ptr_Glob->Ptr_Comp);
    EXPECT_EQ(Next_Ptr_Glob->Discr, Ident_1);
    EXPECT_EQ(Next_Ptr_Glob->variant.var_1.Enum_Comp, Ident_2);
    EXPECT_EQ(Next_Ptr_Glob->variant.var_1.Int_Comp, 18);
    EXPECT_STREQ(Next_Ptr_Glob->variant.var_1.Str_Comp, "DHRYSTONE PROGRAM, SOME STRING");

    EXPECT_EQ(Int_1_Loc_Final, 5);
    EXPECT_EQ(Int_2_Loc_Final, 13);
    EXPECT_EQ(Int_3_Loc_Final, 7);
    EXPECT_EQ(Enum_Loc_Final, Ident_2);
    EXPECT_STREQ(Str_1_Loc_Final, "DHRYSTONE PROGRAM, 1'ST STRING");
    EXPECT_STREQ(Str_2_Loc_Final, "DHRYSTONE PROGRAM, 2'ND STRING");

    // the run's times are kept
    EXPECT_GE(End_Time, Begin_Time);
    EXPECT_DOUBLE_EQ(User_Time, End_Time - Begin_Time);
    // This reads the real clock and confirms that the -1 above came from a short run.
    EXPECT_LT(User_Time, 2.0);
}

TEST(Dhrystone, NoRunsGiveNoRating)
{
    // Zero and negative counts must both come back without a rating.
    EXPECT_EQ(zel_dhry(0), -1.0);
    EXPECT_EQ(zel_dhry(-5), -1.0);
    EXPECT_LT(User_Time, 2.0);
    // the loop did not run: the array element keeps its start value
    EXPECT_EQ(Arr_2_Glob[8][7], 10);
}

TEST(Dhrystone, RatingNeedsTwoSeconds)
{
    struct Case {
        int runs;
        double seconds;
        double rating;
    };
    // 1.999 and 2.0 seconds enclose the limit, which itself is enough. 500000 runs in 2.0 s are
    // 250000 a second, divided by 1757 and scaled by 1000000. The last case has neither runs nor
    // time and must not divide by zero.
    const Case cases[] = {
        {500000, 0.0, -1.0},
        {500000, 1.999, -1.0},
        {500000, 2.0, 1000000.0 * 250000.0 / 1757.0},
        {50000000, 4.0, 1000000.0 * 12500000.0 / 1757.0},
        {0, 0.0, -1.0},
    };
    for (const Case &c : cases) {
        double r = dhry_rating(c.runs, c.seconds);
        // A negative rating marks a refused run, for which only the -1 is checked.
        if (c.rating < 0) {
            EXPECT_EQ(r, -1.0) << c.runs << " runs in " << c.seconds << " s";
            continue;
        }
        EXPECT_DOUBLE_EQ(r, c.rating) << c.runs << " runs in " << c.seconds << " s";
        EXPECT_DOUBLE_EQ(Dhrystones_Per_Second, c.runs / c.seconds);
        EXPECT_DOUBLE_EQ(Vax_Mips, c.runs / c.seconds / 1757.0);
        // Time per run: 2.0 s for 500000 runs is 4 microseconds.
        EXPECT_DOUBLE_EQ(Microseconds, c.seconds * 1000000.0 / c.runs);
    }
}

TEST(Dhrystone, RunTimedOnTheTestClock)
{
    struct Case {
        double step;  // the time between the run's two readings
        int runs;
        double rating;
    };
    const Case cases[] = {
        {1.5, 500000, -1.0},
        // 500000 / 2.5 s = 200000 a second; 1000000 x 200000 / 1757
        {2.5, 500000, 113830392.71485487},
        // 1000000 / 4 s = 250000 a second; 1000000 x 250000 / 1757
        {4.0, 1000000, 142287990.89356858},
    };
    for (const Case &c : cases) {
        // The clock lives for one pass of the loop, so each case starts with its own step. The run
        // reads it twice, which makes User_Time one step.
        korvex::pagetest::BenchTestClock clock(c.step);
        double r = zel_dhry(c.runs);
        EXPECT_NEAR(User_Time, c.step, 1e-9) << c.step;
        EXPECT_DOUBLE_EQ(User_Time, End_Time - Begin_Time);
        if (c.rating < 0) {
            EXPECT_EQ(r, -1.0) << c.step;
            continue;
        }
        // The tolerance is relative because the ratings are large: for 113830392 it allows about
        // 0.11.
        EXPECT_NEAR(r, c.rating, c.rating * 1e-9) << c.step;
        EXPECT_NEAR(Dhrystones_Per_Second, c.runs / c.step, 1e-6) << c.step;
        EXPECT_NEAR(Microseconds, c.step * 1e6 / c.runs, 1e-9) << c.step;
    }
}

TEST(Dhrystone, SecondModuleProcedures)
{
    EXPECT_EQ(Func_1('H', 'R'), Ident_1);
    // A value that neither argument has, so the check below proves that Func_1 stored the matching
    // character.
    Ch_1_Glob = 'x';
    EXPECT_EQ(Func_1('C', 'C'), Ident_2);
    EXPECT_EQ(Ch_1_Glob, 'C');
    EXPECT_TRUE(Func_3(Ident_3));
    EXPECT_FALSE(Func_3(Ident_1));

    Str_30 s1, s2;
    // Each string has 30 characters and needs a 31st byte for its terminator.
    strcpy(s1, "DHRYSTONE PROGRAM, 1'ST STRING");
    strcpy(s2, "DHRYSTONE PROGRAM, 2'ND STRING");
    EXPECT_FALSE(Func_2(s1, s2));

    // Ident_5 is the result of neither call, so an untouched output would be noticed.
    Enumeration e = Ident_5;
    Proc_6(Ident_3, &e);
    EXPECT_EQ(e, Ident_2);
    // In Dhrystone this branch of Proc_6 depends on Int_Glob, so it is set here and not left to
    // earlier tests.
    Int_Glob = 5;
    Proc_6(Ident_2, &e);
    EXPECT_EQ(e, Ident_4);

    int out = 0;
    // Proc_7 adds 2 to the sum of its inputs: 2 + 3 + 2 = 7.
    Proc_7(2, 3, &out);
    EXPECT_EQ(out, 7);
}

}  // namespace
