/*
 * Turns a BIFF8 formula token list back into A1 formula text. RenderFormula builds a
 * TFormulaRenderer whose Run walks the tokens in order as a postfix program: operand tokens push
 * their text onto a string stack, and operator and function tokens pop operands and push the
 * combined text. The text on top of the stack at the end is the result. Constant data of tArray
 * tokens is read by a second cursor that starts right after the token list, so arrays are taken in
 * the order their tokens appear. 3-D references and external names get their prefix from the
 * caller's FormulaNameResolver. Reads past the bytes, or functions short of operands, throw
 * EFileError marked Damaged; unknown tokens end rendering with a marker text.
 */
#include "xls/formula_text.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/codepage.h"
#include "platform/column_letters.h"
#include "platform/file_error.h"
#include "platform/number_text.h"

namespace pelsora {
namespace {

// A token or its tArray data runs past the formula's bytes.
constexpr const char* kFormulaReadError = TR_FORM("Engine", "读取公式出错");
// A function, parenthesis or SUM shortcut finds fewer operands on the stack than it needs.
constexpr const char* kFormulaOperandError = TR_FORM("Engine", "公式无效. 缺少运算数");

// Serves as maxArgs for variable-argument entries. No renderer code in this file reads maxArgs; it
// reaches callers only through FormulaFunction.
constexpr uint8_t kVar = 30;  // most arguments a BIFF8 function call can carry

// The BIFF8 built-in function table (Ftab), macro-sheet functions included. Fixed-argument
// functions have minArgs == maxArgs; the others are stored through tFuncVar.
const TFormulaFunction kFunctions[kFormulaFunctionCount] = {
    {"COUNT", 0, kVar},           // 0
    {"IF", 2, 3},                 // 1
    {"ISNA", 1, 1},               // 2
    {"ISERROR", 1, 1},            // 3
    {"SUM", 0, kVar},             // 4
    {"AVERAGE", 1, kVar},         // 5
    {"MIN", 1, kVar},             // 6
    {"MAX", 1, kVar},             // 7
    {"ROW", 0, 1},                // 8
    {"COLUMN", 0, 1},             // 9
    {"NA", 0, 0},                 // 10
    {"NPV", 2, kVar},             // 11
    {"STDEV", 1, kVar},           // 12
    {"DOLLAR", 1, 2},             // 13
    {"FIXED", 1, 3},              // 14
    {"SIN", 1, 1},                // 15
    {"COS", 1, 1},                // 16
    {"TAN", 1, 1},                // 17
    {"ATAN", 1, 1},               // 18
    {"PI", 0, 0},                 // 19
    {"SQRT", 1, 1},               // 20
    {"EXP", 1, 1},                // 21
    {"LN", 1, 1},                 // 22
    {"LOG10", 1, 1},              // 23
    {"ABS", 1, 1},                // 24
    {"INT", 1, 1},                // 25
    {"SIGN", 1, 1},               // 26
    {"ROUND", 2, 2},              // 27
    {"LOOKUP", 2, 3},             // 28
    {"INDEX", 2, 4},              // 29
    {"REPT", 2, 2},               // 30
    {"MID", 3, 3},                // 31
    {"LEN", 1, 1},                // 32
    {"VALUE", 1, 1},              // 33
    {"TRUE", 0, 0},               // 34
    {"FALSE", 0, 0},              // 35
    {"AND", 1, kVar},             // 36
    {"OR", 1, kVar},              // 37
    {"NOT", 1, 1},                // 38
    {"MOD", 2, 2},                // 39
    {"DCOUNT", 3, 3},             // 40
    {"DSUM", 3, 3},               // 41
    {"DAVERAGE", 3, 3},           // 42
    {"DMIN", 3, 3},               // 43
    {"DMAX", 3, 3},               // 44
    {"DSTDEV", 3, 3},             // 45
    {"VAR", 1, kVar},             // 46
    {"DVAR", 3, 3},               // 47
    {"TEXT", 2, 2},               // 48
    {"LINEST", 1, 4},             // 49
    {"TREND", 1, 4},              // 50
    {"LOGEST", 1, 4},             // 51
    {"GROWTH", 1, 4},             // 52
    {"GOTO", 1, 1},               // 53
    {"HALT", 0, 1},               // 54
    {"RETURN", 0, 1},             // 55
    {"PV", 3, 5},                 // 56
    {"FV", 3, 5},                 // 57
    {"NPER", 3, 5},               // 58
    {"PMT", 3, 5},                // 59
    {"RATE", 3, 6},               // 60
    {"MIRR", 3, 3},               // 61
    {"IRR", 1, 2},                // 62
    {"RAND", 0, 0},               // 63
    {"MATCH", 2, 3},              // 64
    {"DATE", 3, 3},               // 65
    {"TIME", 3, 3},               // 66
    {"DAY", 1, 1},                // 67
    {"MONTH", 1, 1},              // 68
    {"YEAR", 1, 1},               // 69
    {"WEEKDAY", 1, 2},            // 70
    {"HOUR", 1, 1},               // 71
    {"MINUTE", 1, 1},             // 72
    {"SECOND", 1, 1},             // 73
    {"NOW", 0, 0},                // 74
    {"AREAS", 1, 1},              // 75
    {"ROWS", 1, 1},               // 76
    {"COLUMNS", 1, 1},            // 77
    {"OFFSET", 3, 5},             // 78
    {"ABSREF", 2, 2},             // 79
    {"RELREF", 2, 2},             // 80
    {"ARGUMENT", 0, 3},           // 81
    {"SEARCH", 2, 3},             // 82
    {"TRANSPOSE", 1, 1},          // 83
    {"ERROR", 0, 2},              // 84
    {"STEP", 0, 0},               // 85
    {"TYPE", 1, 1},               // 86
    {"ECHO", 0, 1},               // 87
    {"SET.NAME", 1, 2},           // 88
    {"CALLER", 0, 0},             // 89
    {"DEREF", 1, 1},              // 90
    {"WINDOWS", 0, 2},            // 91
    {"SERIES", 4, 5},             // 92
    {"DOCUMENTS", 0, 2},          // 93
    {"ACTIVE.CELL", 0, 0},        // 94
    {"SELECTION", 0, 0},          // 95
    {"RESULT", 0, 1},             // 96
    {"ATAN2", 2, 2},              // 97
    {"ASIN", 1, 1},               // 98
    {"ACOS", 1, 1},               // 99
    {"CHOOSE", 2, kVar},          // 100
    {"HLOOKUP", 3, 4},            // 101
    {"VLOOKUP", 3, 4},            // 102
    {"LINKS", 0, 2},              // 103
    {"INPUT", 1, 7},              // 104
    {"ISREF", 1, 1},              // 105
    {"GET.FORMULA", 1, 1},        // 106
    {"GET.NAME", 1, 2},           // 107
    {"SET.VALUE", 2, 2},          // 108
    {"LOG", 1, 2},                // 109
    {"EXEC", 1, 4},               // 110
    {"CHAR", 1, 1},               // 111
    {"LOWER", 1, 1},              // 112
    {"UPPER", 1, 1},              // 113
    {"PROPER", 1, 1},             // 114
    {"LEFT", 1, 2},               // 115
    {"RIGHT", 1, 2},              // 116
    {"EXACT", 2, 2},              // 117
    {"TRIM", 1, 1},               // 118
    {"REPLACE", 4, 4},            // 119
    {"SUBSTITUTE", 3, 4},         // 120
    {"CODE", 1, 1},               // 121
    {"NAMES", 0, 3},              // 122
    {"DIRECTORY", 0, 1},          // 123
    {"FIND", 2, 3},               // 124
    {"CELL", 1, 2},               // 125
    {"ISERR", 1, 1},              // 126
    {"ISTEXT", 1, 1},             // 127
    {"ISNUMBER", 1, 1},           // 128
    {"ISBLANK", 1, 1},            // 129
    {"T", 1, 1},                  // 130
    {"N", 1, 1},                  // 131
    {"FOPEN", 1, 2},              // 132
    {"FCLOSE", 1, 1},             // 133
    {"FSIZE", 1, 1},              // 134
    {"FREADLN", 1, 1},            // 135
    {"FREAD", 2, 2},              // 136
    {"FWRITELN", 2, 2},           // 137
    {"FWRITE", 2, 2},             // 138
    {"FPOS", 1, 2},               // 139
    {"DATEVALUE", 1, 1},          // 140
    {"TIMEVALUE", 1, 1},          // 141
    {"SLN", 3, 3},                // 142
    {"SYD", 4, 4},                // 143
    {"DDB", 4, 5},                // 144
    {"GET.DEF", 1, 3},            // 145
    {"REFTEXT", 1, 2},            // 146
    {"TEXTREF", 1, 2},            // 147
    {"INDIRECT", 1, 2},           // 148
    {"REGISTER", 1, kVar},        // 149
    {"CALL", 1, kVar},            // 150
    {"ADD.BAR", 0, 1},            // 151
    {"ADD.MENU", 2, 4},           // 152
    {"ADD.COMMAND", 3, 5},        // 153
    {"ENABLE.COMMAND", 4, 5},     // 154
    {"CHECK.COMMAND", 4, 5},      // 155
    {"RENAME.COMMAND", 4, 5},     // 156
    {"SHOW.BAR", 0, 1},           // 157
    {"DELETE.MENU", 2, 3},        // 158
    {"DELETE.COMMAND", 3, 4},     // 159
    {"GET.CHART.ITEM", 1, 3},     // 160
    {"DIALOG.BOX", 1, 1},         // 161
    {"CLEAN", 1, 1},              // 162
    {"MDETERM", 1, 1},            // 163
    {"MINVERSE", 1, 1},           // 164
    {"MMULT", 2, 2},              // 165
    {"FILES", 0, 2},              // 166
    {"IPMT", 4, 6},               // 167
    {"PPMT", 4, 6},               // 168
    {"COUNTA", 0, kVar},          // 169
    {"CANCEL.KEY", 0, 2},         // 170
    {"FOR", 3, 4},                // 171
    {"WHILE", 1, 1},              // 172
    {"BREAK", 0, 0},              // 173
    {"NEXT", 0, 0},               // 174
    {"INITIATE", 2, 2},           // 175
    {"REQUEST", 2, 2},            // 176
    {"POKE", 3, 3},               // 177
    {"EXECUTE", 2, 2},            // 178
    {"TERMINATE", 1, 1},          // 179
    {"RESTART", 0, 1},            // 180
    {"HELP", 0, 1},               // 181
    {"GET.BAR", 0, 4},            // 182
    {"PRODUCT", 0, kVar},         // 183
    {"FACT", 1, 1},               // 184
    {"GET.CELL", 1, 2},           // 185
    {"GET.WORKSPACE", 1, 1},      // 186
    {"GET.WINDOW", 1, 2},         // 187
    {"GET.DOCUMENT", 1, 2},       // 188
    {"DPRODUCT", 3, 3},           // 189
    {"ISNONTEXT", 1, 1},          // 190
    {"GET.NOTE", 0, 3},           // 191
    {"NOTE", 0, 4},               // 192
    {"STDEVP", 1, kVar},          // 193
    {"VARP", 1, kVar},            // 194
    {"DSTDEVP", 3, 3},            // 195
    {"DVARP", 3, 3},              // 196
    {"TRUNC", 1, 2},              // 197
    {"ISLOGICAL", 1, 1},          // 198
    {"DCOUNTA", 3, 3},            // 199
    {"DELETE.BAR", 1, 1},         // 200
    {"UNREGISTER", 1, 1},         // 201
    {"202", 0, kVar},             // 202: no function
    {"203", 0, kVar},             // 203: no function
    {"USDOLLAR", 1, 2},           // 204
    {"FINDB", 2, 3},              // 205
    {"SEARCHB", 2, 3},            // 206
    {"REPLACEB", 4, 4},           // 207
    {"LEFTB", 1, 2},              // 208
    {"RIGHTB", 1, 2},             // 209
    {"MIDB", 3, 3},               // 210
    {"LENB", 1, 1},               // 211
    {"ROUNDUP", 2, 2},            // 212
    {"ROUNDDOWN", 2, 2},          // 213
    {"ASC", 1, 1},                // 214
    {"DBCS", 1, 1},               // 215
    {"RANK", 2, 3},               // 216
    {"217", 0, kVar},             // 217: no function
    {"218", 0, kVar},             // 218: no function
    {"ADDRESS", 2, 5},            // 219
    {"DAYS360", 2, 3},            // 220
    {"TODAY", 0, 0},              // 221
    {"VDB", 5, 7},                // 222
    {"ELSE", 0, 0},               // 223
    {"ELSE.IF", 1, 1},            // 224
    {"END.IF", 0, 0},             // 225
    {"FOR.CELL", 1, 3},           // 226
    {"MEDIAN", 1, kVar},          // 227
    {"SUMPRODUCT", 1, kVar},      // 228
    {"SINH", 1, 1},               // 229
    {"COSH", 1, 1},               // 230
    {"TANH", 1, 1},               // 231
    {"ASINH", 1, 1},              // 232
    {"ACOSH", 1, 1},              // 233
    {"ATANH", 1, 1},              // 234
    {"DGET", 3, 3},               // 235
    {"CREATE.OBJECT", 2, 11},     // 236
    {"VOLATILE", 0, 1},           // 237
    {"LAST.ERROR", 0, 0},         // 238
    {"CUSTOM.UNDO", 0, 2},        // 239
    {"CUSTOM.REPEAT", 0, 3},      // 240
    {"FORMULA.CONVERT", 2, 5},    // 241
    {"GET.LINK.INFO", 2, 4},      // 242
    {"TEXT.BOX", 1, 4},           // 243
    {"INFO", 1, 1},               // 244
    {"GROUP", 0, 0},              // 245
    {"GET.OBJECT", 1, 5},         // 246
    {"DB", 4, 5},                 // 247
    {"PAUSE", 0, 1},              // 248
    {"249", 0, kVar},             // 249: no function
    {"250", 0, kVar},             // 250: no function
    {"RESUME", 0, 1},             // 251
    {"FREQUENCY", 2, 2},          // 252
    {"ADD.TOOLBAR", 0, 2},        // 253
    {"DELETE.TOOLBAR", 1, 1},     // 254
    {"255", 1, kVar},             // 255: user-defined function, its name is the first argument
    {"RESET.TOOLBAR", 1, 1},      // 256
    {"EVALUATE", 1, 1},           // 257
    {"GET.TOOLBAR", 1, 2},        // 258
    {"GET.TOOL", 1, 3},           // 259
    {"SPELLING.CHECK", 1, 3},     // 260
    {"ERROR.TYPE", 1, 1},         // 261
    {"APP.TITLE", 0, 1},          // 262
    {"WINDOW.TITLE", 0, 1},       // 263
    {"SAVE.TOOLBAR", 0, 2},       // 264
    {"ENABLE.TOOL", 3, 3},        // 265
    {"PRESS.TOOL", 3, 3},         // 266
    {"REGISTER.ID", 2, 3},        // 267
    {"GET.WORKBOOK", 1, 2},       // 268
    {"AVEDEV", 1, kVar},          // 269
    {"BETADIST", 3, 5},           // 270
    {"GAMMALN", 1, 1},            // 271
    {"BETAINV", 3, 5},            // 272
    {"BINOMDIST", 4, 4},          // 273
    {"CHIDIST", 2, 2},            // 274
    {"CHIINV", 2, 2},             // 275
    {"COMBIN", 2, 2},             // 276
    {"CONFIDENCE", 3, 3},         // 277
    {"CRITBINOM", 3, 3},          // 278
    {"EVEN", 1, 1},               // 279
    {"EXPONDIST", 3, 3},          // 280
    {"FDIST", 3, 3},              // 281
    {"FINV", 3, 3},               // 282
    {"FISHER", 1, 1},             // 283
    {"FISHERINV", 1, 1},          // 284
    {"FLOOR", 2, 2},              // 285
    {"GAMMADIST", 4, 4},          // 286
    {"GAMMAINV", 3, 3},           // 287
    {"CEILING", 2, 2},            // 288
    {"HYPGEOMDIST", 4, 4},        // 289
    {"LOGNORMDIST", 3, 3},        // 290
    {"LOGINV", 3, 3},             // 291
    {"NEGBINOMDIST", 3, 3},       // 292
    {"NORMDIST", 4, 4},           // 293
    {"NORMSDIST", 1, 1},          // 294
    {"NORMINV", 3, 3},            // 295
    {"NORMSINV", 1, 1},           // 296
    {"STANDARDIZE", 3, 3},        // 297
    {"ODD", 1, 1},                // 298
    {"PERMUT", 2, 2},             // 299
    {"POISSON", 3, 3},            // 300
    {"TDIST", 3, 3},              // 301
    {"WEIBULL", 4, 4},            // 302
    {"SUMXMY2", 2, 2},            // 303
    {"SUMX2MY2", 2, 2},           // 304
    {"SUMX2PY2", 2, 2},           // 305
    {"CHITEST", 2, 2},            // 306
    {"CORREL", 2, 2},             // 307
    {"COVAR", 2, 2},              // 308
    {"FORECAST", 3, 3},           // 309
    {"FTEST", 2, 2},              // 310
    {"INTERCEPT", 2, 2},          // 311
    {"PEARSON", 2, 2},            // 312
    {"RSQ", 2, 2},                // 313
    {"STEYX", 2, 2},              // 314
    {"SLOPE", 2, 2},              // 315
    {"TTEST", 4, 4},              // 316
    {"PROB", 3, 4},               // 317
    {"DEVSQ", 1, kVar},           // 318
    {"GEOMEAN", 1, kVar},         // 319
    {"HARMEAN", 1, kVar},         // 320
    {"SUMSQ", 0, kVar},           // 321
    {"KURT", 1, kVar},            // 322
    {"SKEW", 1, kVar},            // 323
    {"ZTEST", 2, 3},              // 324
    {"LARGE", 2, 2},              // 325
    {"SMALL", 2, 2},              // 326
    {"QUARTILE", 2, 2},           // 327
    {"PERCENTILE", 2, 2},         // 328
    {"PERCENTRANK", 2, 3},        // 329
    {"MODE", 1, kVar},            // 330
    {"TRIMMEAN", 2, 2},           // 331
    {"TINV", 2, 2},               // 332
    {"333", 0, kVar},             // 333: no function
    {"MOVIE.COMMAND", 3, 4},      // 334
    {"GET.MOVIE", 2, 3},          // 335
    {"CONCATENATE", 0, kVar},     // 336
    {"POWER", 2, 2},              // 337
    {"PIVOT.ADD.DATA", 2, 9},     // 338
    {"GET.PIVOT.TABLE", 1, 2},    // 339
    {"GET.PIVOT.FIELD", 1, 3},    // 340
    {"GET.PIVOT.ITEM", 1, 4},     // 341
    {"RADIANS", 1, 1},            // 342
    {"DEGREES", 1, 1},            // 343
    {"SUBTOTAL", 2, kVar},        // 344
    {"SUMIF", 2, 3},              // 345
    {"COUNTIF", 2, 2},            // 346
    {"COUNTBLANK", 1, 1},         // 347
    {"SCENARIO.GET", 1, 2},       // 348
    {"OPTIONS.LISTS.GET", 1, 1},  // 349
    {"ISPMT", 4, 4},              // 350
    {"DATEDIF", 3, 3},            // 351
    {"DATESTRING", 1, 1},         // 352
    {"NUMBERSTRING", 2, 2},       // 353
    {"ROMAN", 1, 2},              // 354
    {"OPEN.DIALOG", 0, 4},        // 355
    {"SAVE.DIALOG", 0, 5},        // 356
    {"VIEW.GET", 1, 2},           // 357
    {"GETPIVOTDATA", 2, kVar},    // 358
    {"HYPERLINK", 1, 2},          // 359
    {"PHONETIC", 1, 1},           // 360
    {"AVERAGEA", 1, kVar},        // 361
    {"MAXA", 1, kVar},            // 362
    {"MINA", 1, kVar},            // 363
    {"STDEVPA", 1, kVar},         // 364
    {"VARPA", 1, kVar},           // 365
    {"STDEVA", 1, kVar},          // 366
    {"VARA", 1, kVar},            // 367
};

// Picks out the kFunctions entries whose name is just their index (202, 255, ...). It also picks
// out sheet prefixes that would read as numbers.
bool StartsWithDigit(const std::string& s) {
    return !s.empty() && s[0] >= '0' && s[0] <= '9';
}

// Renders one token list. Reads only inside [0, available); tokens themselves stay inside
// [0, length), the constant data of tArray tokens follows from length on.
class TFormulaRenderer {
  public:
    // available is raised to at least length, so the tArray cursor, which starts at length, never
    // has a bound below its start.
    TFormulaRenderer(const uint8_t* data, size_t length, size_t available, int baseRow, int baseCol,
                     const FormulaNameResolver& resolve)
        : data_(data),
          length_(length),
          available_(available < length ? length : available),
          baseRow_(baseRow),
          baseCol_(baseCol),
          resolve_(resolve),
          arrayPos_(length) {
        // With no data, Run's loop never runs and Run returns "[ERROR]". Need and NeedArray then
        // throw for any size above zero.
        if (data_ == nullptr)
            length_ = available_ = arrayPos_ = 0;
    }

