#!/usr/bin/python3
"""Makes the OpenDocument fixtures below tests/data/ods and their expected texts.

A small flat OpenDocument spreadsheet is written here (several sheets, every value type, number
formats, merged cells, dates and times, repeated rows and cells); LibreOffice converts it to .ods,
.fods and .xlsx, and the expected texts are openpyxl's of LibreOffice's .xlsx (the same rules as the
.xlsx fixtures: make_xlsx_fixtures.expected). Hand-made packages cover faults and hostile repeats.
The fuzz seeds of the reader (tests/data/fuzz_ods_seeds) are copies of these files.

Run from anywhere: /usr/bin/python3 tests/data/gen/make_ods_fixtures.py
"""
import os
import shutil
import subprocess
import sys
import tempfile
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from make_xlsx_fixtures import expected  # noqa: E402

OUT = os.path.normpath(os.path.join(HERE, "..", "ods"))
FAULTS = os.path.join(OUT, "faults")
SEEDS = os.path.normpath(os.path.join(HERE, "..", "fuzz_ods_seeds"))
MIME = "application/vnd.oasis.opendocument.spreadsheet"

NS = ('xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" '
      'xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0" '
      'xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" '
      'xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" '
      'xmlns:number="urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0" '
      'xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0"')

STYLES = """<office:automatic-styles>
 <number:date-style style:name="Ndate"><number:year number:style="long"/><number:text>-</number:text>
  <number:month number:style="long"/><number:text>-</number:text><number:day number:style="long"/></number:date-style>
 <number:date-style style:name="Nstamp"><number:year number:style="long"/><number:text>-</number:text>
  <number:month number:style="long"/><number:text>-</number:text><number:day number:style="long"/>
  <number:text> </number:text><number:hours number:style="long"/><number:text>:</number:text>
  <number:minutes number:style="long"/></number:date-style>
 <number:time-style style:name="Ntime"><number:hours number:style="long"/><number:text>:</number:text>
  <number:minutes number:style="long"/><number:text>:</number:text><number:seconds number:style="long"/></number:time-style>
 <number:percentage-style style:name="Npct"><number:number number:decimal-places="2" number:min-decimal-places="2"
  number:min-integer-digits="1"/><number:text>%</number:text></number:percentage-style>
 <number:currency-style style:name="Ncur"><number:currency-symbol>€</number:currency-symbol>
  <number:number number:decimal-places="2" number:min-decimal-places="2" number:min-integer-digits="1"
  number:grouping="true"/></number:currency-style>
 <number:number-style style:name="Nfix"><number:number number:decimal-places="3" number:min-decimal-places="3"
  number:min-integer-digits="1" number:grouping="true"/></number:number-style>
 <number:boolean-style style:name="Nbool"><number:boolean/></number:boolean-style>
 <style:style style:name="cdate" style:family="table-cell" style:data-style-name="Ndate"/>
 <style:style style:name="cstamp" style:family="table-cell" style:data-style-name="Nstamp"/>
 <style:style style:name="ctime" style:family="table-cell" style:data-style-name="Ntime"/>
 <style:style style:name="cpct" style:family="table-cell" style:data-style-name="Npct"/>
 <style:style style:name="ccur" style:family="table-cell" style:data-style-name="Ncur"/>
 <style:style style:name="cfix" style:family="table-cell" style:data-style-name="Nfix"/>
 <style:style style:name="cbool" style:family="table-cell" style:data-style-name="Nbool"/>
</office:automatic-styles>"""


def cell(kind, value=None, text=None, style=None, extra=""):
    attrs = ""
    if style:
        attrs += ' table:style-name="%s"' % style
    if kind == "float" or kind == "percentage" or kind == "currency":
        attrs += ' office:value-type="%s" office:value="%s"' % (kind, value)
        if kind == "currency":
            attrs += ' office:currency="EUR"'
    elif kind == "date":
        attrs += ' office:value-type="date" office:date-value="%s"' % value
    elif kind == "time":
        attrs += ' office:value-type="time" office:time-value="%s"' % value
    elif kind == "boolean":
        attrs += ' office:value-type="boolean" office:boolean-value="%s"' % value
    elif kind == "string":
        attrs += ' office:value-type="string"'
    body = "<text:p>%s</text:p>" % text if text is not None else ""
    return "<table:table-cell%s%s>%s</table:table-cell>" % (attrs, extra, body)


