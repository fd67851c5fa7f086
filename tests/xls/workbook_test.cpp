// Whole workbooks: the write-out, reading back, the helper, the container and an independent reader.
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-input-stdio.h>

#include "platform/codepage.h"
#include "platform/file_error.h"
#include "platform/libgsf_init.h"
#include "support/required.h"
#include "test_support.h"
#include "xls/container.h"
#include "xls/old_biff.h"
#include "xls/record_ids.h"
#include "xlsio/excel_helper.h"

namespace pelsora {
namespace {

using test::Bytes;
using test::Cat;
using test::Le16;
using test::Le32;
using test::LongAt;
using test::SplitRecords;
using test::TempDir;

// A workbook built as the export builds one: the defaults, then sheets with cells.
void FillSample(TEjWorkbook* book) {
    // AddDefaults runs before any sheet is added.
    book->AddDefaults();
    TEjWorksheet& a = book->Sheets.Add(-1);
    a.SetName(u"数据");
    // Arguments are column, row, XF, text: xlrd below finds "value" at row 0, column 1.
    a.AddText(0, 0, 15, u"名称");
    a.AddText(1, 0, 15, u"value");
    a.AddText(0, 1, 15, u"x");
    a.AddNumber(1, 1, 15, 1.5);
    // A second "x": the shared string table stores it once, leaving four strings in all.
    a.AddText(0, 2, 15, u"x");
    a.AddNumber(1, 2, 15, -1e20);
    // An empty text reads back as a blank cell, not a string: xlrd lists nothing at row 2, column
    // 2, and it is not among the four shared strings.
    a.AddText(2, 2, 15, u"");
    // Columns 0 to 2 and rows 4 to 5; xlrd reports it as MERGED 4 6 0 3, with exclusive upper
    // bounds.
    a.AddMergedRange(0, 4, 2, 5);
    a.AddText(0, 4, 15, u"merged");
    a.ColumnInfo(0).PixelWidth = 100;
    a.Sheet->SetSelection(0, 0, 0, 0, 0, 0);
    TEjWorksheet& b = book->Sheets.Add(-1);
    b.SetName(u"Second");
    b.AddNumber(3, 7, 15, 42);
}

std::unique_ptr<TEjWorkbook> SampleBook() {
    auto book = std::make_unique<TEjWorkbook>();
    FillSample(book.get());
    return book;
}

std::vector<uint8_t> WriteStream(TEjWorkbook& book) {
    TMemoryStream s;
    book.Workbook->SaveToStream(s);
    return s.TakeBytes();
}

TEST(Workbook, WrittenStreamEndsWithZerosAndBoundSheetsPointAtTheirSheets) {
    auto book = SampleBook();
    std::vector<uint8_t> bytes = WriteStream(*book);
    ASSERT_GE(bytes.size(), 4u);
    // The stream ends with four zero bytes, which SplitRecords also returns as one record with id
    // 0 and an empty body.
    EXPECT_EQ(std::vector<uint8_t>(bytes.end() - 4, bytes.end()), std::vector<uint8_t>(4, 0));
    auto records = SplitRecords(bytes);
    std::vector<uint32_t> offsets;
    std::vector<size_t> worksheetBofs;
    for (const auto& r : records) {
        // A BOUNDSHEET body starts with the 4-byte stream offset of its sheet's BOF; the word at
        // offset 2 of a BOF body is its substream type.
        if (r.id == kRecBoundSheet)
            offsets.push_back(LongAt(r.body, 0));
        if (r.id == kRecBof && test::WordAt(r.body, 2) == kBofWorksheet)
            worksheetBofs.push_back(r.offset);
    }
    ASSERT_EQ(offsets.size(), 2u);
    EXPECT_EQ(offsets, (std::vector<uint32_t>{static_cast<uint32_t>(worksheetBofs.at(0)),
                                              static_cast<uint32_t>(worksheetBofs.at(1))}));
    // After the write, the in-memory BOUNDSHEET holds the offset that was written out.
    EXPECT_EQ(book->Workbook->Globals->BoundSheets.Get(1)->GetStreamOffset(), offsets[1]);
}

TEST(Workbook, WrittenStreamReadsBack) {
    auto book = SampleBook();
    std::vector<uint8_t> bytes = WriteStream(*book);
    TDuvoRaroExcelHelper helper;
    TMemoryStream s(bytes);
    helper.LoadWorkbookFromStream(s);
    EXPECT_EQ(helper.SheetCount(), 2);
    EXPECT_EQ(helper.SheetName(0), u"数据");
    // Indexes outside 0 to count - 1 throw instead of returning a name.
    EXPECT_THROW(helper.SheetName(2), EFileError);
    EXPECT_THROW(helper.SheetName(-1), EFileError);
    // The lookup ignores case, so "SECOND" finds "Second"; an unknown name gives -1.
    EXPECT_EQ(helper.IndexOfSheet(u"SECOND"), 1);
    EXPECT_EQ(helper.IndexOfSheet(u"third"), -1);
    EXPECT_EQ(helper.TabRatio(), 600);
    TWorkSheet& sheet = *helper.Book().Workbook->Sheets.GetSheet(0);
    EXPECT_EQ(sheet.GetCell(0, 0)->GetText(), u"名称");
    // GetCell takes column then row: column 1, row 2 is the -1e20 number, read back as this text.
    EXPECT_EQ(sheet.GetCell(1, 2)->GetText(), u"-1E+20");
    EXPECT_EQ(sheet.GetCell(2, 2)->GetValueKind(), kValueBlank);
    EXPECT_EQ(sheet.MergedRanges.GetCount(), 1u);
    EXPECT_EQ(helper.Book().Workbook->Globals->SharedStrings.Count(), 4u) << "x is stored once";
    EXPECT_EQ(helper.Book().Workbook->Globals->XFs.Count(), 21u);
    EXPECT_EQ(helper.Book().CharWidth, 8) << "\"0\" of 12-point SimSun at 96 ppi";
    EXPECT_EQ(sheet.ColInfos.Get(0)->PixelWidth, 100);
}

TEST(Workbook, WorksheetsAfterAChartSheetKeepTheirOwnNames) {
    // BOUNDSHEETs Data, Chart (sheet type 2), After; the chart sheet's substream is not a worksheet.
    Bytes b;
    // A globals BOF, version 0x600 and type 5; the substreams below use type 0x10 for a worksheet
    // and 0x20 for a chart.
    b.Record(kRecBof, Cat({Le16(0x600), Le16(5)}));
    const std::pair<std::string, uint8_t> sheets[] = {{"Data", 0}, {"Chart", 2}, {"After", 0}};
    // Each BOUNDSHEET holds offset 0, visibility 0, the sheet type, the name length and option
    // byte 0, so the name is stored as 8-bit characters. With every offset 0, only the order of
    // the records ties names to substreams.
    for (const auto& [name, type] : sheets)
        b.Record(kRecBoundSheet, Cat({Le32(0),
                                      {0, type, static_cast<uint8_t>(name.size()), 0},
                                      std::vector<uint8_t>(name.begin(), name.end())}));
    b.Record(kRecEof, {});
    // A worksheet, a chart substream holding one 16-byte record, then another worksheet.
    b.Record(kRecBof, Cat({Le16(0x600), Le16(0x10)})).Record(kRecEof, {});
    b.Record(kRecBof, Cat({Le16(0x600), Le16(0x20)}))
        .Record(0x1002, std::vector<uint8_t>(16))
        .Record(kRecEof, {});
    b.Record(kRecBof, Cat({Le16(0x600), Le16(0x10)})).Record(kRecEof, {});
    TWorkbook wb;
    TMemoryStream s(b.data);
    wb.LoadFromStream(s);
    // Only the two worksheets become sheets, and the third name goes to the second worksheet, not
    // to the chart's substream.
    ASSERT_EQ(wb.Sheets.Count(), 2u);
    EXPECT_EQ(wb.Sheets.GetSheet(0)->Name(), u"Data");
    EXPECT_EQ(wb.Sheets.GetSheet(1)->Name(), u"After");
}

TEST(Workbook, AnEmptyStreamIsAnEmptyWorkbookAndAnUnknownSubstreamFails) {
    TWorkbook empty;
    TMemoryStream none;
    // A stream with no bytes at all loads without error and gives no sheets.
    empty.LoadFromStream(none);
    EXPECT_EQ(empty.Sheets.Count(), 0u);

    Bytes b;
    b.Record(kRecBof, Cat({Le16(0x600), Le16(0x100)}));  // a workspace
    TWorkbook wb;
    TMemoryStream s(b.data);
    try {
        // A BOF of a substream type that the load does not accept throws EFileError with this
        // message.
        wb.LoadFromStream(s);
        ADD_FAILURE();
    } catch (const EFileError& e) {
        EXPECT_STREQ(e.what(), "读取记录失败. 文件无效");
    }
}

TEST(Container, SaveReplacesAnExistingFileAndHoldsOneWorkbookStream) {
    TempDir dir;
    std::string file = dir.Path() + "/out.xls";
    {
        // Existing contents that the save must replace.
        std::FILE* f = std::fopen(file.c_str(), "w");
        std::fputs("old contents", f);
        std::fclose(f);
    }
    TDuvoRaroExcelHelper helper;
    helper.Book().Sheets.Add(-1).SetName(u"Only");
    helper.SaveWorkbook(file);
    // Only the target is left in the directory, so nothing else written during the save survives.
    EXPECT_EQ(dir.Files(), std::vector<std::string>{"out.xls"}) << "no temporary file left";

    TDuvoRaroExcelHelper back;
    back.LoadWorkbook(file);
    EXPECT_EQ(back.SheetCount(), 1);
    EXPECT_EQ(back.Book().Sheets.Item(0).Name(), u"Only");
}

TEST(Container, AFailedSaveLeavesTheOldFileAndNoPartialFile) {
    TempDir dir;
    std::string file = dir.Path() + "/keep.xls";
    {
        std::FILE* f = std::fopen(file.c_str(), "w");
        std::fputs("old contents", f);
        std::fclose(f);
    }
    // The model cannot be written: a cell in a row without a ROW record beyond the last one.
    TDuvoRaroExcelHelper broken;
    TEjWorksheet& sheet = broken.Book().Sheets.Add(-1);
    sheet.AddNumber(0, 0, 15, 1);
    // AddCell puts a cell in row 9, beyond the last ROW record, so the write throws as in the
    // sheet writer test.
    sheet.Sheet->CellStore.AddCell(TNumberRecord::Make(9, 0, 15, 1));
    EXPECT_THROW(broken.SaveWorkbook(file), EFileError);
    // The failed save leaves the old bytes in place and adds no file.
    EXPECT_EQ(test::ReadFile(file), "old contents");
    EXPECT_EQ(dir.Files(), std::vector<std::string>{"keep.xls"});

    // The file system refuses the rename: the target is a directory.
    std::filesystem::create_directory(dir.Path() + "/adir");
    TDuvoRaroExcelHelper good;
    good.Book().Sheets.Add(-1).SetName(u"S");
    try {
        // Saving onto a name that is an existing directory must fail with an error containing the
        // text below.
        good.SaveWorkbook(dir.Path() + "/adir");
        ADD_FAILURE();
    } catch (const EFileError& e) {
        EXPECT_NE(std::string(e.what()).find("保存文件失败"), std::string::npos) << e.what();
    }
    // Still only the directory and the earlier file: the failed save leaves no file behind.
    EXPECT_EQ(dir.Files(), (std::vector<std::string>{"adir", "keep.xls"}));
    // A missing parent directory throws EFileError too.
    EXPECT_THROW(good.SaveWorkbook(dir.Path() + "/missing/dir/x.xls"), EFileError);
}

// The Workbook stream read the plain way: the file through stdio, the stream copied in pieces; a
// bare record stream read whole.
std::vector<uint8_t> StreamReadThroughStdio(const std::string& path) {
    InitLibgsf();
    GsfInput* file = gsf_input_stdio_new(path.c_str(), nullptr);
    if (!file)
        throw std::runtime_error("cannot open " + path);
    // Null when the input cannot be opened as an OLE compound file.
    GsfInfile* storage = gsf_infile_msole_new(file, nullptr);
    // The test's own reference to the input is released once the storage exists.
    g_object_unref(file);
    if (!storage) {
        // A bare record stream (Excel 2.1 to 4.0) is the file itself.
        std::string whole = test::ReadFile(path);
        std::vector<uint8_t> bytes(whole.begin(), whole.end());
        // Version 0 means the bytes do not start a BIFF stream that BiffVersionOf recognises; that
        // is reported as not a workbook.
        if (BiffVersionOf(bytes) == 0)
            throw EFileError("not a compound file", TFileErrorKind::NotAWorkbook);
        return bytes;
    }
    std::vector<uint8_t> bytes;
    try {
        bytes = ReadWorkbookStream(storage, path);
    } catch (...) {
        // The storage is released on failure too, then the error goes on to the caller.
        g_object_unref(storage);
        throw;
    }
    g_object_unref(storage);
    return bytes;
}

// The stream as libgsf holds it gives the bytes the plain read in pieces gives, for every .xls file
// of the fixtures; those that fail fail in both. lo_sst.xls (LibreOffice) keeps its Workbook stream
// in two runs of sectors.
TEST(Container, TheStreamHeldByLibgsfIsTheStreamReadInPieces) {
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(test::DataPath("")))
        if (entry.path().extension() == ".xls")
            files.push_back(entry.path().string());
    // lo_sst.xls must be in the list, so its Workbook stream, kept in two runs of sectors, is
    // always compared.
    ASSERT_NE(std::find(files.begin(), files.end(), test::DataPath("lo_sst.xls")), files.end());

