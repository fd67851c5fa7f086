#!/usr/bin/python3
"""Makes the formula workbooks of the .xls round trip: the same two sheets written by three programs.

    make_formula_books.py            (needs XlsxWriter, openpyxl and LibreOffice's soffice)

  tests/data/xlsx/xlsxwriter_formula_book.xlsx  XlsxWriter, with the cached results given below
  tests/data/xlsx/openpyxl_formula_book.xlsx    openpyxl: the same formulas without cached results
  tests/data/xlsx/lo_formula_book.xlsx          LibreOffice's re-save of the XlsxWriter file
  tests/data/xls/lo_formula_book.xls            LibreOffice's .xls of it (C1:C4 become a shared formula)

Sheet "Data": A1:B4 numbers; C1:C4 =A*B filled down; D1 a text result, D2 a boolean, D3 an error,
D4 an empty text; E1:E2 an array formula; F1 a reference to sheet "Sum"; F2-F4 operators and functions.
Sheet "Sum": two numbers and two formulas that refer to sheet "Data".
"""
import os
import shutil
import subprocess
import tempfile

import openpyxl
import xlsxwriter

HERE = os.path.dirname(os.path.abspath(__file__))
XLSX = os.path.join(HERE, "..", "xlsx")
XLS = os.path.join(HERE, "..", "xls")

# sheet, cell, formula, cached result
FORMULAS = [
    ("Data", "C1", "=A1*B1", 10),
    ("Data", "C2", "=A2*B2", 40),
    ("Data", "C3", "=A3*B3", 90),
    ("Data", "C4", "=A4*B4", 160),
    ("Data", "D1", '=IF(A1>2,"big","small")', "small"),
    ("Data", "D2", "=A2>1", True),
    ("Data", "D3", "=A1/0", "#DIV/0!"),
    ("Data", "D4", '=REPT("x",0)', ""),
    ("Data", "F1", "=SUM(Sum!A1:A2)", 11),
    ("Data", "F2", "=-A1^2", 1),
    ("Data", "F3", "=ROUND(AVERAGE(A1:A4),1)", 2.5),
    ("Data", "F4", '=CONCATENATE("n=",COUNT(A1:A4))', "n=4"),
    ("Sum", "B1", "=Data!C1*2", 20),
    ("Sum", "B2", "=SUM(Data!A1:B4)", 110),
]
ARRAY = ("Data", "E1:E2", "=A1:A2*10", [10, 20])
VALUES = {"Data": {"A1": 1, "A2": 2, "A3": 3, "A4": 4, "B1": 10, "B2": 20, "B3": 30, "B4": 40},
          "Sum": {"A1": 5, "A2": 6}}


def with_xlsxwriter(path):
    book = xlsxwriter.Workbook(path)
    sheets = {name: book.add_worksheet(name) for name in VALUES}
    for name, cells in VALUES.items():
        for cell, value in cells.items():
            sheets[name].write(cell, value)
    for name, cell, formula, value in FORMULAS:
        sheets[name].write_formula(cell, formula, None, value)
    name, ref, formula, values = ARRAY
    sheets[name].write_array_formula(ref, "{" + formula + "}", None, values[0])
    book.close()


def with_openpyxl(path):
    book = openpyxl.Workbook()
    book.remove(book.active)
    sheets = {name: book.create_sheet(name) for name in VALUES}
    for name, cells in VALUES.items():
        for cell, value in cells.items():
            sheets[name][cell] = value
    for name, cell, formula, _ in FORMULAS:
        sheets[name][cell] = formula
    name, ref, formula, _ = ARRAY
    first = ref.split(":")[0]
    sheets[name][first] = formula
    sheets[name].formula_attributes[first] = {"t": "array", "ref": ref}
    book.save(path)


def with_libreoffice(source, kind, target):
    work = tempfile.mkdtemp()
    try:
        subprocess.run(["soffice", "-env:UserInstallation=file://" + work + "/profile", "--headless",
                        "--convert-to", kind, "--outdir", work, source], check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        shutil.copy(os.path.join(work, os.path.splitext(os.path.basename(source))[0] + "." + kind), target)
    finally:
        shutil.rmtree(work)


def main():
    xw = os.path.join(XLSX, "xlsxwriter_formula_book.xlsx")
    with_xlsxwriter(xw)
    with_openpyxl(os.path.join(XLSX, "openpyxl_formula_book.xlsx"))
    work = tempfile.mkdtemp()
    try:
        lo_source = os.path.join(work, "lo_formula_book.xlsx")
        shutil.copy(xw, lo_source)
        with_libreoffice(lo_source, "xls", os.path.join(XLS, "lo_formula_book.xls"))
        # LibreOffice's own .xlsx: its .xls opened and saved again
        with_libreoffice(os.path.join(XLS, "lo_formula_book.xls"), "xlsx", os.path.join(XLSX, "lo_formula_book.xlsx"))
    finally:
        shutil.rmtree(work)


if __name__ == "__main__":
    main()
