#!/usr/bin/python3
"""Writes the formula-result fixtures: formulas whose cached result is a text, as the spreadsheet
programs store them around shared formulas, array formulas and long texts.

    make_formula_results.py OUTDIR

Writes the same sheet as OUTDIR/formula_results.fods and .gnumeric (the sources), then lets LibreOffice
(soffice --headless --convert-to xls) write lo_formula_results.xls from the first and Gnumeric (ssconvert
--recalc) gnm_formula_results.xls from the second,
and writes the expected texts that xlrd reads from each: NAME.sheets.csv, NAME.sheet1.csv (values,
formula cells empty) and NAME.sheet1.formulas.csv (the cached result of every formula cell).

What the files hold (BIFF records as the two programs write them):
  column B: a text formula filled down: FORMULA, SHRFMLA, STRING on its first cell (LibreOffice);
  column D: array formulas with text results: FORMULA, ARRAY, STRING;
  column E: texts of 9 000 and 5 000 characters: STRING continued by CONTINUE records.
"""
import csv
import os
import shutil
import subprocess
import sys
import tempfile
from xml.sax.saxutils import escape, quoteattr

import xlrd

NS = ('xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" '
      'xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" '
      'xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" '
      'xmlns:of="urn:oasis:names:tc:opendocument:xmlns:of:1.2"')

WORDS = ["alpha", "beta", "gamma", "delta", "epsilon", "数据"]


def text_cell(s):
    return '<table:table-cell office:value-type="string"><text:p>%s</text:p></table:table-cell>' % escape(s)


def number_cell(v):
    return '<table:table-cell office:value-type="float" office:value="%r"><text:p>%r</text:p></table:table-cell>' % (v, v)


def formula_cell(formula, matrix=None):
    # No cached result: LibreOffice calculates the formulas on loading (see RECALC_XCU).
    attrs = 'table:formula=%s' % quoteattr(formula)
    if matrix:
        attrs += ' table:number-matrix-columns-spanned="%d" table:number-matrix-rows-spanned="%d"' % matrix
    return '<table:table-cell %s/>' % attrs


def fods():
    rows = []
    for i, w in enumerate(WORDS):
        r = i + 1
        cells = [text_cell(w), formula_cell('of:=[.A%d]&"-x"' % r)]
        cells.append(number_cell(3.0) if r == 1 else formula_cell('of:=[.C%d]*2' % (r - 1)))
        if r == 1:
            cells.append(formula_cell('of:=UPPER([.A1])', (1, 1)))
        elif r == 2:
            cells.append(formula_cell('of:=UPPER([.A2:.A3])', (1, 2)))
        elif r == 3:
            cells.append('<table:covered-table-cell/>')
        else:
            cells.append('<table:table-cell/>')
        if r == 1:
            cells.append(formula_cell('of:=REPT("x";9000)'))
        elif r == 2:
            cells.append(formula_cell('of:=REPT("数";5000)'))
        rows.append('<table:table-row>%s</table:table-row>' % ''.join(cells))
    return ('<?xml version="1.0" encoding="UTF-8"?>\n'
            '<office:document %s office:version="1.2" office:mimetype="application/vnd.oasis.opendocument.spreadsheet">'
            '<office:body><office:spreadsheet><table:table table:name="Results">%s</table:table>'
            '</office:spreadsheet></office:body></office:document>\n' % (NS, ''.join(rows)))


def gnumeric():
    cells = []
    for i, w in enumerate(WORDS):
        r = i
        cells.append('<gnm:Cell Row="%d" Col="0" ValueType="60">%s</gnm:Cell>' % (r, escape(w)))
        cells.append('<gnm:Cell Row="%d" Col="1">=A%d&amp;"-x"</gnm:Cell>' % (r, r + 1))
        if r == 0:
            cells.append('<gnm:Cell Row="0" Col="2" ValueType="40">3</gnm:Cell>')
        else:
            cells.append('<gnm:Cell Row="%d" Col="2">=C%d*2</gnm:Cell>' % (r, r))
    cells.append('<gnm:Cell Row="0" Col="3" Rows="1" Cols="1">=UPPER(A1)</gnm:Cell>')
    cells.append('<gnm:Cell Row="1" Col="3" Rows="2" Cols="1">=UPPER(A2:A3)</gnm:Cell>')
    cells.append('<gnm:Cell Row="0" Col="4">=REPT("x",9000)</gnm:Cell>')
    cells.append('<gnm:Cell Row="1" Col="4">=REPT("数",5000)</gnm:Cell>')
    return ('<?xml version="1.0" encoding="UTF-8"?>\n'
            '<gnm:Workbook xmlns:gnm="http://www.gnumeric.org/v10.dtd">'
            '<gnm:SheetNameIndex><gnm:SheetName gnm:Cols="256" gnm:Rows="65536">Results</gnm:SheetName>'
            '</gnm:SheetNameIndex><gnm:Sheets><gnm:Sheet><gnm:Name>Results</gnm:Name>'
            '<gnm:MaxCol>4</gnm:MaxCol><gnm:MaxRow>5</gnm:MaxRow><gnm:Cells>%s</gnm:Cells>'
            '</gnm:Sheet></gnm:Sheets></gnm:Workbook>\n' % ''.join(cells))