    for (const std::string& path : files) {
        SCOPED_TRACE(path);
        std::string plainError, inPlaceError;
        std::vector<uint8_t> plain, inPlace;
        try {
            plain = StreamReadThroughStdio(path);
        } catch (const EFileError& e) {
            plainError = e.what();
        }
        try {
            TWorkbookStreamView view = OpenWorkbookStream(path);
            inPlace.assign(view.Bytes().begin(), view.Bytes().end());
        } catch (const EFileError& e) {
            inPlaceError = e.what();
        }
        // A file that fails the plain read must fail the in-place open as well; the two messages
        // may differ.
        if (!plainError.empty()) {
            EXPECT_FALSE(inPlaceError.empty()) << plainError;
            continue;
        }
        // Otherwise the in-place view must open cleanly and give the same bytes.
        EXPECT_EQ(inPlaceError, "");
        EXPECT_EQ(inPlace, plain);
    }
}

// Reads a file with python3-xlrd and prints what it found, one item a line.
std::string ReadWithXlrd(const std::string& file) {
    // xlrd's ctype 1 and 2 are text and number cells, so blanks and empty texts print nothing;
    // merged ranges print as row start, row end, column start, column end.
    const char* script =
        "import sys, xlrd\n"
        "b = xlrd.open_workbook(sys.argv[1], formatting_info=True)\n"
        "for s in b.sheets():\n"
        "    print('SHEET', s.name)\n"
        "    for r in range(s.nrows):\n"
        "        for c in range(s.ncols):\n"
        "            v = s.cell(r, c)\n"
        "            if v.ctype in (1, 2):\n"
        "                print(r, c, repr(v.value))\n"
        "    for m in s.merged_cells:\n"
        "        print('MERGED', *m)\n";
    // The script goes inside double quotes and the path inside single quotes for the shell; stderr
    // is merged in, so an xlrd error ends up in the compared output.
    std::string command = "/usr/bin/python3 -c \"" + std::string(script) + "\" '" + file + "' 2>&1";
    std::string out;
    if (std::FILE* p = popen(command.c_str(), "r")) {
        char buf[4096];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, p)) > 0)
            out.append(buf, n);
        // If popen fails, the output stays empty and the comparison fails.
        pclose(p);
    }
    return out;
}