def s(text):
    return cell("string", text=text)


def row(*cells, repeat=1):
    r = ' table:number-rows-repeated="%d"' % repeat if repeat > 1 else ""
    return "<table:table-row%s>%s</table:table-row>" % (r, "".join(cells))


def source():
    values = [
        row(s("kind"), s("value")),
        row(s("integer"), cell("float", 42, "42")),
        row(s("fraction"), cell("float", "0.1", "0.1")),
        row(s("third"), cell("float", "0.333333333333333", "0.333333333333333")),
        row(s("negative"), cell("float", "-2.75", "-2.75")),
        row(s("tiny"), cell("float", "1.5E-07", "1.5E-07")),
        row(s("huge"), cell("float", "1E+20", "1E+20")),
        row(s("grouped"), cell("float", "1234567.891", "1,234,567.891", "cfix")),
        row(s("percentage"), cell("percentage", "0.125", "12.50%", "cpct")),
        row(s("currency"), cell("currency", "1234.5", "€1,234.50", "ccur")),
        row(s("date"), cell("date", "2024-01-15", "2024-01-15", "cdate")),
        row(s("date and time"), cell("date", "2024-02-29T13:45:00", "2024-02-29 13:45", "cstamp")),
        row(s("time"), cell("time", "PT12H30M15S", "12:30:15", "ctime")),
        row(s("true"), cell("boolean", "true", "TRUE", "cbool")),
        row(s("false"), cell("boolean", "false", "FALSE", "cbool")),
        row(s("chinese"), s("中文文本，全角")),
        row(s("spaces"), cell("string", text='<text:s/>lead<text:s text:c="3"/>gap')),
        row(s("two lines"), cell("string", text="line one</text:p><text:p>line two")),
        row(s("tab and break"), cell("string", text="a<text:tab/>b<text:line-break/>c")),
        row(s("emoji"), s("a😀b")),
    ]
    layout = [
        row(cell("string", text="merged across", extra=' table:number-columns-spanned="3"'),
            "<table:covered-table-cell/>" * 2, s("beside")),
        row(cell("string", text="merged down", extra=' table:number-rows-spanned="2" '
                 'table:number-columns-spanned="2"'), "<table:covered-table-cell/>", cell("float", 7, "7")),
        row("<table:covered-table-cell/>" * 2, cell("float", 8, "8")),
        row(cell("float", 5, "5", extra=' table:number-columns-repeated="4"'), repeat=3),
        row("<table:table-cell/>", repeat=2),
        row(s("after a gap"), "<table:table-cell table:number-columns-repeated=\"2\"/>", s("far")),
    ]
    dates = [row(s("day"), s("stamp"))] + [
        row(cell("float", i, str(i)), cell("date", "2023-%02d-%02dT%02d:15:00" % (i, i + 10, i + 6), "",
                                              "cstamp")) for i in range(1, 13)
    ]
    tables = [("Values", values), ("Layout", layout), ("Dates", dates), ("Empty", [])]
    body = "".join('<table:table table:name="%s">%s</table:table>' % (name, "".join(rows) or row(
        "<table:table-cell/>")) for name, rows in tables)
    return ('<?xml version="1.0" encoding="UTF-8"?>\n<office:document %s office:version="1.3" '
            'office:mimetype="%s">%s<office:body><office:spreadsheet>%s</office:spreadsheet>'
            '</office:body></office:document>\n' % (NS, MIME, STYLES, body))


