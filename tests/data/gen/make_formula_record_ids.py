#!/usr/bin/python3
"""Writes formula_record_ids.xls: bool_err.xls (make_xls_reader_faults.py) with its two FORMULA records
given the record ids of BIFF3 (0x0206) and BIFF4 (0x0406), as old converters write them into BIFF8
streams. xlrd and SheetJS read them as FORMULA records; the expected texts are bool_err's, checked
against xlrd here.

    make_formula_record_ids.py DATADIR      (DATADIR: tests/data/xls, which holds bool_err.*)
"""
import os
import shutil
import struct
import sys

import xlrd


def main():
    folder = os.path.abspath(sys.argv[1])
    data = bytearray(open(os.path.join(folder, 'bool_err.xls'), 'rb').read())
    # The FORMULA cells at row 3, columns B and C: header (id, 24-byte body), then row and column.
    for col, rid in [(1, 0x0206), (2, 0x0406)]:
        at = data.find(struct.pack('<HHHH', 0x0006, 24, 2, col))
        assert at >= 0 and data.find(struct.pack('<HHHH', 0x0006, 24, 2, col), at + 1) < 0
        data[at:at + 2] = struct.pack('<H', rid)
    path = os.path.join(folder, 'formula_record_ids.xls')
    with open(path, 'wb') as f:
        f.write(data)
    for suffix in ['sheets.csv', 'sheet1.csv', 'sheet1.formulas.csv']:
        shutil.copy(os.path.join(folder, 'bool_err.' + suffix), os.path.join(folder, 'formula_record_ids.' + suffix))
    sheet = xlrd.open_workbook(path).sheet_by_index(0)
    assert (sheet.cell(2, 1).ctype, sheet.cell(2, 1).value) == (xlrd.XL_CELL_BOOLEAN, 1)
    assert (sheet.cell(2, 2).ctype, sheet.cell(2, 2).value) == (xlrd.XL_CELL_ERROR, 0x0F)


if __name__ == '__main__':
    main()
