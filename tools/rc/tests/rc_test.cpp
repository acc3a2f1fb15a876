// The resource compiler: dialog files, list files, generated source, errors.
#include "dialog_parser.h"
#include "emit.h"
#include "error.h"
#include "resource_list.h"

#include <os2/os2.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>

namespace {

namespace fs = std::filesystem;
using korvex::rc::CompileError;
using korvex::rc::parseDialogs;

// Keeps the closing zero that the parser stores, so the expected strings have to include it.
std::string ppValue(const os2::controls::TemplatePresParam& pp) {
    return std::string(pp.value.begin(), pp.value.end());
}

// Covers a whole dialog as it is usually written: a leading comment, a bare font string on the
// DIALOG line, styles joined by '|', an id of -1 and a CONTROL that continues on the next line
// after a comma.
TEST(DialogParser, ResolvesTheExampleDialog) {
    const char* src =
        "// title page\n"
        "DIALOG 900, 0, 0, 197, 163, FS_NOBYTEALIGN | WS_VISIBLE | WS_CLIPSIBLINGS | WS_SAVEBITS, "
        "\"8.Helv\"\n"
        "BEGIN\n"
        "    CONTROL 50, WC_STATIC, \"#50\", 40, 60, 100, 100, SS_BITMAP | WS_VISIBLE\n"
        "    CONTROL -1, WC_STATIC, \"KorvEX\", 40, 35, 200, 8, SS_TEXT | DT_LEFT | DT_TOP | "
        "WS_VISIBLE, FONT \"8.Helv\"\n"
        "    CONTROL 60004, WC_BUTTON, \"idle\", 140, 105, 40, 10,\n"
        "            BS_AUTORADIOBUTTON | WS_TABSTOP | WS_GROUP | WS_VISIBLE, FONT \"8.Helv\"\n"
        "END\n";
    auto dialogs = parseDialogs("t.dlg", src);
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].id, 900u);
    const auto& items = dialogs[0].dialog.items;
    // The frame is item 0, followed by the three controls.
    ASSERT_EQ(items.size(), 4u);

    EXPECT_EQ(items[0].className, std::string(WC_FRAME));
    EXPECT_EQ(items[0].style,
              uint32_t(FS_NOBYTEALIGN | WS_VISIBLE | WS_CLIPSIBLINGS | WS_SAVEBITS));
    EXPECT_EQ(items[0].cx, 197);
    EXPECT_EQ(items[0].cy, 163);
    ASSERT_EQ(items[0].presParams.size(), 1u);
    EXPECT_EQ(items[0].presParams[0].id, uint32_t(PP_FONTNAMESIZE));
    // The length 7 takes in the literal's own closing zero; without it the string would have six
    // characters and not match.
    EXPECT_EQ(ppValue(items[0].presParams[0]), std::string("8.Helv", 7));

    EXPECT_EQ(items[1].id, 50u);
    EXPECT_EQ(items[1].className, std::string(WC_STATIC));
    EXPECT_EQ(items[1].text, "#50");
    EXPECT_EQ(items[1].style, uint32_t(SS_BITMAP | WS_VISIBLE));
    // The dialog's font is kept on the frame alone and is not copied to controls that name none.
    EXPECT_TRUE(items[1].presParams.empty());

    // The source says -1; ids are narrowed to 16 bits, which gives 0xffff.
    EXPECT_EQ(items[2].id, 0xffffu);
    EXPECT_EQ(items[2].x, 40);
    EXPECT_EQ(items[2].y, 35);
    EXPECT_EQ(items[2].cx, 200);
    EXPECT_EQ(items[2].cy, 8);

    EXPECT_EQ(items[3].id, 60004u);
    EXPECT_EQ(items[3].className, std::string(WC_BUTTON));
    EXPECT_EQ(items[3].style, uint32_t(BS_AUTORADIOBUTTON | WS_TABSTOP | WS_GROUP | WS_VISIBLE));
}

