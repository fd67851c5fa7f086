#!/usr/bin/python3
"""Makes tests/data/xlsx/op_1904.xlsx and its expected texts: an openpyxl workbook in the 1904 date
system (workbookPr date1904="1"), with dates and times in date formats beside plain numbers. The texts
are the serial numbers as stored, counted from 1904-01-01.

Run from anywhere: /usr/bin/python3 tests/data/gen/make_xlsx_1904.py (needs openpyxl).
"""
import datetime
import os
import sys

import openpyxl
from openpyxl.utils.datetime import CALENDAR_MAC_1904

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_xlsx_fixtures import OUT, expected  # noqa: E402


def main():
    path = os.path.join(OUT, "op_1904.xlsx")
    wb = openpyxl.Workbook()
    wb.epoch = CALENDAR_MAC_1904
    ws = wb.active
    ws.title = "Dates 1904"
    ws.append(["kind", "value"])
    rows = [
        ("date", datetime.date(2024, 2, 29), "yyyy-mm-dd"),
        ("first day", datetime.date(1904, 1, 1), "yyyy-mm-dd"),
        ("date and time", datetime.datetime(1904, 1, 1, 12, 0), "yyyy-mm-dd hh:mm"),
        ("plain number", 1462, "General"),
        ("percent", 0.25, "0.0%"),
    ]
    for kind, value, fmt in rows:
        ws.append([kind, value])
        ws.cell(row=ws.max_row, column=2).number_format = fmt
    ws.column_dimensions["A"].width = 16
    wb.save(path)
    expected(path)


if __name__ == "__main__":
    main()
