#!/usr/bin/python3
"""Makes the workbooks below tests/data/xlsx/faults, each a small package with one fault of its
relationships or parts as files from other programs have them, and copies the .xlsx ones into the
.xlsx fuzz seeds. The workbook is written by hand (one sheet, a row of two texts and a number: "a",
"b", 5), so that every part is as small as it can be:

- empty_package_rels.xlsx: _rels/.rels is empty (0 bytes); the workbook is at xl/workbook.xml.
- corrupted_package_rels.xlsx: _rels/.rels holds "CORRUPTED", no XML (as in test files of other
  readers); the workbook is at xl/workbook.xml.
- empty_shared_string_value.xlsx: A1 is a shared-string cell with an empty <v/>.
- missing_sheet_target.xlsx: three sheets, the second ("Gone") with a relationship id (rId9) the
  workbook's relationships lack; the third holds the number 3 in A1.
- missing_shared_strings.xlsx: the workbook's relationships name xl/sharedStrings.xml, which the
  package lacks.
- no_shared_strings.xlsx: no shared-string part and no relationship to one, yet cells of type "s".
- string_index_past_table.xlsx: a cell refers to string 5 of a table of two.
- missing_styles.xlsx: the workbook's relationships name xl/styles.xml, which the package lacks.
- invalid_dos_date.xlsx: the sheet's zip entry has the DOS date 0 (month 0, day 0), which is no date.
- fault_before_sheet_data.xlsx: the sheet's XML breaks on line 2, before <sheetData>, which holds
  2 000 rows on lines of their own: a bare "&", which the parser reports only once it has looked for
  a ";" far ahead.
- fault_in_sheet_views.xlsx: the same fault (a bare "&") in <sheetViews>, before some 100 rows: the
  import fails on every path and leaves no row.
- spreadsheet.ods: an OpenDocument spreadsheet (mimetype first and stored, as the format wants).
- empty.xlsx: 0 bytes.

Run from anywhere: /usr/bin/python3 tests/data/gen/make_xlsx_package_faults.py
"""
import os
import shutil
import struct
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.normpath(os.path.join(HERE, "..", "xlsx", "faults"))
SEEDS = os.path.normpath(os.path.join(HERE, "..", "fuzz_xlsx_seeds"))

MAIN = "http://schemas.openxmlformats.org/spreadsheetml/2006/main"
REL = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
PKG = "http://schemas.openxmlformats.org/package/2006/relationships"

CONTENT_TYPES = (
    '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
    '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
    '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
    '<Default Extension="xml" ContentType="application/xml"/>'
    '<Override PartName="/xl/workbook.xml" '
    'ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>'
    '<Override PartName="/xl/worksheets/sheet1.xml" '
    'ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>'
    '</Types>')
PACKAGE_RELS = (
    '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
    '<Relationships xmlns="%s"><Relationship Id="rId1" Type="%s/officeDocument" '
    'Target="xl/workbook.xml"/></Relationships>' % (PKG, REL))
WORKBOOK = (
    '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
    '<workbook xmlns="%s" xmlns:r="%s"><sheets><sheet name="Sheet1" sheetId="1" r:id="rId1"/></sheets>'
    '</workbook>' % (MAIN, REL))
SHEET = (
    '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
    '<worksheet xmlns="%s"><sheetData><row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1" t="s"><v>%s</v></c>'
    '<c r="C1"><v>5</v></c></row></sheetData></worksheet>')
STRINGS = (
    '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
    '<sst xmlns="%s" count="2" uniqueCount="2"><si><t>a</t></si><si><t>b</t></si></sst>' % MAIN)
STYLES = (
    '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
    '<styleSheet xmlns="%s"><cellXfs count="1"><xf numFmtId="0"/></cellXfs></styleSheet>' % MAIN)


def workbook_rels(strings=True, styles=False):
    rels = '<Relationship Id="rId1" Type="%s/worksheet" Target="worksheets/sheet1.xml"/>' % REL
    if strings:
        rels += '<Relationship Id="rId2" Type="%s/sharedStrings" Target="sharedStrings.xml"/>' % REL
    if styles:
        rels += '<Relationship Id="rId3" Type="%s/styles" Target="styles.xml"/>' % REL
    return ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
            '<Relationships xmlns="%s">%s</Relationships>' % (PKG, rels))


def package(name, parts, seed=True):
    path = os.path.join(OUT, name)
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
        for part, text in parts:
            z.writestr(part, text)
    if seed:
        shutil.copy(path, os.path.join(SEEDS, "fault_" + name))
    return path


def parts(package_rels=PACKAGE_RELS, rels=None, sheet=None, strings=STRINGS, extra=()):
    out = [("[Content_Types].xml", CONTENT_TYPES), ("_rels/.rels", package_rels),
           ("xl/workbook.xml", WORKBOOK), ("xl/_rels/workbook.xml.rels", rels or workbook_rels()),
           ("xl/worksheets/sheet1.xml", sheet or SHEET % (MAIN, 1))]
    if strings is not None:
        out.append(("xl/sharedStrings.xml", strings))
    return out + list(extra)


