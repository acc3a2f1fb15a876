/* Graphics: presentation spaces, colours, lines, areas, text, fonts,
 * bitmaps, device contexts, and the Win* drawing helpers built on them. */
#ifndef KORVEX_PMGPI_H
#define KORVEX_PMGPI_H

#include <os2/os2def.h>
#include <os2/bseres.h>

/* ---------------------------------------------------------------- types */

typedef LONG FIXED;
typedef FIXED* PFIXED;
/* A metafile handle, returned by DevCloseDC. */
typedef LHANDLE HMF;
typedef char* PCH;
/* Exactly eight characters with no room set aside for a terminator, so don't treat a full one as a
   C string. */
typedef char STR8[8];
typedef STR8* PSTR8;
/* An array of string pointers. DEVOPENSTRUC can be cast to it because all nine of its fields are
   pointers; the count passed to DevOpenDC tells how many are valid. */
typedef PSZ* PDEVOPENDATA;

/* A 16.16 number. The arguments are swapped for MAKELONG, which takes the low half first:
   MAKEFIXED(1, 0x8000) is 0x00018000, or 1.5. */
#define MAKEFIXED(intpart, fractpart) MAKELONG(fractpart, intpart)
/* The SHORT cast brings the sign back. The integer part rounds down, with a fraction that is
   always positive: -1.5 is 0xFFFE8000, giving -2 here and 0x8000 from FIXEDFRAC. */
#define FIXEDINT(fx)                  ((SHORT)HIUSHORT(fx))
#define FIXEDFRAC(fx)                 (LOUSHORT(fx))

typedef struct _SIZEF {
    FIXED cx;
    FIXED cy;
} SIZEF, *PSIZEF;

/* Maps the unit circle to an ellipse. With lR and lS zero the axes are upright: lP 40 and lQ 20
   give a half width of 40 and a half height of 20, before GpiFullArc applies its multiplier. Note
   that lQ comes second here, not last. */
typedef struct _ARCPARAMS {
    LONG lP;
    LONG lQ;
    LONG lR;
    LONG lS;
} ARCPARAMS, *PARCPARAMS;

/* ------------------------------------------------------- return values */

#define GPI_ERROR    0L
#define GPI_OK       1L
/* Non-zero, so a plain truth test takes this error for success. Compare with GPI_OK where a call
   can return it. */
#define GPI_ALTERROR (-1L)
#define GPI_HITS     2L

/* ------------------------------------------------------- colour indexes */

#define CLR_NOINDEX    (-254L)
#define CLR_ERROR      (-255L)
#define CLR_FALSE      (-5L)
#define CLR_TRUE       (-4L)
#define CLR_DEFAULT    (-3L)
/* White and black are negative, and index 0 is the background. An RGB_BLACK passed where an index
   is expected therefore selects CLR_BACKGROUND. */
#define CLR_WHITE      (-2L)
#define CLR_BLACK      (-1L)
#define CLR_BACKGROUND 0L
/* Indexes 1 to 7 mix three bits: blue 1, red 2, green 4. Pink is 1 + 2 = 3 and yellow 2 + 4 = 6.
   The bit order is not that of an RGB value, so converting needs a table. */
#define CLR_BLUE       1L
#define CLR_RED        2L
#define CLR_PINK       3L
#define CLR_GREEN      4L
#define CLR_CYAN       5L
#define CLR_YELLOW     6L
#define CLR_NEUTRAL    7L
#define CLR_DARKGRAY   8L
/* Adding 8 to a basic colour gives its dark form: CLR_DARKRED is 8 + 2, and CLR_BROWN is dark
   yellow, 8 + 6. */
#define CLR_DARKBLUE   9L
#define CLR_DARKRED    10L
#define CLR_DARKPINK   11L
#define CLR_DARKGREEN  12L
#define CLR_DARKCYAN   13L
#define CLR_BROWN      14L
#define CLR_PALEGRAY   15L

/* RGB values are 0x00RRGGBB */
#define RGB_ERROR  (-255L)
/* Real colours have a zero top byte and are never negative, so they can't be confused with
   RGB_ERROR. */
#define RGB_BLACK  0x00000000L
#define RGB_BLUE   0x000000FFL
#define RGB_GREEN  0x0000FF00L
#define RGB_CYAN   0x0000FFFFL
#define RGB_RED    0x00FF0000L
#define RGB_PINK   0x00FF00FFL
#define RGB_YELLOW 0x00FFFF00L
#define RGB_WHITE  0x00FFFFFFL

/* system colours (negative indexes) */
#define SYSCLR_SHADOWHILITEBGND      (-50L)
/* The indexes run without gaps from -50 to -10. To index a table, subtract
   SYSCLR_SHADOWHILITEBGND: SYSCLR_WINDOW gives -20 + 50 = 30. */
