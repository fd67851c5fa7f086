#!/usr/bin/python3
"""Makes tests/data/app/sheet_kinds_1.xlsx and sheet_kinds_2.xlsx, two small workbooks written by hand
whose sheets are not all worksheets, as Excel writes them:

- sheet_kinds_1.xlsx: "数据" (a worksheet), "图表1" (a chart sheet), "对话框1" (a dialog sheet), "宏1"
  (an Excel 4 macro sheet), "缺失" (a sheet whose relationship id rId9 the workbook's relationships
  lack) and "尾" (a worksheet).
- sheet_kinds_2.xlsx: "数据" (one value changed), "图表1" (a chart sheet) and "尾".

Run from anywhere: /usr/bin/python3 tests/data/gen/make_sheet_kinds.py
"""
import os
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.normpath(os.path.join(HERE, "..", "app"))

MAIN = "http://schemas.openxmlformats.org/spreadsheetml/2006/main"
REL = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
PKG = "http://schemas.openxmlformats.org/package/2006/relationships"
MS_REL = "http://schemas.microsoft.com/office/2006/relationships"
CT = "application/vnd.openxmlformats-officedocument.spreadsheetml."
DECL = '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'

# kind: (relationship type, folder, content type, root element)
KINDS = {
    "worksheet": (REL + "/worksheet", "worksheets", CT + "worksheet+xml", "worksheet"),
    "chartsheet": (REL + "/chartsheet", "chartsheets", CT + "chartsheet+xml", "chartsheet"),
    "dialogsheet": (REL + "/dialogsheet", "dialogsheets", CT + "dialogsheet+xml", "dialogsheet"),
    "macrosheet": (MS_REL + "/xlMacrosheet", "macrosheets", "application/vnd.ms-excel.macrosheet+xml",
                   "xm:macrosheet"),
}


def rows(values):
    out = ""
    for r, row in enumerate(values, 1):
        out += '<row r="%d">' % r
        for c, v in enumerate(row):
            ref = "%s%d" % ("AB"[c], r)
            if isinstance(v, str):
                out += '<c r="%s" t="inlineStr"><is><t>%s</t></is></c>' % (ref, v)
            else:
                out += '<c r="%s"><v>%s</v></c>' % (ref, v)
        out += "</row>"
    return out


def workbook(path, sheets):
    """sheets: (name, kind or None for a missing relationship, values of a worksheet)."""
    types = ['<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>',
             '<Default Extension="xml" ContentType="application/xml"/>',
             '<Override PartName="/xl/workbook.xml" ContentType="%ssheet.main+xml"/>' % CT]
    listed, rels, parts = "", "", []
    for i, (name, kind, values) in enumerate(sheets, 1):
        rid = "rId%d" % i if kind else "rId9"
        listed += '<sheet name="%s" sheetId="%d" r:id="%s"/>' % (name, i, rid)
        if not kind:
            continue
        rel_type, folder, content_type, root = KINDS[kind]
        part = "%s/sheet%d.xml" % (folder, i)
        rels += '<Relationship Id="%s" Type="%s" Target="%s"/>' % (rid, rel_type, part)
        types.append('<Override PartName="/xl/%s" ContentType="%s"/>' % (part, content_type))
        body = "<sheetData>%s</sheetData>" % rows(values) if kind == "worksheet" else ""
        if kind == "chartsheet":
            body = '<sheetViews><sheetView workbookViewId="0"/></sheetViews>'
        ns = ' xmlns:xm="http://schemas.microsoft.com/office/excel/2006/main"' if ":" in root else ""
        parts.append(("xl/" + part, DECL + '<%s xmlns="%s"%s>%s</%s>' % (root, MAIN, ns, body, root)))
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr("[Content_Types].xml", DECL + '<Types xmlns="http://schemas.openxmlformats.org/package/2006/'
                   'content-types">%s</Types>' % "".join(types))
        z.writestr("_rels/.rels", DECL + '<Relationships xmlns="%s"><Relationship Id="rId1" '
                   'Type="%s/officeDocument" Target="xl/workbook.xml"/></Relationships>' % (PKG, REL))
        z.writestr("xl/workbook.xml", DECL + '<workbook xmlns="%s" xmlns:r="%s"><sheets>%s</sheets></workbook>'
                   % (MAIN, REL, listed))
        z.writestr("xl/_rels/workbook.xml.rels", DECL + '<Relationships xmlns="%s">%s</Relationships>' % (PKG, rels))
        for name, text in parts:
            z.writestr(name, text)


def main():
    data = [["编号", "数量"], [1, 5], [2, 7]]
    workbook(os.path.join(OUT, "sheet_kinds_1.xlsx"),
             [("数据", "worksheet", data), ("图表1", "chartsheet", None), ("对话框1", "dialogsheet", None),
              ("宏1", "macrosheet", None), ("缺失", None, None), ("尾", "worksheet", [["尾", 1]])])
    workbook(os.path.join(OUT, "sheet_kinds_2.xlsx"),
             [("数据", "worksheet", [["编号", "数量"], [1, 5], [2, 8]]), ("图表1", "chartsheet", None),
              ("尾", "worksheet", [["尾", 1]])])


main()
