#include "compare/settings_record.h"

#include "platform/codepage.h"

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
                           Utf16ToUtf8(settings.Cells(kPairColAction, p).AsString())});
    }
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
    }
}

}  // namespace pelsora