#define SYSCLR_SHADOWHILITEFGND      (-49L)
#define SYSCLR_SHADOWTEXT            (-48L)
#define SYSCLR_ENTRYFIELD            (-47L)
#define SYSCLR_MENUDISABLEDTEXT      (-46L)
#define SYSCLR_MENUHILITE            (-45L)
#define SYSCLR_MENUHILITEBGND        (-44L)
#define SYSCLR_PAGEBACKGROUND        (-43L)
#define SYSCLR_FIELDBACKGROUND       (-42L)
#define SYSCLR_BUTTONLIGHT           (-41L)
#define SYSCLR_BUTTONMIDDLE          (-40L)
#define SYSCLR_BUTTONDARK            (-39L)
#define SYSCLR_BUTTONDEFAULT         (-38L)
#define SYSCLR_TITLEBOTTOM           (-37L)
#define SYSCLR_SHADOW                (-36L)
#define SYSCLR_ICONTEXT              (-35L)
#define SYSCLR_DIALOGBACKGROUND      (-34L)
#define SYSCLR_HILITEFOREGROUND      (-33L)
#define SYSCLR_HILITEBACKGROUND      (-32L)
#define SYSCLR_INACTIVETITLETEXTBGND (-31L)
#define SYSCLR_ACTIVETITLETEXTBGND   (-30L)
#define SYSCLR_INACTIVETITLETEXT     (-29L)
#define SYSCLR_ACTIVETITLETEXT       (-28L)
#define SYSCLR_OUTPUTTEXT            (-27L)
#define SYSCLR_WINDOWSTATICTEXT      (-26L)
#define SYSCLR_SCROLLBAR             (-25L)
#define SYSCLR_BACKGROUND            (-24L)
#define SYSCLR_ACTIVETITLE           (-23L)
#define SYSCLR_INACTIVETITLE         (-22L)
#define SYSCLR_MENU                  (-21L)
#define SYSCLR_WINDOW                (-20L)
#define SYSCLR_WINDOWFRAME           (-19L)
#define SYSCLR_MENUTEXT              (-18L)
#define SYSCLR_WINDOWTEXT            (-17L)
#define SYSCLR_TITLETEXT             (-16L)
#define SYSCLR_ACTIVEBORDER          (-15L)
#define SYSCLR_INACTIVEBORDER        (-14L)
#define SYSCLR_APPWORKSPACE          (-13L)
#define SYSCLR_HELPBACKGROUND        (-12L)
#define SYSCLR_HELPTEXT              (-11L)
#define SYSCLR_HELPHILITE            (-10L)
/* The size of a table that holds them all, -50 to -10 inclusive. It is a count, not a colour, and
   must grow if the range does. */
#define SYSCLR_CSYSCOLORS            41L

/* logical colour tables */
#define LCOL_RESET                   0x0001L
#define LCOL_REALIZABLE              0x0002L
#define LCOL_PURECOLOR               0x0004L
#define LCOL_OVERRIDE_DEFAULT_COLORS 0x0008L
#define LCOL_REALIZED                0x0010L

#define LCOLF_DEFAULT   0L
/* The table holds pairs of index and RGB value, and lCount counts the LONGs: two colours need a
   count of 4. */
#define LCOLF_INDRGB    1L
/* The table holds RGB values only, for consecutive indexes from lStart on. */
#define LCOLF_CONSECRGB 2L
/* No table: from then on a colour value is itself 0x00RRGGBB, and the CLR_* meanings of small
   numbers such as 1 no longer hold. */
#define LCOLF_RGB       3L
#define LCOLF_PALETTE   4L

#define LCOLOPT_REALIZED 0x0001L
#define LCOLOPT_INDEX    0x0002L

#define QLCT_ERROR     (-1L)
#define QLCT_RGB       (-2L)
/* The same value as QLCT_ERROR, so the two can't be told apart by the number alone. */
#define QLCT_NOTLOADED (-1L)

/* ----------------------------------------------------------------- mixes */

#define FM_ERROR       (-1L)
#define FM_DEFAULT     0L
#define FM_OR          1L
#define FM_OVERPAINT   2L
/* Listed out of numeric order, and 3 is unused. A table indexed by mix must go by the values, not
   by the order of these lines. */
#define FM_LEAVEALONE  5L
#define FM_XOR         4L
#define FM_AND         6L
#define FM_SUBTRACT    7L
#define FM_MASKSRCNOT  8L
#define FM_ZERO        9L
#define FM_NOTMERGESRC 10L
#define FM_NOTXORSRC   11L
#define FM_INVERT      12L
#define FM_MERGESRCNOT 13L
#define FM_NOTCOPYSRC  14L
#define FM_MERGENOTSRC 15L
#define FM_NOTMASKSRC  16L
#define FM_ONE         17L

/* Background mixes use the numbers of the FM_* mixes up to 17, then add two of their own. The BM_
   prefix is also used by the button messages in pmdlg.h, so a new name must not clash with either
   set. */
#define BM_ERROR           (-1L)
#define BM_DEFAULT         0L
#define BM_OR              1L
#define BM_OVERPAINT       2L
#define BM_LEAVEALONE      5L
#define BM_XOR             4L
#define BM_AND             6L
#define BM_SUBTRACT        7L
#define BM_MASKSRCNOT      8L
#define BM_ZERO            9L
#define BM_NOTMERGESRC     10L
#define BM_NOTXORSRC       11L
#define BM_INVERT          12L
#define BM_MERGESRCNOT     13L
#define BM_NOTCOPYSRC      14L
#define BM_MERGENOTSRC     15L
#define BM_NOTMASKSRC      16L
#define BM_ONE             17L
/* This and the next have no FM_* twin: they exist for bitmap transparency only. */
#define BM_SRCTRANSPARENT  18L
#define BM_DESTTRANSPARENT 19L

/* --------------------------------------------------------- line types */

#define LINETYPE_ERROR         (-1L)
/* Line types are numbers, not bits; a line has one of them at a time. */
#define LINETYPE_DEFAULT       0L
#define LINETYPE_DOT           1L
#define LINETYPE_SHORTDASH     2L
#define LINETYPE_DASHDOT       3L
#define LINETYPE_DOUBLEDOT     4L
#define LINETYPE_LONGDASH      5L
#define LINETYPE_DASHDOUBLEDOT 6L
#define LINETYPE_SOLID         7L
#define LINETYPE_INVISIBLE     8L
#define LINETYPE_ALTERNATE     9L

/* ----------------------------------------------------- drawing controls */

#define DRO_FILL        1L
#define DRO_OUTLINE     2L
/* Equals DRO_FILL ORed with DRO_OUTLINE, so a drawing routine can test the two bits separately. */
#define DRO_OUTLINEFILL 3L

/* ------------------------------------------------------------ patterns */

