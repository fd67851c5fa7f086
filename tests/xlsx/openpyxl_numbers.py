#!/usr/bin/python3
"""Prints the bits of the number in column A of every row of an .xlsx file's first sheet as openpyxl
reads it: 16 hex digits of the little-endian double, one line per row. Exit code 77 when openpyxl is
missing."""
import struct
import sys

try:
    import openpyxl
except ImportError:
    sys.exit(77)

ws = openpyxl.load_workbook(sys.argv[1]).worksheets[0]
for (value,) in ws.iter_rows(min_col=1, max_col=1, values_only=True):
    print(struct.pack("<d", value).hex() if isinstance(value, (int, float)) else repr(value))
