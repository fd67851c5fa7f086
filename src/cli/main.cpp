// pelsora-cli: open a worksheet as a pane does and print it, describe it, or save it again.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "app/messages.h"
#include "app/workbook_files.h"
#include "cli/compare_cli.h"
#include "cli/diff_cli.h"
#include "cli/diff_text.h"
#include "cli/grid_text.h"
#include "cli/said.h"
#include "grid/number_format.h"
#include "platform/codepage.h"
#include "platform/file_error.h"
#include "platform/program_dir.h"

#ifdef PELSORA_TEXTS
#include "app/qt/program_language.h"
#endif

namespace pelsora {
namespace {

constexpr const char* kUsage =
    "usage:\n"
    "  pelsora-cli dump FILE.xls|FILE.xlsx|FILE.csv [--sheet N] [--json] [--shown [--locale NAME]]\n"
    "                   [--formulas]\n"
    "  pelsora-cli dump --text FILE       (every sheet, one line per row: git's textconv)\n"
    "  pelsora-cli info FILE.xls|FILE.xlsx|FILE.csv [--sheet N]\n"
    "  pelsora-cli roundtrip IN OUT.xls|OUT.xlsx|OUT.csv [--sheet N]\n"
    "  pelsora-cli compare [--db Pelsora.con] --config ID [--save1 F] [--save2 F] [--dump1 F.json] "
    "[--dump2 F.json]\n"
    "                      [--report F.html|F.csv|F.json] [--fail-on-diff] [--strict]\n"
    "  pelsora-cli compare FILE1 FILE2 [--all-sheets [--sheet-pairs \"OLD=NEW,...\"]] [--key K|auto]\n"
    "                      [--header-row R] [--report F] [--save1 F] [--save2 F] [--whole-workbook]\n"
    "                      [--fail-on-diff]\n"
    "                      (pelsora-cli compare --help lists every option)\n"
    "  pelsora-cli diff FILE1 FILE2 [--color auto|always|never] [the options of compare FILE1 FILE2]\n"
    "                      (pelsora-cli diff --help lists every option)\n"
    "N is the 0-based worksheet number (default 0). A workbook is opened by its content (.xls,\n"
    ".xlsx, or delimited text); the output format follows the name: .xlsx; .csv, .tsv or .txt (as the\n"
    "input was written when it has the same extension, else UTF-8 with a BOM); else .xls.\n"
    "--shown prints the texts the panes show (numbers and dates under their cells' number formats)\n"
    "instead of the stored values; --locale shows the built-in date formats as a desktop in that\n"
    "locale does (zh_CN.UTF-8: 2024/2/29; default C). --formulas prints a formula cell's formula\n"
    "(=B2*C2) instead of its value.\n"
    "Paths are taken from the current folder.\n"
    "Exit codes: 0 done; 1 usage error, or a file, database or configuration that could not be used\n"
    "(the message says why); compare only: 3 with --fail-on-diff when differences were found, 4 with\n"
    "--strict when the regions differ in size or a stored end row stops short of the data. diff: 0 no\n"
    "differences, 1 differences, 2 trouble.\n";

constexpr const char* kExitCodes =
    "Paths are taken from the current folder.\n"
    "Exit codes: 0 done; 1 usage error, or a file that could not be read or written (the message says "
    "why).\n";

// A dump cut short (a full disk, a closed pipe) must not end as a success.
constexpr const char* kDumpNotWritten = TR_FORM("Engine", "输出未能全部写出");

struct Arguments {
    std::string command;
    std::vector<std::string> files;
    int sheet = 0;
    bool json = false;
    bool shown = false;
    bool formulas = false;
    bool text = false;  // dump --text: every sheet, one line per row
    std::optional<std::string> locale;
};

// What the command line asks for: a command to run, its help text, or the usage (a fault).
struct Parsed {
    std::optional<Arguments> arguments;
    std::string help;
};

// dump, info and roundtrip each take their own flags; a flag another command takes is a fault, as is
// a flag given without its value. --sheet and --locale may be repeated, the last one counts.
Parsed Parse(int argc, char** argv) {
    if (argc < 2)
        return {};
    Arguments a;
    a.command = argv[1];
    const bool dump = a.command == "dump";
    const bool roundtrip = a.command == "roundtrip";
    if (!dump && a.command != "info" && !roundtrip)
        return {};

    const char* what = dump        ? "Prints the grid that opening the sheet in a pane gives, as CSV or JSON."
                       : roundtrip ? "Opens the sheet in a grid and saves it as the pane's 另存文件 does."
                                   : "Names the sheets of the workbook and counts the opened one.";
    CLI::App app(what, "pelsora-cli " + a.command);
    const size_t files = roundtrip ? 2 : 1;
    std::string locale;
    app.add_option("files", a.files, roundtrip ? "IN and OUT (.xls, .xlsx, .csv, .tsv or .txt)" : "FILE")
        ->expected(static_cast<int>(files))
        ->required();
    app.add_option("--sheet", a.sheet, "0-based worksheet number (default 0)")
        ->check(CLI::Range(-1000000, 1000000))
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    if (dump) {
        app.add_flag("--json", a.json, "JSON with the cells' types and background colours instead of CSV");
        app.add_flag("--text", a.text,
                     "every sheet in order, a line \"[name]\" and then one line per row, its cells joined by "
                     "\" | \" (git's textconv)");
        app.add_flag("--shown", a.shown, "the texts the panes show instead of the stored values");
        app.add_option("--locale", locale, "with --shown: built-in date formats as in that locale")
            ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
        app.add_flag("--formulas", a.formulas, "a formula cell's formula text (=B2*C2) instead of its value");
    }
    app.footer(kExitCodes);
    try {
        app.parse(argc - 1, argv + 1);
    } catch (const CLI::CallForHelp&) {
        return {std::nullopt, app.help()};
    } catch (const CLI::ParseError&) {
        return {};
    }
    // --text is the whole workbook as text: no sheet, no other form.
    if (a.text && (a.json || a.shown || app.count("--sheet") > 0 || app.count("--locale") > 0))
        return {};
    if (dump && app.count("--locale") > 0) {
        if (!a.shown)
            return {};
        a.locale = locale;
    }
    return {a, {}};
}

void Write(const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
}

int Fail(const TText& message) {
    std::fprintf(stderr, "%s\n", Said(message).c_str());
    return 1;
}

// Opens the sheet as a pane does; a failure is told in the pane's words.
bool Open(TDezeDataGrid& grid, const Arguments& a, std::vector<std::u16string>* sheetNames,
          TPaneSource& source, TText& error) {
    try {
        OpenWorkbookAsPane(grid, a.files[0], a.sheet, sheetNames, &source);
        return true;
    } catch (const std::exception& e) {
        error = OpenFileFailedText(a.files[0], e);
        return false;
    }
}

// dump --text: every sheet of the workbook, in order, as "[name]" and a line per row (empty rows too, so
// that a row keeps its line); a changed row is one changed line for git's line diff.
int DumpText(const Arguments& a) {
    std::vector<TWorkbookSheet> sheets;
    try {
        sheets = OpenWorkbookSheets(a.files[0]);
    } catch (const std::exception& e) {
        return Fail(OpenFileFailedText(a.files[0], e));
    }
    for (const TWorkbookSheet& sheet : sheets) {
        std::cout << '[' << Utf16ToUtf8(sheet.Name) << "]\n";
        for (int row = 1; row < sheet.Grid->RowCount(); ++row)
            std::cout << RowLine(*sheet.Grid, row) << '\n';
    }
    std::cout.flush();
    return std::cout ? 0 : Fail(kDumpNotWritten);
}

int Run(const Arguments& a, TDezeDataGrid& grid) {
    if (a.text)
        return DumpText(a);
    std::vector<std::u16string> names;
    TPaneSource source;
    TText error;
    if (!Open(grid, a, a.command == "info" ? &names : nullptr, source, error))
        return Fail(error);

    if (a.command == "dump") {
        if (a.locale)
            SetNumberFormatLocale(*a.locale);
        bool written = a.json ? WriteGridJson(grid, a.shown, std::cout, a.formulas)
                              : WriteGridCsv(grid, a.shown, std::cout, a.formulas);
        return written ? 0 : Fail(kDumpNotWritten);
    }
    if (a.command == "info") {
        std::string out = "sheets: " + std::to_string(names.size()) + "\n";
        for (size_t i = 0; i < names.size(); ++i)
            out += "  " + std::to_string(i) + ": " + Utf16ToUtf8(names[i]) + "\n";
        out += "sheet: " + std::to_string(a.sheet) + "\n";
        out += "RowCount: " + std::to_string(grid.RowCount()) + "\n";
        out += "ColCount: " + std::to_string(grid.ColCount()) + "\n";
        out += "cells with a value: " + std::to_string(CountValueCells(grid)) + "\n";
        Write(out);
        return 0;
    }
    // roundtrip: saved as the pane's "另存文件" saves, under the sheet name it gives; what the save left
    // out goes to standard error.
    try {
        const TText leftOut = SaveWorkbookFromPane(grid, a.files[1], SavedSheetName(a.sheet), &source);
        if (!leftOut.Empty())
            std::fprintf(stderr, "%s\n", Said(leftOut).c_str());
    } catch (const std::exception& e) {
        return Fail(FailureMessageText(e));
    }
    return 0;
}

}  // namespace
}  // namespace pelsora

