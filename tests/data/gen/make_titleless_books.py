#!/usr/bin/python3
"""Makes the pair of workbooks of the tests of sheets without a title row, in tests/data/app:
titleless_1.xlsx / titleless_2.xlsx, each with the sheets 数量, 清单 and 重复.

数量 holds numbers only; file 2 changes the number in row 1, column B, and the one in row 3, column C.
清单 has the title row 编号, 名称, 数量 and three keyed rows; file 2 changes one 数量.
重复 holds texts whose first row comes again as row 3 (data, not titles); file 2 changes row 2, column B.

Run from anywhere: /usr/bin/python3 tests/data/gen/make_titleless_books.py
"""
import os

import openpyxl

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "app")


def book(numbers, items, repeated):
    wb = openpyxl.Workbook()
    wb.remove(wb.active)
    for name, rows in (("数量", numbers), ("清单", items), ("重复", repeated)):
        ws = wb.create_sheet(name)
        for row in rows:
            ws.append(row)
    return wb


def main():
    numbers = [[11, 12, 13], [21, 22, 23], [31, 32, 33], [41, 42, 43]]
    items = [["编号", "名称", "数量"], ["A1", "螺钉", 5], ["A2", "螺母", 7], ["A3", "垫圈", 9]]
    repeated = [["甲", "乙"], ["丙", "丁"], ["甲", "乙"]]
    book(numbers, items, repeated).save(os.path.join(OUT, "titleless_1.xlsx"))
    numbers[0][1] = 120
    numbers[2][2] = 330
    items[2][2] = 8
    repeated[1][1] = "戊"
    book(numbers, items, repeated).save(os.path.join(OUT, "titleless_2.xlsx"))


if __name__ == "__main__":
    main()