// Covers the less common forms: two dialogs in one file, braces in place of BEGIN and END, a
// quoted class, doubled quotes and a tab escape in strings, '+' in a style, and numeric parameters
// and control data.
TEST(DialogParser, ReadsSeveralDialogsWithTitlesFlagsAndNumbers) {
    const char* src =
        "DIALOG 1, 10, 20, 100, 50, 0x80000000, TITLE \"Say \"\"hi\"\"\", FCF FCF_TITLEBAR | "
        "FCF_SYSMENU\n"
        "{\n"
        "  CONTROL 1, \"MyClass\", \"a\\tb\", -5, 0, 10, 10, 3 + 4, PRESPARAMS PP_FOREGROUNDCOLOR, "
        "0xff0000,\n"
        "      CTLDATA 1, 2, FONT \"10.Helv\"\n"
        "}\n"
        "/* second */ DIALOG 2, 0, 0, 10, 10, 0\n"
        "BEGIN\n"
        "END\n";
    auto dialogs = parseDialogs("t.dlg", src);
    ASSERT_EQ(dialogs.size(), 2u);
    const auto& d1 = dialogs[0].dialog.items;
    EXPECT_EQ(d1[0].text, "Say \"hi\"");
    // Above the largest signed 32-bit value, so this fails if the style is ever read through a
    // signed 32-bit range.
    EXPECT_EQ(d1[0].style, 0x80000000u);
    // The frame's control data is the FCF value as one 32-bit word. The next check looks at its
    // lowest byte.
    ASSERT_EQ(d1[0].ctlData.size(), 4u);
    EXPECT_EQ(d1[0].ctlData[0], uint8_t(FCF_TITLEBAR | FCF_SYSMENU));
    ASSERT_EQ(d1.size(), 2u);
    EXPECT_EQ(d1[1].className, "MyClass");
    EXPECT_EQ(d1[1].text, "a\tb");
    EXPECT_EQ(d1[1].x, -5);
    // The style is written as 3 + 4, so it shows that the sum is worked out.
    EXPECT_EQ(d1[1].style, 7u);
    // The colour and the font stay in source order although CTLDATA stands between them.
    ASSERT_EQ(d1[1].presParams.size(), 2u);
    EXPECT_EQ(d1[1].presParams[0].id, uint32_t(PP_FOREGROUNDCOLOR));
    // 0xff0000 with its lowest byte first: 00, 00, ff, 00.
    EXPECT_EQ(d1[1].presParams[0].value, (std::vector<uint8_t>{0, 0, 0xff, 0}));
    EXPECT_EQ(ppValue(d1[1].presParams[1]), std::string("10.Helv", 8));
    // Two words of four bytes each. The comma before FONT must end the list and not be read as a
    // third value.
    EXPECT_EQ(d1[1].ctlData, (std::vector<uint8_t>{1, 0, 0, 0, 2, 0, 0, 0}));
    EXPECT_EQ(dialogs[1].id, 2u);
    // Lines are counted from 1 over the whole file, and a comment before DIALOG on the same line
    // does not shift the count.
    EXPECT_EQ(dialogs[1].line, 6);
    // A dialog without controls still has its frame.
    EXPECT_EQ(dialogs[1].dialog.items.size(), 1u);
}

// The expected values are written as plain numbers instead of being built from the header
// constants, so a wrong value behind a name shows up here.
TEST(DialogParser, KnowsTheStylesOfEveryControlThePagesUse) {
    struct Case {
        const char* expr;
        uint32_t value;
    } cases[] = {
        {"WS_VISIBLE | WS_TABSTOP | WS_GROUP | BKS_BACKPAGESBR | BKS_MAJORTABRIGHT | "
         "BKS_ROUNDEDTABS | "
         "BKS_SPIRALBIND | BKS_STATUSTEXTCENTER",
         0x80032511u},
        {"MLS_READONLY | MLS_BORDER | MLS_VSCROLL | MLS_HSCROLL", 0x1eu},
        {"CBS_DROPDOWN", 0x2u},
        {"CCS_READONLY | CCS_MINIRECORDCORE | CCS_MINIICONS", 0x860u},
        {"ES_READONLY | ES_MARGIN", 0x28u},
        {"LS_HORZSCROLL", 0x8u},
        {"FCF_TITLEBAR | FCF_SYSMENU | FCF_SIZEBORDER | FCF_MINBUTTON | FCF_MAXBUTTON | "
         "FCF_TASKLIST | FCF_ICON",
         0x483bu},
        {"SS_TEXT | DT_CENTER | DT_VCENTER | DT_WORDBREAK", 0x4501u},
    };
    for (const Case& c : cases) {
        // WC_MLE serves for all the styles, since the parser does not relate a style to its class.
        // The expression stands last in the statement, so the line end closes it.
        std::string src =
            std::string("DIALOG 1, 0, 0, 1, 1, 0\nBEGIN\nCONTROL 1, WC_MLE, \"\", 0, 0, 1, 1, ") +
            c.expr + "\nEND\n";
        auto d = parseDialogs("t.dlg", src);
        // Item 1 is the control, as item 0 is the frame. The expression is printed on failure
        // because all cases share this line.
        EXPECT_EQ(d[0].dialog.items[1].style, c.value) << c.expr;
    }
}