int main(int argc, char** argv) {
#ifdef PELSORA_TEXTS
    // The messages and the lines of counts speak the desktop's language, as the window does.
    if (pelsora::InstallProgramLanguage(argc, argv))
        pelsora::SetMessageLanguage(pelsora::SaidInProgramLanguage, pelsora::SaidCountInProgramLanguage,
                                    pelsora::SaidFormInProgramLanguage);
#endif
    pelsora::LeavePanesToProcessEnd();
    if (argc >= 2 && std::string(argv[1]) == "diff")
        return pelsora::RunDiffCli(std::vector<std::string>(argv + 2, argv + argc),
                                   pelsora::DataFolders(pelsora::ProgramDirectory()).Data, std::cout,
                                   std::cerr);
    if (argc >= 2 && std::string(argv[1]) == "compare")
        return pelsora::RunCompareCli(std::vector<std::string>(argv + 2, argv + argc),
                                      pelsora::DataFolders(pelsora::ProgramDirectory()).Data, std::cout,
                                      std::cerr);
    // pelsora-cli --help: the usage as an answer, not as a fault (help2man makes the manual page of it).
    if (argc == 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h")) {
        std::fputs(pelsora::kUsage, stdout);
        return 0;
    }
    const pelsora::Parsed parsed = pelsora::Parse(argc, argv);
    if (!parsed.help.empty()) {
        std::fputs(parsed.help.c_str(), stdout);
        return 0;
    }
    if (!parsed.arguments) {
        std::fputs(pelsora::kUsage, stderr);
        return 1;
    }
    const pelsora::Arguments& arguments = *parsed.arguments;
    // A pane of a large sheet holds millions of cells: the process ends without taking them apart
    // one by one.
    auto* grid = new pelsora::TDezeDataGrid();
    int code = pelsora::Run(arguments, *grid);
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(code);
}
