#!/usr/bin/python3
"""Makes the .xlsx fixtures below tests/data/xlsx and their expected texts.

Sources: openpyxl and XlsxWriter write a workbook with values, formats and layout; LibreOffice and
Gnumeric convert the XlsxWriter one (LibreOffice also to .xls, for the pair of the same content in
both formats); SheetJS re-saves it when node and the npm package "xlsx" are at hand (set SHEETJS to
a folder holding node_modules/xlsx). Hand-made packages cover what no writer produces on request
(inline strings, cells without positions, shared formulas, the strict namespaces, the 1904 date
system, escapes) and the hostile files.

Expected texts come from openpyxl (data_only=True): FILE.sheetN.csv, the cell texts as a pane shows
them (numbers in General form with 15 significant digits, dates as their serial numbers, booleans
TRUE/FALSE, errors as their text), and FILE.sheets.csv, the worksheet names in order.

Run from anywhere: /usr/bin/python3 tests/data/gen/make_xlsx_fixtures.py
"""
import csv
import datetime
import os
import shutil
import subprocess
import sys
import tempfile
import zipfile
import zlib

import openpyxl
import xlsxwriter
from openpyxl.styles import Alignment, Border, Font, PatternFill, Protection, Side
from openpyxl.utils.datetime import to_excel

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.normpath(os.path.join(HERE, "..", "xlsx"))
HOSTILE = os.path.join(OUT, "hostile")


def general(v):
    if isinstance(v, bool):
        return "TRUE" if v else "FALSE"
    if isinstance(v, (int, float)):
        if v == 0:
            return "0"
        text = "%.15G" % v
        if "E" in text:
            mant, exp = text.split("E")
            sign = exp[0]
            digits = exp[1:].lstrip("0")
            text = mant + "E" + sign + digits.rjust(2, "0")
        return text
    return str(v)


def expected(path):
    base = path[:-5]
    wb = openpyxl.load_workbook(path, data_only=True)
    # A formula without a cached result reads as its formula text ("=B2+B3").
    formulas = openpyxl.load_workbook(path)
    with open(base + ".sheets.csv", "w", newline="", encoding="utf-8") as f:
        w = csv.writer(f, lineterminator="\n")
        w.writerow(["position", "name"])
        for i, ws in enumerate(wb.worksheets):
            w.writerow([i + 1, ws.title])
    for i, ws in enumerate(wb.worksheets):
        rows = []
        for row in ws.iter_rows():
            texts = []
            for cell in row:
                v = cell.value
                if v is None and cell.row and cell.column:
                    f = formulas.worksheets[i].cell(row=cell.row, column=cell.column).value
                    v = f if isinstance(f, str) and f.startswith("=") and len(f) > 1 else None
                if v is None:
                    texts.append("")
                elif isinstance(v, (datetime.datetime, datetime.date, datetime.time)):
                    texts.append(general(to_excel(v, epoch=wb.epoch)))
                else:
                    texts.append(general(v))
            rows.append(texts)
        while rows and not any(rows[-1]):
            rows.pop()
        width = max((max((j + 1 for j, t in enumerate(r) if t), default=0) for r in rows), default=0)
        with open("%s.sheet%d.csv" % (base, i + 1), "w", newline="", encoding="utf-8") as f:
            w = csv.writer(f, lineterminator="\n")
            for r in rows:
                w.writerow((r + [""] * width)[:width])


VALUES = [
    ("zero", 0), ("one", 1), ("negative", -42), ("big", 123456789012), ("fraction", 0.1),
    ("third", 1 / 3.0), ("tiny", 1.5e-7), ("huge", 1e20), ("negative fraction", -2.75),
    ("text", "plain text"), ("chinese", "中文文本，全角"), ("spaces", "  lead and trail  "),
    ("newline", "line one\nline two"), ("true", True), ("false", False), ("emoji", "a😀b"),
]


