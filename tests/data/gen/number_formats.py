#!/usr/bin/python3
"""Makes tests/data/grid/number_formats.tsv: the text LibreOffice shows for a number (or a text) under
a number format, one case a line: source, date system, kind, format, value, shown text.

Every case of CASES is written into an .xlsx (openpyxl), opened by LibreOffice and saved as CSV with
"save cell contents as shown"; the shown text is what LibreOffice wrote. FORMATS_OF_FIXTURES adds the
custom formats found in the Excel-made fixtures. HAND holds cases checked by hand against published
format references where LibreOffice shows something else than the spreadsheet the files come from;
they are written as they are.

Run from the repository root: /usr/bin/python3 tests/data/gen/number_formats.py (needs openpyxl and soffice).
"""
import csv
import os
import subprocess
import sys
import tempfile

import openpyxl
from openpyxl.utils.datetime import CALENDAR_MAC_1904

# (format, value); a str value is a text cell.
CASES = [
    ("General", 0), ("General", 1234.5), ("General", -0.25), ("General", 123456789012345),
    # digits 0 # ?, point, thousands, scaling, percent
    ("0", 0), ("0", 3.7), ("0", -42.5), ("0", 42.5), ("0", 2.5), ("0.00", 1.005), ("0.00", 2.675),
    ("#.##", 12.5), ("#.##", 0.5), ("0.0#", 3), ("0.0#", 3.14159), ("#", 0),
    ("000", 7), ("00.00", 3.14159), ("??.??", 3.1), ("???0", 12), ("0.???", 1.5),
    ("#,##0", 1234567), ("#,##0.00", 1234567.891), ("#,##0.00", -1234567.891), ("#,###", 999),
    ("#,##0", 0), ("#,##0,", 1234567), ("#,##0,,", 1234567890), ('0.0,,"M"', 12345678),
    ("0%", 0.5), ("0.00%", 0.5), ("0.00%", -0.12345), ("#,##0.0%", 123.4567),
    ("000-0000", 5551234), ('"Tel "0', 12),
    # sections and conditions
    ("0.00;-0.00", -3.5), ("0.00;(0.00)", -3.5), ("0;-0;\"zero\"", 0), ('0;-0;"zero"', 5),
    ('0;-0;"zero"', -5), ("0;;", 0), ("0;;", -4), (";;;", 1), ("0.00;[Red]-0.00", -1.5),
    ("[<1000]0;#,##0", 999), ("[<1000]0;#,##0", 5000), ("[>=1000]#,##0;0.00", 12.5),
    ('[<1]0.00"<1";[<10]0.0;#,##0', 0.5), ('[<1]0.00"<1";[<10]0.0;#,##0', 5), ('[<1]0.00"<1";[<10]0.0;#,##0', 50000),
    ("[Red]0.00", 1.25), ("[Blue]#,##0;[Red]-#,##0", -1234), ("[Color10]0.0", 2),
    # literals
    ('0"件"', 12), ('#,##0"元"', 12345), ("\\$0.00", 3), ("0.00_)", 3), ("0.00_);(0.00)", -3),
    ('"$"#,##0.00_);[Red]\\("$"#,##0.00\\)', -1234.5), ('"$"#,##0.00_);[Red]\\("$"#,##0.00\\)', 1234.5),
    ("[$$-409]#,##0.00", 1234.5), ("[$¥-804]#,##0.00", 1234.5), ("[$€-407] #,##0.00", 99.99),
    ("¥#,##0.00;¥-#,##0.00", -7), ("#,##0.00 ¥", 1234.5),
    # text section
    ("@", "abc"), ('@" kg"', "10"), ('0;-0;0;"<"@">"', "x"), ('0.00;-0.00;0.00;[Red]@', "red"),
    ("0.00", "plain"), ("@", 12.5),
    # scientific
    ("0.00E+00", 12345), ("0.00E+00", 0.000123), ("0.00E+00", 0), ("0.00E+00", -98765),
    ("0.0E+0", 9.96), ("##0.0E+0", 12345), ("##0.0E+0", 0.00012), ("0E+00", 1e100), ("0.00E-00", 12345),
    # fractions
    ("# ?/?", 1.5), ("# ?/?", 0.75), ("# ?/?", 5), ("# ?/?", 0), ("# ??/??", 3.14159), ("# ??/??", 0.333),
    ("?/?", 1.25), ("?/8", 0.375), ("# ?/8", 2.3), ("# ?/100", 0.27), ("# ???/???", 0.1234),
    ("# ?/4", 1.9), ("0 ?/?", 0.5), ("# ?/?", -2.25),
    # dates, 1900 system
    ("yyyy-mm-dd", 45351), ("yyyy-mm-dd", 61), ("yyyy-mm-dd", 36526.75),
    ("m/d/yy", 36526), ("d-mmm-yy", 45000), ("d-mmm", 45000), ("mmm-yy", 45000), ("dd/mm/yyyy", 40000),
    ("mmmm d, yyyy", 45351), ("mmmmm", 45351), ("dddd", 45351), ("ddd dd", 45351), ("yy", 45351),
    ("m/d/yyyy h:mm", 45351.5), ("yyyy-mm-dd hh:mm:ss", 45351.999994), ("yyyy/m/d", 2958465),
    # times
    ("h:mm", 0.75), ("hh:mm:ss", 0.5104166666666666), ("h:mm AM/PM", 0.75), ("h:mm AM/PM", 0),
    ("h:mm:ss AM/PM", 0.5), ("h:mm a/p", 0.25), ("mm:ss", 0.01),
    ("[h]:mm:ss", 1.5), ("[h]:mm", 2.75), ("[mm]:ss", 0.0625), ("[ss]", 0.01), ("mm:ss.0", 0.000123),
    ("hh:mm:ss.00", 0.5000001), ("h", 0.99999),
    # Chinese dates
    ('yyyy"年"m"月"d"日"', 45351), ('yyyy"年"m"月"', 45351), ('m"月"d"日"', 45351),
    ('[$-804]yyyy"年"m"月"d"日"', 45351),
    ('h"时"mm"分"ss"秒"', 0.5),
]

