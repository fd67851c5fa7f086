// Saving a pane as .xlsx and as .xls: nothing leaks or is left behind, nothing is printed, a save that
// cannot be made fails with the save message and keeps the old file, and every number reads back as
// the same double.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "fuzz/fuzz_checks.h"
#include "platform/codepage.h"
#include "platform/file_error.h"
#include "support/required.h"
#include "support/run_program.h"
#include "support/test_files.h"
#include "xlsx_support.h"

namespace pelsora {
namespace {

using test::ReadFile;
using test::TempDir;

using fuzz::OpenDescriptors;

void Save(const TDezeDataGrid& grid, const std::string& path) {
    if (path.ends_with(".xlsx"))
        SaveToXlsx(grid, path, u"Sheet1");
    else
        SaveToXls(grid, path, u"Sheet1");
}

// The grid a pane shows of a saved file.
void Load(TDezeDataGrid& grid, const std::string& path) {
    if (path.ends_with(".xlsx"))
        OpenXlsxSheetAsPane(grid, path, 0);
    else
        OpenSheetAsPane(grid, path, 0);
}

// The grid saved as `name` with each extension and opened again: f(extension, opened grid).
template <typename F>
void ForBothFormats(const TDezeDataGrid& grid, const TempDir& dir, const std::string& name, F&& f) {
    for (const char* extension : {".xlsx", ".xls"}) {
        std::string path = dir.File(name + extension);
        Save(grid, path);
        TDezeDataGrid back;
        Load(back, path);
        f(std::string(extension), back);
    }
}

// TMPDIR pointing at a folder of its own for the object's life.
class TOwnTmpDir {
  public:
    TOwnTmpDir() : old_(getenv("TMPDIR") ? getenv("TMPDIR") : "") {
        setenv("TMPDIR", dir_.Path().c_str(), 1);
    }
    ~TOwnTmpDir() {
        if (old_.empty())
            unsetenv("TMPDIR");
        else
            setenv("TMPDIR", old_.c_str(), 1);
    }
    TOwnTmpDir(const TOwnTmpDir&) = delete;
    TOwnTmpDir& operator=(const TOwnTmpDir&) = delete;
    std::vector<std::string> Files() const { return dir_.Files(); }

