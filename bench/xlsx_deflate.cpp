// Deflating a sheet's rows in pieces (xlsx/deflate_pieces.h), by igzip alone and with libdeflate's
// spans among igzip's, on one worker and on two: the time (the wall's and the process's CPU time, as
// the workers deflate beside the writing thread) and the deflated size against the XML's. The rows are
// 32 MB of XML like a saved sheet's: numbers of two decimals, short texts, styles.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <random>
#include <string>

#include "xlsx/deflate_pieces.h"

namespace {

using namespace pelsora;

const std::string& SheetXml() {
    static const std::string xml = [] {
        std::mt19937 random(17);
        std::string out;
        char cell[160];
        for (int r = 1; out.size() < (32u << 20); ++r) {
            out += "<row r=\"" + std::to_string(r) + "\" s=\"1\" customFormat=\"1\">";
            for (int c = 0; c < 20; ++c) {
                const char column = static_cast<char>('A' + c);
                if (c % 3 == 1)
                    std::snprintf(cell, sizeof cell,
                                  "<c r=\"%c%d\" s=\"2\" t=\"inlineStr\"><is><t>K%d-%d</t></is></c>", column,
                                  r, r, c);
                else
                    std::snprintf(cell, sizeof cell, "<c r=\"%c%d\" s=\"1\"><v>%d.%02d</v></c>", column, r,
                                  static_cast<int>(random() % 10000), static_cast<int>(random() % 100));
                out += cell;
            }
            out += "</row>";
        }
        return out;
    }();
    return xml;
}

// Arguments: libdeflate's spans (0 or 1), worker threads.
void BM_DeflatePieces(benchmark::State& state) {
    const std::string& xml = SheetXml();
    const bool blockSpans = state.range(0) != 0;
    const auto threads = static_cast<unsigned>(state.range(1));
    uint64_t deflated = 0;
    for (auto _ : state) {
        deflated = 0;
        TDeflatePieces pieces([&](std::string_view bytes) { deflated += bytes.size(); },
                              kBlockPeriod * kBlockSpan, threads, blockSpans);
        // Written as the rows are: a row at a time into the pieces' buffer.
        constexpr size_t kRow = 1000;
        for (size_t at = 0; at < xml.size(); at += kRow) {
            pieces.Buffer().append(xml, at, kRow);
            pieces.Written();
        }
        pieces.Finish();
    }
    state.counters["deflated_per_xml"] = static_cast<double>(deflated) / static_cast<double>(xml.size());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * xml.size()));
}
BENCHMARK(BM_DeflatePieces)
    ->ArgsProduct({{0, 1}, {1, 2}})
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