// Sends a parsed dialog through encoding and decoding and compares field by field. The source
// gives the frame and the button a text and a font each, and the button a control data word, so
// those fields are compared with real content and not as empty ones.
TEST(DialogTemplate, EncodesAndDecodesEveryField) {
    auto dialogs = parseDialogs("t.dlg",
                                "DIALOG 7, 1, 2, 3, 4, WS_VISIBLE, \"8.Helv\", TITLE \"T\"\nBEGIN\n"
                                "CONTROL -1, WC_BUTTON, \"~OK\", 5, 6, 7, 8, BS_DEFAULT, FONT "
                                "\"9.Helv\", CTLDATA 9\nEND\n");
    auto bytes = os2::controls::encodeTemplate(dialogs[0].dialog);
    auto back = os2::controls::decodeTemplate(bytes.data(), bytes.size());
    // Has to be fatal, because the lines below read through the optional.
    ASSERT_TRUE(back.has_value());
    ASSERT_EQ(back->items.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        const auto& a = dialogs[0].dialog.items[i];
        const auto& b = back->items[i];
        EXPECT_EQ(a.id, b.id);
        EXPECT_EQ(a.style, b.style);
        EXPECT_EQ(a.x, b.x);
        EXPECT_EQ(a.y, b.y);
        EXPECT_EQ(a.cx, b.cx);
        EXPECT_EQ(a.cy, b.cy);
        EXPECT_EQ(a.className, b.className);
        EXPECT_EQ(a.text, b.text);
        EXPECT_EQ(a.ctlData, b.ctlData);
        ASSERT_EQ(a.presParams.size(), b.presParams.size());
        // Index 0 exists because the source gives each of the two items exactly one font; the size
        // comparison alone would also accept two empty lists.
        EXPECT_EQ(a.presParams[0].value, b.presParams[0].value);
    }
    // A cut template is refused.
    EXPECT_FALSE(os2::controls::decodeTemplate(bytes.data(), bytes.size() - 3).has_value());
    EXPECT_FALSE(os2::controls::decodeTemplate("KDLX", 4).has_value());
}