def write_openpyxl(path):
    wb = openpyxl.Workbook()
    ws = wb.active
    ws.title = "Values"
    ws.append(["kind", "value"])
    for k, v in VALUES:
        ws.append([k, v])
    ws["D1"] = datetime.date(2024, 2, 29)
    ws["D1"].number_format = "yyyy-mm-dd"
    ws["D2"] = datetime.datetime(2001, 12, 31, 18, 0, 0)
    ws["D2"].number_format = "yyyy-mm-dd hh:mm"
    ws["D3"] = "=B2+B3"
    ws["E5"] = "far cell"

    fs = wb.create_sheet("Formats")
    fs["A1"] = "bold red 14"
    fs["A1"].font = Font(name="Arial", size=14, bold=True, color="FFFF0000")
    fs["A2"] = "italic underline"
    fs["A2"].font = Font(name="Times New Roman", size=9, italic=True, underline="single")
    fs["A3"] = "strike"
    fs["A3"].font = Font(strike=True, color="FF0000FF")
    fs["B1"] = 1
    fs["B1"].fill = PatternFill("solid", fgColor="FFFFFF00")
    fs["B2"] = 2
    fs["B2"].fill = PatternFill("solid", fgColor="FF00B050")
    thin = Side(style="thin", color="FF000000")
    thick = Side(style="thick", color="FFFF0000")
    fs["C1"] = "borders"
    fs["C1"].border = Border(left=thin, right=thick, top=Side(style="double", color="FF0000FF"),
                             bottom=Side(style="dashed", color="FF00FF00"))
    fs["C2"] = "center wrap"
    fs["C2"].alignment = Alignment(horizontal="center", vertical="top", wrap_text=True)
    fs["C3"] = "right bottom shrink"
    fs["C3"].alignment = Alignment(horizontal="right", vertical="bottom", shrink_to_fit=True)
    for row, fmt in enumerate(["0.00", "#,##0", "0%", "yyyy\"年\"m\"月\"d\"日\"", "[Red]0.0;[Blue]-0.0", "@"], 1):
        fs.cell(row=row, column=4, value=1234.5678 if fmt != "@" else "text")
        fs.cell(row=row, column=4).number_format = fmt
    fs["E1"] = "hidden formula"
    fs["E1"].protection = Protection(locked=False, hidden=True)
    fs["A6"] = "merged"
    fs.merge_cells("A6:C7")
    fs.column_dimensions["A"].width = 20
    fs.column_dimensions["B"].width = 5.5
    fs.column_dimensions["F"].hidden = True
    fs["F1"] = "in hidden column"
    fs.row_dimensions[2].height = 30
    fs.row_dimensions[4].hidden = True
    fs["A4"] = "in hidden row"
    fs.freeze_panes = "B2"
    fs.protection.sheet = True
    wb.save(path)


def write_xlsxwriter(path):
    wb = xlsxwriter.Workbook(path)
    ws = wb.add_worksheet("Values")
    ws.write_row(0, 0, ["kind", "value"])
    for i, (k, v) in enumerate(VALUES, 1):
        ws.write(i, 0, k)
        if isinstance(v, bool):
            ws.write_boolean(i, 1, v)
        elif isinstance(v, str):
            ws.write_string(i, 1, v)
        else:
            ws.write_number(i, 1, v)
    date = wb.add_format({"num_format": "yyyy-mm-dd"})
    ws.write_datetime(0, 3, datetime.datetime(2024, 2, 29), date)
    ws.write_formula(1, 3, "=B2+B3", None, 1)
    ws.write_formula(2, 3, '="a"&"b"', None, "ab")
    ws.write_formula(3, 3, "=1/0", None, "#DIV/0!")
    ws.write_formula(4, 3, "=B2=B2", None, True)
    bold = wb.add_format({"bold": True})
    red = wb.add_format({"color": "red"})
    ws.write_rich_string(5, 3, "rich ", bold, "bold", " and ", red, "red")
    ws.write_string(6, 3, "")

    fs = wb.add_worksheet("Formats")
    f1 = wb.add_format({"font_name": "Arial", "font_size": 14, "bold": True, "font_color": "#FF0000"})
    f2 = wb.add_format({"font_name": "Times New Roman", "font_size": 9, "italic": True, "underline": 1})
    f3 = wb.add_format({"font_strikeout": True, "font_color": "#0000FF"})
    fs.write(0, 0, "bold red 14", f1)
    fs.write(1, 0, "italic underline", f2)
    fs.write(2, 0, "strike", f3)
    fs.write(0, 1, 1, wb.add_format({"bg_color": "#FFFF00", "pattern": 1}))
    fs.write(1, 1, 2, wb.add_format({"bg_color": "#00B050", "pattern": 1}))
    fs.write(0, 2, "borders", wb.add_format({"left": 1, "right": 5, "top": 6, "bottom": 3, "right_color": "#FF0000",
                                             "top_color": "#0000FF", "bottom_color": "#00FF00"}))
    fs.write(1, 2, "center wrap", wb.add_format({"align": "center", "valign": "top", "text_wrap": True}))
    fs.write(2, 2, "right bottom shrink", wb.add_format({"align": "right", "valign": "bottom", "shrink": True}))
    for row, fmt in enumerate(["0.00", "#,##0", "0%", "yyyy\"年\"m\"月\"d\"日\"", "[Red]0.0;[Blue]-0.0"]):
        fs.write_number(row, 3, 1234.5678, wb.add_format({"num_format": fmt}))
    fs.write_number(5, 3, 45000, wb.add_format({"num_format": 14}))
    fs.merge_range("A6:C7", "merged", wb.add_format({"align": "center"}))
    fs.set_column("A:A", 20)
    fs.set_column("B:B", 5.5)
    fs.set_column("F:F", None, None, {"hidden": True})
    fs.write(0, 5, "in hidden column")
    fs.set_row(1, 30)
    fs.freeze_panes(1, 1)
    fs.protect()

    cs = wb.add_chartsheet("Chart")
    chart = wb.add_chart({"type": "column"})
    chart.add_series({"values": "=Values!$B$2:$B$4"})
    cs.set_chart(chart)
    third = wb.add_worksheet("Third")
    third.write(0, 0, "after the chart sheet")
    wb.close()


