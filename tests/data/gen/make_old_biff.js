// Writes the same small workbook as Excel 2.1, 3.0, 4.0 and 5.0/95 files with SheetJS (npm xlsx),
// called by make_old_biff.py:
//   NODE_PATH=<folder with node_modules> node make_old_biff.js OUTDIR
// sjs_biff2.xls, sjs_biff3.xls, sjs_biff4.xls (one worksheet: those formats hold one; SheetJS writes
// BIFF2 cell records with their attribute bytes into all three, and no FORMAT or XF records) and
// sjs_biff5.xls (two worksheets, CODEPAGE 1252, FORMAT and XF records, dates). Numbers (whole,
// decimal, negative, large, small), texts, booleans, errors, empty cells between filled ones, dates
// and percentages through number formats. SheetJS writes each character outside ASCII as "_".
const XLSX = require('xlsx');
const path = require('path');

const outdir = process.argv[2];

function serial(iso) {
  return (Date.parse(iso + 'T00:00:00Z') - Date.UTC(1899, 11, 30)) / 86400000;
}

function values() {
  const ws = {};
  const put = (ref, cell) => { ws[ref] = cell; };
  put('A1', { t: 's', v: 'Name' });
  put('B1', { t: 's', v: 'Value' });
  put('C1', { t: 's', v: 'Note' });
  const rows = [
    ['whole', { t: 'n', v: 42 }, { t: 's', v: 'ASCII text' }],
    ['decimal', { t: 'n', v: 3.25 }, { t: 's', v: 'caf\u00e9 na\u00efve' }],
    ['negative', { t: 'n', v: -17.5 }, { t: 's', v: '\u4e2d\u6587\u6587\u672c' }],
    ['large', { t: 'n', v: 1e20 }, null],
    ['small', { t: 'n', v: 1e-10 }, { t: 's', v: 'after a gap' }],
    ['sum', { t: 'n', v: 0.1 + 0.2 }, { t: 's', v: '' }],
    ['true', { t: 'b', v: true }, { t: 'b', v: false }],
    ['error', { t: 'e', v: 0x07 }, { t: 'e', v: 0x2A }],
    ['date', { t: 'n', v: serial('2024-02-29'), z: 'yyyy-mm-dd' }, { t: 'n', v: serial('1999-12-31'), z: 'm/d/yy' }],
    ['percent', { t: 'n', v: 0.125, z: '0.00%' }, { t: 'n', v: 1234.5, z: '#,##0.00' }],
  ];
  rows.forEach(([name, b, c], i) => {
    const r = i + 2;
    put('A' + r, { t: 's', v: name });
    put('B' + r, b);
    if (c) put('C' + r, c);
  });
  put('E12', { t: 'n', v: 65535 });
  ws['!ref'] = 'A1:E12';
  return ws;
}

function second() {
  const ws = {};
  ws['A1'] = { t: 's', v: '\u7b2c\u4e8c\u9875' };
  ws['B2'] = { t: 'n', v: 7 };
  ws['!ref'] = 'A1:B2';
  return ws;
}

for (const [bookType, name, sheets] of [
  ['biff2', 'sjs_biff2.xls', 1], ['biff3', 'sjs_biff3.xls', 1], ['biff4', 'sjs_biff4.xls', 1],
  ['biff5', 'sjs_biff5.xls', 2],
]) {
  const wb = XLSX.utils.book_new();
  XLSX.utils.book_append_sheet(wb, values(), 'Values');
  if (sheets > 1) XLSX.utils.book_append_sheet(wb, second(), '\u6570\u636e');
  XLSX.writeFile(wb, path.join(outdir, name), { bookType, codepage: 936 });
}
