#include "cli/compare_cli.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <span>
#include <system_error>
#include <vector>

#include <unistd.h>

#include <CLI/CLI.hpp>

#include "app/quick_compare.h"
#include "app/workbench.h"
#include "app/workbook_run.h"
#include "cli/diff_cli.h"
#include "cli/diff_text.h"
#include "cli/grid_text.h"
#include "cli/said.h"
#include "cli/summary_lines.h"
#include "compare/compare_options.h"
#include "compare/noise_count.h"
#include "compare/report_fields.h"
#include "compare/run_record.h"
#include "compare/settings_cells.h"
#include "compare/settings_record.h"
#include "compare/sheet_pairs.h"
#include "config/config_id.h"
#include "platform/atomic_file.h"
#include "platform/codepage.h"
#include "platform/file_error.h"
#include "platform/message_text.h"
#include "platform/number_text.h"

namespace pelsora {
namespace {

// A whole-workbook run shows its pairs one after another: there is no one pane to write out.
constexpr const char* kMsgNoPaneToDump =
    TR_FORM("Engine", "整个工作簿的比较没有单个窗格可以输出 (--dump1, --dump2)");
// The noise counts of a run on one line of standard error: the differing cells that the options would
// remove, then each option with its count.
constexpr const char* kMsgNoiseLine = TR_FORM("Engine", "比较选项可去除 %1 / %2 个差异单元格：%3");
constexpr const char* kMsgNoiseItem = TR_FORM("Engine", "%1 %2");
constexpr const char* kMsgNoiseList = TR_FORM("Engine", "%1，%2");

constexpr const char* kCompareUsage =
    "usage: pelsora-cli compare [--db Pelsora.con] --config ID [--save1 F.xls] [--save2 F.xls]\n"
    "                           [--dump1 F.json] [--dump2 F.json] [--report F.html|F.csv|F.json]\n"
    "                           [--fail-on-diff] [--ignore-width] [--ignore-case] [--trim]\n"
    "                           [--ignore-space] [--by-value] [--abs-tol X] [--rel-tol Y]\n"
    "                           [--formulas] [--align-rows] [--align-columns] [--strict]\n"
    "       pelsora-cli compare FILE1 FILE2 [--sheet1 N|NAME] [--sheet2 N|NAME] [--header-row R]\n"
    "                           [--key TITLE_OR_LETTER[,TITLE_OR_LETTER] | --key auto]\n"
    "                           [--pairs auto | --pairs \"A=B,...\"] [--action ACTION]\n"
    "                           and the options above but --db and --config\n"
    "       pelsora-cli compare FILE1 FILE2 --all-sheets [--sheet-pairs \"OLD=NEW,...\"] [--header-row R]\n"
    "                           [--key ... | --key auto] [--pairs ...] [--action ACTION] [--report F]\n"
    "                           [--save1 F] [--save2 F] [--fail-on-diff] and the option flags\n"
    "--whole-workbook makes --save1/--save2 of a one-sheet comparison save every sheet of the file.\n"
    "Paths are taken from the current folder.\n";

constexpr const char* kExitCodes =
    "Paths given here are taken from the current folder.\n"
    "Exit codes:\n"
    "  0  compared (differences or not)\n"
    "  1  usage error, or a file, database or configuration that could not be used (the message says why)\n"
    "  3  with --fail-on-diff: a cell differed, or a row, column or (--all-sheets) sheet had no partner\n"
    "  4  with --strict: the regions differ in size, or a stored end row stops short of the data, which the\n"
    "     window would ask about; nothing was changed\n";

constexpr const char* kDiffUsage =
    "usage: pelsora-cli diff FILE1 FILE2 [--color auto|always|never] [--all-sheets] [--key K|auto]\n"
    "                        [the options of pelsora-cli compare FILE1 FILE2 but --save1, --save2,\n"
    "                        --dump1, --dump2 and --whole-workbook]\n"
    "       pelsora-cli diff [--db Pelsora.con] --config ID [--color ...] [option flags]\n"
    "       pelsora-cli diff [options] PATH OLD-FILE OLD-HEX OLD-MODE NEW-FILE NEW-HEX NEW-MODE  (git)\n";

constexpr const char* kDiffExitCodes =
    "Paths given here are taken from the current folder. The compared files are never written.\n"
    "Exit codes (as diff's):\n"
    "  0  no differences (and always, when git runs it as its external diff with seven arguments)\n"
    "  1  differences\n"
    "  2  trouble: a usage error, or a file, database or configuration that could not be used\n";

struct CompareArguments {
    std::string db, config, save1, save2, dump1, dump2, report;
    std::string reportFormat;  // with --report -: the report's format, written to standard output
    bool diff = false;         // pelsora-cli diff: the differences printed, nothing written
    std::string color = "auto";
    // git's external diff: the path in the repository; which side git gave as /dev/null (0 neither,
    // 1 the old one: an added file, 2 the new one: a deleted file).
    std::string gitPath;
    int gitMissing = 0;
    // The two files as the command line names them (diff's "---" and "+++" lines).
    std::pair<std::string, std::string> labels;
    bool failOnDiff = false;
    // --save1/--save2 write every sheet of the pane's file, the compared one as the pane shows it.
    bool wholeWorkbook = false;
    bool strict = false;  // stop where the window would ask, instead of going on as the configuration says
    // Given option flags replace the configuration's options for the run.
    std::optional<TCompareOptions> options;
    // Given alignment flags replace the configuration's region alignment for the run.
    std::optional<TRegionAlignment> alignment;
    // Two files instead of --db and --config: the comparison is set up from their title rows.
    std::optional<TQuickRequest> quick;
    // With the two files: every sheet pair of the workbooks, the leftover sheets paired as given.
    bool allSheets = false;
    std::vector<std::pair<std::string, std::string>> sheetPairs;
};

// The flags of the one-line compare, read into the request once parsing succeeded.
struct QuickFlags {
    std::vector<std::string> files;
    std::string sheet1, sheet2, key, pairs, action;
    int headerRow = 1;
};

void AddQuickFlags(CLI::App& app, QuickFlags& q) {
    app.add_option("files", q.files, "FILE1 FILE2: set the comparison up from their title rows")->expected(2);
    app.add_option("--sheet1", q.sheet1, "worksheet of FILE1: 0-based number or name (default 0)");
    app.add_option("--sheet2", q.sheet2, "worksheet of FILE2");
    app.add_option("--header-row", q.headerRow,
                   "title row R of both files; rows R+1.. are compared (default 1)")
        ->check(CLI::Range(1, kMaxGridRows));
    app.add_option("--key", q.key, "key columns by title or letter, one or two (A,B), or auto (建议关键列)");
    app.add_option("--pairs", q.pairs,
                   "compared columns \"A=B,...\" by title or letter, or auto (按标题配对)");
    app.add_option("--action", q.action, "the action of every pair row, or the region action");
}

std::vector<std::string> Split(const std::string& text, char at) {
    std::vector<std::string> parts;
    size_t from = 0;
    for (size_t to; (to = text.find(at, from)) != std::string::npos; from = to + 1)
        parts.push_back(text.substr(from, to - from));
    parts.push_back(text.substr(from));
    return parts;
}

// A sheet as a number when it reads as one, else as a name.
void SetSheet(const std::string& text, int& number, std::string& name) {
    const std::optional<int64_t> n = ParseWholeNumber(text);
    if (n && *n >= 0 && *n <= 1000000)
        number = static_cast<int>(*n);
    else
        name = text;
}

// nullopt when a pair has no "=" or an empty side, or a key more than two columns.
std::optional<TQuickRequest> QuickRequest(const QuickFlags& f, const TCompareOptions& options) {
    TQuickRequest q;
    q.File1 = f.files[0];
    q.File2 = f.files[1];
    SetSheet(f.sheet1, q.Sheet1, q.SheetName1);
    SetSheet(f.sheet2, q.Sheet2, q.SheetName2);
    q.HeaderRow = f.headerRow;
    q.Options = options;
    q.Action = f.action;
    // --key reads as a stored configuration's key does.
    const TWorkbookKey key = ParseWorkbookKey(f.key);
    q.Key = key.Kind;
    q.KeyColumns = key.Columns;
    if (q.Key == TQuickRequest::TKey::Columns) {
        if (q.KeyColumns.size() > 2)
            return std::nullopt;
        for (const std::string& k : q.KeyColumns)
            if (k.empty())
                return std::nullopt;
    }
    if (!f.pairs.empty() && f.pairs != "auto") {
        for (const std::string& pair : Split(f.pairs, ',')) {
            const std::vector<std::string> sides = Split(pair, '=');
            if (sides.size() != 2 || sides[0].empty() || sides[1].empty())
                return std::nullopt;
            q.Pairs.emplace_back(sides[0], sides[1]);
        }
    }
    return q;
}

// A path given on the command line names a file from the folder the command runs in; the workbench
// takes a relative path from the data folder, as the paths stored in a configuration are taken.
std::string FromCurrentFolder(const std::string& path) {
    if (path.empty() || path.front() == '/')
        return path;
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(path, ec);
    return ec ? path : absolute.string();
}

// Options that take a value take a non-empty one, each at most once; a flag is given at most once.
// nullopt on any fault (the caller prints the usage); help holds the help text when --help asks.
std::optional<CompareArguments> ParseCompare(const std::vector<std::string>& args, std::string& help,
                                             bool diff) {
    CompareArguments a;
    a.diff = diff;
    TCompareOptions o;
    TRegionAlignment alignment;
    CLI::App app(
        diff ? "Compares two workbooks as compare does and prints every difference readably."
             : "Loads a stored configuration, compares its two workbooks and prints a one-line summary.",
        diff ? "pelsora-cli diff" : "pelsora-cli compare");
    auto text = [&](const char* name, std::string& target, const char* what) {
        app.add_option(name, target, what)->check([](const std::string& v) {
            return v.empty() ? std::string("empty value") : std::string();
        });
    };
    text("--db", a.db, "the configuration database (default: Pelsora.con of the program's data folder)");
    text("--config", a.config, "the configuration ID");
    // diff never writes the compared files, nor the panes made of them.
    if (!diff) {
        text("--save1", a.save1, "save pane 1 (.xls, or .xlsx by its name)");
        text("--save2", a.save2, "save pane 2");
        app.add_flag(
            "--whole-workbook", a.wholeWorkbook,
            "with --save1/--save2: save every sheet of the file in its order and under its name, the "
            "compared sheet with its marks (always so with --all-sheets)");
        text("--dump1", a.dump1, "write pane 1 as JSON");
        text("--dump2", a.dump2, "write pane 2 as JSON");
    } else {
        app.add_option("--color", a.color,
                       "colour: auto (on a terminal, unless NO_COLOR is set), always, never")
            ->check(CLI::IsMember({"auto", "always", "never"}));
    }
    text("--report", a.report, "write the difference report (.html, .csv or .json; - for standard output)");
    app.add_option("--report-format", a.reportFormat, "with --report -: html, csv or json")
        ->check(CLI::IsMember({"html", "csv", "json"}));
    auto tolerance = [](const std::string& v) {
        const std::optional<double> x = ReadDecimal(Utf8ToUtf16(v));
        return x && *x >= 0 ? std::string() : "not a number >= 0: " + v;
    };
    std::string absText, relText;
    app.add_option("--abs-tol", absText, "absolute tolerance X >= 0 (implies --by-value)")->check(tolerance);
    app.add_option("--rel-tol", relText, "relative tolerance Y >= 0 (implies --by-value)")->check(tolerance);
    app.add_flag("--fail-on-diff", a.failOnDiff, "exit with 3 when a cell differs or a row has no partner");
    app.add_flag("--strict", a.strict,
                 "stop with exit code 4 where the window would ask (region sizes differ, an end row short of "
                 "the data) instead of going on as the configuration says");
    app.add_flag("--ignore-width", o.IgnoreWidth, "full-width and half-width forms alike (NFKC)");
    app.add_flag("--ignore-case", o.IgnoreCase, "upper and lower case alike (full case folding)");
    app.add_flag("--trim", o.Trim, "white space at both ends ignored");
    app.add_flag("--ignore-space", o.IgnoreSpace, "all white space ignored");
    app.add_flag("--by-value", o.ByValue, "texts that read as numbers compared by value");
    app.add_flag("--formulas", o.Formulas,
                 "formulas compared too (through the paired rows and columns), and copied where values are");
    app.add_flag("--align-rows", alignment.Rows, "region comparison: rows aligned as a diff aligns lines");
    app.add_flag("--align-columns", alignment.Columns,
                 "region comparison: columns paired by the titles in the regions' first row");
    QuickFlags quick;
    AddQuickFlags(app, quick);
    app.footer(diff ? kDiffExitCodes : kExitCodes);
    std::string sheetPairs;
    app.add_flag("--all-sheets", a.allSheets,
                 "with FILE1 FILE2: compare every sheet with the sheet of the same name in the other file");
    app.add_option("--sheet-pairs", sheetPairs,
                   "with --all-sheets: pair leftover sheets by name, \"OLD=NEW,...\" (file 1 = file 2)");
    try {
        app.parse(std::vector<std::string>(args.rbegin(), args.rend()));
    } catch (const CLI::CallForHelp&) {
        help = app.help();
        return std::nullopt;
    } catch (const CLI::ParseError&) {
        return std::nullopt;
    }
    for (const CLI::Option* opt : app.get_options())
        if (!opt->get_positional() && opt->count() > 1)
            return std::nullopt;
    const bool stored = !a.db.empty() || !a.config.empty();
    const char* quickOnly[] = {"--sheet1", "--sheet2", "--header-row", "--key", "--pairs", "--action"};
    bool quickFlags = false;
    for (const char* flag : quickOnly)
        quickFlags = quickFlags || app.count(flag) > 0;
    if (quick.files.empty() ? (a.config.empty() || quickFlags) : stored)
        return std::nullopt;
    if (!absText.empty())
        o.Tolerance.Abs = *ReadDecimal(Utf8ToUtf16(absText));
    if (!relText.empty())
        o.Tolerance.Rel = *ReadDecimal(Utf8ToUtf16(relText));
    o.ByValue = o.ByValue || !absText.empty() || !relText.empty();
    const char* flags[] = {"--ignore-width", "--ignore-case", "--trim",    "--ignore-space",
                           "--by-value",     "--abs-tol",     "--rel-tol", "--formulas"};
    for (const char* flag : flags)
        if (app.count(flag) > 0)
            a.options = o;
    if (app.count("--align-rows") + app.count("--align-columns") > 0)
        a.alignment = alignment;
    if (!quick.files.empty()) {
        a.labels = {quick.files[0], quick.files[1]};
        a.quick = QuickRequest(quick, o);
        if (!a.quick)
            return std::nullopt;
        a.quick->File1 = FromCurrentFolder(a.quick->File1);
        a.quick->File2 = FromCurrentFolder(a.quick->File2);
    }
    // --report - writes to standard output, and only there does a format have to be named.
    if ((a.report == "-") != !a.reportFormat.empty())
        return std::nullopt;
    for (std::string* path : {&a.db, &a.save1, &a.save2, &a.dump1, &a.dump2, &a.report})
        if (*path != "-")
            *path = FromCurrentFolder(*path);
    // A workbook run takes its sheets by name and has no single pane to dump.
    if (a.allSheets && (quick.files.empty() || app.count("--sheet1") + app.count("--sheet2") > 0 ||
                        !a.dump1.empty() || !a.dump2.empty()))
        return std::nullopt;
    if (a.wholeWorkbook && a.save1.empty() && a.save2.empty())
        return std::nullopt;
    if (app.count("--sheet-pairs") > 0) {
        const auto pairs = ParseSheetPairs(sheetPairs);
        if (!a.allSheets || !pairs)
            return std::nullopt;
        a.sheetPairs = *pairs;
    }
    return a;
}

// The compare report separates its lines with carriage returns, which a terminal would print over each
// other.
std::string ReportLines(std::string text) {
    std::replace(text.begin(), text.end(), '\r', '\n');
    return text;
}

// A note of several sentences on one line. Each sentence is said on its own (a translation knows the
// sentences, not every joining of them); translated sentences are parted by a space, as that language
// writes them.
std::string SaidSentences(const std::vector<TText>& sentences) {
    std::string line;
    for (const TText& sentence : sentences) {
        const std::string said = Said(sentence);
        line += (line.empty() || said == sentence.Chinese() ? "" : " ") + said;
    }
    return line;
}

// A failure's own message: a file layer's as a message value, any other as it is.
TText ErrorText(const std::exception& e) {
    if (const auto* fileError = dynamic_cast<const EFileError*>(&e))
        return fileError->Text();
    return TText::AsIs(e.what());
}

// The person at the window, absent: messages are printed, dialogs are cancelled.
class TCliUi : public UiPort {
  public:
    explicit TCliUi(std::ostream& err) : err_(err) {}
    void ShowMessage(const TText& text) override {
        err_ << ReportLines(Said(text)) << '\n';
        ++Messages;
    }
    // Nobody answers: the question is printed as a message and the command does not go on.
    int Ask(const TText& text, const std::vector<TText>&, int, int cancelIndex) override {
        ShowMessage(text);
        return cancelIndex;
    }
    // The run goes on as the configuration says, the note told on one line; with --strict it stops.
    bool ConfirmRegionSizes(const TRegionSizesQuestion& sizes) override {
        err_ << SaidSentences(sizes.NoteSentences) << '\n';
        StoppedOnRegionSizes = Strict;
        return !Strict;
    }
    // The same for a fixed end row short of a file's data: the rows as set, the note told.
    int AskShortRows(const TShortRowsQuestion& rows) override {
        err_ << SaidSentences(rows.NoteSentences) << '\n';
        StoppedOnShortRows = Strict;
        return Strict ? 2 : 1;
    }
    std::optional<std::string> OpenFileDialog(const TText&, const std::string&, const std::string&) override {
        return std::nullopt;
    }
    std::optional<std::string> SaveFileDialog(const TText&, const std::string&, const std::string&) override {
        return std::nullopt;
    }
    std::optional<TColor> PickColor(TColor) override { return std::nullopt; }
    void StateChanged() override {}
    void ProcessMessages() override {}

