"""Prints what openpyxl (data_only=True) reads in an .xlsx file, as pelsora-cli dump prints a sheet.

usage: openpyxl_texts.py BOOK.xlsx names      the worksheet names, one a line
       openpyxl_texts.py BOOK.xlsx SHEET      worksheet SHEET (0-based) as CSV: numbers in General form
                                              with 15 significant digits, dates as their serial numbers,
                                              booleans TRUE/FALSE, errors as their text; trailing empty
                                              rows and columns left out
Exit code 77 when openpyxl is missing.
"""
import csv
import datetime
import sys

try:
    import openpyxl
    from openpyxl.utils.datetime import to_excel
except ImportError:
    sys.exit(77)


def general(v):
    if isinstance(v, bool):
        return "TRUE" if v else "FALSE"
    if isinstance(v, (int, float)):
        if v == 0:
            return "0"
        text = "%.15G" % v
        if "E" in text:
            mant, exp = text.split("E")
            text = mant + "E" + exp[0] + exp[1:].lstrip("0").rjust(2, "0")
        return text
    return str(v)


def main():
    wb = openpyxl.load_workbook(sys.argv[1], data_only=True)
    if sys.argv[2] == "names":
        for ws in wb.worksheets:
            print(ws.title)
        return
    ws = wb.worksheets[int(sys.argv[2])]
    rows = []
    for row in ws.iter_rows():
        texts = []
        for cell in row:
            v = cell.value
            if v is None:
                texts.append("")
            elif isinstance(v, (datetime.datetime, datetime.date, datetime.time)):
                texts.append(general(to_excel(v, epoch=wb.epoch)))
            else:
                texts.append(general(v))
        rows.append(texts)
    while rows and not any(rows[-1]):
        rows.pop()
    width = max((max((j + 1 for j, t in enumerate(r) if t), default=0) for r in rows), default=0)
    w = csv.writer(sys.stdout, lineterminator="\n")
    for r in rows:
        w.writerow((r + [""] * width)[:width])


main()
