// Reading and writing a full BIFF8 sheet (65 536 rows x 20 columns) with the workbook model.
//
// The workbook is made by our own writer: column 1 a unique text, column 2 one of 8 texts, columns 3
// to 20 whole numbers, two-decimal numbers and texts (about half of them distinct). Set
// PELSORA_LARGE_XLS to an .xls file (for example the xlwt file of the shared large fixtures) to time
// that file as well.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <random>
#include <string>

#include "xls/container.h"
#include "xls/ej_workbook.h"
#include "xlsio/excel_helper.h"

using namespace pelsora;

namespace {

constexpr int kRows = 65536;
constexpr int kCols = 20;

std::u16string Text(const std::string& s) {
    return std::u16string(s.begin(), s.end());
}

// prefix + number, built by appending (GCC 12 warns falsely on "literal" + std::string).
std::u16string Numbered(const char* prefix, long n, const char* middle = nullptr, long m = 0) {
    std::string s = prefix;
    s += std::to_string(n);
    if (middle) {
        s += middle;
        s += std::to_string(m);
    }
    return Text(s);
}

void FillLargeSheet(TEjWorkbook& book) {
    book.AddDefaults();
    TEjWorksheet& sheet = book.Sheets.Add(-1);
    sheet.SetName(u"Large");
    std::mt19937 rng(12345);
    for (int r = 0; r < kRows; ++r) {
        sheet.AddText(0, r, 15, Numbered("ID", 100000 + r));
        sheet.AddText(1, r, 15, Numbered("K", r % 8));
        for (int c = 2; c < kCols; ++c) {
            switch (c % 3) {
                case 0:
                    sheet.AddNumber(c, r, 15, static_cast<double>(rng() % 100000));
                    break;
                case 1:
                    sheet.AddNumber(c, r, 15, static_cast<double>(rng() % 1000000) / 100);
                    break;
                default:
                    // Half the texts repeat from a small set, half are new.
                    if (rng() % 2)
                        sheet.AddText(c, r, 15, Numbered("common", static_cast<long>(rng() % 50)));
                    else
                        sheet.AddText(c, r, 15, Numbered("text-", r, "-", c));
            }
        }
    }
}

const std::vector<uint8_t>& GeneratedStream() {
    static const std::vector<uint8_t> bytes = [] {
        TEjWorkbook book;
        FillLargeSheet(book);
        TMemoryStream s;
        book.Workbook->SaveToStream(s);
        return s.TakeBytes();
    }();
    return bytes;
}

void ReadStream(benchmark::State& state, const std::vector<uint8_t>& bytes) {
    for (auto _ : state) {
        auto wb = std::make_unique<TWorkbook>();
        TBytesStream s(bytes);
        wb->LoadFromStream(s);
        benchmark::DoNotOptimize(wb->Sheets.Count());
        state.PauseTiming();  // freeing the model is not part of reading it
        wb.reset();
        state.ResumeTiming();
    }
    state.counters["MB"] = static_cast<double>(bytes.size()) / 1e6;
}

void WriteModel(benchmark::State& state, const std::vector<uint8_t>& bytes) {
    TWorkbook wb;
    TBytesStream in(bytes);
    wb.LoadFromStream(in);
    for (auto _ : state) {
        TMemoryStream out;
        TXlsWriter w(out);
        wb.Write(w);
        benchmark::DoNotOptimize(out.Size());
    }
}

void BM_ReadGeneratedSheet(benchmark::State& state) {
    ReadStream(state, GeneratedStream());
}
BENCHMARK(BM_ReadGeneratedSheet)->Unit(benchmark::kMillisecond);

void BM_WriteGeneratedSheet(benchmark::State& state) {
    WriteModel(state, GeneratedStream());
}
BENCHMARK(BM_WriteGeneratedSheet)->Unit(benchmark::kMillisecond);

// Building the model as the export does: cells and the shared string table with AddString.
void BM_BuildSheetWithAddString(benchmark::State& state) {
    for (auto _ : state) {
        TEjWorkbook book;
        FillLargeSheet(book);
        benchmark::DoNotOptimize(book.Workbook->Globals->SharedStrings.Count());
    }
}
BENCHMARK(BM_BuildSheetWithAddString)->Unit(benchmark::kMillisecond);

void BM_AddString500kDistinct(benchmark::State& state) {
    std::vector<std::u16string> texts;
    texts.reserve(500000);
    for (int i = 0; i < 500000; ++i)
        texts.push_back(Numbered("string number ", i));
    for (auto _ : state) {
        TShareStrList list;
        for (const auto& t : texts)
            list.AddString(t);
        benchmark::DoNotOptimize(list.Count());
    }
}
BENCHMARK(BM_AddString500kDistinct)->Unit(benchmark::kMillisecond);

const std::vector<uint8_t>* LargeFileStream() {
    static const std::vector<uint8_t>* bytes = []() -> const std::vector<uint8_t>* {
        const char* path = std::getenv("PELSORA_LARGE_XLS");
        if (!path)
            return nullptr;
        return new std::vector<uint8_t>(ReadWorkbookStream(path));
    }();
    return bytes;
}

void BM_ReadLargeFileStream(benchmark::State& state) {
    if (!LargeFileStream()) {
        state.SkipWithError("PELSORA_LARGE_XLS is not set");
        return;
    }
    ReadStream(state, *LargeFileStream());
}
BENCHMARK(BM_ReadLargeFileStream)->Unit(benchmark::kMillisecond);

void BM_WriteLargeFileModel(benchmark::State& state) {
    if (!LargeFileStream()) {
        state.SkipWithError("PELSORA_LARGE_XLS is not set");
        return;
    }
    WriteModel(state, *LargeFileStream());
}
BENCHMARK(BM_WriteLargeFileModel)->Unit(benchmark::kMillisecond);

// The whole open as the panes do it: compound file, stream, model.
void BM_LoadLargeFile(benchmark::State& state) {
    const char* path = std::getenv("PELSORA_LARGE_XLS");
    if (!path) {
        state.SkipWithError("PELSORA_LARGE_XLS is not set");
        return;
    }
    for (auto _ : state) {
        TDuvoRaroExcelHelper helper;
        helper.LoadWorkbook(path);
        benchmark::DoNotOptimize(helper.Book().Sheets.Count());
    }
}
BENCHMARK(BM_LoadLargeFile)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
