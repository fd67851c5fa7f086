"""Checks saved .xlsx copies of worksheets with openpyxl, an independent reader.

usage: openpyxl_roundtrip.py ORIGINAL SHEET COPY.xlsx [ORIGINAL SHEET COPY.xlsx ...]

ORIGINAL is an .xlsx (read with openpyxl) or an .xls (read with xlrd). Each COPY must hold exactly one
worksheet named "文件变更" + SHEET whose non-empty cell texts (formula cells by their cached results),
merged ranges and, for an .xlsx original, the number formats, font sizes and bold flags of its
non-empty cells equal those of worksheet SHEET of ORIGINAL, and whose date system (1900 or 1904) is
ORIGINAL's. Prints one line per difference; exit code 0 when there is none, 77 when openpyxl is missing.
"""
import datetime
import sys

try:
    import openpyxl
    from openpyxl.utils.datetime import CALENDAR_MAC_1904, CALENDAR_WINDOWS_1900, to_excel
except ImportError:
    sys.exit(77)


def general(v):
    if isinstance(v, bool):
        return "TRUE" if v else "FALSE"
    if isinstance(v, (int, float)):
        return "0" if v == 0 else "%.15G" % v
    return str(v)


def xlsx_cells(path, sheet):
    wb = openpyxl.load_workbook(path, data_only=True)
    ws = wb.worksheets[sheet]
    cells = {}
    for row in ws.iter_rows():
        for c in row:
            v = c.value
            if v is None or v == "":
                continue
            if isinstance(v, (datetime.datetime, datetime.date, datetime.time)):
                v = to_excel(v, epoch=wb.epoch)
            cells[(c.row, c.column)] = (general(v), c.number_format, float(c.font.sz or 11), bool(c.font.b))
    merges = sorted(str(m) for m in ws.merged_cells.ranges)
    return wb, ws, cells, merges


def xls_cells(path, sheet):
    import xlrd
    book = xlrd.open_workbook(path, formatting_info=False)
    epoch = CALENDAR_MAC_1904 if book.datemode == 1 else CALENDAR_WINDOWS_1900
    ws = book.sheet_by_index(sheet)
    cells = {}
    for r in range(ws.nrows):
        for c in range(ws.ncols):
            cell = ws.cell(r, c)
            if cell.ctype in (xlrd.XL_CELL_EMPTY, xlrd.XL_CELL_BLANK):
                continue
            if cell.ctype == xlrd.XL_CELL_BOOLEAN:
                text = "TRUE" if cell.value else "FALSE"
            elif cell.ctype == xlrd.XL_CELL_ERROR:
                text = xlrd.error_text_from_code.get(cell.value, "")
            elif cell.ctype in (xlrd.XL_CELL_NUMBER, xlrd.XL_CELL_DATE):
                text = general(cell.value)
            else:
                text = cell.value
            if text != "":
                cells[(r + 1, c + 1)] = (text, None)
    return epoch, cells


def main(args):
    failures = 0
    for i in range(0, len(args), 3):
        original, sheet, copy = args[i], int(args[i + 1]), args[i + 2]
        where = "%s sheet %d" % (original, sheet)
        cwb, cws, got, got_merges = xlsx_cells(copy, 0)
        if [ws.title for ws in cwb.worksheets] != ["文件变更%d" % sheet]:
            print(where, "sheets:", [ws.title for ws in cwb.worksheets])
            failures += 1
        if original.endswith(".xls"):
            want_epoch, want = xls_cells(original, sheet)
            got = {k: (v[0], None) for k, v in got.items()}
            want_merges = None
        else:
            owb, _, want, want_merges = xlsx_cells(original, sheet)
            want_epoch = owb.epoch
        if cwb.epoch != want_epoch:
            print(where, "date system want", want_epoch, "got", cwb.epoch)
            failures += 1
        for key in sorted(set(want) | set(got)):
            if want.get(key) != got.get(key):
                print(where, "cell", key, "want", want.get(key), "got", got.get(key))
                failures += 1
        if want_merges is not None and want_merges != got_merges:
            print(where, "merges want", want_merges, "got", got_merges)
            failures += 1
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