def soffice(src, fmt, outdir):
    subprocess.run(["soffice", "--headless", "--convert-to", fmt, "--outdir", outdir, src], check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


CT = ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
      '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
      '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
      '<Default Extension="xml" ContentType="application/xml"/>'
      '<Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>'
      '<Override PartName="/xl/worksheets/sheet1.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>'
      '%s</Types>')
SST_CT = '<Override PartName="/xl/sharedStrings.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml"/>'
TRANSITIONAL = {
    "main": "http://schemas.openxmlformats.org/spreadsheetml/2006/main",
    "r": "http://schemas.openxmlformats.org/officeDocument/2006/relationships",
    "rel": "http://schemas.openxmlformats.org/officeDocument/2006/relationships",
}
STRICT = {
    "main": "http://purl.oclc.org/ooxml/spreadsheetml/main",
    "r": "http://purl.oclc.org/ooxml/officeDocument/relationships",
    "rel": "http://purl.oclc.org/ooxml/officeDocument/relationships",
}


def handmade(path, sheet_xml, ns=TRANSITIONAL, sst_xml=None, workbook_pr="", entries=None, compress=zipfile.ZIP_DEFLATED):
    parts = entries or {}
    parts.setdefault("[Content_Types].xml", CT % (SST_CT if sst_xml is not None else ""))
    parts.setdefault("_rels/.rels",
                     '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
                     '<Relationship Id="rId1" Type="%s/officeDocument" Target="xl/workbook.xml"/></Relationships>' % ns["rel"])
    parts.setdefault("xl/workbook.xml",
                     '<x:workbook xmlns:x="%s" xmlns:r="%s"><x:workbookPr %s/><x:sheets>'
                     '<x:sheet name="Hand" sheetId="1" r:id="rId1"/></x:sheets></x:workbook>' % (ns["main"], ns["r"], workbook_pr))
    rels = '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">' \
           '<Relationship Id="rId1" Type="%s/worksheet" Target="/xl/worksheets/sheet1.xml"/>' % ns["rel"]
    if sst_xml is not None:
        rels += '<Relationship Id="rId2" Type="%s/sharedStrings" Target="sharedStrings.xml"/>' % ns["rel"]
        parts.setdefault("xl/sharedStrings.xml", sst_xml % ns)
    parts.setdefault("xl/_rels/workbook.xml.rels", rels + "</Relationships>")
    if sheet_xml is not None:
        parts.setdefault("xl/worksheets/sheet1.xml", sheet_xml % ns)
    with zipfile.ZipFile(path, "w", compress) as z:
        for name, data in parts.items():
            z.writestr(name, data)


HAND_SST = ('<sst xmlns="%(main)s" count="4" uniqueCount="4">'
            '<si><t>shared</t></si>'
            '<si><r><t xml:space="preserve">rich </t></r><r><rPr><b/></rPr><t>run</t></r><rPh sb="0" eb="1"><t>PHONETIC</t></rPh></si>'
            '<si><t>a_x000D_b _x005F_x0041_ _x0041_</t></si>'
            '<si><t xml:space="preserve">  spaced  </t></si>'
            '</sst>')
