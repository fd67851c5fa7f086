#!/usr/bin/python3
"""Writes an .xls whose cell records claim column 65 535, beyond the 256 columns of a BIFF8 sheet.

Each row r holds the number r + 0.5 in column A (kept by every reader) and a number in a cell record
whose column field says 65 535 (no spreadsheet shows it). The workbook is written by xlwt, then the
column fields of the second cell of each row, of the ROW records and of DIMENSIONS are patched.

    make_wide_columns.py OUT.xls [ROWS]    (ROWS defaults to 40; 2 800 rows make a 150 KB file)

Needs Debian's python3-xlwt.
"""
import struct
import sys

import xlwt
from xlwt.CompoundDoc import XlsDoc

NUMBER, ROW, DIMENSIONS = 0x0203, 0x0208, 0x0200
WIDE = 0xFFFF


def main():
    out = sys.argv[1]
    rows = int(sys.argv[2]) if len(sys.argv) > 2 else 40
    wb = xlwt.Workbook()
    ws = wb.add_sheet("Wide")
    for r in range(rows):
        ws.write(r, 0, r + 0.5)
        ws.write(r, 1, r + 0.123456789)  # not an RK value: a NUMBER record
    data = bytearray(wb.get_biff_data())
    pos = 0
    while pos + 4 <= len(data):
        rid, size = struct.unpack_from("<HH", data, pos)
        body = pos + 4
        if rid == NUMBER and struct.unpack_from("<H", data, body + 2)[0] == 1:
            struct.pack_into("<H", data, body + 2, WIDE)
        elif rid == ROW:
            struct.pack_into("<H", data, body + 4, WIDE)  # last column + 1, capped by its u16
        elif rid == DIMENSIONS:
            struct.pack_into("<H", data, body + 10, WIDE)
        pos = body + size
    XlsDoc().save(out, bytes(data))


if __name__ == "__main__":
    main()