# Makes LibreOffice calculate the formulas of an ODF file when it loads one.
RECALC_XCU = """<?xml version="1.0" encoding="UTF-8"?>
<oor:items xmlns:oor="http://openoffice.org/2001/registry" xmlns:xs="http://www.w3.org/2001/XMLSchema">
<item oor:path="/org.openoffice.Office.Calc/Formula/Load"><prop oor:name="ODFRecalcMode" oor:op="fuse">
<value>0</value></prop></item>
</oor:items>
"""


def general(v):
    if float(v).is_integer() and abs(v) < 1e15:
        return str(int(v))
    return '%.15G' % v


def text_of(cell):
    if cell.ctype == xlrd.XL_CELL_NUMBER:
        return 'number', general(cell.value)
    if cell.ctype == xlrd.XL_CELL_TEXT:
        return 'text', cell.value
    if cell.ctype == xlrd.XL_CELL_EMPTY or cell.ctype == xlrd.XL_CELL_BLANK:
        return 'empty', ''
    raise ValueError('unexpected cell %r' % cell)


FORMULA_COLS = {1, 2, 3, 4}  # B to E; C1 is a number


def is_formula(r, c):
    return c in FORMULA_COLS and not (c == 2 and r == 0)


def xlrd_texts(xls):
    sheet = xlrd.open_workbook(xls).sheet_by_index(0)
    return sheet.name, [[text_of(sheet.cell(r, c)) for c in range(sheet.ncols)] for r in range(sheet.nrows)]


def libreoffice_texts(xls, profile):
    """The texts LibreOffice reads, for a file that xlrd refuses: Gnumeric continues a long STRING
    record without the option byte that xlrd (and Excel's own files) have at each CONTINUE."""
    with tempfile.TemporaryDirectory() as tmp:
        subprocess.run(['soffice', '-env:UserInstallation=file://' + profile, '--headless', '--convert-to',
                        'csv:Text - txt - csv (StarCalc):44,34,76', '--outdir', tmp, xls], check=True,
                       capture_output=True)
        name = os.path.splitext(os.path.basename(xls))[0] + '.csv'
        with open(os.path.join(tmp, name), encoding='utf-8') as f:
            rows = list(csv.reader(f))
    return 'Results', [[('empty' if t == '' else 'text', t) for t in row] for row in rows]


def expected(xls, base, profile):
    """NAME.sheets.csv, NAME.sheet1.csv (formula cells empty) and NAME.sheet1.formulas.csv (their
    cached results), as xlrd reads them, else as LibreOffice does."""
    try:
        name, cells = xlrd_texts(xls)
    except xlrd.XLRDError:
        name, cells = libreoffice_texts(xls, profile)
    width = max(len(row) for row in cells)
    with open(base + '.sheets.csv', 'w', newline='', encoding='utf-8') as f:
        w = csv.writer(f, lineterminator='\n')
        w.writerow(['position', 'name', 'type', 'visibility', 'worksheet_no', 'nrows', 'ncols'])
        w.writerow([1, name, 'worksheet', 0, 1, len(cells), width])
    values, formulas = [], []
    for r, row in enumerate(cells):
        out = []
        for c, (kind, t) in enumerate(row):
            if is_formula(r, c) and kind != 'empty':
                formulas.append([xlrd.cellname(r, c), r + 1, c + 1, kind, t])
                out.append('')
            else:
                out.append(t)
        values.append(out + [''] * (width - len(out)))
    with open(base + '.sheet1.csv', 'w', newline='', encoding='utf-8') as f:
        csv.writer(f, lineterminator='\n').writerows(values)
    with open(base + '.sheet1.formulas.csv', 'w', newline='', encoding='utf-8') as f:
        w = csv.writer(f, lineterminator='\n')
        w.writerow(['cell', 'row', 'col', 'cached_type', 'cached_text'])
        w.writerows(formulas)


def main():
    out = os.path.abspath(sys.argv[1])
    os.makedirs(out, exist_ok=True)
    src = os.path.join(out, 'formula_results.fods')
    with open(src, 'w', encoding='utf-8') as f:
        f.write(fods())
    gsrc = os.path.join(out, 'formula_results.gnumeric')
    with open(gsrc, 'w', encoding='utf-8') as f:
        f.write(gnumeric())
    with tempfile.TemporaryDirectory() as tmp:
        # A profile of its own, so that a running LibreOffice does not take the conversion.
        os.makedirs(os.path.join(tmp, 'profile', 'user'))
        with open(os.path.join(tmp, 'profile', 'user', 'registrymodifications.xcu'), 'w') as f:
            f.write(RECALC_XCU)
        subprocess.run(['soffice', '-env:UserInstallation=file://' + tmp + '/profile', '--headless',
                        '--convert-to', 'xls', '--outdir', tmp, src], check=True, capture_output=True)
        shutil.move(os.path.join(tmp, 'formula_results.xls'), os.path.join(out, 'lo_formula_results.xls'))
        subprocess.run(['ssconvert', '--recalc', gsrc, os.path.join(out, 'gnm_formula_results.xls')], check=True,
                       capture_output=True)
        for name in ('lo_formula_results', 'gnm_formula_results'):
            expected(os.path.join(out, name + '.xls'), os.path.join(out, name), tmp + '/profile')


if __name__ == '__main__':
    main()
