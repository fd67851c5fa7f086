#!/usr/bin/env python3
"""Makes the sheets that measure what formulas cost an open:

    /usr/bin/python3 bench/make_formula_sheets.py DIR

writes DIR/values.xlsx and DIR/formulas.xlsx with XlsxWriter: 65 536 rows, A the row number, B
A*2 + 0.5, in values.xlsx as numbers, in formulas.xlsx as the formulas =A<row>*2+0.5 with those
numbers as their cached results. LibreOffice re-saves both as DIR/values.xls and DIR/formulas.xls
(Excel 97, where its formulas become shared ones). Then, for instance:

    valgrind --tool=callgrind --callgrind-out-file=/dev/null build/bin/pelsora-cli info DIR/formulas.xlsx
    PELSORA_FORMULA_SHEETS=DIR build/bin/formula_open
"""
import os
import subprocess
import sys
import tempfile

import xlsxwriter

ROWS = 65536


def write(path, formulas):
    wb = xlsxwriter.Workbook(path, {"constant_memory": True})
    ws = wb.add_worksheet("Sheet1")
    for r in range(ROWS):
        ws.write_number(r, 0, r + 1)
        value = (r + 1) * 2 + 0.5
        if formulas:
            ws.write_formula(r, 1, "=A%d*2+0.5" % (r + 1), None, value)
        else:
            ws.write_number(r, 1, value)
    wb.close()


def main():
    out = sys.argv[1]
    for name, formulas in [("values", False), ("formulas", True)]:
        path = os.path.join(out, name + ".xlsx")
        write(path, formulas)
        with tempfile.TemporaryDirectory() as tmp:
            subprocess.run(["soffice", "-env:UserInstallation=file://" + tmp, "--headless", "--convert-to",
                            "xls:MS Excel 97", "--outdir", out, path],
                           check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


if __name__ == "__main__":
    main()
