#!/usr/bin/python3
"""Makes the small pair of workbooks of pelsora-cli diff's tests in tests/data/cli: diff_old.xlsx and
diff_new.xlsx. Both have a sheet 库存 keyed by 编号 (one price changed, one row only in each file, a
trailing space made visible) and a sheet Notes that is the same; 旧表 is only in the old file, 新表 only
in the new one.

Run from anywhere: /usr/bin/python3 tests/data/gen/make_diff_books.py
"""
import os

import openpyxl

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "cli")


def book(path, sheets):
    wb = openpyxl.Workbook()
    wb.remove(wb.active)
    for name, rows in sheets:
        ws = wb.create_sheet(name)
        for row in rows:
            ws.append(row)
    wb.save(path)


TITLES = ["编号", "品名", "单价"]
NOTES = [["Note"], ["unchanged"]]

book(os.path.join(OUT, "diff_old.xlsx"), [
    ("库存", [TITLES, ["A01", "苹果", 3.5], ["A02", "梨", 2], ["A03", "桃", 6], ["A04", "枣", 9]]),
    ("Notes", NOTES),
    ("旧表", [["x"], [1]]),
])
book(os.path.join(OUT, "diff_new.xlsx"), [
    ("库存", [TITLES, ["A01", "苹果", 3.8], ["A02", "梨 ", 2], ["A04", "枣", 9], ["A05", "杏", 4]]),
    ("Notes", NOTES),
    ("新表", [["y"], [2]]),
])