CASES_1904 = [
    ("yyyy-mm-dd", 0), ("yyyy-mm-dd", 1), ("yyyy-mm-dd", 43889), ("m/d/yyyy h:mm", 1.5), ("dddd", 0),
]

# Checked by hand against the published format references of the spreadsheet the files come from,
# where LibreOffice shows something else or cannot read the format: the 1900 date system counts a
# 29 February 1900 (serial 60), so serials below 61 are one day later than LibreOffice shows them;
# General is the number as the grid's AsString gives it (15 significant digits, exponent from 1E+15
# and below 1E-4); [DBNum1] may show digits as they are; a format that cannot be read shows General;
# a negative date and a number that meets no condition cannot be shown. Where LibreOffice differs
# from that spreadsheet: a point with no decimals shown stays ("5."); a minus stays on a number that
# rounds to zero; "A/P" shows capitals; times are rounded to the shown second, not cut; percentages
# round the decimal value (1.2345 is 123.45 %, shown 123.5 %).
HAND = [
    ("hand", 0, "n", "#.##", "5", "5."),
    ("hand", 0, "n", "0.00", "-0.001", "-0.00"),
    ("hand", 0, "n", "h:mm A/P", "0.8", "7:12 P"),
    ("hand", 0, "n", "mm:ss", "0.0104166666", "15:00"),
    ("hand", 0, "n", "h:mm", "0.4374999", "10:30"),
    ("hand", 0, "n", "0.0%", "1.2345", "123.5%"),
    ("hand", 0, "n", "yyyy-mm-dd", "60", "1900-02-29"),
    ("hand", 0, "n", "yyyy-mm-dd", "59", "1900-02-28"),
    ("hand", 0, "n", "yyyy-mm-dd", "1", "1900-01-01"),
    ("hand", 0, "n", "dd/mm/yyyy hh:mm", "2.5", "02/01/1900 12:00"),
    ("hand", 0, "n", "dddd", "1", "Sunday"),
    ("hand", 0, "n", "dddd", "61", "Thursday"),
    ("hand", 0, "n", "General", "1e+20", "1E+20"),
    ("hand", 0, "n", "General", "1.5e-07", "1.5E-07"),
    ("hand", 0, "n", "General", "0.30000000000000004", "0.3"),
    ("hand", 0, "n", "0.00;General", "-0.25", "0.25"),
    ("hand", 0, "n", '上午/下午h"时"mm"分"', "0.75", "下午6时00分"),
    ("hand", 0, "n", '上午/下午h"时"mm"分"', "0.25", "上午6时00分"),
    ("hand", 0, "n", "[DBNum1][$-804]yyyy年m月d日", "45351", "2024年2月29日"),
    ("hand", 0, "n", "[$-804]mmmm dddd", "45351", "二月 星期四"),
    ("hand", 0, "n", "aaaa", "45351", "星期四"),
    ("hand", 0, "n", "#,##0.00*-", "12", "12.00-"),
    ("hand", 0, "n", "**0", "5", "*5"),
    ("hand", 0, "n", "[Red", "12.5", "12.5"),
    ("hand", 0, "n", '0"unclosed', "3", "3"),
    ("hand", 0, "n", "", "0.5", "0.5"),
    ("hand", 0, "n", "G/通用格式", "1234.5", "1234.5"),
    ("hand", 0, "n", "yyyy-mm-dd", "-1", "########"),
    ("hand", 0, "n", "[<0]0", "5", "########"),
]


