#!/usr/bin/python3
"""Makes .xlsx fixtures below tests/data/xlsx whose cells are typed as some writers type them, and
their expected texts (openpyxl, as make_xlsx_fixtures.py gives them):

  hand_iso_time.xlsx  ISO 8601 cells (t="d"): dates, date-times and times of day alone ("10:10:10",
                      which is the day fraction 0.423726851851852)
  hand_last_row.xlsx  40 rows of values and one empty row of its own height at row 1 048 576 (what
                      a formatted whole column or row leaves): it fits an .xls sheet without that row

Run from anywhere: /usr/bin/python3 tests/data/gen/make_xlsx_cell_types.py (needs openpyxl).
"""
import os
import sys
import types

# The fixtures module imports XlsxWriter for its own workbooks; these are written by hand.
sys.modules.setdefault("xlsxwriter", types.ModuleType("xlsxwriter"))
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_xlsx_fixtures import OUT, expected, handmade  # noqa: E402

ISO_TIME_SHEET = ('<worksheet xmlns="%(main)s"><sheetData>'
                  '<row r="1"><c r="A1" t="d"><v>2024-02-29</v></c><c r="B1" t="d"><v>2024-02-29T10:10:10</v></c>'
                  '<c r="C1" t="d"><v>10:10:10</v></c></row>'
                  '<row r="2"><c r="A2" t="d"><v>00:00:00</v></c><c r="B2" t="d"><v>23:59:59.5</v></c>'
                  '<c r="C2" t="d"><v>18:30</v></c></row>'
                  '</sheetData></worksheet>')


LAST_ROW_SHEET = ('<worksheet xmlns="%%(main)s"><sheetData>%s'
                  '<row r="1048576" ht="30" customHeight="1"/></sheetData></worksheet>' %
                  ''.join('<row r="%d"><c r="A%d" t="inlineStr"><is><t>row %d</t></is></c><c r="B%d"><v>%d</v></c></row>'
                          % (r, r, r, r, r * 10) for r in range(1, 41)))


def main():
    for name, sheet in (("hand_iso_time.xlsx", ISO_TIME_SHEET), ("hand_last_row.xlsx", LAST_ROW_SHEET)):
        path = os.path.join(OUT, name)
        handmade(path, sheet)
        expected(path)


if __name__ == "__main__":
    main()
