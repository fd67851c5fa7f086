#!/usr/bin/python3
"""Writes row_fill.xls with make_xls_reader_faults.py's record helpers: row 2 and column C formatted
with a solid yellow fill (a ROW record with its format flag, a COLINFO), and cells with a record of their
own in that row and column whose XF has no fill. A cell record shows its own XF's fill, so those cells
show none (LibreOffice and Excel); the row's and the column's other cells show yellow. A save must not
give the cells the row's or the column's fill. Writes row_fill.sheets.csv and row_fill.sheet1.csv too.

    make_row_fill.py OUTDIR
"""
import os
import struct
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_xls_reader_faults as biff  # noqa: E402


def filled_xf():
    # A cell XF on style XF 0 with a solid fill of palette colour 13 (yellow); the fill marked used.
    return biff.rec(0x00E0, struct.pack('<HHHBBBBII', 0, 0, 0x0001, 0x20, 0, 0, 0x40, 0, 1 << 26) +
                    struct.pack('<H', 13 | (65 << 7)))


def main():
    out = os.path.abspath(sys.argv[1])
    head = biff.globals_head() + filled_xf()  # XF 15 the plain cell XF, XF 16 the yellow one
    row = biff.rec(0x0208, struct.pack('<HHHHHHHH', 1, 0, 4, 255, 0, 0, 0x0180, 16))
    colinfo = biff.rec(0x007D, struct.pack('<HHHHHH', 2, 2, 2560, 16, 0, 0))
    cells = [biff.label(0, 0, 'plain'), biff.number(1, 0, 1), biff.number(1, 1, 2), biff.number(3, 2, 3),
             biff.number(4, 3, 4)]
    sheet = biff.sheet_stream(cells, biff.dimensions(5, 4), extra=colinfo + row)
    path = os.path.join(out, 'row_fill.xls')
    with open(path, 'wb') as f:
        f.write(biff.compound_file(biff.workbook([('Fills', 0, sheet)], head=head)))
    texts = [['plain', '', '', ''], ['1', '2', '', ''], ['', '', '', ''], ['', '', '3', ''], ['', '', '', '4']]
    biff.write_expected(path, os.path.join(out, 'row_fill'), [('Fills', texts)], {})


if __name__ == '__main__':
    main()
