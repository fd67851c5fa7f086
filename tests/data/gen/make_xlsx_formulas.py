#!/usr/bin/python3
"""Makes tests/data/xlsx/openpyxl_formulas.xlsx: formulas without cached results, as openpyxl (and many
report generators) write them, beside plain values:

  A1:A3  numbers 1, 2, 3      A4  =SUM(A1:A3)
  B1     text "x"             B2  =IF(A1>1,"big","small")     B3  =A1&" & "&B1 (text with an ampersand)
  C1     a formula with a cached result, written by hand afterwards: =1+1 cached 2 (read as its result)

Run from anywhere: /usr/bin/python3 tests/data/gen/make_xlsx_formulas.py (needs openpyxl).
"""
import io
import os
import zipfile

import openpyxl

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "xlsx", "openpyxl_formulas.xlsx")


def main():
    wb = openpyxl.Workbook()
    ws = wb.active
    ws.title = "Formulas"
    for r, v in enumerate([1, 2, 3], start=1):
        ws.cell(row=r, column=1, value=v)
    ws["A4"] = "=SUM(A1:A3)"
    ws["B1"] = "x"
    ws["B2"] = '=IF(A1>1,"big","small")'
    ws["B3"] = '=A1&" & "&B1'
    ws["C1"] = "=1+1"
    raw = io.BytesIO()
    wb.save(raw)
    # openpyxl writes no cached results at all: C1 gets one, as a spreadsheet that calculated it would.
    with zipfile.ZipFile(raw) as src, zipfile.ZipFile(OUT, "w", zipfile.ZIP_DEFLATED) as dst:
        for info in src.infolist():
            data = src.read(info.filename)
            if info.filename == "xl/worksheets/sheet1.xml":
                text = data.decode("utf-8")
                before = '<c r="C1"><f>1+1</f><v></v></c>'
                assert before in text, text
                data = text.replace(before, '<c r="C1"><f>1+1</f><v>2</v></c>').encode("utf-8")
            zi = zipfile.ZipInfo(info.filename, date_time=(2024, 1, 1, 0, 0, 0))
            zi.compress_type = zipfile.ZIP_DEFLATED
            dst.writestr(zi, data)


if __name__ == "__main__":
    main()
