#!/usr/bin/python3
"""Makes the formula workbooks below tests/data/xlsx whose formulas a save must keep:

  formulas_xlsxwriter.xlsx   XlsxWriter, every formula with its cached result
  formulas_libreoffice.xlsx  the XlsxWriter file re-saved by LibreOffice (its own formula writing)
  formulas_openpyxl.xlsx     openpyxl (formulas without cached results), C2:C4 made a shared formula
                             with cached results by hand, as Excel writes them
  tests/data/xls/formulas_libreoffice.xls  the XlsxWriter file saved by LibreOffice as Excel 97
                             (C1:C4 a shared formula, E1 an array formula)

Sheet "Data" (the first) of each:
  A1:A4 1..4, B1:B4 10, 20, 30, 40, D1 "x"
  C1 =A1*B1 (10); C2:C4 =A2*B2 ... (40, 90, 160; shared in the openpyxl file)
  E1 =SUM(A1:A4*B1:B4) as an array formula over E1 (300)
  F1 =IF(A1>1,"big","small") ("small": a text result)   F2 =A1>0 (TRUE: a boolean result)
  F3 =1/0 (#DIV/0!: an error result)                       F4 =Other!A1*2 (a sheet reference, 14)
  G1 =D1&"-"&A1 ("x-1")                                   G2 =SUM($A$1:A2) (3)
Sheet "Other": A1 7, A2 =Data!C1+A1 (17).

Run from anywhere: /usr/bin/python3 tests/data/gen/make_formula_workbooks.py (needs openpyxl,
XlsxWriter and soffice).
"""
import io
import os
import re
import shutil
import subprocess
import tempfile
import zipfile

import openpyxl
import xlsxwriter

OUT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "xlsx"))


def xlsxwriter_book(path):
    wb = xlsxwriter.Workbook(path)
    ws = wb.add_worksheet("Data")
    other = wb.add_worksheet("Other")
    for r, (a, b) in enumerate([(1, 10), (2, 20), (3, 30), (4, 40)]):
        ws.write_number(r, 0, a)
        ws.write_number(r, 1, b)
        ws.write_formula(r, 2, "=A%d*B%d" % (r + 1, r + 1), None, a * b)
    ws.write_string(0, 3, "x")
    ws.write_array_formula("E1:E1", "{=SUM(A1:A4*B1:B4)}", None, 300)
    ws.write_formula("F1", '=IF(A1>1,"big","small")', None, "small")
    ws.write_formula("F2", "=A1>0", None, True)
    ws.write_formula("F3", "=1/0", None, "#DIV/0!")
    ws.write_formula("F4", "=Other!A1*2", None, 14)
    ws.write_formula("G1", '=D1&"-"&A1', None, "x-1")
    ws.write_formula("G2", "=SUM($A$1:A2)", None, 3)
    other.write_number(0, 0, 7)
    other.write_formula(1, 0, "=Data!C1+A1", None, 17)
    wb.close()


def libreoffice_copy(source, path, filter_name):
    ext = os.path.splitext(path)[1]
    with tempfile.TemporaryDirectory() as tmp:
        staged = os.path.join(tmp, "formulas_libreoffice.xlsx")
        shutil.copy(source, staged)
        outdir = os.path.join(tmp, "out")
        subprocess.run(["soffice", "-env:UserInstallation=file://" + tmp + "/profile", "--headless",
                        "--convert-to", ext[1:] + ":" + filter_name, "--outdir", outdir, staged],
                       check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        shutil.copy(os.path.join(outdir, "formulas_libreoffice" + ext), path)


def openpyxl_book(path):
    wb = openpyxl.Workbook()
    ws = wb.active
    ws.title = "Data"
    other = wb.create_sheet("Other")
    for r, (a, b) in enumerate([(1, 10), (2, 20), (3, 30), (4, 40)], start=1):
        ws.cell(row=r, column=1, value=a)
        ws.cell(row=r, column=2, value=b)
        ws.cell(row=r, column=3, value="=A%d*B%d" % (r, r))
    ws["D1"] = "x"
    ws["E1"] = "=SUM(A1:A4*B1:B4)"
    ws.formula_attributes["E1"] = {"t": "array", "ref": "E1"}
    ws["F1"] = '=IF(A1>1,"big","small")'
    ws["F2"] = "=A1>0"
    ws["F3"] = "=1/0"
    ws["F4"] = "=Other!A1*2"
    ws["G1"] = '=D1&"-"&A1'
    ws["G2"] = "=SUM($A$1:A2)"
    other["A1"] = 7
    other["A2"] = "=Data!C1+A1"
    raw = io.BytesIO()
    wb.save(raw)
    # C2:C4 become one shared formula with cached results, as Excel writes a filled-down formula.
    with zipfile.ZipFile(raw) as src, zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as dst:
        for info in src.infolist():
            data = src.read(info.filename)
            if info.filename == "xl/worksheets/sheet1.xml":
                text = data.decode("utf-8")
                for r, value in [(2, 40), (3, 90), (4, 160)]:
                    f = '<f t="shared" ref="C2:C4" si="0">A2*B2</f>' if r == 2 else '<f t="shared" si="0"/>'
                    text, n = re.subn(r'<c r="C%d"><f>A%d\*B%d</f><v\s*/?>(</v>)?</c>' % (r, r, r),
                                      '<c r="C%d">%s<v>%d</v></c>' % (r, f, value), text)
                    assert n == 1, text
                data = text.encode("utf-8")
            dst.writestr(info, data)


def main():
    xlsxwriter_book(os.path.join(OUT, "formulas_xlsxwriter.xlsx"))
    source = os.path.join(OUT, "formulas_xlsxwriter.xlsx")
    libreoffice_copy(source, os.path.join(OUT, "formulas_libreoffice.xlsx"), "Calc MS Excel 2007 XML")
    libreoffice_copy(source, os.path.join(OUT, "..", "xls", "formulas_libreoffice.xls"), "MS Excel 97")
    openpyxl_book(os.path.join(OUT, "formulas_openpyxl.xlsx"))


if __name__ == "__main__":
    main()
