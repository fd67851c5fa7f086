// Writing the difference report, and opening a large one in a browser.
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "compare/run_record.h"
#include "compare/run_report.h"
#include "compare_data.h"
#include "platform/codepage.h"
#include "support/run_program.h"

using namespace pelsora;

namespace {

// The record of the keyed comparison of the 65 536-row pair, made once.
const TRunRecord& KeyedRunRecord() {
    static const std::unique_ptr<TRunRecord> record = [] {
        auto r = std::make_unique<TRunRecord>();
        TDezeDataGrid e1, e2;
        bench::MakeKeyedPair(e1, e2, 65536);
        bench::ClockProgress progress;
        RunKeyedComparison(e1, e2, bench::KeyedSettings(65536), progress, r.get());
        return r;
    }();
    return *record;
}

void ReportBench(benchmark::State& state, std::string (*write)(const TRunRecord&, const TReportHeading*)) {
    const TRunRecord& record = KeyedRunRecord();
    size_t bytes = 0;
    for (auto _ : state) {
        std::string text = write(record, nullptr);
        bytes = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.counters["differences"] = static_cast<double>(record.Differences().size());
    state.counters["bytes"] = static_cast<double>(bytes);
}

void BM_ReportHtml(benchmark::State& state) {
    ReportBench(state, ReportHtml);
}
void BM_ReportCsv(benchmark::State& state) {
    ReportBench(state, ReportCsv);
}
void BM_ReportJson(benchmark::State& state) {
    ReportBench(state, ReportJson);
}
BENCHMARK(BM_ReportHtml)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReportCsv)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReportJson)->Unit(benchmark::kMillisecond);

// A region run with 100 000 differing cells in 10 columns.
TRunRecord LargeRegionRecord() {
    TRunRecord record;
    TRunSetup setup;
    setup.Mode = TRunMode::Region;
    setup.First1 = setup.First2 = 1;
    setup.Last1 = setup.Last2 = 10000;
    for (int c = 1; c <= 10; ++c)
        setup.Columns.emplace_back(c, c);
    setup.Titles1 = setup.Titles2 = std::vector<std::u16string>(10, u"列");
    setup.Colors.Differ = 0x000000FF;
    record.RunStarted(setup);
    for (int r = 1; r <= 10000; ++r) {
        const std::u16string n = Utf8ToUtf16(std::to_string(r));
        for (int c = 0; c < 10; ++c)
            record.CellsDiffer(c, r, r, u"旧值-" + n, u"新值-" + n, TDiffAction::Color1, 1);
    }
    record.RunEnded();
    return record;
}

// The page's own load time in headless chromium for a report of 100 000 differences: from the start
// of navigation to the end of the load event, as the page's performance timeline reports it (the
// browser's start-up is not counted). Needs chromium on the PATH.
void BM_ReportHtmlLoadInChromium(benchmark::State& state) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("pelsora-bench-report-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::string page = ReportHtml(LargeRegionRecord());
    // Reads the timeline once the load event has ended and writes it into the document.
    page.insert(page.rfind("</body>"),
                "<script>addEventListener('load',function(){setTimeout(function(){var t=performance."
                "getEntriesByType('navigation')[0];document.body.setAttribute('data-load',t.loadEventEnd);"
                "},0);});</script>");
    const std::filesystem::path file = dir / "report.html";
    std::ofstream(file, std::ios::binary) << page;
    const std::string command =
        "chromium --headless --no-sandbox --disable-gpu --virtual-time-budget=5000 "
        "--user-data-dir=\"" +
        (dir / "profile").string() + "\" --dump-dom \"file://" + file.string() + "\" 2>/dev/null";
    for (auto _ : state) {
        const std::string dom = test::CommandOutput(command);
        const size_t at = dom.find("data-load=\"");
        if (at == std::string::npos) {
            state.SkipWithError("chromium gave no load time");
            break;
        }
        state.SetIterationTime(std::stod(dom.substr(at + 11)) / 1000.0);
    }
    state.counters["page_bytes"] = static_cast<double>(page.size());
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_ReportHtmlLoadInChromium)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
