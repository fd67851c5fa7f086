#!/usr/bin/python3
"""Writes small .xls files that hold what real workbooks of other programs hold and a reader can get
wrong, each written record by record (BIFF8 in a compound file of its own making):

    make_xls_reader_faults.py OUTDIR [SEEDDIR]

  lying_dimensions.xls   sheet 1 says 0 x 0 in DIMENSIONS and holds cells; sheet 2 says 2 x 2 and
                         holds cells to row 6, column E (in MULRK, LABELSST, NUMBER, BLANK records)
  unicode_narrow.xls     CODEPAGE 1200 (as Excel writes it): formula text results in STRING records
                         and a LABEL stored compressed, one byte per character, so Latin-1
  macro_dialog.xls       a worksheet between an Excel 4 macro sheet and a dialog sheet
  sst_short.xls          an SST whose count of unique strings is larger than the strings it holds
  sst_continued.xls      an SST over seven records in which one string's header ends a record and
                         its characters open the next CONTINUE (behind their option byte), besides
                         strings cut inside their characters and a rich-text string whose runs are cut
  encrypted.xls          FILEPASS (RC4) after the globals' BOF
  bool_err.xls           booleans and error values: BOOLERR cells and formulas with such cached
                         results (a copy must keep them booleans and errors)

For each file that opens, NAME.sheets.csv and NAME.sheetN.csv (formula cells empty) and
NAME.sheetN.formulas.csv hold the texts every reader gives; the script checks them against xlrd
where xlrd reads the file. With SEEDDIR, the files with lying DIMENSIONS, compressed STRING records
and the short SST are copied there too (seeds of the .xls open fuzz target).
"""
import csv
import os
import shutil
import struct
import sys

import xlrd

# ---- records ----


def rec(rid, body=b''):
    return struct.pack('<HH', rid, len(body)) + body


def bof(kind):
    # BIFF8, the substream kind, build and year as Excel 97 writes them, file history flags.
    return rec(0x0809, struct.pack('<HHHHII', 0x0600, kind, 0x0DBB, 0x07CC, 0x41, 0x06))


EOF = rec(0x000A)


def codepage(cp):
    return rec(0x0042, struct.pack('<H', cp))


def font():
    name = 'Arial'
    return rec(0x0031, struct.pack('<HHHHHBBBB', 200, 0, 0x7FFF, 400, 0, 0, 0, 0, 0) +
               struct.pack('<BB', len(name), 0) + name.encode('latin-1'))


def xf(style):
    # Font 0, format 0 (General), a style XF or a cell XF on style XF 0, no borders or fill.
    prot = 0xFFF5 if style else 0x0001
    return rec(0x00E0, struct.pack('<HHHBBBBIIH', 0, 0, prot, 0x20, 0, 0, 0, 0, 0, 0x20C0))


def globals_head(cp=1200):
    out = codepage(cp) + rec(0x0022, struct.pack('<H', 0)) + font()
    out += b''.join(xf(True) for _ in range(15)) + xf(False)
    return out


def boundsheet(name, kind=0):
    # The stream position is patched once the substreams are placed.
    return rec(0x0085, struct.pack('<IBB', 0, 0, kind) + struct.pack('<BB', len(name), 0) + name.encode('latin-1'))


def uni(text, width=2):
    """An XLUnicodeString: compressed when every character is at most U+00FF."""
    if all(ord(c) <= 0xFF for c in text):
        return struct.pack('<H' if width == 2 else '<B', len(text)) + b'\x00' + text.encode('latin-1')
    return struct.pack('<H' if width == 2 else '<B', len(text)) + b'\x01' + text.encode('utf-16-le')


def dimensions(rows, cols, first_row=0, first_col=0):
    return rec(0x0200, struct.pack('<IIHHH', first_row, rows, first_col, cols, 0))


def number(r, c, v):
    return rec(0x0203, struct.pack('<HHHd', r, c, 15, v))


def rk_int(v):
    return (v << 2) | 2


