#!/usr/bin/python3
"""Makes the pair of workbooks of the tests of reports that show values as the panes show them, in
tests/data/app: shown_1.xlsx / shown_2.xlsx, one sheet each, keyed by 编号.

金额 has the number format #,##0.00 and 比率 0.00. File 2 changes 金额 of A1 (18308 to 18309, shown
18,308.00 and 18,309.00) and 比率 of A2 by less than its format shows (3.25 to 3.2500001, both shown
3.25); A6 is only in file 1 and A7 only in file 2.

Run from anywhere: /usr/bin/python3 tests/data/gen/make_shown_books.py
"""
import os

import openpyxl

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "app")


def book(rows):
    wb = openpyxl.Workbook()
    ws = wb.active
    ws.title = "明细"
    ws.append(["编号", "名称", "金额", "比率"])
    for row in rows:
        ws.append(row)
    for r in range(2, len(rows) + 2):
        ws.cell(r, 3).number_format = "#,##0.00"
        ws.cell(r, 4).number_format = "0.00"
    return wb


def main():
    common = [["A3", "垫圈", 5, 1], ["A4", "弹簧", 42, 2], ["A5", "销钉", 77, 0.5]]
    rows1 = [["A1", "螺钉", 18308, 7.1], ["A2", "螺母", 1200.5, 3.25]] + common + [["A6", "铆钉", 9, 4]]
    rows2 = [["A1", "螺钉", 18309, 7.1], ["A2", "螺母", 1200.5, 3.2500001]] + common + [["A7", "轴承", 300, 1.5]]
    book(rows1).save(os.path.join(OUT, "shown_1.xlsx"))
    book(rows2).save(os.path.join(OUT, "shown_2.xlsx"))


if __name__ == "__main__":
    main()
