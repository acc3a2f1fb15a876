/* Dhrystone 2.1 (R. P. Weicker), in its two separately compiled modules:
 * dhry_1.cpp holds the run loop, the globals and Proc_1 to Proc_5;
 * dhry_2.cpp holds Proc_6 to Proc_8 and Func_1 to Func_3. */
#ifndef KORVEX_DHRY_H
#define KORVEX_DHRY_H

/* one byte, as the benchmark's enumeration and discriminant are stored */
typedef enum : unsigned char { Ident_1, Ident_2, Ident_3, Ident_4, Ident_5 } Enumeration;

typedef int One_Thirty;
typedef int One_Fifty;
typedef char Capital_Letter;
typedef int Boolean;
typedef char Str_30[31];
typedef int Arr_1_Dim[50];
typedef int Arr_2_Dim[50][50];

typedef struct record {
    struct record *Ptr_Comp;
    Enumeration Discr;
    union {
        struct {
            Enumeration Enum_Comp;
            int Int_Comp;
            char Str_Comp[31];
        } var_1;
        struct {
            Enumeration E_Comp_2;
            char Str_2_Comp[31];
        } var_2;
        struct {
            char Ch_1_Comp;
            char Ch_2_Comp;
        } var_3;
    } variant;
} Rec_Type, *Rec_Pointer;

/* globals of the benchmark, module state of dhry_1 */
extern Rec_Pointer Ptr_Glob;
extern Rec_Pointer Next_Ptr_Glob;
extern int Int_Glob;
extern Boolean Bool_Glob;
extern char Ch_1_Glob;
extern char Ch_2_Glob;
extern int Arr_1_Glob[50];
extern int Arr_2_Glob[50][50];

/* timing of the last run */
extern double Begin_Time, End_Time, User_Time;
extern double Microseconds, Dhrystones_Per_Second, Vax_Mips;

/* the benchmark's values after the last run's final iteration */
extern int Int_1_Loc_Final, Int_2_Loc_Final, Int_3_Loc_Final;
extern Enumeration Enum_Loc_Final;
extern Str_30 Str_1_Loc_Final, Str_2_Loc_Final;

/* dhry_1 */
void Proc_1(Rec_Pointer Ptr_Val_Par);
void Proc_2(One_Fifty *Int_Par_Ref);
void Proc_3(Rec_Pointer *Ptr_Ref_Par);
void Proc_4(void);
void Proc_5(void);

/* dhry_2 */
void Proc_6(Enumeration Enum_Val_Par, Enumeration *Enum_Ref_Par);
void Proc_7(One_Fifty Int_1_Par_Val, One_Fifty Int_2_Par_Val, One_Fifty *Int_Par_Ref);
void Proc_8(Arr_1_Dim Arr_1_Par_Ref, Arr_2_Dim Arr_2_Par_Ref, int Int_1_Par_Val, int Int_2_Par_Val);
Enumeration Func_1(Capital_Letter Ch_1_Par_Val, Capital_Letter Ch_2_Par_Val);
Boolean Func_2(Str_30 Str_1_Par_Ref, Str_30 Str_2_Par_Ref);
Boolean Func_3(Enumeration Enum_Par_Val);

/* The run loop for Number_Of_Runs runs; -1.0 when the run took less than
 * 2.0 s, else 1000000.0 x VAX MIPS (Dhrystones per second / 1757). */
double zel_dhry(int Number_Of_Runs);

/* zel_dhry's rating from the runs and the measured seconds */
double dhry_rating(int Number_Of_Runs, double dUserTime);

#endif