// The template keeps every length and count in 16 bits: what is longer is an
// error at its line, what just fits reads back whole from the template.
TEST(DialogTemplate, LengthsPastSixteenBitsAreErrorsAndTheLongestThatFitReadsBack) {
    const std::string head = "DIALOG 1, 0, 0, 1, 1, 0";
    const std::string control = "\nBEGIN\nCONTROL 2, ";
    // Gives a quoted string; n counts the characters between the quotes, which is what the limits
    // apply to.
    auto text = [](size_t n) { return "\"" + std::string(n, 'x') + "\""; };
    // Builds a number list such as "1,2,2" for n = 3. Each number becomes four bytes, so 16383 of
    // them make 65532 bytes and fit, while 16384 make 65536 and do not.
    auto words = [](size_t n) {
        std::string s = "1";
        for (size_t i = 1; i < n; ++i) s += ",2";
        return s;
    };
    // Each attribute brings its own leading comma, so this text can follow the style directly.
    auto fonts = [](size_t n) {
        std::string s;
        for (size_t i = 0; i < n; ++i) s += ", FONT \"8.Helv\"";
        return s;
    };
    struct Case {
        std::string what;  // the error; empty where the dialog just fits
        std::string before, after;  // the dialog around the length under test
        std::function<std::string(size_t)> field;
        size_t fits;  // the longest that fits
    };
    const std::string end = "\nEND\n";
    // Texts, class names and control data may use all 65535 bytes. Fonts and string values stop at
    // 65534 characters, because their closing zero is counted too. The last case limits the number
    // of parameters, not their length.
    const Case cases[] = {
        {"the control text", head + control + "WC_BUTTON, ", ", 0, 0, 1, 1, 0" + end, text, 65535},
        {"the title", head + ", TITLE ", "\nBEGIN" + end, text, 65535},
        {"the class name", head + ", CLASS ", "\nBEGIN" + end, text, 65535},
        {"the font name", head + ", FONT ", "\nBEGIN" + end, text, 65534},  // with its zero
        {"the value", head + control + "WC_BUTTON, \"\", 0, 0, 1, 1, 0, PRESPARAMS PP_FONTNAMESIZE, ",
         end, text, 65534},
        {"the control data", head + control + "WC_BUTTON, \"\", 0, 0, 1, 1, 0, CTLDATA ", end, text,
         65535},
        {"the control data", head + control + "WC_BUTTON, \"\", 0, 0, 1, 1, 0, CTLDATA ", end, words,
         16383},  // four bytes a word
        {"presentation parameters", head, "\nBEGIN" + end, fonts, 65535},
    };
    // Each case runs twice: at its limit, where the dialog must survive the round trip, and one
    // step beyond it, where the parser must refuse it.
    for (const Case& c : cases) {
        const std::string fitting = c.before + c.field(c.fits) + c.after;
        auto dialogs = parseDialogs("long.dlg", fitting);
        auto bytes = os2::controls::encodeTemplate(dialogs[0].dialog);
        auto back = os2::controls::decodeTemplate(bytes.data(), bytes.size());
        ASSERT_TRUE(back.has_value()) << c.what;
        ASSERT_EQ(back->items.size(), dialogs[0].dialog.items.size()) << c.what;
        // The last item is the one that holds the long field: the control where the case has one,
        // otherwise the frame.
        const auto& a = dialogs[0].dialog.items.back();
        const auto& b = back->items.back();
        EXPECT_EQ(a.className, b.className) << c.what;
        EXPECT_EQ(a.text, b.text) << c.what;
        EXPECT_EQ(a.ctlData, b.ctlData) << c.what;
        ASSERT_EQ(a.presParams.size(), b.presParams.size()) << c.what;
        for (size_t i = 0; i < a.presParams.size(); ++i)
            EXPECT_EQ(a.presParams[i].value, b.presParams[i].value) << c.what;

        const std::string longer = c.before + c.field(c.fits + 1) + c.after;
        const int line = c.before.find("CONTROL") == std::string::npos ? 1 : 3;
        try {
            parseDialogs("long.dlg", longer);
            // Not fatal, so the remaining cases still run.
            ADD_FAILURE() << "no error for a longer " << c.what;
        } catch (const CompileError& e) {
            EXPECT_EQ(e.line(), line) << e.what();
            EXPECT_NE(e.message().find(c.what), std::string::npos) << e.what();
            // Together with the name above, this makes sure that the error is about the limit and
            // not about some other fault in the built source.
            EXPECT_NE(e.message().find("at most"), std::string::npos) << e.what();
        }
    }
}

// message is a part of the expected text and is searched for, so the full wording may have more
// around it.
struct ErrorCase {
    const char* source;
    int line;
    const char* message;
};

