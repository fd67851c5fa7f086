#!/usr/bin/python3
"""Writes the Excel 2.1 to 95 fixtures and the texts xlrd reads from them:

    NODE_PATH=<folder with node_modules of `npm install xlsx`> make_old_biff.py OUTDIR

make_old_biff.js (SheetJS) writes sjs_biff2.xls, sjs_biff3.xls, sjs_biff4.xls and sjs_biff5.xls; for each
of them and for every other FILE.xls named on the command line (gnm_biff5.xls, written by Gnumeric's
ssconvert as excel_biff7), FILE.sheets.csv and FILE.sheetN.csv hold what xlrd reads: numbers in the
General form, booleans TRUE/FALSE, errors by name, dates as their serial numbers.

It also writes biff4_workbook.xls, the bare record stream of an Excel 4.0 workbook (BIFF4W: a BOF of
type 0x0100 and one BUNDLESHEET), which is not read: the refusal's fixture.
"""
import csv
import os
import struct
import subprocess
import sys

import xlrd

ERRORS = {0x00: '#NULL!', 0x07: '#DIV/0!', 0x0F: '#VALUE!', 0x17: '#REF!', 0x1D: '#NAME?', 0x24: '#NUM!',
          0x2A: '#N/A'}


def general(v):
    if v == 0:
        return '0'
    if float(v).is_integer() and abs(v) < 1e15:
        return str(int(v))
    return '%.15G' % v


def text(cell):
    if cell.ctype in (xlrd.XL_CELL_EMPTY, xlrd.XL_CELL_BLANK):
        return ''
    if cell.ctype in (xlrd.XL_CELL_NUMBER, xlrd.XL_CELL_DATE):
        return general(cell.value)
    if cell.ctype == xlrd.XL_CELL_BOOLEAN:
        return 'TRUE' if cell.value else 'FALSE'
    if cell.ctype == xlrd.XL_CELL_ERROR:
        return ERRORS[cell.value]
    return cell.value


def write(path, rows):
    with open(path, 'w', newline='', encoding='utf-8') as f:
        csv.writer(f, lineterminator='\n').writerows(rows)


def expected(path):
    base = path[:-4]
    book = xlrd.open_workbook(path)
    sheets = [['position', 'name', 'type', 'visibility', 'worksheet_no', 'nrows', 'ncols']]
    for i, sheet in enumerate(book.sheets()):
        sheets.append([i + 1, sheet.name, 'worksheet', sheet.visibility, i + 1, sheet.nrows, sheet.ncols])
        write('%s.sheet%d.csv' % (base, i + 1),
              [[text(sheet.cell(r, c)) for c in range(sheet.ncols)] for r in range(sheet.nrows)])
    write(base + '.sheets.csv', sheets)


def rec(rid, body=b''):
    return struct.pack('<HH', rid, len(body)) + body


def biff4_workbook(path):
    sheet = rec(0x0409, struct.pack('<HHH', 0, 0x0010, 0)) + rec(0x000A)
    head = rec(0x0409, struct.pack('<HHH', 0, 0x0100, 0))
    bundle = rec(0x008E, struct.pack('<IH', 0, 0) + bytes([6]) + b'Sheet1')
    offset = len(head) + len(bundle) + 4
    bundle = rec(0x008E, struct.pack('<IH', offset, 0) + bytes([6]) + b'Sheet1')
    with open(path, 'wb') as f:
        f.write(head + bundle + rec(0x000A) + sheet)


def main():
    out = os.path.abspath(sys.argv[1])
    here = os.path.dirname(os.path.abspath(__file__))
    subprocess.run(['node', os.path.join(here, 'make_old_biff.js'), out], check=True)
    for name in ['sjs_biff2', 'sjs_biff3', 'sjs_biff4', 'sjs_biff5']:
        expected(os.path.join(out, name + '.xls'))
    biff4_workbook(os.path.join(out, 'biff4_workbook.xls'))
    for path in sys.argv[2:]:
        expected(os.path.abspath(path))


if __name__ == '__main__':
    main()