def mulrk(r, c, values):
    body = struct.pack('<HH', r, c) + b''.join(struct.pack('<HI', 15, rk_int(v)) for v in values)
    return rec(0x00BD, body + struct.pack('<H', c + len(values) - 1))


def labelsst(r, c, index):
    return rec(0x00FD, struct.pack('<HHHI', r, c, 15, index))


def blank(r, c):
    return rec(0x0201, struct.pack('<HHH', r, c, 15))


def label(r, c, text):
    return rec(0x0204, struct.pack('<HHH', r, c, 15) + uni(text))


def text_formula(r, c, text, ref):
    """A formula =A(ref) with a text result: FORMULA then STRING, the text compressed when it can be."""
    tokens = struct.pack('<BHH', 0x24, ref[0], 0xC000 | ref[1])  # tRef, relative row and column
    body = struct.pack('<HHH', r, c, 15) + b'\x00' * 6 + b'\xff\xff' + struct.pack('<HIH', 0, 0, len(tokens))
    return rec(0x0006, body + tokens) + rec(0x0207, uni(text))


def boolerr(r, c, value, error):
    return rec(0x0205, struct.pack('<HHHBB', r, c, 15, value, 1 if error else 0))


def result_formula(r, c, kind, value):
    """A formula =TRUE or =#N/A-like constant with its cached boolean (kind 1) or error (kind 2)."""
    tokens = struct.pack('<BB', 0x1D if kind == 1 else 0x1C, value)  # tBool, tErr
    result = struct.pack('<BBBBBBH', kind, 0, value, 0, 0, 0, 0xFFFF)
    return rec(0x0006, struct.pack('<HHH', r, c, 15) + result + struct.pack('<HIH', 0, 0, len(tokens)) + tokens)


def window2():
    return rec(0x023E, struct.pack('<HHHHHHI', 0x06B6, 0, 0, 64, 0, 0, 0))


def sst(strings, unique=None):
    body = struct.pack('<II', len(strings), len(strings) if unique is None else unique)
    body += b''.join(uni(s) for s in strings)
    return rec(0x00FC, body)


def sheet_stream(cells, dims, extra=b''):
    return bof(0x0010) + extra + dims + b''.join(cells) + window2() + EOF


def workbook(sheets, sst_records=b'', head=None, before=b''):
    """sheets: (name, BOUNDSHEET kind, BOF kind, substream bytes)."""
    g = bof(0x0005) + before + (globals_head() if head is None else head)
    bounds = [boundsheet(name, kind) for name, kind, _ in sheets]
    g_len = len(g) + sum(len(b) for b in bounds) + len(sst_records) + len(EOF)
    out = bytearray(g)
    pos = g_len
    for b, (_, _, stream) in zip(bounds, sheets):
        b = bytearray(b)
        struct.pack_into('<I', b, 4, pos)
        out += b
        pos += len(stream)
    out += sst_records + EOF
    for _, _, stream in sheets:
        out += stream
    return bytes(out)


# ---- the compound file ----

FREE, END, FATSECT = 0xFFFFFFFF, 0xFFFFFFFE, 0xFFFFFFFD


def compound_file(stream):
    """One stream "Workbook" in a version 3 compound file (512-byte sectors). The stream is padded
    with zero bytes to 4096, the size below which it would belong in the mini stream."""
    stream = stream + b'\x00' * max(0, 4096 - len(stream))
    data_sectors = (len(stream) + 511) // 512
    fat_sectors = 1
    while fat_sectors * 128 < fat_sectors + 1 + data_sectors:
        fat_sectors += 1
    assert fat_sectors <= 109
    fat = [FATSECT] * fat_sectors + [END]  # the FAT, then the directory's one sector
    first = len(fat)
    fat += [first + i + 1 for i in range(data_sectors - 1)] + [END]
    fat += [FREE] * (fat_sectors * 128 - len(fat))
    difat = list(range(fat_sectors)) + [FREE] * (109 - fat_sectors)
    header = (b'\xd0\xcf\x11\xe0\xa1\xb1\x1a\xe1' + b'\x00' * 16 +
              struct.pack('<HHHHH', 0x3E, 3, 0xFFFE, 9, 6) + b'\x00' * 6 +
              struct.pack('<IIIIIIIII', 0, fat_sectors, fat_sectors, 0, 4096, END, 0, END, 0) +
              struct.pack('<109I', *difat))

    def entry(name, kind, child, start, size):
        n = (name + '\x00').encode('utf-16-le') if name else b''
        return (n.ljust(64, b'\x00') + struct.pack('<HBB', len(n), kind, 1) +
                struct.pack('<III', FREE, FREE, child) + b'\x00' * 16 + struct.pack('<I', 0) + b'\x00' * 16 +
                struct.pack('<IQ', start, size))

    directory = (entry('Root Entry', 5, 1, END, 0) + entry('Workbook', 2, FREE, first, len(stream)) +
                 entry('', 0, FREE, 0, 0) + entry('', 0, FREE, 0, 0))
    body = struct.pack('<%dI' % len(fat), *fat) + directory + stream
    return header + body + b'\x00' * (-len(body) % 512)


