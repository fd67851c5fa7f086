#include "compare/settings_record.h"

#include <cmath>

#include "compare/compare_options.h"
#include "platform/codepage.h"
#include "platform/number_text.h"

namespace pelsora {
namespace {

// The fields of rows 4 to 7, in sheet order.
struct TNumberField {
    int Col, Row;
    int32_t TSettingsRecord::*Field;
};
constexpr TNumberField kNumberFields[] = {
    {kSetColFirst, kSetRowFile1Rows, &TSettingsRecord::bj_row_star},
    {kSetColLast, kSetRowFile1Rows, &TSettingsRecord::bj_row_end},
    {kSetColFirst, kSetRowFile2Rows, &TSettingsRecord::dz_row_star},
    {kSetColLast, kSetRowFile2Rows, &TSettingsRecord::dz_row_end},
    {kSetColFirst, kSetRowFile1Cols, &TSettingsRecord::bj_gjzd_1},
    {kSetColLast, kSetRowFile1Cols, &TSettingsRecord::bj_gjzd_2},
    {kSetColFirst, kSetRowFile2Cols, &TSettingsRecord::dz_gjzd_1},
    {kSetColLast, kSetRowFile2Cols, &TSettingsRecord::dz_gjzd_2},
};

struct TColorField {
    int Row;
    TColor TSettingsRecord::*Field;
};
constexpr TColorField kColorFields[] = {
    {kSetRowDifferColor, &TSettingsRecord::color_noeq},
    {kSetRowNoPartnerColor, &TSettingsRecord::color_noin},
    {kSetRowSameColor, &TSettingsRecord::color_eq},
};

// The names of the switches in (1,0) and (0,0), as pelsora-cli's flags name them.
template <typename T>
struct TSwitchName {
    std::u16string_view Name;
    bool T::*Field;
};
constexpr TSwitchName<TCompareOptions> kOptionNames[] = {
    {u"ignore-width", &TCompareOptions::IgnoreWidth},
    {u"ignore-case", &TCompareOptions::IgnoreCase},
    {u"trim", &TCompareOptions::Trim},
    {u"ignore-space", &TCompareOptions::IgnoreSpace},
    {u"by-value", &TCompareOptions::ByValue},
};
constexpr TSwitchName<TRegionAlignment> kAlignmentNames[] = {
    {u"align-rows", &TRegionAlignment::Rows},
    {u"align-columns", &TRegionAlignment::Columns},
};

// Turns on the switches whose names the text lists, separated by blanks.
template <typename T, size_t N>
void ReadSwitches(std::u16string_view names, const TSwitchName<T> (&table)[N], T& target) {
    for (size_t at = 0; at < names.size();) {
        const size_t end = std::min(names.find(u' ', at), names.size());
        const std::u16string_view word = names.substr(at, end - at);
        for (const TSwitchName<T>& n : table)
            if (word == n.Name)
                target.*n.Field = true;
        at = end + 1;
    }
}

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
    return v && std::isfinite(*v) && *v > 0 ? *v : 0;
}

double ToleranceCell(TDezeDataGrid& settings, int col, int row) {
    const TZcCell* cell = settings.CellAt(col, row);
    std::u16string scratch;
    return ToleranceValue(cell ? ReadDecimal(CellText(cell, scratch)) : std::nullopt);
}

std::u16string ToleranceText(double v) {
    return Utf8ToUtf16(NumberToText(v));
}

constexpr std::u16string_view kMarkedOnlyWord = u"unmatched-marked-only";

bool HasWord(std::u16string_view names, std::u16string_view word) {
    for (size_t at = 0; at < names.size();) {
        const size_t end = std::min(names.find(u' ', at), names.size());
        if (names.substr(at, end - at) == word)
            return true;
        at = end + 1;
    }
    return false;
}

// The option names of (1,0) and the tolerances of (2,0) and (3,0).
void WriteOptionCells(TDezeDataGrid& settings, const TCompareOptions& o, bool markedOnly) {
    std::u16string names = SwitchNames(kOptionNames, o);
    if (markedOnly)
        names += (names.empty() ? u"" : u" ") + std::u16string(kMarkedOnlyWord);
    const bool tolerance = o.Tolerance != TTolerance{};
    // A sheet with every option off keeps no option cells, as before options existed.
    for (int col : {kSetColLabel, kSetColFirst, kSetColLast}) {
        if (settings.CellAt(col, kSetRowOptions) || !names.empty() || tolerance)
            settings.Cells(col, kSetRowOptions).Clear();
    }
    if (!names.empty())
        settings.Cells(kSetColLabel, kSetRowOptions).SetAsString(names);
    if (tolerance) {
        settings.Cells(kSetColFirst, kSetRowOptions).SetAsString(ToleranceText(o.Tolerance.Abs));
        settings.Cells(kSetColLast, kSetRowOptions).SetAsString(ToleranceText(o.Tolerance.Rel));
    }
}

bool IsRegionMode(TDezeDataGrid& settings) {
    return settings.RowCount() > kSetRowMode &&
           settings.Cells(kSetColFirst, kSetRowMode).AsString() == kModeRegion;
}

}  // namespace