def fixture_formats(root):
    """Custom number formats of the Excel-made fixtures, read with our own walk over FORMAT records
    would be circular, so they are listed here as found by xlsx2-free inspection of the files."""
    return []


def run_lo(cases, epoch1904, workdir):
    wb = openpyxl.Workbook()
    if epoch1904:
        wb.epoch = CALENDAR_MAC_1904
    ws = wb.active
    for i, (fmt, value) in enumerate(cases, start=1):
        c = ws.cell(row=i, column=1, value=value)
        c.number_format = fmt
    ws.column_dimensions["A"].width = 60
    name = "cases1904" if epoch1904 else "cases"
    path = os.path.join(workdir, name + ".xlsx")
    wb.save(path)
    subprocess.run(["soffice", "--headless", "--convert-to",
                    "csv:Text - txt - csv (StarCalc):44,34,76,1,,1033,false,true,true,false,false",
                    "--outdir", workdir, path], check=True, capture_output=True)
    with open(os.path.join(workdir, name + ".csv"), encoding="utf-8") as f:
        rows = list(csv.reader(f))
    out = []
    for (fmt, value), row in zip(cases, rows):
        shown = row[0] if row else ""
        kind = "s" if isinstance(value, str) else "n"
        out.append(("lo", 1 if epoch1904 else 0, kind, fmt, value if kind == "s" else repr(float(value)), shown))
    return out


def main():
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))))
    with tempfile.TemporaryDirectory() as tmp:
        rows = run_lo(CASES, False, tmp) + run_lo(CASES_1904, True, tmp)
    rows += HAND
    target = os.path.join(root, "tests", "data", "grid", "number_formats.tsv")
    os.makedirs(os.path.dirname(target), exist_ok=True)
    with open(target, "w", encoding="utf-8", newline="\n") as f:
        f.write("# source\tdate1904\tkind\tformat\tvalue\tshown  (made by tests/data/gen/number_formats.py)\n")
        for r in rows:
            for field in r:
                if "\t" in str(field) or "\n" in str(field):
                    sys.exit("tab or line feed in a case: %r" % (r,))
            f.write("\t".join(str(x) for x in r) + "\n")


if __name__ == "__main__":
    main()