# ---- the files ----

WORDS = ['alpha', 'beta', 'gamma', 'Ñandú', '数据']


def lying_dimensions():
    s1 = sheet_stream([labelsst(0, 0, 0), labelsst(0, 1, 1), number(1, 0, 2.5), number(1, 1, -7)],
                      dimensions(0, 0))
    s2 = sheet_stream([number(0, 0, 1), number(0, 1, 2), mulrk(2, 1, [10, 20, 30, 40]),
                       labelsst(5, 0, 2), labelsst(5, 4, 3), blank(4, 3), number(3, 2, 0.125)],
                      dimensions(2, 2))
    book = workbook([('Zero', 0, s1), ('Short', 0, s2)], sst(WORDS))
    texts = [
        ('Zero', [['alpha', 'beta'], ['2.5', '-7']]),
        ('Short', [['1', '2', '', '', ''], ['', '', '', '', ''], ['', '10', '20', '30', '40'],
                   ['', '', '0.125', '', ''], ['', '', '', '', ''], ['gamma', '', '', '', 'Ñandú']]),
    ]
    return book, texts, {}


RESULTS = ['Retención de Clientes', 'a\u00a0b', 'Ölçü ÿ']


def unicode_narrow():
    cells = [label(0, 0, 'Año'), label(0, 1, 'señal')]
    for i, t in enumerate(RESULTS):
        cells.append(text_formula(i + 1, 0, t, (0, 0)))
    s = sheet_stream(cells, dimensions(len(RESULTS) + 1, 2))
    book = workbook([('Datos', 0, s)], sst(WORDS))
    values = [['Año', 'señal']] + [['', ''] for _ in RESULTS]
    formulas = [(i + 1, 0, 'text', t) for i, t in enumerate(RESULTS)]
    return book, [('Datos', values)], {0: formulas}


def macro_dialog():
    macro = bof(0x0040) + dimensions(1, 1) + number(0, 0, 99) + window2() + EOF
    dialog = sheet_stream([], dimensions(0, 0), extra=rec(0x0081, struct.pack('<H', 0x04D1)))
    data = sheet_stream([labelsst(0, 0, 0), number(0, 1, 3)], dimensions(1, 2))
    book = workbook([('Macro1', 1, macro), ('Data', 0, data), ('Dialog1', 0, dialog)], sst(WORDS))
    return book, [('Data', [['alpha', '3']]), ('Macro1', None), ('Dialog1', None)], {}


def sst_short():
    s = sheet_stream([labelsst(0, 0, 0), labelsst(0, 1, 2), number(1, 0, 4)], dimensions(2, 2))
    book = workbook([('Sheet1', 0, s)], sst(WORDS[:3], unique=8))
    return book, [('Sheet1', [['alpha', 'gamma'], ['4', '']])], {}