#define PATSYM_ERROR     (-1L)
#define PATSYM_DEFAULT   0L
/* The eight densities go from the thickest shading to the thinnest as the number rises. */
#define PATSYM_DENSE1    1L
#define PATSYM_DENSE2    2L
#define PATSYM_DENSE3    3L
#define PATSYM_DENSE4    4L
#define PATSYM_DENSE5    5L
#define PATSYM_DENSE6    6L
#define PATSYM_DENSE7    7L
#define PATSYM_DENSE8    8L
#define PATSYM_VERT      9L
#define PATSYM_HORIZ     10L
#define PATSYM_DIAG1     11L
#define PATSYM_DIAG2     12L
#define PATSYM_DIAG3     13L
#define PATSYM_DIAG4     14L
#define PATSYM_NOSHADE   15L
#define PATSYM_SOLID     16L
#define PATSYM_HALFTONE  17L
#define PATSYM_HATCH     18L
#define PATSYM_DIAGHATCH 19L
/* Far from its neighbours: 20 to 63 are not defined here, so check the range before using a symbol
   as a table index. */
#define PATSYM_BLANK     64L

/* --------------------------------------------------- raster operations */

#define ROP_SRCCOPY     0x00CCL
/* Each code is a truth table made from pattern 0xF0, source 0xCC and destination 0xAA. Source OR
   destination is 0xCC | 0xAA = 0xEE, and source AND NOT destination is 0xCC & 0x55 = 0x44. The
   same sum checks or builds any other code. */
#define ROP_SRCPAINT    0x00EEL
#define ROP_SRCAND      0x0088L
#define ROP_SRCINVERT   0x0066L
#define ROP_SRCERASE    0x0044L
#define ROP_NOTSRCCOPY  0x0033L
#define ROP_NOTSRCERASE 0x0011L
#define ROP_MERGECOPY   0x00C0L
#define ROP_MERGEPAINT  0x00BBL
/* The result does not depend on the source, so no source bitmap is needed. In general that holds
   when ((rop >> 2) ^ rop) & 0x33 is zero: 0x3C ^ 0xF0 is 0xCC, which leaves 0. PATPAINT leaves 1,
   so it does read the source. */
#define ROP_PATCOPY     0x00F0L
#define ROP_PATPAINT    0x00FBL
#define ROP_PATINVERT   0x005AL
#define ROP_DSTINVERT   0x0055L
#define ROP_ZERO        0x0000L
#define ROP_ONE         0x00FFL

/* How lines are merged when a bitmap shrinks. This one is zero and can't be tested as a bit; the
   first three are alternatives, and the two after them are flags. */
#define BBO_OR            0L
#define BBO_AND           1L
#define BBO_IGNORE        2L
#define BBO_PAL_COLORS    4L
#define BBO_NO_COLOR_INFO 8L

/* ------------------------------------------------- presentation spaces */

#define PU_ARBITRARY 0x0004L
/* The units fill one field in steps of 4, so mask with 0x1C and compare. PU_LOMETRIC (0x0C)
   contains the bits of both PU_PELS and PU_ARBITRARY. */
#define PU_PELS      0x0008L
#define PU_LOMETRIC  0x000CL
#define PU_HIMETRIC  0x0010L
#define PU_LOENGLISH 0x0014L
#define PU_HIENGLISH 0x0018L
#define PU_TWIPS     0x001CL

/* Format, type and association each have their own bits above the units. A micro space in pels
   tied to a device is 0x0008 + 0x1000 + 0x4000 = 0x5008. */
#define GPIF_DEFAULT 0L
#define GPIF_SHORT   0x0100L
#define GPIF_LONG    0x0200L
#define GPIT_NORMAL  0L
#define GPIT_MICRO   0x1000L
#define GPIT_INK     0x2000L
#define GPIA_NOASSOC 0L
#define GPIA_ASSOC   0x4000L

/* device contexts */
#define OD_QUEUED           2L
#define OD_DIRECT           5L
#define OD_INFO             6L
#define OD_METAFILE         7L
/* A memory device context is drawn on through a bitmap that GpiSetBitmap selects into its
   presentation space. */
#define OD_MEMORY           8L
#define OD_METAFILE_NOQUERY 9L

#define DEV_ERROR 0L
#define DEV_OK    1L

/* Passed to DevOpenDC as an array of pointers, so the order of the fields is part of the
   interface. A field that is not pointer sized would shift all those behind it. */
typedef struct _DEVOPENSTRUC {
    PSZ pszLogAddress;
    PSZ pszDriverName;
    PVOID pdriv;
    PSZ pszDataType;
    PSZ pszComment;
    PSZ pszQueueProcName;
    PSZ pszQueueProcParams;
    PSZ pszSpoolerParams;
    PSZ pszNetworkParams;
} DEVOPENSTRUC, *PDEVOPENSTRUC;

/* ------------------------------------------------- device capabilities */

#define CAPS_FAMILY                 0L
/* These are positions in a list of LONGs. DevQueryCaps with lStart CAPS_WIDTH and lCount 2 puts
   the width in element 0 and the height in element 1, because the result starts at lStart and not
   at 0. */
#define CAPS_IO_CAPS                1L
#define CAPS_TECHNOLOGY             2L
#define CAPS_DRIVER_VERSION         3L
#define CAPS_WIDTH                  4L
#define CAPS_HEIGHT                 5L
#define CAPS_WIDTH_IN_CHARS         6L
#define CAPS_HEIGHT_IN_CHARS        7L
#define CAPS_HORIZONTAL_RESOLUTION  8L
#define CAPS_VERTICAL_RESOLUTION    9L
#define CAPS_CHAR_WIDTH             10L
#define CAPS_CHAR_HEIGHT            11L
#define CAPS_SMALL_CHAR_WIDTH       12L
#define CAPS_SMALL_CHAR_HEIGHT      13L
#define CAPS_COLORS                 14L
#define CAPS_COLOR_PLANES           15L
#define CAPS_COLOR_BITCOUNT         16L
#define CAPS_COLOR_TABLE_SUPPORT    17L
#define CAPS_MOUSE_BUTTONS          18L
#define CAPS_FOREGROUND_MIX_SUPPORT 19L
#define CAPS_BACKGROUND_MIX_SUPPORT 20L
#define CAPS_VIO_LOADABLE_FONTS     21L
#define CAPS_WINDOW_BYTE_ALIGNMENT  22L
#define CAPS_BITMAP_FORMATS         23L
#define CAPS_RASTER_CAPS            24L
#define CAPS_MARKER_HEIGHT          25L
#define CAPS_MARKER_WIDTH           26L
#define CAPS_DEVICE_FONTS           27L
#define CAPS_GRAPHICS_SUBSET        28L
#define CAPS_GRAPHICS_VERSION       29L
#define CAPS_GRAPHICS_VECTOR_SUBSET 30L
#define CAPS_DEVICE_WINDOWING       31L
#define CAPS_ADDITIONAL_GRAPHICS    32L
#define CAPS_PHYS_COLORS            33L
#define CAPS_COLOR_INDEX            34L
#define CAPS_GRAPHICS_CHAR_WIDTH    35L
#define CAPS_GRAPHICS_CHAR_HEIGHT   36L
#define CAPS_HORIZONTAL_FONT_RES    37L
#define CAPS_VERTICAL_FONT_RES      38L
#define CAPS_DEVICE_FONT_SIM        39L
#define CAPS_LINEWIDTH_THICK        40L
/* The last index; an array for the full set needs 42 elements. */
#define CAPS_DEVICE_POLYSET_POINTS  41L

