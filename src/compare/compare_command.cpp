#include "compare/compare_command.h"

#include <cstdint>

#include "compare/keyed_compare.h"
#include "compare/region_compare.h"
#include "compare/settings_cells.h"
#include "compare/settings_record.h"
#include "platform/messages.h"

namespace pelsora {
namespace {

// Collects the report: the first message only when it is the file-1 message; every other one after a
// carriage return, also when the report is still empty.
class TReport {
  public:
    void First(const char* message) { text_ = message; }
    void Add(const std::string& message) {
        text_ += '\r';
        text_ += message;
    }
    const std::string& Text() const { return text_; }

  private:
    std::string text_;
};

bool IsEmpty(TZcCellRef cell) {
    return cell.AsString().empty();
}

// "Zero" as the checks mean it: AsInteger gives 0. A cell that holds no whole number is not zero here;
// the number check that follows reports it.
bool IsZero(TZcCellRef cell) {
    auto v = WholeNumber(cell);
    return v && *v == 0;
}

// Puts the progress back to 0 however the comparison ends.
class TProgressReset {
  public:
    explicit TProgressReset(TCompareProgress& p) : p_(p) {}
    ~TProgressReset() { p_.SetPosition(0); }
    TProgressReset(const TProgressReset&) = delete;
    TProgressReset& operator=(const TProgressReset&) = delete;

  private:
    TCompareProgress& p_;
};

}  // namespace

std::string CompareReport(const TCompareInput& input, TDezeDataGrid& set) {
    TReport report;
    if (input.FileName1.empty())
        report.First("文件1未设置");
    if (input.FileName2.empty())
        report.Add("文件2未设置");
    const std::u16string mode = set.Cells(2, kSetRowMode).AsString();
    if (mode.empty())
        report.Add("未选择处理方式");
    if (mode == kModeKeyed) {
        if (IsEmpty(set.Cells(2, kSetRowFile1Cols)))
            report.Add("文件1的关键列未设置");
        if (IsEmpty(set.Cells(2, kSetRowFile2Cols)))
            report.Add("文件2的关键列未设置");
        if (IsZero(set.Cells(2, kSetRowFile1Rows)))
            report.Add("文件1起始行未设置");
        if (IsZero(set.Cells(3, kSetRowFile1Rows)))
            report.Add("文件1终止行未设置");
        if (IsZero(set.Cells(2, kSetRowFile2Rows)))
            report.Add("文件2起始行未设置");
        if (IsZero(set.Cells(3, kSetRowFile2Rows)))
            report.Add("文件2终止行未设置");
        if (set.RowCount() == kSetFirstPairRow)
            report.Add("未设置比较列对应关系");
        for (int p = kSetFirstPairRow; p < set.RowCount(); ++p) {
            const std::string row = std::to_string(p);
            if (IsEmpty(set.Cells(1, p)))
                report.Add(row + "行 文件1的列未设置");
            if (IsEmpty(set.Cells(2, p)))
                report.Add(row + "行 文件2的列未设置");
            if (IsEmpty(set.Cells(3, p)))
                report.Add(row + "行 处理方式未设置");
        }
    }
    if (mode == kModeRegion) {
        if (IsEmpty(set.Cells(2, kSetRowFile1Cols)))
            report.Add("文件1的起始列未设置");
        if (IsEmpty(set.Cells(3, kSetRowFile1Cols)))
            report.Add("文件1的终止列未设置");
        if (IsEmpty(set.Cells(2, kSetRowFile2Cols)))
            report.Add("文件2的起始列未设置");
        if (IsEmpty(set.Cells(3, kSetRowFile2Cols)))
            report.Add("文件2的终止列未设置");
        if (IsZero(set.Cells(2, kSetRowFile1Rows)))
            report.Add("文件1的起始行未设置");
        if (IsZero(set.Cells(3, kSetRowFile1Rows)))
            report.Add("文件1的终止行未设置");
        if (IsZero(set.Cells(2, kSetRowFile2Rows)))
            report.Add("文件2的起始行未设置");
        if (IsZero(set.Cells(3, kSetRowFile2Rows)))
            report.Add("文件2的终止行未设置");
    }
    return report.Text();
}

std::string RunCompareCommand(const TCompareInput& input, TDezeDataGrid& excel1, TDezeDataGrid& excel2,
                              TDezeDataGrid& set, TCompareProgress& progress, TCompareListener* listener) {
    if (input.ConId.empty())
        return kMsgNoCurrentConfig;
    std::string report = CompareReport(input, set);
    if (!report.empty())
        return report;

    // Every number the run reads, checked before anything changes.
    const std::u16string mode = set.Cells(2, kSetRowMode).AsString();
    TNumberReader numbers;
    TKeyedSettings keyed;
    int first1 = 0, last1 = 0;
    if (mode == kModeKeyed) {
        keyed = ReadKeyedSettings(set, numbers);
        first1 = keyed.First1;
        last1 = keyed.Last1;
    } else {
        first1 = ReadSettingsNumber(set, kSetColFirst, kSetRowFile1Rows, numbers);
        last1 = ReadSettingsNumber(set, kSetColLast, kSetRowFile1Rows, numbers);
        if (mode == kModeRegion) {
            ReadSettingsNumber(set, kSetColFirst, kSetRowFile2Rows, numbers);
            ReadSettingsNumber(set, kSetColLast, kSetRowFile2Rows, numbers);
            // The run takes its columns from the pane regions, which a configuration sets.
            numbers.CheckColumn(input.Region1.Left, "文件1的起始列");
            numbers.CheckColumn(input.Region1.Right, "文件1的终止列");
            numbers.CheckColumn(input.Region2.Left, "文件2的起始列");
        }
    }
    if (!numbers.Ok())
        return numbers.Problems();

    TProgressReset reset(progress);
    progress.SetMax(last1);
    progress.SetPosition(first1 > INT32_MIN ? first1 - 1 : first1);
    TBulkUpdate bulk(excel1, excel2);
    if (mode == kModeKeyed)
        RunKeyedComparison(excel1, excel2, keyed, progress, listener);
    if (mode == kModeRegion)
        RunRegionComparison(excel1, excel2, ReadRegionSettings(set, input.Region1, input.Region2), progress,
                            listener);
    return {};
}

}  // namespace pelsora