def dos_date_zero(path, part):
    """The DOS date of part in its local header and its central directory entry set to 0."""
    with open(path, "rb") as f:
        data = bytearray(f.read())
    name = part.encode()
    for signature, name_length_at, date_at, header in ((b"PK\x03\x04", 26, 12, 30), (b"PK\x01\x02", 28, 14, 46)):
        at = data.index(signature)
        while True:
            length = struct.unpack_from("<H", data, at + name_length_at)[0]
            if data[at + header:at + header + length] == name:
                struct.pack_into("<H", data, at + date_at, 0)
                break
            at = data.index(signature, at + 4)
    with open(path, "wb") as f:
        f.write(data)


def main():
    os.makedirs(OUT, exist_ok=True)
    package("empty_package_rels.xlsx", parts(package_rels=""))
    package("corrupted_package_rels.xlsx", parts(package_rels="CORRUPTED"))
    package("empty_shared_string_value.xlsx",
            parts(sheet=(SHEET % (MAIN, 1)).replace('<c r="A1" t="s"><v>0</v></c>', '<c r="A1" t="s"><v/></c>')))
    package("missing_shared_strings.xlsx", parts(strings=None))
    three = WORKBOOK.replace('<sheet name="Sheet1" sheetId="1" r:id="rId1"/>',
                             '<sheet name="Sheet1" sheetId="1" r:id="rId1"/><sheet name="Gone" sheetId="2" r:id="rId9"/>'
                             '<sheet name="Sheet3" sheetId="3" r:id="rId4"/>')
    rels = workbook_rels().replace(
        '</Relationships>',
        '<Relationship Id="rId4" Type="%s/worksheet" Target="worksheets/sheet3.xml"/></Relationships>' % REL)
    sheet3 = ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n<worksheet xmlns="%s"><sheetData>'
              '<row r="1"><c r="A1"><v>3</v></c></row></sheetData></worksheet>' % MAIN)
    package("missing_sheet_target.xlsx",
            [(name, three if name == "xl/workbook.xml" else text) for name, text in parts(rels=rels)] +
            [("xl/worksheets/sheet3.xml", sheet3)])
    package("no_shared_strings.xlsx", parts(rels=workbook_rels(strings=False), strings=None))
    package("string_index_past_table.xlsx", parts(sheet=SHEET % (MAIN, 5)))
    package("missing_styles.xlsx", parts(rels=workbook_rels(styles=True)))
    path = package("invalid_dos_date.xlsx", parts(), seed=False)
    dos_date_zero(path, "xl/worksheets/sheet1.xml")
    shutil.copy(path, os.path.join(SEEDS, "fault_invalid_dos_date.xlsx"))
    rows = "".join('<row r="%d"><c r="A%d"><v>%d</v></c></row>\n' % (r, r, r) for r in range(1, 2001))
    broken = ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
              '<worksheet xmlns="%s"><sheetPr>R & D</sheetPr><sheetData>\n%s'
              '</sheetData></worksheet>\n' % (MAIN, rows))
    package("fault_before_sheet_data.xlsx", parts(sheet=broken))
    views = ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
             '<worksheet xmlns="%s"><sheetViews><sheetView workbookViewId="0">R & D</sheetView></sheetViews>'
             '<sheetData>\n%s</sheetData></worksheet>\n' % (MAIN, rows[:6000]))
    package("fault_in_sheet_views.xlsx", parts(sheet=views[:views.rindex("</row>") + 6] + "\n</sheetData></worksheet>\n"))

    ods = os.path.join(OUT, "spreadsheet.ods")
    with zipfile.ZipFile(ods, "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr(zipfile.ZipInfo("mimetype"), "application/vnd.oasis.opendocument.spreadsheet",
                   zipfile.ZIP_STORED)
        z.writestr("META-INF/manifest.xml",
                   '<?xml version="1.0" encoding="UTF-8"?>\n'
                   '<manifest:manifest xmlns:manifest="urn:oasis:names:tc:opendocument:xmlns:manifest:1.0" '
                   'manifest:version="1.2"><manifest:file-entry manifest:full-path="/" manifest:version="1.2" '
                   'manifest:media-type="application/vnd.oasis.opendocument.spreadsheet"/>'
                   '<manifest:file-entry manifest:full-path="content.xml" manifest:media-type="text/xml"/>'
                   '</manifest:manifest>')
        z.writestr("content.xml",
                   '<?xml version="1.0" encoding="UTF-8"?>\n'
                   '<office:document-content xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" '
                   'xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" '
                   'xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" office:version="1.2">'
                   '<office:body><office:spreadsheet><table:table table:name="Sheet1"><table:table-row>'
                   '<table:table-cell office:value-type="string"><text:p>a</text:p></table:table-cell>'
                   '</table:table-row></table:table></office:spreadsheet></office:body>'
                   '</office:document-content>')
    open(os.path.join(OUT, "empty.xlsx"), "wb").close()


main()