    std::string Run();

  private:
    // Token bytes at pos_ .. pos_ + size must lie within the token list.
    void Need(size_t size) const {
        // Written as pos_ > length_ - size so that pos_ + size cannot overflow. Example: length 5,
        // pos 3, size 5 gives 5 > 5 false, then 3 > 0, so it throws.
        if (data_ == nullptr || size > length_ || pos_ > length_ - size)
            throw EFileError(kFormulaReadError, TFileErrorKind::Damaged);
    }
    // Unchecked: every caller runs Need first with a size that covers offset (and offset + 1 for
    // Word).
    uint8_t Byte(size_t offset) const { return data_[pos_ + offset]; }
    uint16_t Word(size_t offset) const {
        return static_cast<uint16_t>(data_[pos_ + offset] | data_[pos_ + offset + 1] << 8);
    }
    // memcpy takes the 8 bytes from any alignment; Need(9) at the call site covers them.
    double Float(size_t offset) const {
        double value;
        std::memcpy(&value, data_ + pos_ + offset, sizeof value);  // caller checked 8 bytes
        return value;
    }

    // Callers make sure the stack is not empty (Binary checks for two entries, Function through
    // RequireOperands).
    std::string Pop() {
        std::string s = std::move(stack_.back());
        stack_.pop_back();
        return s;
    }
    // Used where a missing operand cannot be stood in for: functions, tParen and the SUM shortcut.
    // Unary and binary operators push "<Val missing>" instead.
    void RequireOperands(size_t count) const {
        if (stack_.size() < count)
            throw EFileError(kFormulaOperandError, TFileErrorKind::Damaged);
    }

