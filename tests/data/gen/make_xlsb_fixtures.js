// Makes the .xlsb fixtures below tests/data/xlsb, each beside the same workbook saved as .xlsx by the
// same program, which is what the tests read with openpyxl for the expected texts.
//
// Needs node and the npm package "xlsx" (SheetJS, written with 0.18.5), installed outside the tree:
//   mkdir /some/folder && cd /some/folder && npm install xlsx
//   NODE_PATH=/some/folder/node_modules node tests/data/gen/make_xlsb_fixtures.js
//
// sjs_values.xlsb keeps its texts in the shared-string table (BrtCellIsst), sjs_values_inline.xlsb in
// the cells (BrtCellSt); SheetJS writes whole numbers below 1000 as RK numbers, other numbers as
// doubles, and a cell after another in its row as a short cell without its column. Formulas are
// written as their cached values. sjs_large.xlsb (65 536 rows of 20 columns, not committed: 8 MB)
// is made when LARGE is set, for the benchmark: LARGE=/where/sjs_large.xlsb.
const path = require("path");
const X = require("xlsx");

const out = path.join(__dirname, "..", "xlsb");

function values() {
    const wb = X.utils.book_new();
    const numbers = X.utils.aoa_to_sheet([
        ["kind", "value"],
        ["zero", 0],
        ["small (RK)", 42],
        ["negative (RK)", -7],
        ["big", 123456789012],
        ["fraction", 0.1],
        ["third", 1 / 3],
        ["tiny", 1.5e-7],
        ["huge", 1e20],
        ["negative fraction", -2.75],
        ["true", true],
        ["false", false],
    ]);
    X.utils.book_append_sheet(wb, numbers, "Numbers");

    const texts = X.utils.aoa_to_sheet([
        ["plain text", "中文文本，全角"],
        ["  lead and trail  ", "line one\nline two"],
        ["a😀b", "plain text"],
        ["repeated", "repeated"],
    ]);
    X.utils.book_append_sheet(wb, texts, "Texts");

    const kinds = X.utils.aoa_to_sheet([["error", "formula", "date", "time", "merged"]]);
    kinds["A2"] = {t: "e", v: 0x07};  // #DIV/0!
    kinds["A3"] = {t: "e", v: 0x2A};  // #N/A
    kinds["A4"] = {t: "e", v: 0x0F};  // #VALUE!
    kinds["B2"] = {t: "n", v: 3, f: "1+2"};
    kinds["B3"] = {t: "s", v: "ab", f: "\"a\"&\"b\""};
    kinds["C2"] = {t: "n", v: 45351, z: "yyyy-mm-dd"};
    kinds["C3"] = {t: "n", v: 36526.5, z: "yyyy-mm-dd hh:mm"};
    kinds["D2"] = {t: "n", v: 0.75, z: "hh:mm:ss"};
    kinds["D3"] = {t: "n", v: 1234.5678, z: "#,##0.00"};
    kinds["E2"] = {t: "s", v: "across two columns and rows"};
    kinds["!ref"] = "A1:F5";
    kinds["!merges"] = [X.utils.decode_range("E2:F3"), X.utils.decode_range("A5:C5")];
    kinds["A5"] = {t: "s", v: "merged row"};
    X.utils.book_append_sheet(wb, kinds, "Kinds");

    const sparse = {};
    sparse["C3"] = {t: "n", v: 1};
    sparse["F9"] = {t: "s", v: "far"};
    sparse["!ref"] = "C3:F9";
    X.utils.book_append_sheet(wb, sparse, "Sparse");
    return wb;
}

function large() {
    const rows = [];
    for (let r = 0; r < 65536; ++r) {
        const row = [];
        for (let c = 0; c < 20; ++c)
            row.push(c % 4 == 0 ? "t" + ((r * 7 + c) % 1000) : c % 4 == 1 ? r * 20 + c : (r + c) / 7);
        rows.push(row);
    }
    const wb = X.utils.book_new();
    X.utils.book_append_sheet(wb, X.utils.aoa_to_sheet(rows), "Large");
    return wb;
}

const wb = values();
X.writeFile(wb, path.join(out, "sjs_values.xlsb"), {bookType: "xlsb", bookSST: true, compression: true});
X.writeFile(wb, path.join(out, "sjs_values.xlsx"), {bookType: "xlsx", bookSST: true, compression: true});
X.writeFile(wb, path.join(out, "sjs_values_inline.xlsb"), {bookType: "xlsb", bookSST: false, compression: true});
X.writeFile(wb, path.join(out, "sjs_values_inline.xlsx"), {bookType: "xlsx", bookSST: false, compression: true});
if (process.env.LARGE)
    X.writeFile(large(), process.env.LARGE, {bookType: "xlsb", bookSST: true, compression: true});
