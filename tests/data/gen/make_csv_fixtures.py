#!/usr/bin/python3
"""Makes the delimited-text fixtures below tests/data/csv and what a pane shows of them.

Every fixture holds the same small bank statement, as the programs that hand such files out write
it: Python's csv module in each encoding and delimiter a pane reads (UTF-8 with and without a BOM,
UTF-16 LE and BE with a BOM, GBK, GB18030; comma, semicolon, TAB, bar; CR LF, LF and CR line ends),
and LibreOffice's text export (--convert-to csv with its filter options: delimiter, quote, character
set) of the statement as a workbook, in UTF-8, GB18030 and its "Unicode" (UTF-16 LE).

statement.expected.json lists, row by row, each cell as a pane shows it: [text, "n"] for a number
cell, [text, "s"] for a text cell, [] for no cell. The types are written down here by hand, from
what a spreadsheet makes of the field, not computed.

Run from anywhere: /usr/bin/python3 tests/data/gen/make_csv_fixtures.py
"""
import csv
import io
import json
import os
import shutil
import subprocess
import tempfile

import openpyxl

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "csv")

# (field as written, text the pane shows, "n" number / "s" text / "" no cell). Every character is in
# GBK, so that every fixture can hold the whole statement.
STATEMENT = [
    [("日期", "日期", "s"), ("摘要", "摘要", "s"), ("金额", "金额", "s"), ("账号", "账号", "s"),
     ("备注", "备注", "s")],
    [("2024-01-05", "2024-01-05", "s"), ("工资,一月", "工资,一月", "s"), ("8500", "8500", "n"),
     ("6222021234567890123", "6222021234567890123", "s"), ('他说"好"', '他说"好"', "s")],
    [("2024-01-06", "2024-01-06", "s"), ("转账\n跨行", "转账\n跨行", "s"), ("-1200.5", "-1200.5", "n"),
     ("007", "007", "s"), ("", "", "")],
    [("2024-01-07", "2024-01-07", "s"), ("利息|结息;季度", "利息|结息;季度", "s"), ("0.35", "0.35", "n"),
     ("1234567890", "1234567890", "n"), ("镕 ０１", "镕 ０１", "s")],
    [("合计", "合计", "s"), ("", "", ""), ("7299.85", "7299.85", "n"), ("", "", ""), ("完", "完", "s")],
]

# name, encoding, BOM bytes written before the text, delimiter, line end, quoting. Every field is
# quoted in the CR file: the csv module quotes only for the line end it writes, and a line feed in a
# field must stay inside quotes for any reader.
PYTHON_FIXTURES = [
    ("py_utf8_bom_comma.csv", "utf-8", b"\xef\xbb\xbf", ",", "\r\n", csv.QUOTE_MINIMAL),
    ("py_utf8_semicolon_lf.csv", "utf-8", b"", ";", "\n", csv.QUOTE_MINIMAL),
    ("py_utf16le_tab.txt", "utf-16-le", b"\xff\xfe", "\t", "\r\n", csv.QUOTE_MINIMAL),
    ("py_utf16be_bar_cr_quoted.csv", "utf-16-be", b"\xfe\xff", "|", "\r", csv.QUOTE_ALL),
    ("py_gbk_comma.csv", "gbk", b"", ",", "\r\n", csv.QUOTE_MINIMAL),
    ("py_gb18030_tab.tsv", "gb18030", b"", "\t", "\r\n", csv.QUOTE_MINIMAL),
]

# name, filter options (delimiter, quote, character set as LibreOffice numbers them: 76 UTF-8,
# 85 GB18030, 65535 its "Unicode", UTF-16 LE with a BOM; 1 = the first line is data)
LIBREOFFICE_FIXTURES = [
    ("lo_utf8_comma.csv", "44,34,76,1"),
    ("lo_gb18030_semicolon.csv", "59,34,85,1"),
    ("lo_unicode_tab.txt", "9,34,65535,1"),
]


def python_fixture(name, encoding, bom, delimiter, line_end, quoting):
    text = io.StringIO(newline="")
    writer = csv.writer(text, delimiter=delimiter, lineterminator=line_end, quoting=quoting)
    for row in STATEMENT:
        writer.writerow([field for field, _, _ in row])
    with open(os.path.join(OUT, name), "wb") as f:
        f.write(bom + text.getvalue().encode(encoding))


def statement_workbook(path):
    wb = openpyxl.Workbook()
    ws = wb.active
    for r, row in enumerate(STATEMENT, start=1):
        for c, (field, _, kind) in enumerate(row, start=1):
            if kind == "n":
                ws.cell(r, c, float(field) if "." in field else int(field))
            elif field:
                ws.cell(r, c, field)
    wb.save(path)


def libreoffice_fixture(source, name, options, tmp):
    out = os.path.join(tmp, name)
    os.makedirs(out)
    subprocess.run(["soffice", "--headless", "--convert-to", "csv:Text - txt - csv (StarCalc):" + options,
                    "--outdir", out, source], check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    shutil.copy(os.path.join(out, "statement.csv"), os.path.join(OUT, name))


def main():
    os.makedirs(OUT, exist_ok=True)
    for fixture in PYTHON_FIXTURES:
        python_fixture(*fixture)
    with tempfile.TemporaryDirectory() as tmp:
        source = os.path.join(tmp, "statement.xlsx")
        statement_workbook(source)
        for name, options in LIBREOFFICE_FIXTURES:
            libreoffice_fixture(source, name, options, tmp)
    expected = [[[text, kind] if kind else [] for _, text, kind in row] for row in STATEMENT]
    with open(os.path.join(OUT, "statement.expected.json"), "w", encoding="utf-8") as f:
        json.dump(expected, f, ensure_ascii=False, indent=1)
        f.write("\n")


if __name__ == "__main__":
    main()