/* CAPS_FAMILY / CAPS_TECHNOLOGY */
#define CAPS_TECH_UNKNOWN        0L
#define CAPS_TECH_VECTOR_PLOTTER 1L
#define CAPS_TECH_RASTER_DISPLAY 2L
#define CAPS_TECH_RASTER_PRINTER 3L
#define CAPS_TECH_RASTER_CAMERA  4L
#define CAPS_TECH_POSTSCRIPT     5L

/* CAPS_IO_CAPS */
#define CAPS_IO_DUMMY       1L
#define CAPS_IO_SUPPORTS_OP 2L
#define CAPS_IO_SUPPORTS_IP 3L
#define CAPS_IO_SUPPORTS_IO 4L

/* CAPS_COLOR_TABLE_SUPPORT */
#define CAPS_COLTABL_RGB_8      1L
/* From here on some groups are bits and others plain numbers. These are bits; the CAPS_TECH_* and
   CAPS_IO_* values above are numbers to compare with. */
#define CAPS_COLTABL_RGB_8_PLUS 2L
#define CAPS_COLTABL_TRUE_MIX   4L
#define CAPS_COLTABL_REALIZE    8L

/* CAPS_FOREGROUND_MIX_SUPPORT */
#define CAPS_FM_OR              1L
/* The bit for a mix is 1 << (mix - 1): FM_XOR is 4, so its bit is 8. Since mix 3 does not exist,
   bit 4 is missing. CAPS_FM_GENERAL_BOOLEAN stands for the remaining mixes together. */
#define CAPS_FM_OVERPAINT       2L
#define CAPS_FM_XOR             8L
#define CAPS_FM_LEAVEALONE      16L
#define CAPS_FM_AND             32L
#define CAPS_FM_GENERAL_BOOLEAN 64L

/* CAPS_BACKGROUND_MIX_SUPPORT */
#define CAPS_BM_OR              1L
#define CAPS_BM_OVERPAINT       2L
#define CAPS_BM_XOR             8L
#define CAPS_BM_LEAVEALONE      16L
#define CAPS_BM_AND             32L
#define CAPS_BM_GENERAL_BOOLEAN 64L
/* The rule of 1 << (mix - 1) ends here: BM_SRCTRANSPARENT is 18, but its bit is 128. */
#define CAPS_BM_SRCTRANSPARENT  128L
#define CAPS_BM_DESTTRANSPARENT 256L

/* CAPS_WINDOW_BYTE_ALIGNMENT */
#define CAPS_BYTE_ALIGN_REQUIRED     0L
/* Numbers, with zero the strictest case, so a truth test on the answer would read it backwards. */
#define CAPS_BYTE_ALIGN_RECOMMENDED  1L
#define CAPS_BYTE_ALIGN_NOT_REQUIRED 2L

/* CAPS_RASTER_CAPS */
#define CAPS_RASTER_BITBLT         1L
/* Bits with a hole at 8. Test the capability you need with a mask, never the whole value. */
#define CAPS_RASTER_BANDING        2L
#define CAPS_RASTER_BITBLT_SCALING 4L
#define CAPS_RASTER_SET_PEL        16L
#define CAPS_RASTER_FONTS          32L
#define CAPS_RASTER_FLOOD_FILL     64L

/* CAPS_DEVICE_WINDOWING */
#define CAPS_DEV_WINDOWING_SUPPORT 1L

/* CAPS_ADDITIONAL_GRAPHICS */
#define CAPS_VDD_DDB_TRANSFER          1L
#define CAPS_GRAPHICS_KERNING_SUPPORT  2L
#define CAPS_FONT_OUTLINE_DEFAULT      4L
#define CAPS_FONT_IMAGE_DEFAULT        8L
#define CAPS_SCALED_DEFAULT_MARKERS    64L
#define CAPS_COLOR_CURSOR_SUPPORT      128L
#define CAPS_PALETTE_MANAGER           256L
#define CAPS_COSMETIC_WIDELINE_SUPPORT 512L
#define CAPS_DIRECT_FILL               1024L
#define CAPS_REBUILD_FILLS             2048L
#define CAPS_CLIP_FILLS                0x00001000L
#define CAPS_ENHANCED_FONTMETRICS      0x00002000L
#define CAPS_TRANSFORM_SUPPORT         0x00004000L

/* CAPS_DEVICE_FONT_SIM */
#define CAPS_DEV_FONT_SIM_BOLD       1L
#define CAPS_DEV_FONT_SIM_ITALIC     2L
#define CAPS_DEV_FONT_SIM_UNDERSCORE 4L
#define CAPS_DEV_FONT_SIM_STRIKEOUT  8L

/* ----------------------------------------------------------------- fonts */

#define FACESIZE 32

/* Twelve single bytes with no padding; FONTMETRICS relies on this size for its own. */
typedef struct _PANOSE {
    BYTE bFamilyType;
    BYTE bSerifStyle;
    BYTE bWeight;
    BYTE bProportion;
    BYTE bContrast;
    BYTE bStrokeVariation;
    BYTE bArmStyle;
    BYTE bLetterform;
    BYTE bMidline;
    BYTE bXHeight;
    BYTE fbPassedISO;
    BYTE fbFailedISO;
} PANOSE, *PPANOSE;