  private:
    TempDir dir_;
    std::string old_;
};

struct PaneCase {
    const char* name;
    void (*make)(TDezeDataGrid&);
};

const PaneCase kPanes[] = {
    {"an empty pane", [](TDezeDataGrid&) {}},
    {"one row without cells",
     [](TDezeDataGrid& g) {
         g.SetRowCount(2);
         g.SetRowHeight(1, 40);
     }},
    {"one cell", [](TDezeDataGrid& g) { g.Cells(1, 1).SetAsString(u"one"); }},
    {"a 65536-row pane with a number needing 17 digits",
     [](TDezeDataGrid& g) {
         g.SetRowCount(65537);
         g.Cells(1, 1).SetAsFloat(0.1 + 0.2);
         g.Cells(2, 65536).SetAsString(u"last");
     }},
    {"a pane in the 1904 date system",
     [](TDezeDataGrid& g) {
         g.SetDate1904(true);
         g.Cells(1, 1).SetAsFloat(1);
     }},
};

TEST(Save, LeavesNoDescriptorNoTemporaryFileAndPrintsNothing) {
    for (const PaneCase& c : kPanes) {
        for (const char* extension : {".xlsx", ".xls"}) {
            SCOPED_TRACE(std::string(c.name) + " as " + extension);
            TDezeDataGrid grid;
            c.make(grid);
            TempDir dir;
            TOwnTmpDir tmp;
            std::string path = dir.File(std::string("saved") + extension);
            int before = OpenDescriptors();
            std::string err = test::StandardErrorOf([&] {
                Save(grid, path);
                Save(grid, path);  // replacing a file leaves nothing either
            });
            EXPECT_EQ(OpenDescriptors(), before);
            EXPECT_EQ(err, "");
            EXPECT_EQ(dir.Files(), std::vector<std::string>{std::string("saved") + extension});
            EXPECT_EQ(tmp.Files(), std::vector<std::string>{});
            TDezeDataGrid back;
            Load(back, path);
            EXPECT_EQ(back.Cells(1, 1).AsString(), grid.Cells(1, 1).AsString());
        }
    }
}

TEST(Save, ASheetNameTheWriterRefusesFailsWithTheSaveMessageAndPrintsNothing) {
    TDezeDataGrid grid;
    grid.Cells(1, 1).SetAsFloat(1);
    TempDir dir;
    std::string path = dir.File("old.xlsx");
    test::WriteFile(path, "old");
    int before = OpenDescriptors();
    std::string message;
    std::string err = test::StandardErrorOf([&] {
        try {
            SaveToXlsx(grid, path, u"a[b]:c");
        } catch (const EFileError& e) {
            message = e.what();
        }
    });
    EXPECT_EQ(message.rfind("保存文件失败: \"" + path + "\" (", 0), 0u) << message;
    EXPECT_EQ(err, "");
    EXPECT_EQ(ReadFile(path), "old");
    EXPECT_EQ(dir.Files(), std::vector<std::string>{"old.xlsx"});
    EXPECT_EQ(OpenDescriptors(), before);
}

#ifdef PELSORA_CLI
// pelsora-cli roundtrip under every descriptor limit from too few to open the input up to enough to
// save: each run either saves or fails with a message (the save's keeping the old file), never crashes
// and never lets a library print. An .xls save needs one descriptor, no more than opening the input; an
// .xlsx save needs several, and some limit lets the input open and the save fail.
TEST(Save, UnderAnyDescriptorLimitSavesOrFailsCleanlyKeepingTheOldFile) {
    TempDir inDir;
    TDezeDataGrid grid;
    grid.SetDate1904(true);
    grid.Cells(1, 1).SetAsFloat(0.1 + 0.2);
    grid.Cells(2, 3).SetAsString(u"text");
    std::string in = inDir.File("in.xlsx");
    SaveToXlsx(grid, in, u"S");
    for (const char* extension : {".xlsx", ".xls"}) {
        TempDir dir;
        std::string name = std::string("out") + extension;
        std::string out = dir.File(name);
        bool failedSaving = false, saved = false;
        for (int limit = 4; limit <= 40 && !saved; ++limit) {
            SCOPED_TRACE(name + " with at most " + std::to_string(limit) + " descriptors");
            test::WriteFile(out, "old");
            auto r =
                test::RunProgram({"/bin/sh", "-c", "ulimit -n " + std::to_string(limit) + " && exec \"$@\"",
                                  "sh", PELSORA_CLI, "roundtrip", in, out});
            if (r.exitCode == 127) {
                // Too few for the loader to open the program's libraries (descriptors the test runner
                // passes on count too): the program never started.
                EXPECT_NE(r.err.find("error while loading shared libraries"), std::string::npos) << r.err;
                EXPECT_EQ(ReadFile(out), "old");
                continue;
            }
            ASSERT_TRUE(r.exitCode == 0 || r.exitCode == 1) << r.exitCode << r.err;
            EXPECT_EQ(r.err.find("[ERROR]"), std::string::npos) << r.err;
            EXPECT_EQ(r.err.find("[WARNING]"), std::string::npos) << r.err;
            if (r.exitCode == 0) {
                saved = true;
                TDezeDataGrid back;
                Load(back, out);
                EXPECT_EQ(back.Cells(1, 1).AsFloat(), 0.1 + 0.2);
            } else {
                EXPECT_EQ(ReadFile(out), "old");
                failedSaving = failedSaving || r.err.find("保存文件失败") != std::string::npos;
            }
            EXPECT_EQ(dir.Files(), std::vector<std::string>{name});
        }
        EXPECT_TRUE(saved);
        if (std::string(extension) == ".xlsx") {
            EXPECT_TRUE(failedSaving) << "no limit let the input open and the save fail";
        }
    }
}

// TMPDIR pointing at a file: no temporary file can be made there, and none needs to be.
TEST(Save, NeedsNoTemporaryFolderButTheTargetsOwn) {
    TempDir dir;
    std::string notAFolder = dir.File("file");
    test::WriteFile(notAFolder, "x");
    std::string out = dir.File("out.xlsx");
    auto r = test::RunProgram({"/usr/bin/env", "TMPDIR=" + notAFolder, PELSORA_CLI, "roundtrip",
                               test::XlsxPath("op_features.xlsx"), out});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(dir.Files(), (std::vector<std::string>{"file", "out.xlsx"}));
}
#endif

// Units XML has no character for, as .xls texts may hold them, and texts that look like escapes.
TEST(Save, TextsKeepEveryUtf16UnitInBothFormats) {
    const std::u16string texts[] = {
        u"a\uFFFFb",
        u"\uFFFE",
        std::u16string(1, char16_t(0xD800)) + u"x",
        u"x" + std::u16string(1, char16_t(0xDC00)),
        u"pair \U0001F600",
        u"_x0041_ stays",
        u"tab\tline\nend",
        std::u16string(u"ab\0cd", 5),
    };
    TDezeDataGrid grid;
    for (size_t i = 0; i < std::size(texts); ++i)
        grid.Cells(1, static_cast<int>(i) + 1).SetAsString(texts[i]);
    TempDir dir;
    ForBothFormats(grid, dir, "texts", [&](const std::string& extension, TDezeDataGrid& back) {
        for (size_t i = 0; i < std::size(texts); ++i)
            EXPECT_EQ(back.Cells(1, static_cast<int>(i) + 1).AsString(), texts[i])
                << extension << " text " << i;
    });
}

// Error values become error cells (t="e"), and a text keeps what follows a U+0000 (as _x0000_) and
// what reads as an escape (_x0041_ as _x005F_x0041_): openpyxl, which reads the file's texts as they
// stand, sees error cells, the escapes and the text after them.
TEST(Save, ErrorValuesAreErrorCellsAndTextsKeepEveryCharacter) {
    TDezeDataGrid grid;
    grid.EnsureCell(1, 1).SetError(kErrorNA);
    grid.EnsureCell(2, 1).SetError(kErrorDiv0);
    grid.EnsureCell(3, 1).SetNumber(std::nan(""));
    grid.Cells(4, 1).SetAsString(std::u16string(u"ab\0cd", 5));
    grid.Cells(5, 1).SetAsString(u"_x0041_");
    grid.Cells(6, 1).SetAsString(u"#N/A");
    TempDir dir;
    const std::string path = dir.File("errors.xlsx");
    SaveToXlsx(grid, path, u"Sheet1");
    const std::string script =
        "import sys\n"
        "try:\n"
        "    import openpyxl\n"
        "except ImportError:\n"
        "    sys.exit(77)\n"
        "ws = openpyxl.load_workbook(sys.argv[1]).worksheets[0]\n"
        "print(' '.join('%s:%s:%s' % (c.coordinate, c.data_type, c.value) for row in ws.iter_rows() for c in "
        "row))\n";
    auto r = test::RunProgram({"/usr/bin/python3", "-c", script, path});
    PELSORA_REQUIRE(r.exitCode != 77, "python3-openpyxl");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "A1:e:#N/A B1:e:#DIV/0! C1:e:#NUM! D1:s:ab_x0000_cd E1:s:_x005F_x0041_ F1:s:#N/A\n");