def soffice(src, fmt, outdir):
    subprocess.run(["soffice", "--headless", "--convert-to", fmt, "--outdir", outdir, src], check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def package(path, content, manifest_extra=""):
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr(zipfile.ZipInfo("mimetype"), MIME, zipfile.ZIP_STORED)
        z.writestr("META-INF/manifest.xml",
                   '<?xml version="1.0" encoding="UTF-8"?>\n<manifest:manifest xmlns:manifest='
                   '"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0"><manifest:file-entry '
                   'manifest:full-path="content.xml" manifest:media-type="text/xml">%s</manifest:file-entry>'
                   '</manifest:manifest>' % manifest_extra)
        if content is not None:
            z.writestr("content.xml", content)


def content(rows):
    return ('<?xml version="1.0" encoding="UTF-8"?>\n<office:document-content %s><office:body>'
            '<office:spreadsheet><table:table table:name="S">%s</table:table></office:spreadsheet>'
            '</office:body></office:document-content>' % (NS, rows))


def faults():
    os.makedirs(FAULTS, exist_ok=True)
    package(os.path.join(FAULTS, "no_content.ods"), None)
    package(os.path.join(FAULTS, "encrypted.ods"), b"\x8f\x01 not xml",
            '<manifest:encryption-data manifest:checksum-type="SHA1/1K" manifest:checksum="AAAA"/>')
    # Every copy of a value cell would fill the whole sheet: refused before anything is allocated.
    package(os.path.join(FAULTS, "repeat_bomb.ods"),
            content(row(cell("float", 1, "1", extra=' table:number-columns-repeated="16384"'),
                        repeat=1048576)))
    # Rows and cells repeated past the sheet's last row and column are cut there.
    with open(os.path.join(FAULTS, "repeat_past_limits.fods"), "w", encoding="utf-8") as f:
        f.write('<?xml version="1.0" encoding="UTF-8"?>\n<office:document %s office:mimetype="%s">'
                '<office:body><office:spreadsheet><table:table table:name="S">%s%s%s</table:table>'
                '</office:spreadsheet></office:body></office:document>\n' % (
                    NS, MIME, row(s("top")), row("<table:table-cell/>", repeat=1048570),
                    row(cell("string", text="x", extra=' table:number-columns-repeated="20000"'), repeat=10)))
    # XML text that is not OpenDocument, under its name: never read as delimited text.
    with open(os.path.join(FAULTS, "not_ods.fods"), "w", encoding="utf-8") as f:
        f.write('<?xml version="1.0"?>\n<root>\n<row>1,2</row>\n</root>\n')
    with open(os.path.join(FAULTS, "broken.fods"), "w", encoding="utf-8") as f:
        f.write(source().replace("<text:p>hello", "<text:p>R & D")[:4000].replace("</office:automatic-styles>",
                                                                                    "</office:automatic-styles><x"))


def main():
    os.makedirs(OUT, exist_ok=True)
    with tempfile.TemporaryDirectory() as tmp:
        src = os.path.join(tmp, "lo_features.fods")
        with open(src, "w", encoding="utf-8") as f:
            f.write(source())
        # LibreOffice rewrites its own flat file; the converted copy goes to a folder of its own.
        soffice(src, "ods", tmp)
        flat = os.path.join(tmp, "flat")
        os.makedirs(flat)
        soffice(os.path.join(tmp, "lo_features.ods"), "fods", flat)
        soffice(os.path.join(tmp, "lo_features.ods"), "xlsx", tmp)
        shutil.copy(os.path.join(tmp, "lo_features.ods"), OUT)
        shutil.copy(os.path.join(flat, "lo_features.fods"), OUT)
        shutil.copy(os.path.join(tmp, "lo_features.xlsx"), OUT)
        expected(os.path.join(OUT, "lo_features.xlsx"))
    faults()
    os.makedirs(SEEDS, exist_ok=True)
    for name in ("lo_features.ods", "lo_features.fods", "faults/repeat_bomb.ods", "faults/broken.fods"):
        shutil.copy(os.path.join(OUT, name), os.path.join(SEEDS, os.path.basename(name)))


if __name__ == "__main__":
    main()