typedef struct _FONTMETRICS {
    /* The 32 bytes include the terminator, so names are cut at 31 characters. FM_TYPE_FAMTRUNC and
       FM_TYPE_FACETRUNC report a cut name. */
    CHAR szFamilyname[FACESIZE];
    CHAR szFacename[FACESIZE];
    USHORT idRegistry;
    USHORT usCodePage;
    LONG lEmHeight;
    LONG lXHeight;
    LONG lMaxAscender;
    /* A distance below the baseline, counted as positive: ascender 12 and descender 3 make a full
       height of 15. */
    LONG lMaxDescender;
    LONG lLowerCaseAscent;
    LONG lLowerCaseDescent;
    LONG lInternalLeading;
    /* Extra space between lines that is not part of lMaxBaselineExt. Add both to step from one
       baseline to the next. */
    LONG lExternalLeading;
    LONG lAveCharWidth;
    LONG lMaxCharInc;
    LONG lEmInc;
    LONG lMaxBaselineExt;
    SHORT sCharSlope;
    SHORT sInlineDir;
    SHORT sCharRot;
    USHORT usWeightClass;
    USHORT usWidthClass;
    SHORT sXDeviceRes;
    SHORT sYDeviceRes;
    SHORT sFirstChar;
    SHORT sLastChar;
    SHORT sDefaultChar;
    SHORT sBreakChar;
    /* Point sizes are in tenths of a point, so 120 is a 12 point font. */
    SHORT sNominalPointSize;
    SHORT sMinimumPointSize;
    SHORT sMaximumPointSize;
    USHORT fsType;
    USHORT fsDefn;
    USHORT fsSelection;
    USHORT fsCapabilities;
    LONG lSubscriptXSize;
    LONG lSubscriptYSize;
    LONG lSubscriptXOffset;
    LONG lSubscriptYOffset;
    LONG lSuperscriptXSize;
    LONG lSuperscriptYSize;
    LONG lSuperscriptXOffset;
    LONG lSuperscriptYOffset;
    LONG lUnderscoreSize;
    LONG lUnderscorePosition;
    LONG lStrikeoutSize;
    LONG lStrikeoutPosition;
    SHORT sKerningPairs;
    SHORT sFamilyClass;
    /* Identifies this font to GpiCreateLogFont when it is copied to FATTRS.lMatch along with the
       face name. */
    LONG lMatch;
    LONG FamilyNameAtom;
    LONG FaceNameAtom;
    PANOSE panose;
} FONTMETRICS, *PFONTMETRICS;

#ifdef __cplusplus
/* Callers pass the record length in bytes and get arrays of records back, so both sides must agree
   on the size. The check fails the build if a field changes or the compiler adds padding. It
   stands in the C++ branch because plain C may lack the keyword. */
static_assert(sizeof(FONTMETRICS) == 228, "a FONTMETRICS record is 228 bytes");
#endif

/* FONTMETRICS.fsType */
#define FM_TYPE_FIXED     0x0001
#define FM_TYPE_LICENSED  0x0002
#define FM_TYPE_KERNING   0x0004
#define FM_TYPE_DBCS      0x0010
/* Contains the FM_TYPE_DBCS bit, so compare all of 0x0018; a non-zero test would also accept a
   DBCS font. */
#define FM_TYPE_MBCS      0x0018
#define FM_TYPE_FACETRUNC 0x1000
#define FM_TYPE_FAMTRUNC  0x2000
#define FM_TYPE_ATOMS     0x4000
#define FM_TYPE_64K       0x8000

/* FONTMETRICS.fsDefn */
#define FM_DEFN_OUTLINE 0x0001
#define FM_DEFN_IFI     0x0002
#define FM_DEFN_WIN     0x0004
#define FM_DEFN_GENERIC 0x8000

/* FONTMETRICS.fsSelection */
#define FM_SEL_ITALIC         0x0001
/* Italic, underscore, outline, strikeout and bold have the same bits as in FATTR_SEL_*. When
   copying to FATTRS, mask with 0x003B to drop the negative and tested bits. */
#define FM_SEL_UNDERSCORE     0x0002
#define FM_SEL_NEGATIVE       0x0004
#define FM_SEL_OUTLINE        0x0008
#define FM_SEL_STRIKEOUT      0x0010
#define FM_SEL_BOLD           0x0020
#define FM_SEL_ISO9241_TESTED 0x0040

/* FONTMETRICS.fsCapabilities */
#define FM_CAP_NOMIX 0x0001

typedef struct _FATTRS {
    /* Set it to sizeof(FATTRS), 56, before the call. */
    USHORT usRecordLength;
    USHORT fsSelection;
    LONG lMatch;
    CHAR szFacename[FACESIZE];
    USHORT idRegistry;
    USHORT usCodePage;
    LONG lMaxBaselineExt;
    /* With lMaxBaselineExt this asks for a size of bitmap font. An outline font is normally
       requested with both zero and scaled through GpiSetCharBox. */
    LONG lAveCharWidth;
    USHORT fsType;
    USHORT fsFontUse;
} FATTRS, *PFATTRS;

#ifdef __cplusplus
/* The fields pack to 56 bytes without padding: 8 before the face name, 32 for it and 16 after. */
static_assert(sizeof(FATTRS) == 56, "a FATTRS record is 56 bytes");
#endif

/* FATTRS.fsSelection */
#define FATTR_SEL_ITALIC     0x0001
#define FATTR_SEL_UNDERSCORE 0x0002
#define FATTR_SEL_OUTLINE    0x0008
#define FATTR_SEL_STRIKEOUT  0x0010
#define FATTR_SEL_BOLD       0x0020

/* FATTRS.fsType */
#define FATTR_TYPE_KERNING     0x0004
/* Not the FM_TYPE_MBCS value, which is 0x0018, so fsType must be translated rather than copied
   from a FONTMETRICS. */