    TDezeDataGrid back;
    back.SetRowCount(1);
    LoadFromXlsx(back, path, 0);
    EXPECT_EQ(back.Cells(1, 1).ValueType(), zvtError);
    EXPECT_EQ(back.Cells(3, 1).AsString(), u"#NUM!");
    EXPECT_EQ(back.Cells(4, 1).AsString(), std::u16string(u"ab\0cd", 5));
    EXPECT_EQ(back.Cells(5, 1).AsString(), u"_x0041_");
    EXPECT_EQ(back.Cells(6, 1).ValueType(), zvtString);
}

// The texts of a pane beside its cells: the sheet's name, a font's name and a number format. .xls
// keeps every UTF-16 unit of them. In .xlsx a format and a font name take the cells' escapes; a sheet
// name has none, so a unit XML cannot hold (nor a control character) becomes U+FFFD there. Font names
// reach a pane through the 8-bit code page in both formats. libxlsxwriter keeps 127 bytes of a format
// or font name: a longer one is cut before a whole character.
struct NamedTextCase {
    const char* what;
    std::u16string text;
    std::u16string xlsxSheetName;  // the name as the .xlsx gives it back (the first 31 units of text)
    size_t xlsxFormatUnits;        // how much of the format the .xlsx keeps (npos: all)
    size_t xlsxFontUnits;          // and of the font name
};

const NamedTextCase kNamedTextCases[] = {
    {"UnitBeyondTheLastCharacter", u"A\uFFFFB", u"A\uFFFDB", std::u16string::npos, std::u16string::npos},
    {"ReversedByteOrderMark", u"\uFFFE", u"\uFFFD", std::u16string::npos, std::u16string::npos},
    {"HighSurrogateAlone", std::u16string(1, char16_t(0xD800)) + u"x", u"\uFFFDx", std::u16string::npos,
     std::u16string::npos},
    {"LowSurrogateAlone", u"x" + std::u16string(1, char16_t(0xDC00)), u"x\uFFFD", std::u16string::npos,
     std::u16string::npos},
    {"SurrogatePair", u"pair \U0001F600", u"pair \U0001F600", std::u16string::npos, std::u16string::npos},
    {"ControlCharacters", u"a\u0001b\tc\nd", u"a\uFFFDb\uFFFDc\uFFFDd", std::u16string::npos,
     std::u16string::npos},
    {"TextThatReadsAsAnEscape", u"_x0041_", u"_x0041_", std::u16string::npos, std::u16string::npos},
    // 60 characters of 3 UTF-8 bytes: 42 whole ones fit (the format's leading 0" takes 2 bytes).
    {"LongerThanTheLibraryKeeps", std::u16string(60, u'表'), std::u16string(31, u'表'), 2 + 41, 42},
};

void PrintTo(const NamedTextCase& c, std::ostream* os) {
    *os << c.what;
}

class SavedNames : public testing::TestWithParam<NamedTextCase> {};

TEST_P(SavedNames, ReadBackAsEachFormatCanHoldThem) {
    const NamedTextCase& c = GetParam();
    const std::u16string format = u"0\"" + c.text + u"\"";
    const std::u16string sheetName = c.text.substr(0, 31);
    TDezeDataGrid grid;
    TZcStyle style;
    style.FormatString = format;
    TZcFont font;
    font.Name = c.text;
    grid.Cells(1, 1).SetAsFloat(7);
    grid.Cells(1, 1).SetStyleId(grid.InternStyle(style));
    grid.Cells(1, 1).SetFontId(grid.InternFont(font));
    TempDir dir;
    for (const char* extension : {".xlsx", ".xls"}) {
        const bool xlsx = std::string(extension) == ".xlsx";
        const std::string path = dir.File(std::string("names") + extension);
        if (xlsx)
            SaveToXlsx(grid, path, sheetName);
        else
            SaveToXls(grid, path, sheetName);
        TDezeDataGrid back;
        std::vector<std::u16string> names;
        back.SetRowCount(1);
        if (xlsx)
            LoadFromXlsx(back, path, 0, &names);
        else
            OpenSheetAsPane(back, path, 0, &names);
        ApplyPaneLook(back);
        ASSERT_EQ(names.size(), 1u) << extension;
        EXPECT_EQ(names[0], xlsx ? c.xlsxSheetName : sheetName) << extension;
        EXPECT_EQ(back.Cells(1, 1).AsFloat(), 7) << extension;
        EXPECT_EQ(back.CellStyle(1, 1).FormatString, xlsx ? format.substr(0, c.xlsxFormatUnits) : format)
            << extension;
        const std::u16string fontName = xlsx ? c.text.substr(0, c.xlsxFontUnits) : c.text;
        EXPECT_EQ(back.CellFont(1, 1).Name, Codepage::ToUnicode(Codepage::FromUnicode(fontName)))
            << extension;
    }

    // openpyxl and LibreOffice open the .xlsx: openpyxl gives the same sheet name (UTF-8 in hex), and
    // LibreOffice shows the cell.
    const std::string script =
        "import sys\n"
        "try:\n"
        "    import openpyxl\n"
        "except ImportError:\n"
        "    sys.exit(77)\n"
        "wb = openpyxl.load_workbook(sys.argv[1])\n"
        "print(wb.sheetnames[0].encode('utf-8', 'surrogatepass').hex(), wb.worksheets[0]['A1'].value)\n";
    auto r = test::RunProgram({"/usr/bin/python3", "-c", script, dir.File("names.xlsx")});
    PELSORA_REQUIRE(r.exitCode != 77, "python3-openpyxl");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::string hex;
    for (unsigned char b : Utf16ToUtf8(c.xlsxSheetName)) {
        char two[3];
        std::snprintf(two, sizeof two, "%02x", b);
        hex += two;
    }
    EXPECT_EQ(r.out, hex + " 7\n");
    PELSORA_REQUIRE(std::system("command -v soffice >/dev/null 2>&1") == 0, "LibreOffice (soffice)");
    TempDir out;
    const std::string command = "HOME=" + test::Quote(out.Path()) +
                                " soffice --headless --convert-to csv --outdir " + test::Quote(out.Path()) +
                                " " + test::Quote(dir.File("names.xlsx")) + " >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_EQ(ReadFile(out.File("names.csv")).substr(0, 1), "7");
}

INSTANTIATE_TEST_SUITE_P(Save, SavedNames, testing::ValuesIn(kNamedTextCases),
                         [](const testing::TestParamInfo<NamedTextCase>& param) { return param.param.what; });

uint64_t Bits(double v) {
    uint64_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

// Numbers whose 15 or 16 significant digits read back as another double, the ends of the range, and
// random doubles of every exponent: enough for a sheet part of several pieces of the package copy.
std::vector<double> NumbersToKeep() {
    std::vector<double> v = {0.1 + 0.2,
                             DBL_MAX,
                             -DBL_MAX,
                             DBL_MIN,
                             std::numeric_limits<double>::denorm_min(),
                             -std::numeric_limits<double>::denorm_min(),
                             DBL_MIN / 3,
                             -0.0,
                             0.0,
                             1 / 3.0,
                             std::ldexp(1.0, -100),
                             std::ldexp(1.0, 60),
                             123456789012345678.0,
                             std::nextafter(1.0, 2.0),
                             std::nextafter(0.1, 1.0),
                             3.141592653589793,
                             1e21,
                             -2.5,
                             42};
    std::mt19937_64 random(26);
    while (v.size() < 4000) {
        uint64_t bits = random();
        double d;
        std::memcpy(&d, &bits, sizeof d);
        if (std::isfinite(d))
            v.push_back(d);
    }
    return v;
}

TEST(Save, EveryNumberReadsBackAsTheSameDouble) {
    std::vector<double> numbers = NumbersToKeep();
    TDezeDataGrid grid;
    for (size_t i = 0; i < numbers.size(); ++i)
        grid.Cells(1, static_cast<int>(i) + 1).SetAsFloat(numbers[i]);
    TempDir dir;
    ForBothFormats(grid, dir, "numbers", [&](const std::string& extension, TDezeDataGrid& back) {
        for (size_t i = 0; i < numbers.size(); ++i)
            EXPECT_EQ(Bits(back.Cells(1, static_cast<int>(i) + 1).AsFloat()), Bits(numbers[i]))
                << extension << ": " << numbers[i];
    });
    // openpyxl reads the same doubles; it makes "-0" the integer 0.
    auto r = test::RunProgram({"/usr/bin/python3", std::string(PELSORA_XLSX_TESTS) + "/openpyxl_numbers.py",
                               dir.File("numbers.xlsx")});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::vector<std::string> lines;
    for (size_t at = 0, end; (end = r.out.find('\n', at)) != std::string::npos; at = end + 1)
        lines.push_back(r.out.substr(at, end - at));
    ASSERT_EQ(lines.size(), numbers.size());
    for (size_t i = 0; i < numbers.size(); ++i) {
        char hex[17];
        uint64_t bits = Bits(numbers[i] == 0 ? 0.0 : numbers[i]);
        for (int k = 0; k < 8; ++k)
            std::snprintf(hex + 2 * k, 3, "%02x", static_cast<unsigned>((bits >> (8 * k)) & 0xFF));
        EXPECT_EQ(lines[i], hex) << numbers[i];
    }
}

}  // namespace
}  // namespace pelsora
