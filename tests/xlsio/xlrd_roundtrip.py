"""Checks saved copies of worksheets with xlrd, an independent reader.

usage: xlrd_roundtrip.py ORIGINAL.xls SHEET COPY.xls [ORIGINAL.xls SHEET COPY.xls ...]

Each COPY must hold exactly one worksheet named "文件变更" + SHEET whose non-empty cell texts (formula
cells by their cached results), kinds of booleans and errors (a boolean or error stays one, cached
results included) and merged ranges equal those of worksheet SHEET of ORIGINAL. As other
spreadsheet programs show the copy: it holds no FORMAT record below 164 (those numbers are every
program's built-in formats), a cell has a fill only where the original's cell had one, and each cell
has the number format text it had. An ORIGINAL that xlrd refuses (Gnumeric's long STRING records, an
SST that holds fewer strings than its count) is only checked for a COPY that xlrd reads.
Prints one line per difference; exit code 0 when there is none, 77 when xlrd is missing.
"""
import sys

try:
    import xlrd
except ImportError:
    sys.exit(77)


def general(v):
    if v == 0:
        return '0'
    if float(v).is_integer() and abs(v) < 1e15:
        return str(int(v))
    return '%.15G' % v


def texts(sheet):
    out = {}
    for r in range(sheet.nrows):
        for c in range(sheet.ncols):
            cell = sheet.cell(r, c)
            if cell.ctype in (xlrd.XL_CELL_NUMBER, xlrd.XL_CELL_DATE):
                t = general(cell.value)
            elif cell.ctype == xlrd.XL_CELL_BOOLEAN:
                t = 'TRUE' if cell.value else 'FALSE'
            elif cell.ctype == xlrd.XL_CELL_ERROR:
                t = xlrd.error_text_from_code.get(cell.value, '#???')
            elif cell.ctype == xlrd.XL_CELL_TEXT:
                t = cell.value
            else:
                t = ''
            if t != '':
                out[(r, c)] = t
    return out


problems = []
args = sys.argv[1:]
for i in range(0, len(args), 3):
    original, number, copy = args[i], int(args[i + 1]), args[i + 2]
    where = '%s sheet %d' % (original, number)
    book = xlrd.open_workbook(copy, formatting_info=True)
    if book.sheet_names() != ['文件变更%d' % number]:
        problems.append('%s: sheet names %r' % (where, book.sheet_names()))
        continue
    low = [f.format_key for f in book.format_list if f.format_key < 164]
    if low:
        problems.append('%s: FORMAT records below 164: %r' % (where, low))
    try:
        source = xlrd.open_workbook(original, formatting_info=True)
    except (xlrd.XLRDError, AssertionError):  # xlrd asserts on an SST shorter than its count
        continue
    a = source.sheet_by_index(number)
    b = book.sheet_by_index(0)
    ta, tb = texts(a), texts(b)
    for key in sorted(set(ta) | set(tb)):
        if ta.get(key) != tb.get(key):
            problems.append('%s: cell %r: %r became %r' % (where, key, ta.get(key), tb.get(key)))
    for (r, c) in sorted(set(ta) & set(tb)):
        ka = a.cell_type(r, c) if a.cell_type(r, c) in (xlrd.XL_CELL_BOOLEAN, xlrd.XL_CELL_ERROR) else None
        kb = b.cell_type(r, c) if b.cell_type(r, c) in (xlrd.XL_CELL_BOOLEAN, xlrd.XL_CELL_ERROR) else None
        if ka != kb:
            problems.append('%s: cell %r: %r is of kind %r in the copy, %r in the original' % (where, (r, c), ta[(r, c)], kb, ka))
        xa = source.xf_list[a.cell_xf_index(r, c)]
        xb = book.xf_list[b.cell_xf_index(r, c)]
        if xb.background.fill_pattern and not xa.background.fill_pattern:
            problems.append('%s: cell %r: a fill where the original has none' % (where, (r, c)))
        fa = source.format_map[xa.format_key].format_str
        fb = book.format_map[xb.format_key].format_str
        if fa != fb:
            problems.append('%s: cell %r: number format %r became %r' % (where, (r, c), fa, fb))
    if sorted(a.merged_cells) != sorted(b.merged_cells):
        problems.append('%s: merged %r became %r' % (where, sorted(a.merged_cells), sorted(b.merged_cells)))
for p in problems[:50]:
    print(p)
sys.exit(1 if problems else 0)