HAND_SHEET = ('<worksheet xmlns="%(main)s"><dimension ref="A1:ZZ900000"/><sheetData>'
              '<row><c t="s"><v>0</v></c><c t="s"><v>1</v></c><c t="s"><v>2</v></c><c t="s"><v>3</v></c></row>'
              '<row><c t="inlineStr"><is><t>inline</t></is></c><c><v>2.5</v></c><c t="b"><v>1</v></c><c t="e"><v>#N/A</v></c></row>'
              '<row r="4"><c r="B4"><f t="shared" ref="B4:B6" si="0">A4*2</f><v>2</v></c><c r="D4" t="str"><f>"x"&amp;"y"</f><v>xy</v></c></row>'
              '<row r="5"><c r="B5"><f t="shared" si="0"/><v>4</v></c></row>'
              '<row r="6"><c r="B6"><f t="shared" si="0"/><v>6</v></c><c r="C6" t="n"/></row>'
              '<row r="7"><c r="A7"><v>1.5E-7</v></c><c r="B7"><v>100</v></c></row>'
              '</sheetData></worksheet>')


def write_handmade():
    handmade(os.path.join(OUT, "hand_edge.xlsx"), HAND_SHEET, sst_xml=HAND_SST)
    handmade(os.path.join(OUT, "hand_strict.xlsx"), HAND_SHEET, ns=STRICT, sst_xml=HAND_SST)
    handmade(os.path.join(OUT, "hand_1904.xlsx"),
             '<worksheet xmlns="%(main)s"><sheetData><row r="1"><c r="A1"><v>0</v></c><c r="B1"><v>1462</v></c></row></sheetData></worksheet>',
             workbook_pr='date1904="1"')


def write_hostile():
    os.makedirs(HOSTILE, exist_ok=True)
    # 150 MB of blanks inside the sheet deflate to about 150 KB.
    path = os.path.join(HOSTILE, "zip_bomb.xlsx")
    handmade(path, None)
    with zipfile.ZipFile(path, "a", zipfile.ZIP_DEFLATED) as z:
        with z.open("xl/worksheets/sheet1.xml", "w", force_zip64=True) as f:
            f.write(('<worksheet xmlns="%s"><sheetData>' % TRANSITIONAL["main"]).encode())
            block = b" " * (1 << 20)
            for _ in range(150):
                f.write(block)
            f.write(b"</sheetData></worksheet>")
    handmade(os.path.join(HOSTILE, "entity_bomb.xlsx"),
             '<worksheet xmlns="%(main)s"><sheetData><row r="1"><c r="A1" t="s"><v>0</v></c></row></sheetData></worksheet>',
             sst_xml='<?xml version="1.0"?><!DOCTYPE lolz [<!ENTITY lol "lol"><!ENTITY lol2 "&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;">'
                     '<!ENTITY lol3 "&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;">'
                     '<!ENTITY lol4 "&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;">]>'
                     '<sst xmlns="%(main)s"><si><t>&lol4;</t></si></sst>')
    handmade(os.path.join(HOSTILE, "billion_rows.xlsx"),
             '<worksheet xmlns="%(main)s"><dimension ref="A1:A1000000000"/><sheetData>'
             '<row r="1"><c r="A1"><v>1</v></c></row>'
             '<row r="1000000000"><c r="A1000000000"><v>2</v></c></row></sheetData></worksheet>')
    handmade(os.path.join(HOSTILE, "column_beyond.xlsx"),
             '<worksheet xmlns="%(main)s"><sheetData><row r="1"><c r="XFE1"><v>1</v></c></row></sheetData></worksheet>')
    handmade(os.path.join(HOSTILE, "huge_dimension.xlsx"),
             '<worksheet xmlns="%(main)s"><dimension ref="A1:XFD1048576"/><sheetData>'
             '<row r="2"><c r="B2"><v>7</v></c></row></sheetData></worksheet>')
    handmade(os.path.join(HOSTILE, "binary.xlsb"), None, entries={
        "_rels/.rels": '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
                       '<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.bin"/></Relationships>',
        "xl/workbook.bin": b"\x83\x01\x00",
    })
    handmade(os.path.join(HOSTILE, "broken_xml.xlsx"),
             '<worksheet xmlns="%(main)s"><sheetData><row r="1"><c r="A1"><v>1</v></row></sheetData></worksheet>')
    with open(os.path.join(HOSTILE, "not_a_workbook.xlsx"), "w") as f:
        f.write("just some text, no zip\n")