TEST(Container, AnIndependentReaderReadsOurFile) {
    // The test needs /usr/bin/python3 with xlrd importable.
    PELSORA_REQUIRE(std::system("/usr/bin/python3 -c 'import xlrd' 2>/dev/null") == 0, "python3-xlrd");
    TempDir dir;
    std::string file = dir.Path() + "/ours.xls";
    TDuvoRaroExcelHelper helper;
    FillSample(&helper.Book());
    helper.SaveWorkbook(file);
    // Numbers print through repr: 1.5, -1e+20, and 42.0 for the whole number.
    EXPECT_EQ(ReadWithXlrd(file),
              "SHEET 数据\n"
              "0 0 '名称'\n"
              "0 1 'value'\n"
              "1 0 'x'\n"
              "1 1 1.5\n"
              "2 0 'x'\n"
              "2 1 -1e+20\n"
              "4 0 'merged'\n"
              "MERGED 4 6 0 3\n"
              "SHEET Second\n"
              "7 3 42.0\n");
}

// Real files read into the model and written again by our writer: xlrd must find every text of the
// expected CSV. Booleans and error constants are left out: xlrd gives them as numbers.
TEST(Container, RealFilesWrittenAgainReadTheSameInAnIndependentReader) {
    PELSORA_REQUIRE(std::system("/usr/bin/python3 -c 'import xlrd' 2>/dev/null") == 0, "python3-xlrd");
    // text() prints whole floats below 1e15 as integers and other floats with %.15G; wanted cells
    // that are empty, TRUE, FALSE or start with # are skipped.
    const char* script =
        "import csv, sys, xlrd\n"
        "b = xlrd.open_workbook(sys.argv[1], formatting_info=True)\n"
        "def text(v):\n"
        "    if isinstance(v, float):\n"
        "        return str(int(v)) if v == int(v) and abs(v) < 1e15 else '%.15G' % v\n"
        "    return v\n"
        "bad = 0\n"
        "for i, name in enumerate(sys.argv[2:]):\n"
        "    s = b.sheet_by_index(i)\n"
        "    rows = list(csv.reader(open(name, encoding='utf-8', newline='')))\n"
        "    for r, row in enumerate(rows):\n"
        "        for c, want in enumerate(row):\n"
        "            if want in ('', 'TRUE', 'FALSE') or want.startswith('#'):\n"
        "                continue\n"
        "            got = text(s.cell_value(r, c)) if r < s.nrows and c < s.ncols else None\n"
        "            if got != want:\n"
        "                bad += 1\n"
        "                print('mismatch', i, r, c, repr(got)[:40], repr(want)[:40])\n"
        "print('OK' if bad == 0 else 'FAILED')\n";
    struct Case {
        const char* file;
        int sheets;
    };
    // Each fixture's base name and its sheet count; every sheet has a matching .sheetN.csv.
    const Case cases[] = {{"xlwt_values", 2}, {"gnm_values", 2}, {"lo_sst", 1}, {"xlwt_sst", 1}};
    TempDir dir;
    for (const Case& c : cases) {
        TDuvoRaroExcelHelper helper;
        helper.LoadWorkbook(test::DataPath(std::string(c.file) + ".xls"));
        std::string out = dir.Path() + "/" + c.file + ".xls";
        // The file is read into the model and written again by our writer; xlrd reads only this
        // written copy.
        helper.SaveWorkbook(out);
        std::string command = "/usr/bin/python3 -c \"" + std::string(script) + "\" '" + out + "'";
        // The CSVs go in sheet order, and the script pairs the CSV at argv[2 + i] with sheet i.
        for (int s = 1; s <= c.sheets; ++s)
            command +=
                " '" + test::DataPath(std::string(c.file) + ".sheet" + std::to_string(s) + ".csv") + "'";
        std::string result;
        if (std::FILE* p = popen((command + " 2>&1").c_str(), "r")) {
            char buf[4096];
            size_t n;
            while ((n = std::fread(buf, 1, sizeof buf, p)) > 0)
                result.append(buf, n);
            pclose(p);
        }
        // Any mismatch line or any error text makes the output differ from exactly "OK\n".
        EXPECT_EQ(result, "OK\n") << c.file;
    }
}

}  // namespace
}  // namespace pelsora