def continued_sst():
    """The SST body cut into records of at most 8224 bytes, as Excel cuts it: a string's header never
    split; the characters of a string cut at a record end go on in a CONTINUE behind an option byte,
    also when none of them fit before the end; runs and phonetic data go on without one."""
    strings = []
    i = 0
    size = 8
    # Fill the first record to 3 bytes short of its end with plain strings.
    while size < 8224 - 40:
        s = 'string %05d %s' % (i, 'x' * (i % 17))
        strings.append((s, None))
        size += 3 + len(s)
        i += 1
    pad = 8224 - size - 3 - 3  # a string that leaves exactly 3 bytes: the next header only
    strings.append(('p' * pad, None))
    strings.append(('header at the end of a record, characters in the next', None))
    # Many more, some Unicode, one rich-text string with runs, so that more records follow.
    for k in range(2400):
        if k == 700:
            strings.append(('rich text ' + 'r' * 30, [(0, 0), (4, 0)]))
        elif k % 9 == 0:
            strings.append(('文字 %d ünï' % k, None))
        else:
            strings.append(('string %05d %s' % (i + k, 'y' * (k % 23)), None))
    pieces = [bytearray(struct.pack('<II', len(strings), len(strings)))]

    def room():
        return 8224 - len(pieces[-1])

    def new_record():
        pieces.append(bytearray())

    for text, runs in strings:
        wide = any(ord(c) > 0xFF for c in text)
        flags = (1 if wide else 0) | (8 if runs else 0)
        head = struct.pack('<HB', len(text), flags) + (struct.pack('<H', len(runs)) if runs else b'')
        if room() < len(head):
            new_record()
        pieces[-1] += head
        chars = list(text)
        first = True
        while chars:
            unit = 2 if wide else 1
            n = min(len(chars), room() // unit)
            if n == 0 or (not first and room() < unit):
                new_record()
                pieces[-1] += bytes([1 if wide else 0])
                continue
            part = ''.join(chars[:n])
            pieces[-1] += part.encode('utf-16-le' if wide else 'latin-1')
            chars = chars[n:]
            first = False
            if chars:
                new_record()
                pieces[-1] += bytes([1 if wide else 0])
        for pos, fnt in runs or []:
            run = struct.pack('<HH', pos, fnt)
            for b in run:
                if room() == 0:
                    new_record()
                pieces[-1].append(b)
    assert len(pieces) >= 7, len(pieces)
    records = rec(0x00FC, bytes(pieces[0])) + b''.join(rec(0x003C, bytes(p)) for p in pieces[1:])
    texts = [t for t, _ in strings]
    picks = [0, len(texts) - 1 - 2400 - 1, len(texts) - 1 - 2400, 700 + len(texts) - 2400, len(texts) - 1]
    picks += list(range(0, len(texts), 97))
    cells = [labelsst(r, 0, k) for r, k in enumerate(picks)]
    s = sheet_stream(cells, dimensions(len(picks), 1))
    book = workbook([('Strings', 0, s)], records)
    return book, [('Strings', [[texts[k]] for k in picks])], {}


ERRORS = {0x00: '#NULL!', 0x07: '#DIV/0!', 0x0F: '#VALUE!', 0x17: '#REF!', 0x1D: '#NAME?', 0x24: '#NUM!',
          0x2A: '#N/A'}


def bool_err():
    cells = [labelsst(0, 0, 0), boolerr(0, 1, 1, False), boolerr(0, 2, 0, False),
             labelsst(1, 0, 1), boolerr(1, 1, 0x2A, True), boolerr(1, 2, 0x07, True), boolerr(1, 3, 0x24, True),
             labelsst(2, 0, 2), result_formula(2, 1, 1, 1), result_formula(2, 2, 2, 0x0F)]
    s = sheet_stream(cells, dimensions(3, 4))
    book = workbook([('Kinds', 0, s)], sst(WORDS))
    values = [['alpha', 'TRUE', 'FALSE', ''], ['beta', '#N/A', '#DIV/0!', '#NUM!'], ['gamma', '', '', '']]
    return book, [('Kinds', values)], {0: [(2, 1, 'boolean', 'TRUE'), (2, 2, 'error', '#VALUE!')]}


def encrypted():
    filepass = rec(0x002F, struct.pack('<HHH', 1, 1, 1) + bytes(range(16)) + bytes(range(16, 32)) +
                   bytes(range(32, 48)))
    s = sheet_stream([number(0, 0, 1)], dimensions(1, 1))
    return workbook([('Sheet1', 0, s)], sst(WORDS), before=filepass), None, {}


def xlrd_text(cell):
    if cell.ctype == xlrd.XL_CELL_NUMBER:
        v = cell.value
        return str(int(v)) if float(v).is_integer() else '%.15G' % v
    if cell.ctype in (xlrd.XL_CELL_EMPTY, xlrd.XL_CELL_BLANK):
        return ''
    if cell.ctype == xlrd.XL_CELL_BOOLEAN:
        return 'TRUE' if cell.value else 'FALSE'
    if cell.ctype == xlrd.XL_CELL_ERROR:
        return ERRORS[cell.value]
    return cell.value


def write_expected(path, base, texts, formulas):
    worksheets = [(n, t) for n, t in texts if t is not None]
    with open(base + '.sheets.csv', 'w', newline='', encoding='utf-8') as f:
        w = csv.writer(f, lineterminator='\n')
        w.writerow(['position', 'name', 'type', 'visibility', 'worksheet_no', 'nrows', 'ncols'])
        no = 0
        for pos, (name, table) in enumerate(texts):
            if table is None:
                w.writerow([pos + 1, name, 'macro' if name.startswith('Macro') else 'dialog', 0, '', 0, 0])
                continue
            no += 1
            w.writerow([pos + 1, name, 'worksheet', 0, no, len(table), max(len(r) for r in table)])
    for s, (name, table) in enumerate(worksheets):
        with open(base + '.sheet%d.csv' % (s + 1), 'w', newline='', encoding='utf-8') as f:
            csv.writer(f, lineterminator='\n').writerows(table)
        if s in formulas:
            with open(base + '.sheet%d.formulas.csv' % (s + 1), 'w', newline='', encoding='utf-8') as f:
                w = csv.writer(f, lineterminator='\n')
                w.writerow(['cell', 'row', 'col', 'cached_type', 'cached_text'])
                for r, c, kind, t in formulas[s]:
                    w.writerow([xlrd.cellname(r, c), r + 1, c + 1, kind, t])
    # xlrd reads the same texts (it takes a dialog sheet for a worksheet, and no macro sheet); it
    # refuses an SST shorter than its count, which LibreOffice reads as the strings it holds.
    if os.path.basename(base) == 'sst_short':
        return
    book = xlrd.open_workbook(path)
    for s, (name, table) in enumerate(worksheets):
        sheet = book.sheet_by_name(name)
        for r, row in enumerate(table):
            for c, t in enumerate(row):
                got = xlrd_text(sheet.cell(r, c)) if r < sheet.nrows and c < sheet.ncols else ''
                want = t
                for fr, fc, _, ft in formulas.get(s, []):
                    if (fr, fc) == (r, c):
                        want = ft
                assert got == want, (path, name, r, c, got, want)


def main():
    out = os.path.abspath(sys.argv[1])
    seeds = os.path.abspath(sys.argv[2]) if len(sys.argv) > 2 else None
    makers = [('lying_dimensions', lying_dimensions, True), ('unicode_narrow', unicode_narrow, True),
              ('macro_dialog', macro_dialog, False), ('sst_short', sst_short, True),
              ('sst_continued', continued_sst, False), ('encrypted', encrypted, False),
              ('bool_err', bool_err, False)]
    for name, make, seed in makers:
        book, texts, formulas = make()
        path = os.path.join(out, name + '.xls')
        with open(path, 'wb') as f:
            f.write(compound_file(book))
        if texts is not None:
            write_expected(path, os.path.join(out, name), texts, formulas)
        else:
            try:
                xlrd.open_workbook(path)
                raise AssertionError('xlrd opened ' + path)
            except xlrd.XLRDError as e:
                assert 'encrypted' in str(e), e
        if seeds and seed:
            shutil.copy(path, os.path.join(seeds, name + '.xls'))


if __name__ == '__main__':
    main()