// Empty on purpose: it does no more than give the parameterized tests below their case type.
class DialogErrors : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(DialogErrors, ReportLineAndCause) {
    const ErrorCase& c = GetParam();
    try {
        parseDialogs("pages.dlg", c.source);
        FAIL() << "no error for: " << c.source;
    } catch (const CompileError& e) {
        EXPECT_EQ(e.file(), "pages.dlg");
        EXPECT_EQ(e.line(), c.line) << e.what();
        EXPECT_NE(e.message().find(c.message), std::string::npos) << e.what();
        // rfind with position 0 matches at the start only, so what() must begin with the file and
        // line.
        EXPECT_EQ(std::string(e.what()).rfind("pages.dlg:" + std::to_string(c.line) + ": ", 0), 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DialogErrors,
    ::testing::Values(
        ErrorCase{"DIALOG 1, 0, 0, 1, 1, WS_BOGUS\nBEGIN\nEND\n", 1, "unknown name 'WS_BOGUS'"},
        ErrorCase{"DIALOG 1, 0, 0, 1, 1, 0\nBEGIN\nCONTROL 1, WC_NOPE, \"\", 0, 0, 1, 1, 0\nEND\n",
                  3, "unknown class 'WC_NOPE'"},
        ErrorCase{
            "DIALOG 1, 0, 0, 1, 1, 0\nBEGIN\nCONTROL 1, WC_BUTTON, \"x\" 0, 0, 1, 1, 0\nEND\n", 3,
            "expected ',' before x"},
        ErrorCase{
            "DIALOG 1, 0, 0, 1, 1, 0\nBEGIN\n\nCONTROL 1, WC_BUTTON, \"x, 0, 0, 1, 1, 0\nEND\n", 4,
            "unterminated string"},
        ErrorCase{"DIALOG 1, 0, 0, 1, 1, 0\nBEGIN\nCONTROL 1, WC_BUTTON, \"x\", 0, 0, 1, 1, 0\n", 1,
                  "DIALOG without END"},
        ErrorCase{"DIALOG 1, 0, 0, 1, 1, 0\nBEGIN\nEND\nDIALOG 1, 0, 0, 1, 1, 0\nBEGIN\nEND\n", 4,
                  "dialog 1 is defined twice"},
        ErrorCase{"DIALOG 1, 0, 40000, 1, 1, 0\nBEGIN\nEND\n", 1, "y 40000 is out of range"},
        ErrorCase{"DIALOG 1, 0, 0, 1, 1, 0\nBEGIN\nCONTROL 1, WC_BUTTON, \"x\", 0, 0, 1, 1, 0, "
                  "COLOR 3\nEND\n",
                  3, "unknown attribute 'COLOR'"},
        ErrorCase{"DIALOG 1, 0, 0, 1, 1, 0, FONT \"\"\nBEGIN\nEND\n", 1, "empty font name"},
        ErrorCase{"DIALOG 1, 0, 0, 1, 1, 0\nBEGIN\nPUSHBUTTON \"x\", 1, 0, 0, 1, 1\nEND\n", 3,
                  "expected CONTROL or END"},
        ErrorCase{"DIALOG 1, 0, 0, 1, 1, 0 5\nBEGIN\nEND\n", 1, "unexpected '5'"},
        ErrorCase{"WINDOW 1\n", 1, "expected DIALOG"},
        ErrorCase{"\n\n", 3, "no DIALOG in the file"},
        ErrorCase{"DIALOG 1, 0, 0, 1, 1, 0\nBEGIN\n/* open\n\nEND\n", 3, "unterminated comment"}));

// A directory of its own for each test, removed with its contents when the object goes out of
// scope, also when a fatal assertion returns early.
class TempDir {
public:
    TempDir() {
        // An array and not a pointer to the literal, because mkdtemp writes the chosen name over
        // the X characters.
        char tmpl[] = "/tmp/korvex-rc-XXXXXX";
        path_ = mkdtemp(tmpl);
    }
    ~TempDir() { fs::remove_all(path_); }
    // Makes missing parent directories, so "dlg/pages.dlg" works in a fresh directory. An existing
    // file is replaced, which the tests use to run one list name with changing content. Returns
    // the full path.
    std::string write(const std::string& name, const std::string& content) const {
        fs::path p = path_ / name;
        fs::create_directories(p.parent_path());
        // The temporary stream is closed at the end of this statement, so the file is complete
        // before its path is returned. Binary mode keeps "\r\n" as it is.
        std::ofstream(p, std::ios::binary) << content;
        return p.string();
    }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

// Starts with the letters BM and is zero elsewhere. The list test expects it to be accepted and
// stored whole, with all 58 bytes.
std::string tinyBmp() {
    std::string b(58, '\0');
    b[0] = 'B';
    b[1] = 'M';
    return b;
}

// Follows one list from its statements to the generated source and the dependency file. The names
// in it are relative and the test does not change its working directory, so they must be resolved
// from the directory of the list.
TEST(ResourceList, CompilesEveryKindOfEntry) {
    TempDir dir;
    dir.write("dlg/pages.dlg",
              "DIALOG 900, 0, 0, 10, 10, 0\nBEGIN\nEND\nDIALOG 901, 0, 0, 10, 10, 0\nBEGIN\nEND\n");
    dir.write("logo.bmp", tinyBmp());
    dir.write("icon.bmp", tinyBmp());
    dir.write("help/1.txt", "REM \"Statement\"\r\n");
    std::string list = dir.write("korvex.rc",
                                 "# resources\n"
                                 "DIALOG dlg/pages.dlg\n"
                                 "BITMAP 50 logo.bmp\n"
                                 "POINTER 1, \"icon.bmp\"\n"
                                 "RCDATA 1024 1 help/1.txt\n");
    auto set = korvex::rc::compileList(list);
    // Four statements give five resources, since pages.dlg holds two dialogs. They keep the order
    // of the list.
    ASSERT_EQ(set.resources.size(), 5u);
    EXPECT_EQ(set.resources[0].type, uint32_t(RT_DIALOG));
    EXPECT_EQ(set.resources[0].id, 900u);
    EXPECT_EQ(set.resources[1].id, 901u);
    EXPECT_EQ(set.resources[2].type, uint32_t(RT_BITMAP));
    EXPECT_EQ(set.resources[2].id, 50u);
    EXPECT_EQ(set.resources[2].data.size(), 58u);
    EXPECT_EQ(set.resources[3].type, uint32_t(RT_POINTER));
    EXPECT_EQ(set.resources[4].type, 1024u);
    // Raw data must come through unchanged, with its quotes and its CRLF.
    EXPECT_EQ(std::string(set.resources[4].data.begin(), set.resources[4].data.end()),
              "REM \"Statement\"\r\n");
    // The list itself and the four files it names, so a change to any of them can trigger a
    // rebuild.
    EXPECT_EQ(set.inputs.size(), 5u);

    std::string src = korvex::rc::generateSource(set, "korvex.rc");
    EXPECT_NE(src.find("os2::dos::registerResources(kEntries, 5u)"), std::string::npos);
    // The data arrays are numbered from 0, so the fifth resource uses kData4. Its text has 15
    // visible characters, the space included, and the two line end bytes, which makes 17.
    EXPECT_NE(src.find("{1024u, 1u, kData4, 17u}"), std::string::npos);
    std::string dep = korvex::rc::generateDepfile(set, "out.cpp");
    EXPECT_EQ(dep.rfind("out.cpp:", 0), 0u);
    EXPECT_NE(dep.find("help/1.txt"), std::string::npos);
}

TEST(ResourceList, ReportsErrorsWithFileAndLine) {
    TempDir dir;
    // Named like a bitmap but with other content, so the check has to look at the bytes and not at
    // the extension.
    dir.write("bad.bmp", "GIF89a");
    dir.write("a.bin", "x");
    struct Case {
        const char* list;
        int line;
        const char* message;
    } cases[] = {
        {"BITMAP 50 missing.bmp\n", 1, "cannot open"},
        {"\nBITMAP 50 bad.bmp\n", 2, "is not a BMP file"},
        {"RCDATA 1024 1 a.bin\nRCDATA 1024 1 a.bin\n", 2, "already defined at"},
        {"STRINGTABLE x\n", 1, "unknown statement 'STRINGTABLE'"},
        {"RCDATA 1024 70000 a.bin\n", 1, "resource id 70000 is out of range"},
        // a directory named where a file belongs
        {"\nRCDATA 1024 1 sub\n", 2, "/sub' is a directory, not a file"},
        {"BITMAP 50 .\n", 1, "is a directory, not a file"},
        {"POINTER 1 sub/\n", 1, "is a directory, not a file"},
        {"\n\nDIALOG .\n", 3, "is a directory, not a file"},
        {"RCDATA 1024 1 /dev/null\n", 1, "'/dev/null' is not a regular file"},
        {"RCDATA 1024 1 fifo\n", 1, "/fifo' is not a regular file"},
    };
    // Stands for a directory given where a file belongs, both as "sub" and with a trailing slash.
    fs::create_directory(dir.path() / "sub");
    // A plain open of a fifo for reading waits for a writer, and there is none here. The type
    // therefore has to be found out without such an open, or this test would hang instead of
    // failing.
    ASSERT_EQ(mkfifo((dir.path() / "fifo").c_str(), 0600), 0);
    for (const Case& c : cases) {
        // Each round overwrites the same list file, so the expected file name stays the same and
        // just the line and the message vary.
        std::string list = dir.write("list.rc", c.list);
        try {
            korvex::rc::compileList(list);
            ADD_FAILURE() << "no error for " << c.list;
        } catch (const CompileError& e) {
            EXPECT_EQ(e.file(), list);
            EXPECT_EQ(e.line(), c.line) << e.what();
            EXPECT_NE(e.message().find(c.message), std::string::npos) << e.what();
        }
    }
    // An error inside a dialog file names that file.
    std::string dlg = dir.write("p.dlg", "DIALOG 1, 0, 0, 1, 1, 0\nBEGIN\nCONTROL x\nEND\n");
    std::string list = dir.write("list.rc", "DIALOG p.dlg\n");
    try {
        korvex::rc::compileList(list);
        ADD_FAILURE();
    } catch (const CompileError& e) {
        // Compared with the full path that write() returned, so the error must carry the resolved
        // name and not "p.dlg" as the list spells it.
        EXPECT_EQ(e.file(), dlg);
        EXPECT_EQ(e.line(), 3);
    }
}

// Runs the built tool through the shell, since the exit status and the use of stderr cannot be
// seen by calling the library. It goes from a dialog error to a directory as input and ends with a
// run that succeeds.
TEST(Tool, ExitsNonZeroWithTheMessageOnStderr) {
    TempDir dir;
    std::string list = dir.write("list.rc", "DIALOG p.dlg\n");
    dir.write("p.dlg", "DIALOG 1, 0, 0, 1, 1, WS_NOTHING\nBEGIN\nEND\n");
    std::string out = (dir.path() / "out.cpp").string();
    std::string err = (dir.path() / "err.txt").string();
    // The paths are quoted for the shell, and stderr goes to a file that is read back below.
    std::string cmd =
        std::string(KORVEX_RC_PATH) + " '" + list + "' -o '" + out + "' 2> '" + err + "'";
    int rc = std::system(cmd.c_str());
    // The exit status has a meaning only if the tool ended by itself; a crash by a signal stops
    // the test here.
    ASSERT_TRUE(WIFEXITED(rc));
    EXPECT_EQ(WEXITSTATUS(rc), 1);
    std::ifstream in(err);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    // Searched for and not compared whole, because the directory's changing name stands in front
    // of p.dlg.
    EXPECT_NE(text.find("p.dlg:1: unknown name 'WS_NOTHING'"), std::string::npos) << text;
    // The tool writes after a complete compilation, so a failed one must not create the output.
    EXPECT_FALSE(fs::exists(out));

    // A directory as a data file: the same kind of message, no abort.
    fs::create_directory(dir.path() / "data");
    std::string dirList = dir.write("dir.rc", "RCDATA 1024 1 data\n");
    cmd = std::string(KORVEX_RC_PATH) + " '" + dirList + "' -o '" + out + "' 2> '" + err + "'";
    rc = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(rc));
    EXPECT_EQ(WEXITSTATUS(rc), 1);
    // Opens the file anew, because the second run's redirection has replaced its content.
    std::ifstream dirErr(err);
    text.assign(std::istreambuf_iterator<char>(dirErr), {});
    EXPECT_NE(
        text.find("dir.rc:1: '" + (dir.path() / "data").string() + "' is a directory, not a file"),
        std::string::npos)
        << text;
    EXPECT_FALSE(fs::exists(out));

    // With the dialog corrected, the same list must compile, which shows that the first failure
    // came from the unknown style alone.
    dir.write("p.dlg", "DIALOG 1, 0, 0, 1, 1, 0\nBEGIN\nEND\n");
    cmd =
        std::string(KORVEX_RC_PATH) + " '" + list + "' -o '" + out + "' --depfile '" + out + ".d'";
    // A result of 0 means both that the shell ended normally and that the tool returned 0.
    EXPECT_EQ(std::system(cmd.c_str()), 0);
    EXPECT_TRUE(fs::exists(out));
    EXPECT_TRUE(fs::exists(out + ".d"));
}

}  // namespace
