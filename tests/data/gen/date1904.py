#!/usr/bin/python3
"""Makes tests/data/xls/lo_date1904.xls: a workbook in the 1904 date system (DATEMODE 1) with a date,
a date and time and a percentage, written by LibreOffice from an openpyxl workbook.

Run from the repository root: /usr/bin/python3 tests/data/gen/date1904.py (needs openpyxl and soffice).
"""
import os
import shutil
import subprocess
import tempfile

import openpyxl
from openpyxl.utils.datetime import CALENDAR_MAC_1904

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))))

wb = openpyxl.Workbook()
wb.epoch = CALENDAR_MAC_1904
ws = wb.active
ws.title = "Dates"
for row, (value, fmt) in enumerate([(43889, "yyyy-mm-dd"), (0.5, "yyyy-mm-dd hh:mm"), (0.25, "0.0%")], start=1):
    ws.cell(row=row, column=1, value=value).number_format = fmt
with tempfile.TemporaryDirectory() as tmp:
    src = os.path.join(tmp, "lo_date1904.xlsx")
    wb.save(src)
    subprocess.run(["soffice", "--headless", "--convert-to", "xls:MS Excel 97", "--outdir", tmp, src],
                   check=True, capture_output=True)
    shutil.copy(os.path.join(tmp, "lo_date1904.xls"), os.path.join(ROOT, "tests", "data", "xls", "lo_date1904.xls"))
