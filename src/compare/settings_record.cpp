/*
 * Maps a TCompareSetup to and from fixed cells of the settings sheet. Tables of member pointers
 * tie each setting to its cell, so the whole-setup reader and writer and the single-value writers
 * use the same cells. The options cell holds blank-separated words: switch names, the marked-only
 * word and formula-color=N. Every writer of that cell goes through WriteOptionCells, which
 * rebuilds the whole text from values read back first, so changing one word keeps the others.
 * Tolerances are stored as number text, and a pair's tolerance as two numbers parted by a blank.
 */
#include "compare/settings_record.h"

#include <cmath>

#include "compare/compare_options.h"
#include "platform/codepage.h"
#include "platform/number_text.h"

namespace pelsora {
namespace {

// The numbers of rows 4 to 7, in sheet order.
struct TNumberField {
    // The sheet cell of a number, and the member path, file then field, that NumberOf follows to
    // it in a set-up.
    int Col, Row;
    TSetupFile TCompareSetup::*File;
    TSetupNumber TSetupFile::*Field;
};
// This order is the order in which ReadStoredSetup reports bad cells; WriteSetupNumber and
// WriteSetupKey match entries by file and field, and each such pair occurs once.
constexpr TNumberField kNumberFields[] = {
    {kSetColFirst, kSetRowFile1Rows, &TCompareSetup::File1, &TSetupFile::FirstRow},
    {kSetColLast, kSetRowFile1Rows, &TCompareSetup::File1, &TSetupFile::LastRow},
    {kSetColFirst, kSetRowFile2Rows, &TCompareSetup::File2, &TSetupFile::FirstRow},
    {kSetColLast, kSetRowFile2Rows, &TCompareSetup::File2, &TSetupFile::LastRow},
    {kSetColFirst, kSetRowFile1Cols, &TCompareSetup::File1, &TSetupFile::Key1},
    {kSetColLast, kSetRowFile1Cols, &TCompareSetup::File1, &TSetupFile::Key2},
    {kSetColFirst, kSetRowFile2Cols, &TCompareSetup::File2, &TSetupFile::Key1},
    {kSetColLast, kSetRowFile2Cols, &TCompareSetup::File2, &TSetupFile::Key2},
};

// Follows the two member pointers: for the second entry this is s.File1.LastRow.
TSetupNumber& NumberOf(TCompareSetup& s, const TNumberField& f) {
    return s.*f.File.*f.Field;
}
const TSetupNumber& NumberOf(const TCompareSetup& s, const TNumberField& f) {
    return s.*f.File.*f.Field;
}

// A whole number into its cell; an end row of kLastUsedRow takes the format that names it. Other numbers
// written there later show as numbers under the same format.
void WriteNumberCell(TDezeDataGrid& settings, const TNumberField& f, int32_t value) {
    TZcCellRef cell = settings.Cells(f.Col, f.Row);
    cell.SetAsInteger(value);
    // Only an end row equal to kLastUsedRow gets the format, and only when the cell lacks it, so
    // rewriting the same value skips SetStyle.
    if (f.Field == &TSetupFile::LastRow && value == kLastUsedRow &&
        cell.Style().FormatString != kLastRowFormat) {
        TZcStyle style = cell.Style();
        style.FormatString = kLastRowFormat;
        cell.SetStyle(style);
    }
}

// The colours are the backgrounds of column 2.
struct TColorField {
    int Row;
    TColor TMarkColors::*Field;
};
// Read and written as backgrounds of column kSetColFirst; the formula colour is absent because it
// lives among the option words.
constexpr TColorField kColorFields[] = {
    {kSetRowDifferColor, &TMarkColors::Differ},
    {kSetRowNoPartnerColor, &TMarkColors::NoPartner},
    {kSetRowSameColor, &TMarkColors::Same},
};

// The names of the switches in (1,0) and (0,0), as pelsora-cli's flags name them.
template <typename T>
struct TSwitchName {
    std::u16string_view Name;
    bool T::*Field;
};
// The table order is the word order SwitchNames writes; reading accepts the words in any order.
constexpr TSwitchName<TCompareOptions> kOptionNames[] = {
    {u"ignore-width", &TCompareOptions::IgnoreWidth},
    {u"ignore-case", &TCompareOptions::IgnoreCase},
    {u"trim", &TCompareOptions::Trim},
    {u"ignore-space", &TCompareOptions::IgnoreSpace},
    {u"by-value", &TCompareOptions::ByValue},
    {u"formulas", &TCompareOptions::Formulas},
};
constexpr TSwitchName<TRegionAlignment> kAlignmentNames[] = {
    {u"align-rows", &TRegionAlignment::Rows},
    {u"align-columns", &TRegionAlignment::Columns},
};

// Turns on the switches whose names the text lists, separated by blanks.
template <typename T, size_t N>
void ReadSwitches(std::u16string_view names, const TSwitchName<T> (&table)[N], T& target) {
    // Each pass takes the text up to the next blank or the end; at = end + 1 steps past the blank,
    // and past the size at the end, which ends the loop. For "trim  by-value" the words are trim,
    // an empty word that matches no name, and by-value. Unknown words are skipped and nothing is
    // turned off, so target keeps its earlier switches.
    for (size_t at = 0; at < names.size();) {
        const size_t end = std::min(names.find(u' ', at), names.size());
        const std::u16string_view word = names.substr(at, end - at);
        for (const TSwitchName<T>& n : table)
            if (word == n.Name)
                target.*n.Field = true;
        at = end + 1;
    }
}

// Names of the switches that are on, in table order, one blank apart with none leading: Trim and
// ByValue on give "trim by-value"; all off gives an empty text.
template <typename T, size_t N>
std::u16string SwitchNames(const TSwitchName<T> (&table)[N], const T& source) {
    std::u16string names;
    for (const TSwitchName<T>& n : table) {
        if (source.*n.Field)
            names += (names.empty() ? u"" : u" ") + std::u16string(n.Name);
    }
    return names;
}

// A tolerance as stored: finite and not negative, anything else 0.
double ToleranceValue(std::optional<double> v) {
    // Not-a-number, infinities, negatives and an empty value all give 0; so does -0, which is not
    // > 0.
    return v && std::isfinite(*v) && *v > 0 ? *v : 0;
}

// An absent cell reads 0 without being created; otherwise its text is parsed as a decimal.
double ToleranceCell(TDezeDataGrid& settings, int col, int row) {
    const TZcCell* cell = settings.CellAt(col, row);
    std::u16string scratch;
    return ToleranceValue(cell ? ReadDecimal(CellText(cell, scratch)) : std::nullopt);
}

// Tolerances go into their cells as this text through SetAsString and are read back through
// ReadDecimal.
std::u16string ToleranceText(double v) {
    return Utf8ToUtf16(NumberToText(v));
}

// Option words outside the switch tables; kFormulaColorWord is a prefix followed by the colour's
// decimal digits.
constexpr std::u16string_view kMarkedOnlyWord = u"unmatched-marked-only";
constexpr std::u16string_view kFormulaColorWord = u"formula-color=";

// The first word of names that starts with start (the word itself when start is all of it), or
// nullopt.
std::optional<std::u16string_view> WordStarting(std::u16string_view names, std::u16string_view start) {
    // Same word splitting as ReadSwitches; the view points into names, so names must outlive it.
    for (size_t at = 0; at < names.size();) {
        const size_t end = std::min(names.find(u' ', at), names.size());
        if (names.substr(at, end - at).starts_with(start))
            return names.substr(at, end - at);
        at = end + 1;
    }
    return std::nullopt;
}

// The first word with this prefix must equal the word itself; a longer word that only begins with
// it does not count.
bool HasWord(std::u16string_view names, std::u16string_view word) {
    const std::optional<std::u16string_view> found = WordStarting(names, word);
    return found && *found == word;
}

// A copy rather than a view, because scratch dies with this function; an absent cell gives an
// empty text.
std::u16string OptionNames(const TDezeDataGrid& settings) {
    const TZcCell* cell = settings.CellAt(kSetColLabel, kSetRowOptions);
    std::u16string scratch;
    return cell ? std::u16string(CellText(cell, scratch)) : std::u16string();
}

// The option names of (1,0) and the tolerances of (2,0) and (3,0).
void WriteOptionCells(TDezeDataGrid& settings, const TCompareOptions& o, bool markedOnly,
                      TColor formulaColor) {
    // Switch names first, then the marked-only word, then the formula colour when it is not the
    // default, as in "trim unmatched-marked-only formula-color=255".
    std::u16string names = SwitchNames(kOptionNames, o);
    if (markedOnly)
        names += (names.empty() ? u"" : u" ") + std::u16string(kMarkedOnlyWord);
    if (formulaColor != kDefaultFormulaColor)
        names += (names.empty() ? u"" : u" ") + std::u16string(kFormulaColorWord) +
                 Utf8ToUtf16(std::to_string(formulaColor));
    // Any nonzero part of the tolerance stores both parts.
    const bool tolerance = o.Tolerance != TTolerance{};
    // A sheet with every option off keeps no option cells, as before options existed.
    for (int col : {kSetColLabel, kSetColFirst, kSetColLast}) {
        // Cells is used only when a cell already exists or something will be written, so an
        // all-off sheet gains no cells; clearing all three first drops stale text, such as
        // tolerances that are now zero.
        if (settings.CellAt(col, kSetRowOptions) || !names.empty() || tolerance)
            settings.Cells(col, kSetRowOptions).Clear();
    }
    if (!names.empty())
        settings.Cells(kSetColLabel, kSetRowOptions).SetAsString(names);
    if (tolerance) {
        // Abs goes to kSetColFirst and Rel to kSetColLast, the cells ReadCompareOptions reads them
        // from.
        settings.Cells(kSetColFirst, kSetRowOptions).SetAsString(ToleranceText(o.Tolerance.Abs));
        settings.Cells(kSetColLast, kSetRowOptions).SetAsString(ToleranceText(o.Tolerance.Rel));
    }
}

}  // namespace

// first holds only for kSetColFirst, so any other column names the end row, last column or second
// key; rows outside the switch give the coordinates, such as "(5,12)".
TText SettingsNumberLabel(int col, int row, bool region) {
    const bool first = col == kSetColFirst;
    switch (row) {
        case kSetRowFile1Rows:
            return first ? TR_FORM("Engine", "文件1起始行") : TR_FORM("Engine", "文件1终止行");
        case kSetRowFile2Rows:
            return first ? TR_FORM("Engine", "文件2起始行") : TR_FORM("Engine", "文件2终止行");
        case kSetRowFile1Cols:
            if (region)
                return first ? TR_FORM("Engine", "文件1的起始列") : TR_FORM("Engine", "文件1的终止列");
            return first ? TR_FORM("Engine", "文件1的关键列") : TR_FORM("Engine", "文件1的关键列2");
        case kSetRowFile2Cols:
            if (region)
                return first ? TR_FORM("Engine", "文件2的起始列") : TR_FORM("Engine", "文件2的终止列");
            return first ? TR_FORM("Engine", "文件2的关键列") : TR_FORM("Engine", "文件2的关键列2");
        case kSetRowPairTitle:
            return first ? TR_FORM("Engine", "文件1的Sheet编号") : TR_FORM("Engine", "文件2的Sheet编号");
        default:
            return TText::AsIs("(" + std::to_string(col) + "," + std::to_string(row) + ")");
    }
}

// A sheet without the options row or without column kSetColLast reads all off; otherwise switches
// start off and only listed names turn on.
TCompareOptions ReadCompareOptions(TDezeDataGrid& settings) {
    TCompareOptions o;
    if (settings.RowCount() <= kSetRowOptions || settings.ColCount() <= kSetColLast)
        return o;
    ReadSwitches(settings.Cells(kSetColLabel, kSetRowOptions).AsString(), kOptionNames, o);
    o.Tolerance.Abs = ToleranceCell(settings, kSetColFirst, kSetRowOptions);
    o.Tolerance.Rel = ToleranceCell(settings, kSetColLast, kSetRowOptions);
    return o;
}

void WriteCompareOptions(TDezeDataGrid& settings, const TCompareOptions& o) {
    // Marked-only and the formula colour are read before the rewrite, so WriteOptionCells puts
    // their words back unchanged.
    WriteOptionCells(settings, o, ReadUnmatchedMarkedOnly(settings), ReadFormulaColor(settings));
}

TColor ReadFormulaColor(const TDezeDataGrid& settings) {
    // The word is a view into the names' text, which must outlive it.
    const std::u16string names = OptionNames(settings);
    const std::optional<std::u16string_view> word = WordStarting(names, kFormulaColorWord);
    if (!word)
        return kDefaultFormulaColor;
    double value = 0;
    // The digits follow the prefix: "formula-color=255" gives 255.
    const std::u16string_view digits = word->substr(kFormulaColorWord.size());
    // A damaged word reads as no word.
    if (!ReadCellNumber(digits, value) || value < 0 || value > 0xFFFFFFFF || value != std::floor(value))
        return kDefaultFormulaColor;
    return static_cast<TColor>(value);
}

// Rewrites only on change; the options and the marked-only flag are read back from the sheet, so
// WriteOptionCells keeps them.
void WriteFormulaColor(TDezeDataGrid& settings, TColor color) {
    if (ReadFormulaColor(settings) != color)
        WriteOptionCells(settings, ReadCompareOptions(settings), ReadUnmatchedMarkedOnly(settings), color);
}

// Reads without creating the cell; HasWord needs the exact word, not just the prefix.
bool ReadUnmatchedMarkedOnly(const TDezeDataGrid& settings) {
    const TZcCell* cell = settings.CellAt(kSetColLabel, kSetRowOptions);
    if (!cell)
        return false;
    std::u16string scratch;
    return HasWord(CellText(cell, scratch), kMarkedOnlyWord);
}

void WriteUnmatchedMarkedOnly(TDezeDataGrid& settings, bool markedOnly) {
    // As WriteFormulaColor: rewrites only on change, with the options and formula colour read back
    // first.
    if (ReadUnmatchedMarkedOnly(settings) != markedOnly)
        WriteOptionCells(settings, ReadCompareOptions(settings), markedOnly, ReadFormulaColor(settings));
}

TRegionAlignment ReadRegionAlignment(const TDezeDataGrid& settings) {
    TRegionAlignment a;
    // The alignment words have their own cell in the options row, kSetColAlignment; an absent cell
    // leaves both off.
    if (const TZcCell* cell = settings.CellAt(kSetColAlignment, kSetRowOptions)) {
        std::u16string scratch;
        ReadSwitches(CellText(cell, scratch), kAlignmentNames, a);
    }
    return a;
}

void WriteRegionAlignment(TDezeDataGrid& settings, const TRegionAlignment& alignment) {
    const std::u16string names = SwitchNames(kAlignmentNames, alignment);
    // As with the options, a sheet that aligns nothing keeps no cell for it.
    if (!names.empty())
        settings.Cells(kSetColAlignment, kSetRowOptions).SetAsString(names);
    else if (settings.CellAt(kSetColAlignment, kSetRowOptions))
        settings.Cells(kSetColAlignment, kSetRowOptions).Clear();
}

std::optional<TTolerance> ReadPairTolerance(TDezeDataGrid& settings, int row) {
    const TZcCell* cell = settings.CellAt(kPairColTolerance, row);
    if (!cell)
        return std::nullopt;
    std::u16string scratch;
    const std::u16string_view text = CellText(cell, scratch);
    // "0.5 0.01" gives Abs 0.5 and Rel 0.01; a text with no blank means no tolerance of its own.
    // Each part passes ToleranceValue, so an unreadable part reads 0 while the pair still has a
    // tolerance.
    const size_t space = text.find(u' ');
    if (text.empty() || space == std::u16string_view::npos)
        return std::nullopt;
    return TTolerance{ToleranceValue(ReadDecimal(text.substr(0, space))),
                      ToleranceValue(ReadDecimal(text.substr(space + 1)))};
}

void WritePairTolerance(TDezeDataGrid& settings, int row, const std::optional<TTolerance>& t) {
    // Writes the blank-separated form ReadPairTolerance parses; with no tolerance an existing cell
    // is cleared and none is created.
    if (t)
        settings.Cells(kPairColTolerance, row)
            .SetAsString(ToleranceText(t->Abs) + u" " + ToleranceText(t->Rel));
    else if (settings.CellAt(kPairColTolerance, row))
        settings.Cells(kPairColTolerance, row).Clear();
}

int32_t ReadSettingsNumber(TDezeDataGrid& settings, int col, int row, TNumberReader& numbers) {
    // Key rows are labelled as region columns only when the sheet's mode is the region mode; every
    // other row ignores the mode.
    const bool region = row >= kSetRowFile1Cols && row <= kSetRowFile2Cols &&
                        SetupModeOf(ReadSetupMode(settings)) == TSetupMode::Region;
    return numbers.Read(settings.Cells(col, row), SettingsNumberLabel(col, row, region));
}

TCompareSetup ReadCompareSetup(TDezeDataGrid& settings) {
    TCompareSetup s;
    s.Mode = settings.Cells(kSetColFirst, kSetRowMode).AsString();
    s.RegionAction = settings.Cells(kSetColFirst, kSetRowRegionAction).AsString();
    // Each number keeps both its parsed value and its text as typed, so a writer can put back a
    // text that is no number.
    for (const TNumberField& f : kNumberFields) {
        TZcCellRef cell = settings.Cells(f.Col, f.Row);
        NumberOf(s, f) = {WholeNumber(cell), cell.AsString()};
    }
    for (const TColorField& f : kColorFields)
        s.Colors.*f.Field = settings.Cells(kSetColFirst, f.Row).Color();
    s.Colors.Formula = ReadFormulaColor(settings);
    // Pair rows run from kSetFirstPairRow to the last row; a sheet with fewer rows gives no pairs.
    for (int p = kSetFirstPairRow; p < settings.RowCount(); ++p)
        s.Pairs.push_back(ReadSetupPair(settings, p));
    s.Options = ReadCompareOptions(settings);
    s.Alignment = ReadRegionAlignment(settings);
    s.UnmatchedMarkedOnly = ReadUnmatchedMarkedOnly(settings);
    return s;
}

void WriteCompareSetup(TDezeDataGrid& settings, const TCompareSetup& s,
                       const std::function<void()>& addPairRow) {
    settings.Cells(kSetColFirst, kSetRowMode).SetAsString(s.Mode);
    settings.Cells(kSetColFirst, kSetRowRegionAction).SetAsString(s.RegionAction);
    for (const TNumberField& f : kNumberFields) {
        const TSetupNumber& n = NumberOf(s, f);
        // A number is written as a number only when it parsed and its text is not empty; otherwise
        // the text goes back as it is, so "abc" stays "abc".
        if (n.Value && !n.Text.empty())
            WriteNumberCell(settings, f, *n.Value);
        else
            settings.Cells(f.Col, f.Row).SetAsString(n.Text);
    }
    for (const TColorField& f : kColorFields)
        settings.Cells(kSetColFirst, f.Row).SetColor(s.Colors.*f.Field);
    for (const TSetupPair& pair : s.Pairs) {
        // addPairRow must append exactly one row at the end: the pair's cells are written into
        // RowCount - 1 right after it.
        addPairRow();
        const int row = settings.RowCount() - 1;
        settings.Cells(kPairColFile1, row).SetAsString(pair.File1.Text);
        settings.Cells(kPairColFile2, row).SetAsString(pair.File2.Text);
        settings.Cells(kPairColAction, row).SetAsString(pair.Action);
        WritePairTolerance(settings, row, pair.Tolerance);
    }
    // Options first, then marked-only and the formula colour: each of the last two rewrites the
    // options cell only when the sheet differs, reading back what WriteCompareOptions just wrote.
    WriteCompareOptions(settings, s.Options);
    WriteRegionAlignment(settings, s.Alignment);
    WriteUnmatchedMarkedOnly(settings, s.UnmatchedMarkedOnly);
    WriteFormulaColor(settings, s.Colors.Formula);
}

TCompareSetup ReadStoredSetup(TDezeDataGrid& settings, TNumberReader& numbers) {
    const TCompareSetup s = ReadCompareSetup(settings);
    // Region labels need the mode row and a region set-up, and apply only to the two column rows.
    const bool region = settings.RowCount() > kSetRowMode && s.IsRegion();
    for (const TNumberField& f : kNumberFields) {
        const TSetupNumber& n = NumberOf(s, f);
        const bool cols = f.Row == kSetRowFile1Cols || f.Row == kSetRowFile2Cols;
        // Read only for the messages, in kNumberFields order; the returned number is not used
        // here.
        numbers.Read(n.Value, n.Text, SettingsNumberLabel(f.Col, f.Row, region && cols));
    }
    return s.Stored();
}

TMarkColors ReadMarkColors(TDezeDataGrid& settings) {
    // Reads the whole set-up for its colours, the formula colour from the option words included.
    return ReadCompareSetup(settings).Colors;
}

void WriteSetupNumber(TDezeDataGrid& settings, TSetupSide file, TSetupNumber TSetupFile::*field,
                      int32_t value) {
    // Writes each entry that matches both file and field, so one cell for a file and field pair
    // that the table holds.
    for (const TNumberField& f : kNumberFields) {
        if (f.File == file && f.Field == field)
            WriteNumberCell(settings, f, value);
    }
}

void WriteSetupKey(TDezeDataGrid& settings, TSetupSide file, TSetupNumber TSetupFile::*field, int32_t key) {
    for (const TNumberField& f : kNumberFields) {
        if (f.File != file || f.Field != field)
            continue;
        // A key of 0 or less empties the cell as text, which ReadCompareSetup reads as a text with
        // no number.
        if (key > 0)
            WriteNumberCell(settings, f, key);
        else
            settings.Cells(f.Col, f.Row).SetAsString(u"");
    }
}

std::u16string ReadSetupMode(TDezeDataGrid& settings) {
    // The RowCount check gives an empty mode for a sheet without the mode row instead of reading a
    // cell beyond it.
    return settings.RowCount() > kSetRowMode ? settings.Cells(kSetColFirst, kSetRowMode).AsString()
                                             : std::u16string();
}

void WriteSetupMode(TDezeDataGrid& settings, std::u16string_view mode) {
    settings.Cells(kSetColFirst, kSetRowMode).SetAsString(std::u16string(mode));
}

std::u16string ReadRegionAction(TDezeDataGrid& settings) {
    return settings.RowCount() > kSetRowRegionAction
               ? settings.Cells(kSetColFirst, kSetRowRegionAction).AsString()
               : std::u16string();
}

void WriteRegionAction(TDezeDataGrid& settings, std::u16string_view action) {
    settings.Cells(kSetColFirst, kSetRowRegionAction).SetAsString(std::u16string(action));
}

void WriteMarkColor(TDezeDataGrid& settings, TColor TMarkColors::*color, TColor value) {
    // The formula colour is kept among the option words, the others as backgrounds; Formula
    // matches no kColorFields entry, so only one of the two writes happens.
    if (color == &TMarkColors::Formula)
        WriteFormulaColor(settings, value);
    for (const TColorField& f : kColorFields) {
        if (f.Field == color)
            settings.Cells(kSetColFirst, f.Row).SetColor(value);
    }
}

TSetupPair ReadSetupPair(TDezeDataGrid& settings, int row) {
    // Both column texts go through TColumnRef::Parse; the tolerance is absent when its cell is.
    return {TColumnRef::Parse(settings.Cells(kPairColFile1, row).AsString()),
            TColumnRef::Parse(settings.Cells(kPairColFile2, row).AsString()),
            settings.Cells(kPairColAction, row).AsString(), ReadPairTolerance(settings, row)};
}

void WritePairColumn(TDezeDataGrid& settings, int row, TSetupSide file, int32_t col) {
    // Any file other than File1 writes the File2 column; the number becomes reference text through
    // ColumnReference.
    settings.Cells(file == &TCompareSetup::File1 ? kPairColFile1 : kPairColFile2, row)
        .SetAsString(ColumnReference(col));
}

void WritePairAction(TDezeDataGrid& settings, int row, std::u16string_view action) {
    settings.Cells(kPairColAction, row).SetAsString(std::u16string(action));
}

}  // namespace pelsora