#define FATTR_TYPE_MBCS        0x0008
#define FATTR_TYPE_DBCS        0x0010
#define FATTR_TYPE_ANTIALIASED 0x0020

/* FATTRS.fsFontUse */
#define FATTR_FONTUSE_NOMIX         0x0002
#define FATTR_FONTUSE_OUTLINE       0x0004
#define FATTR_FONTUSE_TRANSFORMABLE 0x0008

/* GpiCreateLogFont results */
#define FONT_DEFAULT 1L
/* Both results are non-zero, so success alone does not mean that the wanted font was found.
   Compare with FONT_MATCH to know that it was. */
#define FONT_MATCH   2L

/* local font ids */
#define LCID_ERROR   (-1L)
#define LCID_DEFAULT 0L
/* The same number as LCID_ERROR: it means every id when passed in, and an error when returned. */
#define LCID_ALL     (-1L)

/* GpiQueryFonts options */
#define QF_PUBLIC     0x0001L
#define QF_PRIVATE    0x0002L
#define QF_NO_GENERIC 0x0004L
#define QF_NO_DEVICE  0x0008L

/* GpiQueryTextBox points */
#define TXTBOX_TOPLEFT     0L
/* Indexes into the array that GpiQueryTextBox fills. The box width is the x of TXTBOX_TOPRIGHT
   less the x of TXTBOX_TOPLEFT. */
#define TXTBOX_BOTTOMLEFT  1L
#define TXTBOX_TOPRIGHT    2L
#define TXTBOX_BOTTOMRIGHT 3L
/* Not a corner but the point where following text would start, which can differ from the right
   edge of the box. */
#define TXTBOX_CONCAT      4L
/* Size the array and set lCount2 with this. */
#define TXTBOX_COUNT       5L

/* GpiQueryCharStringPos options */
#define QCSP_INCREMENTS 0x0001L

/* ---------------------------------------------------------------- bitmaps */

#define HBM_ERROR ((HBITMAP)-1)
/* Makes GpiCreateBitmap fill the new bitmap from pbInitData, as described by pbmiInfoTable;
   without it the content is undefined. */
#define CBM_INIT  0x0004L
#define BMB_ERROR (-1L)

/* The short form: 12 bytes with 16-bit sizes, so neither side can pass 65535. Set cbFix first, as
   it is what tells the header forms apart. */
typedef struct _BITMAPINFOHEADER {
    ULONG cbFix;
    USHORT cx;
    USHORT cy;
    USHORT cPlanes;
    USHORT cBitCount;
} BITMAPINFOHEADER, *PBITMAPINFOHEADER;

/* The long form, 64 bytes when complete. */
typedef struct _BITMAPINFOHEADER2 {
    ULONG cbFix;
    ULONG cx;
    ULONG cy;
    USHORT cPlanes;
    /* Each scan line is padded to a multiple of 4 bytes: ((cBitCount * cx + 31) / 32) * 4 for one
       plane. Ten pixels of 24 bits are 271 / 32 = 8 units, so 32 bytes and not 30. */
    USHORT cBitCount;
    ULONG ulCompression;
    ULONG cbImage;
    ULONG cxResolution;
    ULONG cyResolution;
    /* Zero stands for the full number of colours that the bit count allows. */
    ULONG cclrUsed;
    ULONG cclrImportant;
    USHORT usUnits;
    USHORT usReserved;
    USHORT usRecording;
    USHORT usRendering;
    ULONG cSize1;
    ULONG cSize2;
    ULONG ulColorEncoding;
    ULONG ulIdentifier;
} BITMAPINFOHEADER2, *PBITMAPINFOHEADER2;

/* Repeats the fields of BITMAPINFOHEADER2 in the same order, so a pointer to it can be cast to
   that type. Keep the two in step. */
typedef struct _BITMAPINFO2 {
    ULONG cbFix;
    ULONG cx;
    ULONG cy;
    USHORT cPlanes;
    USHORT cBitCount;
    ULONG ulCompression;
    ULONG cbImage;
    ULONG cxResolution;
    ULONG cyResolution;
    ULONG cclrUsed;
    ULONG cclrImportant;
    USHORT usUnits;
    USHORT usReserved;
    USHORT usRecording;
    USHORT usRendering;
    ULONG cSize1;
    ULONG cSize2;
    ULONG ulColorEncoding;
    ULONG ulIdentifier;
    /* A variable table declared with one entry; allocate room for the real number. A bitmap of 8
       bits needs 64 + 256 * 4 = 1088 bytes, not sizeof(BITMAPINFO2). */
    RGB2 argbColor[1];
} BITMAPINFO2, *PBITMAPINFO2;

#define BCA_UNCOMP 0L
#define BCA_RLE8   1L
#define BCA_RLE4   2L
#define BCA_RGB    0L

/* WinDrawBitmap flags */
#define DBM_NORMAL     0x0000L
#define DBM_INVERT     0x0001L
#define DBM_HALFTONE   0x0002L
/* The destination argument of WinDrawBitmap then points to a RECTL instead of a POINTL, passed
   through a cast. */
#define DBM_STRETCH    0x0004L
#define DBM_IMAGEATTRS 0x0008L

/* ----------------------------------------------------- Win* text/borders */

#define DT_LEFT            0x00000000L
/* Measures only: the rectangle passed in is changed to fit the text and nothing is drawn. */
#define DT_QUERYEXTENT     0x00000002L
#define DT_UNDERSCORE      0x00000010L
#define DT_STRIKEOUT       0x00000020L
/* Takes colours from the presentation space, so the two colour arguments are ignored. */
#define DT_TEXTATTRS       0x00000040L
#define DT_EXTERNALLEADING 0x00000080L
/* Left and top are zero and are found by the absence of the other bits. Centring both ways is
   0x0100 + 0x0400 = 0x0500. */
#define DT_CENTER          0x00000100L
#define DT_RIGHT           0x00000200L
#define DT_TOP             0x00000000L
#define DT_VCENTER         0x00000400L
#define DT_BOTTOM          0x00000800L
#define DT_HALFTONE        0x00001000L
#define DT_MNEMONIC        0x00002000L
#define DT_WORDBREAK       0x00004000L
#define DT_ERASERECT       0x00008000L

