// Painting a full BIFF8 sheet (65 536 rows x 20 columns) and a sheet of 1 048 561 rows x 20 columns in
// the grid view, off screen: the first screen after a load, a jump to the last row and an arrow key;
// and the BIFF8 sheet opened from an .xls file into a pane of the main window.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>

#include "app/qt/grid_view.h"
#include "app/qt/main_window.h"
#include "grid/grid.h"
#include "xlsio_data.h"

using namespace pelsora;

namespace {

constexpr int kCols = 21;     // 20 data columns and the fixed one
constexpr int kRows = 65537;  // the sheet with formats: 65 536 data rows and the fixed one

// Alternating numbers and texts, a coloured band every tenth row, as a marked comparison leaves it.
// rows counts the fixed row. With formats, the number columns show dates, amounts, percentages and
// times.
void FillSheet(TDezeDataGrid& g, int rows, bool formats = false) {
    g.BeginUpdate();
    g.SetColCount(kCols);
    g.SetRowCount(rows);
    TZcStyle marked;
    marked.SetBgColor(0x0000FFFF);
    uint32_t markedId = g.InternStyle(marked);
    if (formats) {
        const char16_t* const kFormats[] = {u"yyyy-mm-dd", u"#,##0.00", u"0.00%", u"h:mm:ss", u"#,##0"};
        for (int c = 1; c < kCols; c += 2) {
            TZcStyle s;
            s.FormatString = kFormats[(c / 2) % 5];
            g.Columns(c).SetStyle(s);
        }
    }
    for (int r = 1; r < rows; ++r) {
        for (int c = 1; c < kCols; ++c) {
            if (c % 2)
                g.Cells(c, r).SetAsFloat(r * 1.25 + c);
            else
                g.Cells(c, r).SetAsString(u"文本" + std::u16string(1, static_cast<char16_t>(u'A' + c)));
        }
        if (r % 10 == 0)
            g.Cells(3, r).SetStyleId(markedId);
    }
    g.EndUpdate();
}

struct Fixture {
    explicit Fixture(int rows, bool formats = false) {
        FillSheet(grid, rows, formats);
        view.SetGrid(&grid);
        view.resize(950, 480);
        view.show();
        QCoreApplication::processEvents();
    }
    TDezeDataGrid grid;
    TZcGridView view;
};

// The window's open path: LoadWorkbook (read the file, clear the pane, import the sheet) and the
// first paint of the pane.
struct WindowFixture {
    WindowFixture() : form(std::string()) {
        form.show();
        QCoreApplication::processEvents();
    }
    TForm1 form;
};

// The widgets kept from one benchmark for the next. main lets them go while the application still
// exists: widgets destroyed after it (as statics are) crash the program on its way out.
struct KeptFixtures {
    std::map<int, std::unique_ptr<Fixture>> sheets;
    std::unique_ptr<Fixture> withFormats;
    std::unique_ptr<WindowFixture> window;
};

KeptFixtures& Kept() {
    static KeptFixtures kept;
    return kept;
}

// One sheet of each size, kept for the benchmarks that follow.
Fixture& Shared(int rows) {
    auto& f = Kept().sheets[rows];
    if (!f)
        f = std::make_unique<Fixture>(rows);
    return *f;
}

Fixture& SharedWithFormats() {
    auto& f = Kept().withFormats;
    if (!f)
        f = std::make_unique<Fixture>(kRows, true);
    return *f;
}

// A load ends with the grid telling the view to repaint: the layout is rebuilt (prefix sums over all
// rows) and the first screen painted.
void BM_PaintFirstScreenAfterLoad(benchmark::State& state) {
    Fixture& f = Shared(static_cast<int>(state.range(0)));
    f.view.ScrollToRow(1);
    for (auto _ : state) {
        f.grid.Refresh();
        f.view.viewport()->repaint();
    }
}
BENCHMARK(BM_PaintFirstScreenAfterLoad)->Arg(65536)->Arg(1048562)->Unit(benchmark::kMillisecond);

void BM_ScrollToLastRowAndPaint(benchmark::State& state) {
    const int rows = static_cast<int>(state.range(0));
    Fixture& f = Shared(rows);
    for (auto _ : state) {
        state.PauseTiming();
        f.view.ScrollToRow(1);
        f.view.viewport()->repaint();
        state.ResumeTiming();
        f.view.ScrollToRow(rows - 1);
        f.view.viewport()->repaint();
    }
}
BENCHMARK(BM_ScrollToLastRowAndPaint)->Arg(65536)->Arg(1048562)->Unit(benchmark::kMillisecond);

void BM_PaintFirstScreenWithFormats(benchmark::State& state) {
    Fixture& f = SharedWithFormats();
    f.view.ScrollToRow(1);
    for (auto _ : state) {
        f.grid.Refresh();
        f.view.viewport()->repaint();
    }
}
BENCHMARK(BM_PaintFirstScreenWithFormats)->Unit(benchmark::kMillisecond);

void BM_ScrollToLastRowWithFormats(benchmark::State& state) {
    Fixture& f = SharedWithFormats();
    for (auto _ : state) {
        state.PauseTiming();
        f.view.ScrollToRow(1);
        f.view.viewport()->repaint();
        state.ResumeTiming();
        f.view.ScrollToRow(kRows - 1);
        f.view.viewport()->repaint();
    }
}
BENCHMARK(BM_ScrollToLastRowWithFormats)->Unit(benchmark::kMillisecond);

// Moving the current cell changes the grid, so the layout is rebuilt before the next paint.
void BM_ArrowKeyAndPaint(benchmark::State& state) {
    Fixture& f = Shared(static_cast<int>(state.range(0)));
    f.view.ScrollToRow(30000);
    int row = 30000;
    for (auto _ : state) {
        f.grid.SetCurCell(2, row);
        row = row == 30000 ? 30001 : 30000;
        f.view.viewport()->repaint();
    }
}
BENCHMARK(BM_ArrowKeyAndPaint)->Arg(65536)->Arg(1048562)->Unit(benchmark::kMillisecond);

WindowFixture& Window() {
    auto& w = Kept().window;
    if (!w)
        w = std::make_unique<WindowFixture>();
    return *w;
}

void BM_OpenSheetInPaneAndPaint(benchmark::State& state) {
    const std::string file = bench::LargeXlsPath();
    WindowFixture& w = Window();
    for (auto _ : state) {
        w.form.Bench().Panes().LoadWorkbook(Pane::File1, file, 0);
        w.form.Excel1->viewport()->repaint();
    }
    state.counters["rows"] = w.form.Bench().Grid(Pane::File1).RowCount();
}
BENCHMARK(BM_OpenSheetInPaneAndPaint)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ScrollOpenedPaneToLastRowAndPaint(benchmark::State& state) {
    WindowFixture& w = Window();
    TDezeDataGrid& pane = w.form.Bench().Grid(Pane::File1);
    if (pane.RowCount() < 1000)
        w.form.Bench().Panes().LoadWorkbook(Pane::File1, bench::LargeXlsPath(), 0);
    for (auto _ : state) {
        state.PauseTiming();
        w.form.Excel1->ScrollToRow(1);
        w.form.Excel1->viewport()->repaint();
        state.ResumeTiming();
        w.form.Excel1->ScrollToRow(pane.RowCount() - 1);
        w.form.Excel1->viewport()->repaint();
    }
}
BENCHMARK(BM_ScrollOpenedPaneToLastRowAndPaint)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Kept() = KeptFixtures();
    return 0;
}