    void Binary(const char* op);
    void Function(std::string name, size_t count, bool nameFromFirstArgument);
    std::string Prefix(uint16_t externSheet) const;
    std::string RelativeReference(uint16_t row, uint16_t colField) const;
    std::string ReadString(size_t offset, size_t count, bool utf16) const;

    // tArray constant data, read from arrayPos_ within [length, available).
    void NeedArray(size_t size) const {
        if (size > available_ || arrayPos_ > available_ - size)
            throw EFileError(kFormulaReadError, TFileErrorKind::Damaged);
    }
    std::string ArrayText();

    // The token list, followed by any tArray constant data; not owned.
    const uint8_t* data_;
    size_t length_;
    // Bound for tArray data reads, never below length_.
    size_t available_;
    int baseRow_;
    int baseCol_;
    // Held by reference: the resolver must outlive the renderer, which RenderFormula ensures by
    // running it within one expression.
    const FormulaNameResolver& resolve_;
    // Cursor over the tokens in [0, length_).
    size_t pos_ = 0;
    // Cursor over tArray constant data; it moves forward with each array read and never resets.
    size_t arrayPos_;
    std::string badArray_;  // once an array element cannot be read, later arrays cannot be found
    // Rendered operand texts; function and operator tokens replace their operands with one
    // combined text.
    std::vector<std::string> stack_;
};

// Joins the top two texts with op and puts the result in place of the left one. Example:
// ["A1","2"] with "*" becomes ["A1*2"]. No parentheses are added, so grouping shows only where a
// tParen token stood. With fewer than two operands it pushes "<Val missing>" and leaves any lone
// operand below it.
void TFormulaRenderer::Binary(const char* op) {
    if (stack_.size() < 2) {
        stack_.push_back("<Val missing>");
        return;
    }
    std::string right = Pop();
    stack_.back() += op;
    stack_.back() += right;
}

// name(arg1,...,argN) over the top count texts, in the order they were pushed.
void TFormulaRenderer::Function(std::string name, size_t count, bool nameFromFirstArgument) {
    // Throws before touching the stack when fewer than count texts are there.
    RequireOperands(count);
    size_t first = stack_.size() - count;
    // The first of the count texts becomes the function name and is left out of the argument list.
    // With count 0, the placeholder name stays.
    if (nameFromFirstArgument && count > 0)
        name = stack_[first++];
    std::string text = std::move(name);
    text += '(';
    // Example: ["x","A1","B1"] with name SUM and count 2 gives ["x","SUM(A1,B1)"]. An empty text
    // from tMissArg renders as nothing between two commas, as in IF(A1,,2).
    for (size_t i = first; i < stack_.size(); ++i) {
        if (i > first)
            text += ',';
        text += stack_[i];
    }
    text += ')';
    stack_.resize(stack_.size() - count);
    stack_.push_back(std::move(text));
}

// -1 in the name slot sets this sheet-prefix call apart from the tNameX call, which passes a real
// name index. Without a resolver, every prefix becomes "#NAME!".
std::string TFormulaRenderer::Prefix(uint16_t externSheet) const {
    return resolve_ ? resolve_(externSheet, -1) : std::string("#NAME!");
}

// tRefN / tAreaN: relative parts are offsets from the base cell (row: signed 16 bits, column: the
// low byte as signed 8 bits). The sum wraps around the sheet as in Excel, which stores an offset
// that reaches from a lower row up to row 1 as its value modulo 65536.
std::string TFormulaRenderer::RelativeReference(uint16_t row, uint16_t colField) const {
    // Here the relative flags sit in bits 15 (row) and 14 (column) of the column field, and only
    // its low byte is the column. A set flag means relative, so it is passed on negated as
    // "absolute".
    bool rowRelative = (colField & 0x8000) != 0;
    bool colRelative = (colField & 0x4000) != 0;
    // Example: base row 9 with field 0xFFFF (-1) gives row 8, rendered as 9. Base row 0 with
    // offset -1 wraps to 65535, rendered as 65536.
    int r = rowRelative ? ((baseRow_ + static_cast<int16_t>(row)) & 0xFFFF) : row;
    // Example: base column 3 with low byte 0xFE (-2) gives column 1, "B". The & 0xFF wraps the sum
    // within 256 columns.
    int c = colRelative ? ((baseCol_ + static_cast<int8_t>(colField & 0xFF)) & 0xFF) : (colField & 0xFF);
    return CellReferenceText(c, r, !colRelative, !rowRelative);
}

// Characters of a BIFF8 string at data_ + offset (bounds checked by the caller): compressed
// strings hold the low bytes of UTF-16 units (Latin-1), so both forms go through Unicode.
std::string TFormulaRenderer::ReadString(size_t offset, size_t count, bool utf16) const {
    // A compressed character byte is widened to a char16_t of the same value. A UTF-16 unit is
    // read little-endian from two bytes.
    std::u16string text(count, u'\0');
    const uint8_t* p = data_ + offset;
    for (size_t i = 0; i < count; ++i)
        text[i] = utf16 ? static_cast<char16_t>(p[2 * i] | p[2 * i + 1] << 8) : static_cast<char16_t>(p[i]);
    // The whole string then goes through Codepage::FromUnicode, whatever its stored form.
    return Codepage::FromUnicode(text);
}

// {1,2;3,4}: columns separated by ",", rows by ";", as Excel shows an array constant. BIFF8 stores
// the column count minus 1 (byte), the row count minus 1 (u16), then the values row by row, each a
// type byte and its data.
std::string TFormulaRenderer::ArrayText() {
    // After one unreadable element, the cursor's position is unknown, so this array and every
    // later one repeat the same message.
    if (!badArray_.empty())
        return badArray_;
    // Header of 3 bytes: column count minus 1, then row count minus 1 as a u16.
    NeedArray(3);
    // Example: header bytes 01 01 00 give 2 columns and 2 rows, so four elements follow.
    int cols = data_[arrayPos_] + 1;
    int rows = (data_[arrayPos_ + 1] | data_[arrayPos_ + 2] << 8) + 1;
    arrayPos_ += 3;
    std::string text = "{";
    for (int r = 0; r < rows; ++r) {
        if (r > 0)
            text += ';';
        for (int c = 0; c < cols; ++c) {
            if (c > 0)
                text += ',';
            NeedArray(1);
            uint8_t kind = data_[arrayPos_];
            switch (kind) {
                // An empty element adds no text, so it shows as nothing between separators, as in
                // {1,,2}.
                case 0x00:  // empty: 8 unused bytes
                    NeedArray(9);
                    arrayPos_ += 9;
                    break;
                case 0x01: {
                    NeedArray(9);
                    double value;
                    std::memcpy(&value, data_ + arrayPos_ + 1, sizeof value);
                    text += NumberToText(value);
                    arrayPos_ += 9;
                    break;
                }
                // Unlike tStr, the character count here is 16 bits. An element with count 3 in
                // compressed form takes 4 + 3 = 7 bytes.
                case 0x02: {  // u16 character count, option byte, characters
                    NeedArray(4);
                    size_t count = data_[arrayPos_ + 1] | data_[arrayPos_ + 2] << 8;
                    bool utf16 = (data_[arrayPos_ + 3] & 0x01) != 0;
                    size_t bytes = utf16 ? 2 * count : count;
                    // Checked after the header is read, because the length depends on the count
                    // and the UTF-16 flag.
                    NeedArray(4 + bytes);
                    text += '"';
                    text += ReadString(arrayPos_ + 4, count, utf16);
                    text += '"';
                    arrayPos_ += 4 + bytes;
                    break;
                }
                case 0x04:
                    NeedArray(9);
                    // Same spelling as tBool tokens, so array and scalar booleans look alike.
                    text += data_[arrayPos_ + 1] ? "True" : "False";
                    arrayPos_ += 9;
                    break;
                case 0x10:
                    NeedArray(9);
                    text += ErrorText(data_[arrayPos_ + 1]);
                    arrayPos_ += 9;
                    break;
                default:
                    // The element's size is unknown, so neither this array nor any later one
                    // can be read on.
                    badArray_ = "Bad element ID#" + std::to_string(kind) + " in array";
                    return badArray_;
            }
        }
    }
    // Every other element type takes 9 bytes: a type byte and 8 data bytes.
    return text + "}";
}

// Indexed by id - 0x03. Example: 0x05 gives "*" and 0x0E gives "<>".
std::string TFormulaRenderer::Run() {
    static const char* const kOperators[] = {"+", "-", "*", "/", "^", "&", "<", "<=", "=", ">=", ">", "<>"};
    while (pos_ < length_) {
        // Example of class folding: 0x44 (tRef, value class) and 0x64 (array class) both become
        // 0x24. Bytes below 0x40 or from 0x80 on keep their value.
        uint8_t raw = data_[pos_];
        // Operand tokens come in reference, value and array classes (0x20, 0x40, 0x60 + id);
        // the class changes nothing in the text.
        uint8_t id = raw >= 0x40 && raw < 0x80 ? static_cast<uint8_t>((raw & 0x1F) | 0x20) : raw;
        switch (id) {
            case 0x00:
                // A zero byte stops rendering early and returns the current top, like the end of
                // the list.
                return stack_.empty() ? "[ERROR]" : stack_.back();
            case 0x01: {  // tExp: the cell holds part of an array formula kept with its master cell
                Need(5);
                // Renders the row (Word(1)) and column (Word(3)) of the cell holding the formula,
                // with no $ signs.
                stack_.push_back(CellReferenceText(Word(3), Word(1), false, false));
                pos_ += 5;
                break;
            }
            case 0x03:
            case 0x04:
            case 0x05:
            case 0x06:
            case 0x07:
            case 0x08:
            case 0x09:
            case 0x0A:
            case 0x0B:
            case 0x0C:
            case 0x0D:
            case 0x0E:
                // Binary operators come after both operands in the token list, so the right
                // operand is on top.
                Binary(kOperators[id - 0x03]);
                pos_ += 1;
                break;
            // Union: the two areas are joined by a comma, with no parentheses added.
            case 0x10:  // tList
                Binary(",");
                pos_ += 1;
                break;
            case 0x11:  // tRange
                Binary(":");
                pos_ += 1;
                break;
            // Unary plus adds nothing to the text; the operand stays as it is.
            case 0x12:  // tUplus
                pos_ += 1;
                break;
            // Prefixes "-" to the top text. Example: "A1" becomes "-A1"; "A1+B1" becomes "-A1+B1"
            // unless a tParen wrapped it first.
            case 0x13:  // tUminus
                if (stack_.empty())
                    stack_.push_back("<Val missing>");
                else
                    stack_.back().insert(0, "-");
                pos_ += 1;
                break;
            case 0x14:  // tPercent
                if (stack_.empty())
                    stack_.push_back("<Val missing>");
                else
                    stack_.back() += '%';
                pos_ += 1;
                break;
            case 0x15:  // tParen
                // Throws on an empty stack, unlike the unary operators above.
                RequireOperands(1);
                stack_.back() = "(" + stack_.back() + ")";
                pos_ += 1;
                break;
            case 0x16:  // tMissArg
                // An empty text, so the function renders an empty argument slot.
                stack_.emplace_back();
                pos_ += 1;
                break;
            case 0x17: {  // tStr: character count, option byte, characters; quotes are not doubled
                Need(3);
                // The count is one byte, so 0 to 255 characters. Example: count 3, compressed,
                // gives a 6-byte token.
                size_t count = Byte(1);
                bool utf16 = (Byte(2) & 0x01) != 0;
                size_t bytes = utf16 ? 2 * count : count;
                // Checked only after the count and the option byte are known, since the size
                // depends on both.
                Need(3 + bytes);
                stack_.push_back("\"" + ReadString(pos_ + 3, count, utf16) + "\"");
                pos_ += 3 + bytes;
                break;
            }
            case 0x19: {  // tAttr
                Need(4);
                uint8_t options = Byte(1);
                if (options & 0x04) {  // choose: a jump table of count + 1 offsets follows
                    // Example: Word(2) = 2 gives 4 + 2 * 3 = 10 bytes. The jump offsets are
                    // skipped because CHOOSE itself renders from its tFuncVar.
                    size_t size = 4 + 2 * (static_cast<size_t>(Word(2)) + 1);
                    Need(size);
                    pos_ += size;
                    break;
                }
                // Other tAttr options (any bit other than 0x04 and 0x10) leave the text alone and
                // only skip 4 bytes.
                if (options & 0x10) {  // SUM of a single argument, stored without a tFuncVar
                    RequireOperands(1);
                    stack_.back() = "SUM(" + stack_.back() + ")";
                }
                pos_ += 4;
                break;
            }
            case 0x1C:  // tErr
                Need(2);
                stack_.push_back(ErrorText(Byte(1)));
                pos_ += 2;
                break;
            case 0x1D:  // tBool
                Need(2);
                stack_.push_back(Byte(1) ? "True" : "False");
                pos_ += 2;
                break;
            case 0x1E:  // tInt
                Need(3);
                // Read as unsigned, so 0 to 65535.
                stack_.push_back(std::to_string(Word(1)));
                pos_ += 3;
                break;
            case 0x1F:  // tNum
                Need(9);
                stack_.push_back(NumberToText(Float(1)));
                pos_ += 9;
                break;
            case 0x20:  // tArray: 7 unused bytes; the values follow the token list
                Need(8);
                // The text comes from the next array in the constant data, not from the token's
                // own bytes. This works because Run meets tArray tokens in stored order.
                stack_.push_back(ArrayText());
                pos_ += 8;
                break;
            case 0x21: {  // tFunc
                Need(3);
                uint16_t index = Word(1);
                // For a fixed-argument function, minArgs is the argument count taken off the
                // stack. Example: index 15 (SIN) takes one operand. An index past the table takes
                // one operand and shows as ?<n>?.
                if (index < kFormulaFunctionCount)
                    Function(kFunctions[index].name, kFunctions[index].minArgs, false);
                else
                    Function("?<" + std::to_string(index) + ">?", 1, false);
                pos_ += 3;
                break;
            }
            case 0x22: {  // tFuncVar: argument count (low 7 bits), function index
                Need(4);
                // Bit 7 of the count byte is masked off, so a count is 0 to 127.
                size_t count = Byte(1) & 0x7F;
                uint16_t index = Word(2);
                // "1" starts with a digit, so an index past the table is also handled as a name
                // taken from the first argument.
                std::string name = index < kFormulaFunctionCount ? kFunctions[index].name : "1";
                // An index that names no function (255 above all) is a user-defined function
                // whose name was pushed as the first argument.
                bool nameFromFirst = StartsWithDigit(name);
                // Example: count 2 and index 255 with stack [N,"A1"], where N is the rendered name
                // text, give "N(A1)".
                Function(std::move(name), count, nameFromFirst);
                pos_ += 4;
                break;
            }
            case 0x23:  // tName: defined names are not resolved
                Need(5);
                // Only the 5 bytes are checked; the name index is not read.
                stack_.push_back("#NAME?");
                pos_ += 5;
                break;
            case 0x24:  // tRef: row, column with the relative flags in bits 15 (row) and 14 (column)
                Need(5);
                // The column is the low 14 bits of Word(3). Example: Word(1) = 1, Word(3) = 0xC002
                // (both relative) give "C2"; Word(3) = 0x0002 gives "$C$2".
                stack_.push_back(
                    CellReferenceText(Word(3) & 0x3FFF, Word(1), !(Word(3) & 0x4000), !(Word(3) & 0x8000)));
                pos_ += 5;
                break;
            case 0x25:  // tArea: first row, last row, first column, last column
                Need(9);
                stack_.push_back(
                    CellReferenceText(Word(5) & 0x3FFF, Word(1), !(Word(5) & 0x4000), !(Word(5) & 0x8000)) +
                    ":" +
                    CellReferenceText(Word(7) & 0x3FFF, Word(3), !(Word(7) & 0x4000), !(Word(7) & 0x8000)));
                pos_ += 9;
                break;
            case 0x29:  // tMemFunc: its sub-expression follows and renders on its own
                Need(3);
                // Only the 3-byte header is skipped. The sub-expression tokens after it are walked
                // like any others.
                pos_ += 3;
                break;
            case 0x2A:  // tRefErr
                Need(5);
                // The stored row and column are skipped; only the error text remains.
                stack_.push_back("#REF!");
                pos_ += 5;
                break;
            case 0x2B:  // tAreaErr
                Need(9);
                stack_.push_back("#REF!");
                pos_ += 9;
                break;
            case 0x2C:  // tRefN
                Need(5);
                // Same layout as tRef, but resolved against the base cell passed to RenderFormula.
                stack_.push_back(RelativeReference(Word(1), Word(3)));
                pos_ += 5;
                break;
            case 0x2D:  // tAreaN
                Need(9);
                // Each corner is resolved on its own, so a relative and an absolute corner can be
                // mixed.
                stack_.push_back(RelativeReference(Word(1), Word(5)) + ":" +
                                 RelativeReference(Word(3), Word(7)));
                pos_ += 9;
                break;
            case 0x39:  // tNameX: EXTERNSHEET index, name index, 2 unused bytes
                Need(7);
                // The resolver receives both the EXTERNSHEET index and the name index. Without a
                // resolver, the text is "#NAME!".
                stack_.push_back(resolve_ ? resolve_(Word(1), Word(3)) : std::string("#NAME!"));
                pos_ += 7;
                break;
            case 0x3A: {  // tRef3d: EXTERNSHEET index, row, column
                Need(7);
                std::string prefix = Prefix(Word(1));
                // Example: a prefix "2019!" becomes "'2019'!", and a quote inside the sheet name
                // is doubled. tArea3d and the 3-D error tokens append their prefix unchanged.
                if (StartsWithDigit(prefix)) {
                    // A sheet name such as 2019 would read as a number: quote it
                    std::string sheet = prefix;
                    if (!sheet.empty() && sheet.back() == '!')
                        sheet.pop_back();
                    prefix = "'";
                    for (char ch : sheet) {
                        prefix += ch;
                        if (ch == '\'')
                            prefix += '\'';
                    }
                    prefix += "'!";
                }
                stack_.push_back(prefix + CellReferenceText(Word(5) & 0x3FFF, Word(3), !(Word(5) & 0x4000),
                                                            !(Word(5) & 0x8000)));
                pos_ += 7;
                break;
            }
            case 0x3B:  // tArea3d: EXTERNSHEET index, first row, last row, first column, last column
                Need(11);
                stack_.push_back(
                    Prefix(Word(1)) +
                    CellReferenceText(Word(7) & 0x3FFF, Word(3), !(Word(7) & 0x4000), !(Word(7) & 0x8000)) +
                    ":" +
                    CellReferenceText(Word(9) & 0x3FFF, Word(5), !(Word(9) & 0x4000), !(Word(9) & 0x8000)));
                pos_ += 11;
                break;
            case 0x3C:  // tRefErr3d
                Need(7);
                stack_.push_back(Prefix(Word(1)) + "#REF!");
                pos_ += 7;
                break;
            case 0x3D:  // tAreaErr3d
                Need(11);
                stack_.push_back(Prefix(Word(1)) + "#REF!");
                pos_ += 11;
                break;
            default: {
                char text[24];
                // Example: raw 0x0F gives "Unknown ptg[0F]". The text replaces the whole result,
                // and nothing is thrown.
                std::snprintf(text, sizeof text, "Unknown ptg[%.2X]", raw);
                return text;
            }
        }
    }
    // Only the top text is returned; any operands left below it are dropped.
    return stack_.empty() ? "[ERROR]" : stack_.back();
}

}  // namespace

// Returns nullptr for any index outside 0 to kFormulaFunctionCount - 1. Placeholder entries such
// as 202 are returned like real ones.
const TFormulaFunction* FormulaFunction(int index) {
    return index >= 0 && index < kFormulaFunctionCount ? &kFunctions[index] : nullptr;
}

// Converts the 0-based column to the 1-based number ColumnLettersOf takes. A negative column
// becomes 1, that is "A".
std::string ColumnLetters(int col) {
    // 0 = A, 25 = Z, 26 = AA, 255 = IV
    return ColumnLettersOf<char>(col < 0 ? 1 : static_cast<int64_t>(col) + 1);
}

std::string CellReferenceText(int col, int row, bool colAbsolute, bool rowAbsolute) {
    std::string text;
    if (colAbsolute)
        text += '$';
    text += ColumnLetters(col);
    if (rowAbsolute)
        text += '$';
    // The 0-based row shows as row + 1, computed in long so that row + 1 cannot overflow int.
    // Example: col 2, row 4, both absolute, gives "$C$5".
    text += std::to_string(static_cast<long>(row) + 1);
    return text;
}

std::string ErrorText(uint8_t code) {
    switch (code) {
        case 0x00:
            return "#NULL!";
        case 0x07:
            return "#DIV/0!";
        case 0x0F:
            return "#VALUE!";
        case 0x17:
            return "#REF!";
        case 0x1D:
            return "#NAME?";
        case 0x24:
            return "#NUM!";
        case 0x2A:
            return "#N/A";
        default:
            return "#???";
    }
}

std::string RenderFormula(const uint8_t* tokens, size_t length, int baseRow, int baseCol,
                          const FormulaNameResolver& resolve) {
    // With available equal to length there is no room for constant data, so any tArray token
    // throws a read error.
    return RenderFormula(tokens, length, length, baseRow, baseCol, resolve);
}

std::string RenderFormula(const uint8_t* tokens, size_t length, size_t available, int baseRow, int baseCol,
                          const FormulaNameResolver& resolve) {
    // The temporary renderer lives until the end of this full expression, so its reference to
    // resolve stays valid while Run executes.
    return TFormulaRenderer(tokens, length, available, baseRow, baseCol, resolve).Run();
}

}  // namespace pelsora