#ifndef DB_PATCOPY
/* The guard tests this one name for the whole group, so a header that defines DB_PATCOPY first has
   to define all the others as well. */
#define DB_PATCOPY     0x0000L
#define DB_PATINVERT   0x0001L
#define DB_DESTINVERT  0x0002L
#define DB_AREAMIXMODE 0x0003L
/* A mask for the low three bits, which hold a number: DB_PATINVERT ORed with DB_DESTINVERT would
   become DB_AREAMIXMODE. The values after it are true flags. */
#define DB_ROP         0x0007L
#define DB_INTERIOR    0x0008L
#define DB_AREAATTRS   0x0010L
#define DB_STANDARD    0x0100L
#define DB_DLGBORDER   0x0200L
#define DB_RAISED      0x0400L
#define DB_DEPRESSED   0x0800L
#endif

/* WinSetSysColors options */
#define SCC_DEFAULT  0x0000L
#define SCC_INTERNAL 0x0001L

/* ------------------------------------------------------------- regions */

#define RGN_ERROR   0L
/* An empty region is a success with a non-zero code, so a clip that leaves nothing to draw is told
   apart from an error only by comparing. */
#define RGN_NULL    1L
#define RGN_RECT    2L
#define RGN_COMPLEX 3L

/* The numbers match the FM_* mixes of the same effect: 1 OR, 4 XOR, 6 AND. */
#define CRGN_OR   1L
#define CRGN_COPY 2L
#define CRGN_XOR  4L
#define CRGN_AND  6L
/* The first source less the second, so swapping the sources changes the result; with OR, XOR and
   AND it does not. */
#define CRGN_DIFF 7L

#define HRGN_ERROR ((HRGN)-1)

/* -------------------------------------------------------------- functions */

OS2_BEGIN_DECLS

/* device contexts and presentation spaces */
HDC DevOpenDC(HAB hab, LONG lType, PCSZ pszToken, LONG lCount, PDEVOPENDATA pdopData, HDC hdcComp);
/* Gives a metafile handle when a metafile context is closed. Destroy or dissociate the
   presentation space first, as the device can't be closed beneath it. */
HMF DevCloseDC(HDC hdc);
BOOL DevQueryCaps(HDC hdc, LONG lStart, LONG lCount, PLONG alArray);
HPS GpiCreatePS(HAB hab, HDC hdc, PSIZEL psizlSize, ULONG flOptions);
BOOL GpiDestroyPS(HPS hps);
/* A null hdc releases the space from its device. */
BOOL GpiAssociate(HPS hps, HDC hdc);
HDC GpiQueryDevice(HPS hps);
BOOL GpiResetPS(HPS hps, ULONG flOptions);
BOOL GpiErase(HPS hps);

/* attributes */
BOOL GpiSetColor(HPS hps, LONG lColor);
LONG GpiQueryColor(HPS hps);
BOOL GpiSetBackColor(HPS hps, LONG lColor);
LONG GpiQueryBackColor(HPS hps);
BOOL GpiSetMix(HPS hps, LONG lMixMode);
LONG GpiQueryMix(HPS hps);
BOOL GpiSetBackMix(HPS hps, LONG lMixMode);
LONG GpiQueryBackMix(HPS hps);
BOOL GpiSetPattern(HPS hps, LONG lPatternSymbol);
LONG GpiQueryPattern(HPS hps);
BOOL GpiSetLineType(HPS hps, LONG lLineType);
LONG GpiQueryLineType(HPS hps);
BOOL GpiCreateLogColorTable(HPS hps, ULONG flOptions, LONG lFormat, LONG lStart, LONG lCount,
                            PLONG alTable);
LONG GpiQueryRGBColor(HPS hps, ULONG flOptions, LONG lColorIndex);
LONG GpiQueryColorIndex(HPS hps, ULONG flOptions, LONG lRgbColor);

/* clipping (window coordinates of the PS) */
LONG GpiIntersectClipRectangle(HPS hps, PRECTL prclRectangle);
LONG GpiExcludeClipRectangle(HPS hps, PRECTL prclRectangle);
LONG GpiQueryClipBox(HPS hps, PRECTL prclBound);
HRGN GpiCreateRegion(HPS hps, LONG lCount, PRECTL arclRectangles);
BOOL GpiDestroyRegion(HPS hps, HRGN hrgn);
/* The destination must be an existing region; its old content is replaced. */
LONG GpiCombineRegion(HPS hps, HRGN hrgnDest, HRGN hrgnSrc1, HRGN hrgnSrc2, LONG lMode);
BOOL GpiSetRegion(HPS hps, HRGN hrgn, LONG lcount, PRECTL arclRectangles);
LONG GpiQueryRegionBox(HPS hps, HRGN hrgn, PRECTL prclBound);
/* Hands the former clip region back through phrgnOld. A region can't be destroyed or changed while
   it is selected, so deselect it with a null handle first. */
LONG GpiSetClipRegion(HPS hps, HRGN hrgn, HRGN* phrgnOld);
LONG GpiPaintRegion(HPS hps, HRGN hrgn);

/* lines, areas, arcs */
BOOL GpiMove(HPS hps, PPOINTL pptlPoint);
BOOL GpiSetCurrentPosition(HPS hps, PPOINTL pptlPoint);
BOOL GpiQueryCurrentPosition(HPS hps, PPOINTL pptlPoint);
/* Draws from the current position and leaves it at the end point, so consecutive calls join up.
   Start with GpiMove. */
LONG GpiLine(HPS hps, PPOINTL pptlEndPoint);
LONG GpiPolyLine(HPS hps, LONG lCount, PPOINTL aptlPoints);
/* The current position is one corner and pptlPoint the opposite one; both rounding values zero
   give square corners. */
