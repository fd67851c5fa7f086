/*
 * Runs the compare command in gated stages: first the configuration and the set-up report, then
 * every number the chosen mode reads. Only when both pass does it touch the progress and the
 * panes. The first failing stage's text is returned and stops the run. An empty text means a
 * comparison ran, or that the mode was neither keyed nor region, in which case nothing runs.
 */
#include "compare/compare_command.h"

#include <cstdint>

#include "compare/keyed_compare.h"
#include "compare/region_compare.h"
#include "compare/settings_record.h"
#include "compare/stored_rows.h"
#include "platform/messages.h"

namespace pelsora {
namespace {

// Puts the progress back to 0 however the comparison ends.
class TProgressReset {
  public:
    // Holds the progress by reference, so it must not outlive it. Copying is barred so that only
    // one reset happens.
    explicit TProgressReset(TCompareProgress& p) : p_(p) {}
    ~TProgressReset() { p_.SetPosition(0); }
    TProgressReset(const TProgressReset&) = delete;
    TProgressReset& operator=(const TProgressReset&) = delete;

  private:
    TCompareProgress& p_;
};

}  // namespace

TText RunCompareCommand(const TCompareInput& input, const TCompareSetup& stored, TDezeDataGrid& excel1,
                        TDezeDataGrid& excel2, TCompareProgress& progress, TCompareListener* listener) {
    if (input.ConId.empty())
        return kMsgNoCurrentConfig;
    TText report = CompareReport(stored);
    if (!report.Empty())
        return report;
    // The checks and the run both use this copy, in which kLastUsedRow ends are already replaced
    // by the panes' last rows.
    const TCompareSetup setup = WithLastUsedRows(stored, excel1, excel2);

    // Every number the run reads, checked before anything changes.
    const TSetupMode mode = setup.Kind();
    TNumberReader numbers;
    TKeyedSettings keyed;
    int first1 = 0, last1 = 0;
    if (mode == TSetupMode::Keyed) {
        keyed = KeyedSettingsOf(setup, numbers);
        first1 = keyed.First1;
        last1 = keyed.Last1;
    } else {
        auto read = [&numbers](const TSetupNumber& n, int col, int row) {
            return numbers.Read(n.Value, n.Text, SettingsNumberLabel(col, row, false));
        };
        first1 = read(setup.File1.FirstRow, kSetColFirst, kSetRowFile1Rows);
        last1 = read(setup.File1.LastRow, kSetColLast, kSetRowFile1Rows);
        if (mode == TSetupMode::Region) {
            // File 2's rows are read only so that a bad number gets reported; their values are
            // discarded.
            read(setup.File2.FirstRow, kSetColFirst, kSetRowFile2Rows);
            read(setup.File2.LastRow, kSetColLast, kSetRowFile2Rows);
            // The run takes its columns from the pane regions, which a configuration sets.
            numbers.CheckColumn(setup.File1.Region.Left, TR_FORM("Engine", "文件1的起始列"));
            numbers.CheckColumn(setup.File1.Region.Right, TR_FORM("Engine", "文件1的终止列"));
            numbers.CheckColumn(setup.File2.Region.Left, TR_FORM("Engine", "文件2的起始列"));
        }
    }
    if (!numbers.Ok())
        return numbers.Problems();

    // Declared before bulk, so it is destroyed after it. The progress returns to 0 once both panes
    // have left bulk update, whether the run returns or throws.
    TProgressReset reset(progress);
    progress.SetMax(last1);
    // Starts one below the first row, so a first1 of 5 gives 4. INT32_MIN is kept as it is because
    // subtracting 1 would overflow.
    progress.SetPosition(first1 > INT32_MIN ? first1 - 1 : first1);
    TBulkUpdate bulk(excel1, excel2);
    if (mode == TSetupMode::Keyed)
        RunKeyedComparison(excel1, excel2, keyed, progress, listener);
    if (mode == TSetupMode::Region)
        RunRegionComparison(excel1, excel2, RegionSettingsOf(setup), progress, listener);
    return {};
}

}  // namespace pelsora