std::string SettingsNumberLabel(int col, int row, bool region) {
    const bool first = col == kSetColFirst;
    switch (row) {
        case kSetRowFile1Rows:
            return first ? "文件1起始行" : "文件1终止行";
        case kSetRowFile2Rows:
            return first ? "文件2起始行" : "文件2终止行";
        case kSetRowFile1Cols:
            if (region)
                return first ? "文件1的起始列" : "文件1的终止列";
            return first ? "文件1的关键列" : "文件1的关键列2";
        case kSetRowFile2Cols:
            if (region)
                return first ? "文件2的起始列" : "文件2的终止列";
            return first ? "文件2的关键列" : "文件2的关键列2";
        case kSetRowPairTitle:
            return first ? "文件1的Sheet编号" : "文件2的Sheet编号";
        default:
            return "(" + std::to_string(col) + "," + std::to_string(row) + ")";
    }
}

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
    WriteOptionCells(settings, o, ReadUnmatchedMarkedOnly(settings));
}

bool ReadUnmatchedMarkedOnly(const TDezeDataGrid& settings) {
    const TZcCell* cell = settings.CellAt(kSetColLabel, kSetRowOptions);
    if (!cell)
        return false;
    std::u16string scratch;
    return HasWord(CellText(cell, scratch), kMarkedOnlyWord);
}

void WriteUnmatchedMarkedOnly(TDezeDataGrid& settings, bool markedOnly) {
    if (ReadUnmatchedMarkedOnly(settings) != markedOnly)
        WriteOptionCells(settings, ReadCompareOptions(settings), markedOnly);
}

TRegionAlignment ReadRegionAlignment(const TDezeDataGrid& settings) {
    TRegionAlignment a;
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
    const size_t space = text.find(u' ');
    if (text.empty() || space == std::u16string_view::npos)
        return std::nullopt;
    return TTolerance{ToleranceValue(ReadDecimal(text.substr(0, space))),
                      ToleranceValue(ReadDecimal(text.substr(space + 1)))};
}

void WritePairTolerance(TDezeDataGrid& settings, int row, const std::optional<TTolerance>& t) {
    if (t)
        settings.Cells(kPairColTolerance, row)
            .SetAsString(ToleranceText(t->Abs) + u" " + ToleranceText(t->Rel));
    else if (settings.CellAt(kPairColTolerance, row))
        settings.Cells(kPairColTolerance, row).Clear();
}

int32_t ReadSettingsNumber(TDezeDataGrid& settings, int col, int row, TNumberReader& numbers) {
    const bool region = row >= kSetRowFile1Cols && row <= kSetRowFile2Cols && IsRegionMode(settings);
    return numbers.Read(settings.Cells(col, row), SettingsNumberLabel(col, row, region));
}

TSettingsRecord ReadSettingsRecord(TDezeDataGrid& settings, TNumberReader& numbers) {
    TSettingsRecord r;
    r.bj_type = Utf16ToUtf8(settings.Cells(kSetColFirst, kSetRowMode).AsString());
    r.qy_chg_type = Utf16ToUtf8(settings.Cells(kSetColFirst, kSetRowRegionAction).AsString());
    for (const TNumberField& f : kNumberFields)
        r.*f.Field = ReadSettingsNumber(settings, f.Col, f.Row, numbers);
    for (const TColorField& f : kColorFields)
        r.*f.Field = settings.Cells(kSetColFirst, f.Row).Color();
    for (int p = kSetFirstPairRow; p < settings.RowCount(); ++p) {
        r.pairs.push_back({Utf16ToUtf8(settings.Cells(kPairColFile1, p).AsString()),
                           Utf16ToUtf8(settings.Cells(kPairColFile2, p).AsString()),
                           Utf16ToUtf8(settings.Cells(kPairColAction, p).AsString()),
                           ReadPairTolerance(settings, p)});
    }
    r.options = ReadCompareOptions(settings);
    r.alignment = ReadRegionAlignment(settings);
    r.noin_mark_only = ReadUnmatchedMarkedOnly(settings);
    return r;
}

void WriteSettingsRecord(TDezeDataGrid& settings, const TSettingsRecord& r,
                         const std::function<void()>& addPairRow) {
    settings.Cells(kSetColFirst, kSetRowMode).SetAsString(Utf8ToUtf16(r.bj_type));
    settings.Cells(kSetColFirst, kSetRowRegionAction).SetAsString(Utf8ToUtf16(r.qy_chg_type));
    for (const TNumberField& f : kNumberFields)
        settings.Cells(f.Col, f.Row).SetAsInteger(r.*f.Field);
    for (const TColorField& f : kColorFields)
        settings.Cells(kSetColFirst, f.Row).SetColor(r.*f.Field);
    for (const TSettingsPair& pair : r.pairs) {
        addPairRow();
        const int row = settings.RowCount() - 1;
        settings.Cells(kPairColFile1, row).SetAsString(Utf8ToUtf16(pair.bj_fieldcol));
        settings.Cells(kPairColFile2, row).SetAsString(Utf8ToUtf16(pair.dz_fieldcol));
        settings.Cells(kPairColAction, row).SetAsString(Utf8ToUtf16(pair.cltype));
        WritePairTolerance(settings, row, pair.tolerance);
    }
    WriteCompareOptions(settings, r.options);
    WriteRegionAlignment(settings, r.alignment);
    WriteUnmatchedMarkedOnly(settings, r.noin_mark_only);
}

}  // namespace pelsora