def write_fuzz_seeds():
    """Small uncompressed copies of some fixtures, so that mutations land in the XML."""
    seeds = os.path.normpath(os.path.join(HERE, "..", "fuzz_xlsx_seeds"))
    os.makedirs(seeds, exist_ok=True)
    for name in ("hand_edge.xlsx", "op_features.xlsx", "xw_features.xlsx"):
        with zipfile.ZipFile(os.path.join(OUT, name)) as src, \
                zipfile.ZipFile(os.path.join(seeds, name), "w", zipfile.ZIP_STORED) as dst:
            for info in src.infolist():
                if info.filename.startswith("docProps/") or "theme" in info.filename or "chart" in info.filename \
                        or "drawing" in info.filename:
                    continue
                dst.writestr(info.filename, src.read(info.filename))


def sheetjs(src, dst):
    root = os.environ.get("SHEETJS")
    if not root or not os.path.isdir(os.path.join(root, "node_modules", "xlsx")):
        print("SheetJS skipped (set SHEETJS to a folder with node_modules/xlsx)")
        return False
    script = ("const X=require('xlsx');const wb=X.readFile(process.argv[1],{cellStyles:true});"
              "X.writeFile(wb,process.argv[2],{cellStyles:true});")
    subprocess.run(["node", "-e", script, src, dst], cwd=root, check=True)
    return True


def main():
    os.makedirs(OUT, exist_ok=True)
    made = []
    op = os.path.join(OUT, "op_features.xlsx")
    write_openpyxl(op)
    made.append(op)
    xw = os.path.join(OUT, "xw_features.xlsx")
    write_xlsxwriter(xw)
    made.append(xw)
    with tempfile.TemporaryDirectory() as tmp:
        soffice(xw, "xlsx", tmp)
        soffice(xw, "xls", tmp)
        shutil.copy(os.path.join(tmp, "xw_features.xlsx"), os.path.join(OUT, "lo_features.xlsx"))
        shutil.copy(os.path.join(tmp, "xw_features.xls"), os.path.join(OUT, "lo_features.xls"))
        made.append(os.path.join(OUT, "lo_features.xlsx"))
        gnm = os.path.join(OUT, "gnm_features.xlsx")
        subprocess.run(["ssconvert", "--export-type=Gnumeric_Excel:xlsx2", xw, gnm], check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        made.append(gnm)
        # File 2 of the keyed pair (tests/data/app/keyed_pair) as .xlsx, for a keyed comparison of an
        # .xls file with an .xlsx file.
        soffice(os.path.join(HERE, "..", "app", "keyed_pair", "B.xls"), "xlsx", tmp)
        shutil.copy(os.path.join(tmp, "B.xlsx"), os.path.join(OUT, "keyed_pair_B.xlsx"))
    sjs = os.path.join(OUT, "sjs_features.xlsx")
    if sheetjs(xw, sjs):
        made.append(sjs)
    write_handmade()
    made += [os.path.join(OUT, n) for n in ("hand_edge.xlsx", "hand_1904.xlsx")]
    write_hostile()
    write_fuzz_seeds()
    for path in made:
        expected(path)
    # openpyxl leaves the escapes _x000D_ and _x0041_ of shared strings as they are; the format (and
    # Excel) read them as the characters U+000D and "A", "_x005F_" being the escaped "_".
    path = os.path.join(OUT, "hand_edge.sheet1.csv")
    with open(path, encoding="utf-8") as f:
        text = f.read()
    with open(path, "w", encoding="utf-8", newline="") as f:
        f.write(text.replace("a_x000D_b _x0041_ _x0041_", '"a\rb _x0041_ A"'))
    # The strict package holds the same cells as hand_edge; openpyxl reads only the transitional one.
    for suffix in (".sheets.csv", ".sheet1.csv"):
        shutil.copy(os.path.join(OUT, "hand_edge" + suffix), os.path.join(OUT, "hand_strict" + suffix))


if __name__ == "__main__":
    main()