    int Messages = 0;
    bool Strict = false;
    bool StoppedOnRegionSizes = false;
    bool StoppedOnShortRows = false;

  private:
    std::ostream& err_;
};

// Cells of the pane's data area whose background is one of the three mark colours (not white). A
// cell's colour is found as CellColor finds it (its own fill, else its row's, else its column's, else
// the grid's), with each row's and column's fill looked up once.
int CountMarkedCells(const TDezeDataGrid& pane, const TMarkColors& colors) {
    const TColor marks[] = {ColorToRGB(colors.Differ), ColorToRGB(colors.NoPartner), ColorToRGB(colors.Same)};
    auto marked = [&marks](TColor color) {
        const TColor c = ColorToRGB(color);
        return c != kColorWhite && (c == marks[0] || c == marks[1] || c == marks[2]);
    };
    auto fill = [&pane](uint32_t styleId) -> std::optional<TColor> {
        if (styleId == 0)
            return std::nullopt;
        const TZcStyle& s = pane.StyleById(styleId);
        return s.HasBackground() ? std::optional<TColor>(s.BgColor) : std::nullopt;
    };
    // What a cell's own style says, found once per style id: kUnknown, kNoFill (the row's or the
    // column's fill shows), kMarked or kUnmarked.
    enum : uint8_t { kUnknown, kNoFill, kMarked, kUnmarked };
    std::vector<uint8_t> byStyle;
    auto ownFill = [&](uint32_t styleId) {
        if (styleId >= byStyle.size())
            byStyle.resize(styleId + 1, kUnknown);
        uint8_t& known = byStyle[styleId];
        if (known == kUnknown) {
            const std::optional<TColor> f = fill(styleId);
            known = !f ? kNoFill : marked(*f) ? kMarked : kUnmarked;
        }
        return known;
    };
    const int colCount = std::max(pane.ColCount(), 0);
    std::vector<uint8_t> columnMarked(static_cast<size_t>(colCount));
    for (int col = 0; col < colCount; ++col)
        columnMarked[static_cast<size_t>(col)] =
            marked(fill(pane.Columns(col).StyleId()).value_or(pane.DefaultStyle().BgColor));
    int count = 0;
    for (int row = 1; row < pane.RowCount(); ++row) {
        const std::optional<TColor> rowFill = fill(pane.Rows(row).StyleId());
        const bool rowMarked = rowFill && marked(*rowFill);
        // The row's cells in column order.
        const TZcRowCells& cells = pane.RowCells(row);
        for (const TZcCell* cell = cells.begin(); cell != cells.end(); ++cell) {
            const int col = TZcRowCells::Column(*cell);
            if (col < 1)
                continue;
            if (col >= colCount)
                break;
            const uint8_t own = ownFill(cell->StyleId());
            if (own == kMarked ||
                (own == kNoFill && (rowFill ? rowMarked : columnMarked[static_cast<size_t>(col)])))
                ++count;
        }
    }
    return count;
}

// Replaces the file only once the text is complete; a failure is shown as the save's message.
void WriteFile(TCliUi& ui, const std::string& path, const std::string& text) {
    try {
        WriteFileAtomically(path, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
    } catch (const std::exception& e) {
        ui.ShowMessage(FailureMessageText(e));
    }
}

double Milliseconds(std::chrono::steady_clock::time_point from, std::chrono::steady_clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// Loads the configuration --config of the database --db as the configuration menu does. False when a
// message said why not.
bool LoadStoredConfig(const CompareArguments& a, Workbench& wb, TCliUi& ui) {
    // The database must exist, as at start-up; it is never created.
    std::error_code ec;
    if (!std::filesystem::exists(a.db, ec)) {
        ui.ShowMessage(DatabaseMissingMessage(a.db));
        return false;
    }
    if (!wb.Configs().OpenDatabase(a.db))
        return false;
    wb.Configs().FillConfigMenu();
    if (ui.Messages > 0)
        return false;

    // Chosen from the menu when it lists the ID, so that the ID is the one the menu rebuilds from its
    // tag; an ID the menu does not list is loaded as given and reported missing.
    std::optional<size_t> item;
    const auto& items = wb.Configs().Menu().Items();
    const std::optional<int64_t> wanted = ParseWholeNumber(a.config);
    for (size_t i = ConfigMenuModel::kFixedItemCount; wanted && i < items.size(); ++i) {
        if (ParseWholeNumber(items[i].Id) == wanted) {
            item = i;
            break;
        }
    }
    if (item)
        wb.Configs().ChooseConfig(*item);
    else
        wb.Configs().LoadConfig(a.config);
    if (ui.Messages > 0)
        return false;
    return true;
}

// The format --report - names; nullopt when the report goes to a file.
std::optional<TReportFormat> StdoutReportFormat(const CompareArguments& a) {
    if (a.report != "-")
        return std::nullopt;
    return a.reportFormat == "html"  ? TReportFormat::Html
           : a.reportFormat == "csv" ? TReportFormat::Csv
                                     : TReportFormat::Json;
}

// Where the lines for people go: standard output, unless the report does (--report -).
std::ostream& LinesOut(const CompareArguments& a, std::ostream& out, std::ostream& err) {
    return a.report == "-" ? err : out;
}

// The report of --report - on standard output, after what out holds so far; false when a write failed.
bool ReportToStdout(std::ostream& out, const std::function<bool(int)>& write) {
    out.flush();
    std::fflush(stdout);
    return write(STDOUT_FILENO);
}

// The last run's report, which the workbench writes with the heading it keeps, in the format (html, csv
// or json) to fd: written to a temporary file, then copied. False when it could not be.
bool ExportedReportTo(Workbench& wb, TCliUi& ui, const std::string& format, int fd) {
    std::error_code ec;
    std::string pattern = (std::filesystem::temp_directory_path(ec) / "pelsora-report-XXXXXX").string();
    if (ec || !mkdtemp(pattern.data()))
        return false;
    const std::string path = pattern + "/report." + format;
    const int messages = ui.Messages;
    wb.Results().ExportReport(path);
    bool written = ui.Messages == messages;
    if (written) {
        std::ifstream in(path, std::ios::binary);
        char buffer[64 * 1024];
        while (written && in.read(buffer, sizeof buffer).gcount() > 0)
            written = WriteAllToFd(fd, buffer, static_cast<size_t>(in.gcount())) == 0;
        written = written && (in.eof() || in.good());
    }
    std::filesystem::remove_all(pattern, ec);
    return written;
}

// The noise counts of the records added up, as one line on err when an option would remove any cell.
void PrintNoise(const std::vector<const TRunRecord*>& records, std::ostream& err) {
    TNoise total;
    for (const TRunRecord* record : records) {
        if (!record)
            continue;
        const TNoise noise = CountNoise(*record);
        total.AllOptions += noise.AllOptions;
        total.DifferentCells += noise.DifferentCells;
        for (const TNoiseCount& c : noise.ByOption) {
            auto it = std::find_if(total.ByOption.begin(), total.ByOption.end(),
                                   [&c](const TNoiseCount& t) { return t.Flag == c.Flag; });
            if (it == total.ByOption.end())
                total.ByOption.push_back(c);
            else
                it->Cells += c.Cells;
        }
    }
    if (total.AllOptions == 0)
        return;
    std::string items;
    for (const TNoiseCount& c : total.ByOption) {
        const std::string item = FillForm(Said(kMsgNoiseItem), {Said(c.Option), std::to_string(c.Cells)});
        items = items.empty() ? item : FillForm(Said(kMsgNoiseList), {items, item});
    }
    err << FillForm(Said(kMsgNoiseLine),
                    {std::to_string(total.AllOptions), std::to_string(total.DifferentCells), items})
        << '\n';
}

bool UseColor(const CompareArguments& a) {
    if (a.color != "auto")
        return a.color == "always";
    const char* noColor = std::getenv("NO_COLOR");
    return isatty(STDOUT_FILENO) == 1 && !(noColor && *noColor);
}

// --all-sheets: one workbook run over every sheet pair; a line per pair, the sheets without a partner
// and the total (diff: every difference of every pair). A pair that cannot be set up (no key found,
// say) is listed with why and counts as a difference; a workbook that cannot be opened ends the run.
// request over defaults (the settings the colours come from), named configName and configId in the
// report.
int RunAllSheets(const CompareArguments& a, const TWorkbookRequest& request, const TCompareSetup& defaults,
                 const std::string& configName, const std::string& configId, TCliUi& ui, std::ostream& out,
                 std::ostream& err, const std::pair<std::string, std::string>& labels) {
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    TWorkbookRun run;
    try {
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        char date[32];
        std::strftime(date, sizeof date, "%Y-%m-%d %H:%M:%S", &local);
        run.Run(request, defaults, configName, configId, date);
    } catch (const ESheetPairs& e) {
        ui.ShowMessage(e.Text());
        return 1;
    } catch (const std::exception& e) {
        // As the window's "比较整个工作簿" says it.
        ui.ShowMessage(FailureMessageText(e));
        return 1;
    }
    const auto compared = Clock::now();
    try {
        if (!a.save1.empty())
            run.Save(Pane::File1, a.save1);
        if (!a.save2.empty())
            run.Save(Pane::File2, a.save2);
        if (const auto format = StdoutReportFormat(a)) {
            if (!ReportToStdout(out,
                                [&](int fd) { return WriteWorkbookReportToFd(run.Report(), *format, fd); }))
                return 1;
        } else if (!a.report.empty()) {
            run.WriteReport(a.report);
        }
    } catch (const std::exception& e) {
        ui.ShowMessage(ErrorText(e));
        return 1;
    }
    const auto saved = Clock::now();

    std::ostream& lines = LinesOut(a, out, err);
    const std::vector<std::string> only1 = run.OnlyIn(Pane::File1), only2 = run.OnlyIn(Pane::File2);
    std::vector<const TRunRecord*> records;
    for (const TSheetPairRun& pair : run.Pairs())
        records.push_back(pair.Record.get());
    if (a.diff) {
        TDiffPrinter printer(lines, UseColor(a));
        printer.Files(labels.first, labels.second);
        for (const TSheetPairRun& pair : run.Pairs()) {
            printer.SheetPair(run.SheetName(Pane::File1, pair.Sheet1),
                              run.SheetName(Pane::File2, pair.Sheet2));
            if (!pair.KeyDescription.Empty())
                printer.Note(Said(pair.KeyDescription));
            if (pair.Record)
                printer.Record(*pair.Record);
            else
                printer.NotCompared(pair.Message);
        }
        printer.SheetsOnlyIn(1, only1);
        printer.SheetsOnlyIn(2, only2);
        printer.Total(run.Pairs().size(), only1.size() + only2.size(), run.Total());
    } else {
        for (const TSheetPairRun& pair : run.Pairs()) {
            lines << SheetPairLine(
                         run.SheetName(Pane::File1, pair.Sheet1), run.SheetName(Pane::File2, pair.Sheet2),
                         pair.Record ? CompareCounts(pair.Record->Summary()) : NotComparedText(pair.Message))
                  << '\n';
            if (!pair.KeyDescription.Empty())
                lines << "  " << Said(pair.KeyDescription) << '\n';
            if (!pair.UnpairedTitles.Empty())
                lines << "  " << ReportLines(Said(pair.UnpairedTitles)) << '\n';
        }
        lines << SheetsOnlyLine(1, only1) << '\n';
        lines << SheetsOnlyLine(2, only2) << '\n';
        // Listed only where there are such sheets: the lines of other runs stay as they were.
        for (Pane p : {Pane::File1, Pane::File2})
            for (const TWorkbookSheet& sheet : run.Sheets(p))
                if (!sheet.NotComparable.Empty())
                    lines << NotComparableLine(p == Pane::File1 ? 1 : 2, Utf16ToUtf8(sheet.Name),
                                               sheet.NotComparable)
                          << '\n';
        lines << TotalLine(static_cast<int>(run.Pairs().size()),
                           static_cast<int>(only1.size() + only2.size()), CompareCounts(run.Total()),
                           WorkbookRunTimes(Milliseconds(start, compared), Milliseconds(compared, saved)))
              << '\n';
    }
    PrintNoise(records, err);
    return a.failOnDiff && run.HasDifferences() ? kExitDifferences : 0;
}

// diff of a workbook git adds or deletes (the other side /dev/null): every row of every sheet as added
// or removed.
int RunOneSided(const CompareArguments& a, TCliUi& ui, std::ostream& out,
                const std::pair<std::string, std::string>& labels) {
    const bool added = a.gitMissing == 1;
    const std::string& file = added ? a.quick->File2 : a.quick->File1;
    std::vector<TWorkbookSheet> sheets;
    try {
        sheets = OpenWorkbookSheets(file);
    } catch (const std::exception& e) {
        ui.ShowMessage(OpenFileFailedText(file, e));
        return 1;
    }
    TDiffPrinter printer(out, UseColor(a));
    printer.Files(labels.first, labels.second);
    for (const TWorkbookSheet& sheet : sheets)
        printer.WholeSheet(sheet.Name, *sheet.Grid, added);
    return a.failOnDiff ? kExitDifferences : 0;
}

int Run(const CompareArguments& a, Workbench& wb, TCliUi& ui, std::ostream& out, std::ostream& err,
        std::pair<std::string, std::string> labels) {
    using Clock = std::chrono::steady_clock;
    if (a.gitMissing != 0)
        return RunOneSided(a, ui, out, labels);
    if (a.allSheets) {
        wb.Settings().ResetSettings();
        TNumberReader numbers;
        const TCompareSetup defaults = ReadStoredSetup(wb.SettingsGrid(), numbers);
        TWorkbookRequest request;
        request.Compare = *a.quick;
        request.Alignment = a.alignment.value_or(TRegionAlignment{});
        request.SheetPairs = a.sheetPairs;
        return RunAllSheets(a, request, defaults, TR_FORM("Engine", "快速比较"), "-", ui, out, err, labels);
    }

    std::ostream& lines = LinesOut(a, out, err);
    std::vector<std::string> notes;  // said before the summary, or after the file names of a diff
    const auto start = Clock::now();
    if (a.quick) {
        const std::optional<TQuickOutcome> chosen = wb.Quick().QuickSetup(*a.quick);
        if (!chosen || ui.Messages > 0)
            return 1;
        if (!chosen->KeyDescription.Empty())
            notes.push_back(Said(chosen->KeyDescription));
        if (!chosen->UnpairedTitles.Empty())
            notes.push_back(ReportLines(Said(chosen->UnpairedTitles)));
    } else if (!LoadStoredConfig(a, wb, ui)) {
        return 1;
    }
    if (labels.first.empty())
        labels = {wb.State().FileName1, wb.State().FileName2};
    if (a.options)
        wb.Settings().SetCompareOptions(*a.options);
    if (a.alignment)
        wb.Settings().SetAlignment(*a.alignment);
    // A stored configuration of whole workbooks runs as --all-sheets does.
    if (!a.quick && wb.Workbooks().Setup()) {
        if (!a.dump1.empty() || !a.dump2.empty()) {
            ui.ShowMessage(kMsgNoPaneToDump);
            return 1;
        }
        TNumberReader numbers;
        const TCompareSetup defaults = ReadStoredSetup(wb.SettingsGrid(), numbers);
        return RunAllSheets(a, wb.Workbooks().Request(), defaults, wb.State().ConfigName, wb.State().ConId,
                            ui, out, err, labels);
    }
    if (!a.diff)
        for (const std::string& note : notes)
            lines << note << '\n';
    const auto opened = Clock::now();

    wb.Compare();
    if (ui.StoppedOnRegionSizes || ui.StoppedOnShortRows)
        return kExitStrictStop;
    if (ui.Messages > 0)
        return 1;
    const auto compared = Clock::now();

    for (auto [pane, path] : {std::pair{Pane::File1, a.save1}, std::pair{Pane::File2, a.save2}}) {
        if (path.empty())
            continue;
        if (a.wholeWorkbook)
            wb.Workbooks().SaveWorkbook(pane, path);
        else
            wb.Panes().SavePane(pane, path);
    }
    for (auto [path, grid] :
         {std::pair{a.dump1, &wb.Grid(Pane::File1)}, std::pair{a.dump2, &wb.Grid(Pane::File2)}}) {
        if (!path.empty())
            WriteFile(ui, path, GridToJson(*grid));
    }
    const TRunRecord* record = wb.Results().LastRun();
    if (StdoutReportFormat(a)) {
        if (!ReportToStdout(out, [&](int fd) { return ExportedReportTo(wb, ui, a.reportFormat, fd); }))
            return 1;
    } else if (!a.report.empty()) {
        wb.Results().ExportReport(a.report);
    }
    if (ui.Messages > 0)
        return 1;
    const auto saved = Clock::now();

    const TRunSummary summary = record ? record->Summary() : TRunSummary{};
    if (a.diff) {
        TDiffPrinter printer(lines, UseColor(a));
        printer.Files(labels.first, labels.second);
        for (const std::string& note : notes)
            printer.Note(note);
        if (record)
            printer.Record(*record);
    } else {
        const TMarkColors colors = ReadMarkColors(wb.SettingsGrid());
        TRunLine line;
        line.ConfigId = wb.State().ConId;
        line.ConfigName = wb.State().ConfigName;
        line.SayName = a.quick.has_value();
        line.Mode = Utf16ToUtf8(ReadCompareSetup(wb.SettingsGrid()).Mode);
        line.Rows1 = wb.Grid(Pane::File1).RowCount() - 1;
        line.Marked1 = CountMarkedCells(wb.Grid(Pane::File1), colors);
        line.Rows2 = wb.Grid(Pane::File2).RowCount() - 1;
        line.Marked2 = CountMarkedCells(wb.Grid(Pane::File2), colors);
        line.Counts = CompareCounts(summary);
        line.Times = RunTimes(Milliseconds(start, opened), Milliseconds(opened, compared),
                              Milliseconds(compared, saved));
        lines << RunLine(line) << '\n';
    }
    PrintNoise({record}, err);
    return a.failOnDiff && summary.HasDifferences() ? kExitDifferences : 0;
}

bool panesLeftToProcessEnd = false;

int RunParsed(CompareArguments& parsed, const std::string& dataDir, std::ostream& out, std::ostream& err) {
    // A stored configuration without --db comes from the database the window uses.
    if (!parsed.config.empty() && parsed.db.empty())
        parsed.db = dataDir + "/" + kDatabaseFileName;
    TCliUi ui(err);
    ui.Strict = parsed.strict;
    auto wb = std::make_unique<Workbench>(ui, dataDir);
    wb->Results().SetUndoKept(false);  // a script has no undo
    const int code = Run(parsed, *wb, ui, out, err, parsed.labels);
    // The panes of large sheets hold millions of cells: a process that ends now does not take them
    // apart one by one (their content goes to grids never freed; the workbench closes as before).
    if (panesLeftToProcessEnd) {
        // Kept where the process can still reach them, so that a leak checker does not count them.
        static auto* left = new std::vector<std::unique_ptr<TDezeDataGrid>>();
        for (Pane p : {Pane::File1, Pane::File2}) {
            left->push_back(std::make_unique<TDezeDataGrid>());
            left->back()->SwapContent(wb->Grid(p));
        }
    }
    return code;
}

// git's object names: 40 (SHA-1) or 64 (SHA-256) hexadecimal digits, "." for a side that is /dev/null.
bool IsGitHex(const std::string& text) {
    return text == "." ||
           ((text.size() == 40 || text.size() == 64) && std::all_of(text.begin(), text.end(), [](char c) {
                return std::isxdigit(static_cast<unsigned char>(c));
            }));
}

// A file mode as git gives it ("100644"), "." for a side that is /dev/null.
bool IsGitMode(const std::string& text) {
    return text == "." || (text.size() == 6 && std::all_of(text.begin(), text.end(),
                                                           [](char c) { return c >= '0' && c <= '7'; }));
}

bool IsGitDiffAt(const std::vector<std::string>& args, size_t at) {
    return at + 7 <= args.size() && IsGitHex(args[at + 2]) && IsGitMode(args[at + 3]) &&
           IsGitHex(args[at + 5]) && IsGitMode(args[at + 6]);
}

}  // namespace

int RunCompareCli(const std::vector<std::string>& args, const std::string& dataDir, std::ostream& out,
                  std::ostream& err) {
    std::string help;
    std::optional<CompareArguments> parsed = ParseCompare(args, help, false);
    if (!help.empty()) {
        out << help;
        return 0;
    }
    if (!parsed) {
        err << kCompareUsage;
        return 1;
    }
    return RunParsed(*parsed, dataDir, out, err);
}

int RunDiffCli(const std::vector<std::string>& args, const std::string& dataDir, std::ostream& out,
               std::ostream& err) {
    // git runs an external diff with seven arguments after those of its command line (nine for a
    // rename: the new path and a note follow): path old-file old-hex old-mode new-file new-hex new-mode.
    std::vector<std::string> given = args;
    std::string gitPath, gitNewPath;
    int gitMissing = 0;
    const size_t at = IsGitDiffAt(args, args.size() >= 7 ? args.size() - 7 : args.size()) ? args.size() - 7
                      : args.size() >= 9 && IsGitDiffAt(args, args.size() - 9)            ? args.size() - 9
                                                                                          : args.size();
    if (at < args.size()) {
        gitPath = args[at];
        gitNewPath = at + 9 == args.size() ? args[at + 7] : gitPath;
        gitMissing = args[at + 1] == "/dev/null" ? 1 : args[at + 4] == "/dev/null" ? 2 : 0;
        given.assign(args.begin(), args.begin() + static_cast<std::ptrdiff_t>(at));
        given.push_back(args[at + 1]);
        given.push_back(args[at + 4]);
        // A workbook in a repository is compared whole; delimited text holds one sheet, named after its
        // file, which git's copy of the old side does not share.
        auto has = [&given](const char* flag) {
            return std::find(given.begin(), given.end(), flag) != given.end();
        };
        if (!IsDelimitedTextFileName(gitNewPath) && !has("--all-sheets"))
            given.push_back("--all-sheets");
        // Without a key, rows are paired as git pairs lines: a row inserted moves no other.
        if (!has("--key") && !has("--align-rows"))
            given.push_back("--align-rows");
    }
    std::string help;
    std::optional<CompareArguments> parsed = ParseCompare(given, help, true);
    if (!help.empty()) {
        out << help;
        return kDiffSame;
    }
    if (!parsed) {
        err << kDiffUsage;
        return kDiffTrouble;
    }
    parsed->failOnDiff = true;
    if (at < args.size()) {
        parsed->gitPath = gitPath;
        parsed->gitMissing = gitMissing;
        parsed->labels = {gitMissing == 1 ? "/dev/null" : "a/" + gitPath,
                          gitMissing == 2 ? "/dev/null" : "b/" + gitNewPath};
    }
    const int code = RunParsed(*parsed, dataDir, out, err);
    if (code == kExitDifferences)
        // git takes any exit code but 0 from its external diff for a failure.
        return at < args.size() ? kDiffSame : kDiffDiffers;
    return code == 0 ? kDiffSame : kDiffTrouble;
}

void LeavePanesToProcessEnd() {
    panesLeftToProcessEnd = true;
}

}  // namespace pelsora
