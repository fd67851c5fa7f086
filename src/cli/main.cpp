// pelsora-cli: open a worksheet as a pane does and print it, describe it, or save it again.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "app/messages.h"
#include "app/workbook_files.h"
#include "cli/compare_cli.h"
#include "cli/grid_text.h"
#include "grid/number_format.h"
#include "platform/codepage.h"
#include "platform/program_dir.h"

namespace pelsora {
namespace {

constexpr const char* kUsage =
    "usage:\n"
    "  pelsora-cli dump FILE.xls|FILE.xlsx|FILE.csv [--sheet N] [--json] [--shown [--locale NAME]]\n"
    "  pelsora-cli info FILE.xls|FILE.xlsx|FILE.csv [--sheet N]\n"
    "  pelsora-cli roundtrip IN OUT.xls|OUT.xlsx|OUT.csv [--sheet N]\n"
    "  pelsora-cli compare --db Pelsora.con --config ID [--save1 F] [--save2 F] [--dump1 F.json] "
    "[--dump2 F.json]\n"
    "                      [--report F.html|F.csv|F.json] [--fail-on-diff]\n"
    "N is the 0-based worksheet number (default 0). A workbook is opened by its content (.xls,\n"
    ".xlsx, or delimited text); the output format follows the name: .xlsx; .csv, .tsv or .txt (as the\n"
    "input was written when it has the same extension, else UTF-8 with a BOM); else .xls.\n"
    "--shown prints the texts the panes show (numbers and dates under their cells' number formats)\n"
    "instead of the stored values; --locale shows the built-in date formats as a desktop in that\n"
    "locale does (zh_CN.UTF-8: 2024/2/29; default C).\n";

// A dump cut short (a full disk, a closed pipe) must not end as a success.
constexpr const char* kDumpNotWritten = "输出未能全部写出";

struct Arguments {
    std::string command;
    std::vector<std::string> files;
    int sheet = 0;
    bool json = false;
    bool shown = false;
    std::optional<std::string> locale;
};

// Nothing on failure: the caller prints the usage.
std::optional<Arguments> Parse(int argc, char** argv) {
    if (argc < 2)
        return std::nullopt;
    Arguments a;
    a.command = argv[1];
    for (int i = 2; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--json") {
            a.json = true;
        } else if (arg == "--shown") {
            a.shown = true;
        } else if (arg == "--locale") {
            if (++i >= argc)
                return std::nullopt;
            a.locale = argv[i];
        } else if (arg == "--sheet") {
            if (++i >= argc)
                return std::nullopt;
            char* end = nullptr;
            long n = std::strtol(argv[i], &end, 10);
            if (end == argv[i] || *end != '\0' || n < -1000000 || n > 1000000)
                return std::nullopt;
            a.sheet = static_cast<int>(n);
        } else if (arg.rfind("--", 0) == 0) {
            return std::nullopt;
        } else {
            a.files.push_back(arg);
        }
    }
    size_t files = a.command == "roundtrip" ? 2 : 1;
    if (a.files.size() != files || ((a.json || a.shown) && a.command != "dump") || (a.locale && !a.shown))
        return std::nullopt;
    if (a.command != "dump" && a.command != "info" && a.command != "roundtrip")
        return std::nullopt;
    return a;
}

void Write(const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
}

int Fail(const std::string& message) {
    std::fprintf(stderr, "%s\n", message.c_str());
    return 1;
}

// Opens the sheet as a pane does; the message of a failure is the pane's, with the cause.
bool Open(TDezeDataGrid& grid, const Arguments& a, std::vector<std::u16string>* sheetNames,
          TPaneSource& source, std::string& error) {
    try {
        OpenWorkbookAsPane(grid, a.files[0], a.sheet, sheetNames, &source);
        return true;
    } catch (const std::exception& e) {
        error = OpenFileFailedMessage(a.files[0]) + "\n" + e.what();
        return false;
    }
}

int Run(const Arguments& a, TDezeDataGrid& grid) {
    std::vector<std::u16string> names;
    TPaneSource source;
    std::string error;
    if (!Open(grid, a, a.command == "info" ? &names : nullptr, source, error))
        return Fail(error);

    if (a.command == "dump") {
        if (a.locale)
            SetNumberFormatLocale(*a.locale);
        bool written =
            a.json ? WriteGridJson(grid, a.shown, std::cout) : WriteGridCsv(grid, a.shown, std::cout);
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
    // roundtrip: saved as the pane's "另存文件" saves, under the sheet name it gives.
    try {
        SaveWorkbookFromPane(grid, a.files[1], SavedSheetName(a.sheet), &source);
    } catch (const std::exception& e) {
        return Fail(e.what());
    }
    return 0;
}

}  // namespace
}  // namespace pelsora

int main(int argc, char** argv) {
    if (argc >= 2 && std::string(argv[1]) == "compare")
        return pelsora::RunCompareCli(std::vector<std::string>(argv + 2, argv + argc),
                                      pelsora::ProgramDirectory(), std::cout, std::cerr);
    std::optional<pelsora::Arguments> arguments = pelsora::Parse(argc, argv);
    if (!arguments) {
        std::fputs(pelsora::kUsage, stderr);
        return 1;
    }
    // A pane of a large sheet holds millions of cells: the process ends without taking them apart
    // one by one.
    auto* grid = new pelsora::TDezeDataGrid();
    int code = pelsora::Run(*arguments, *grid);
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(code);
}