LONG GpiBox(HPS hps, LONG lControl, PPOINTL pptlPoint, LONG lHRound, LONG lVRound);
LONG GpiSetPel(HPS hps, PPOINTL pptlPoint);
LONG GpiQueryPel(HPS hps, PPOINTL pptlPoint);
BOOL GpiSetArcParams(HPS hps, PARCPARAMS parcpArcParams);
BOOL GpiQueryArcParams(HPS hps, PARCPARAMS parcpArcParams);
/* The centre is the current position and the shape comes from GpiSetArcParams. MAKEFIXED(2, 0)
   doubles it. */
LONG GpiFullArc(HPS hps, LONG lControl, FIXED fxMultiplier);

/* text and fonts */
LONG GpiCharString(HPS hps, LONG lCount, PCCH pchString);
LONG GpiCharStringAt(HPS hps, PPOINTL pptlPoint, LONG lCount, PCCH pchString);
BOOL GpiQueryTextBox(HPS hps, LONG lCount1, PCCH pchString, LONG lCount2, PPOINTL aptlPoints);
BOOL GpiQueryCharStringPos(HPS hps, ULONG flOptions, LONG lCount, PCCH pchString,
                           PLONG alXincrements, PPOINTL aptlPositions);
LONG GpiCreateLogFont(HPS hps, PSTR8 pName, LONG lLcid, PFATTRS pfatAttrs);
/* Fails for a set in use, so select LCID_DEFAULT with GpiSetCharSet before deleting a font. */
BOOL GpiDeleteSetId(HPS hps, LONG lLcid);
BOOL GpiSetCharSet(HPS hps, LONG llcid);
LONG GpiQueryCharSet(HPS hps);
BOOL GpiSetCharBox(HPS hps, PSIZEF psizfxBox);
BOOL GpiQueryCharBox(HPS hps, PSIZEF psizfxSize);
BOOL GpiQueryFontMetrics(HPS hps, LONG lMetricsLength, PFONTMETRICS pfmMetrics);
/* Usually called twice: with a count of zero to learn how many fonts match, then with an array of
   that many records and their length in bytes. */
LONG GpiQueryFonts(HPS hps, ULONG flOptions, PCSZ pszFacename, PLONG plReqFonts,
                   LONG lMetricsLength, PFONTMETRICS afmMetrics);

/* bitmaps */
HBITMAP GpiCreateBitmap(HPS hps, PBITMAPINFOHEADER2 pbmpNew, ULONG flOptions, PBYTE pbInitData,
                        PBITMAPINFO2 pbmiInfoTable);
/* Deselect the bitmap first, since one that is selected in a presentation space can't be deleted. */
BOOL GpiDeleteBitmap(HBITMAP hbm);
/* Returns the bitmap selected before; keep it and put it back when done. A bitmap can be in one
   presentation space at a time. */
HBITMAP GpiSetBitmap(HPS hps, HBITMAP hbm);
HBITMAP GpiLoadBitmap(HPS hps, HMODULE Resource, ULONG idBitmap, LONG lWidth, LONG lHeight);
BOOL GpiQueryBitmapInfoHeader(HBITMAP hbm, PBITMAPINFOHEADER2 pbmpData);
BOOL GpiQueryBitmapParameters(HBITMAP hbm, PBITMAPINFOHEADER pbmpData);
/* Reads from the bitmap selected in hps. Set the format fields of pbmiInfoTable beforehand; the
   colour table is filled in by the call, so allow room for it. */
LONG GpiQueryBitmapBits(HPS hps, LONG lScanStart, LONG lScans, PBYTE pbBuffer,
                        PBITMAPINFO2 pbmiInfoTable);
LONG GpiSetBitmapBits(HPS hps, LONG lScanStart, LONG lScans, PBYTE pbBuffer,
                      PBITMAPINFO2 pbmiInfoTable);
/* Points are target corners first, then source. Three points copy at the same size, the fourth
   gives the far source corner and allows stretching. */
LONG GpiBitBlt(HPS hpsTarget, HPS hpsSource, LONG lCount, PPOINTL aptlPoints, LONG lRop,
               ULONG flOptions);
/* Takes a bitmap handle where GpiBitBlt takes a presentation space, so the source need not be
   selected anywhere. */
LONG GpiWCBitBlt(HPS hpsTarget, HBITMAP hbmSource, LONG lCount, PPOINTL aptlPoints, LONG lRop,
                 ULONG flOptions);
LONG GpiDrawBits(HPS hps, PVOID pBits, PBITMAPINFO2 pbmiInfoTable, LONG lCount, PPOINTL aptlPoints,
                 LONG lRop, ULONG flOptions);

/* window drawing helpers */
BOOL WinFillRect(HPS hps, PRECTL prcl, LONG lColor);
/* Returns the number of characters handled, so with DT_WORDBREAK a caller moves on by that count
   and calls again for the next line. A cchText of -1 stands for zero-terminated text. */
LONG WinDrawText(HPS hps, LONG cchText, PCCH lpchText, PRECTL prcl, LONG clrFore, LONG clrBack,
                 ULONG flCmd);
/* cx and cy are the thickness of the vertical and horizontal sides, not the size of the box. */
BOOL WinDrawBorder(HPS hps, PRECTL prclRectangle, LONG cx, LONG cy, LONG clrFore, LONG clrBack,
                   ULONG flCmd);
BOOL WinDrawBitmap(HPS hpsDst, HBITMAP hbm, PRECTL pwrcSrc, PPOINTL pptlDst, LONG clrFore,
                   LONG clrBack, ULONG fl);
/* Inverting the same rectangle twice restores it, which suits tracking marks. */
BOOL WinInvertRect(HPS hps, PRECTL prcl);
LONG WinQuerySysColor(HWND hwndDesktop, LONG clr, LONG lReserved);
/* With consecutive colours, pclr holds cclr values for the indexes from clrFirst upwards; from
   SYSCLR_WINDOW (-20) a count of 2 also sets SYSCLR_WINDOWFRAME (-19). */
BOOL WinSetSysColors(HWND hwndDesktop, ULONG flOptions, ULONG flFormat, LONG clrFirst, ULONG cclr,
                     PLONG pclr);

OS2_END_DECLS

#endif
