#!/usr/bin/python3
"""Makes tests/data/xlsx/op_utf16.xlsx: an openpyxl workbook whose XML parts are all re-encoded as
UTF-16 (little-endian with a byte-order mark, the declaration saying UTF-16), as XML and the package
format allow, and as some writers (and re-packing tools) produce. The sheet's part is big-endian
without a mark: its "<?" bytes (00 3C 00 3F) alone tell a reader it is UTF-16.

Expected texts come from openpyxl reading the re-encoded file, as for the other fixtures.

Run from anywhere: /usr/bin/python3 tests/data/gen/make_xlsx_utf16.py
"""
import os
import sys
import tempfile
import zipfile

import openpyxl

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_xlsx_fixtures import OUT, expected  # noqa: E402


def recode(data, big_endian):
    text = data.decode("utf-8")
    if text.startswith("<?xml"):
        text = text[text.index("?>") + 2:]
    text = '<?xml version="1.0" encoding="UTF-16" standalone="yes"?>\n' + text
    return text.encode("utf-16-be") if big_endian else text.encode("utf-16")


def main():
    wb = openpyxl.Workbook()
    ws = wb.active
    ws.title = "表一"
    ws.append(["kind", "value"])
    for row in [("中文", "全角，文本"), ("number", 1.5), ("negative", -42), ("emoji", "a😀b"),
                ("newline", "line one\nline two"), ("true", True)]:
        ws.append(list(row))
    ws["D1"] = "far"
    ws.merge_cells("D3:E4")
    wb.create_sheet("Second")["A1"] = "second sheet"
    with tempfile.TemporaryDirectory() as tmp:
        plain = os.path.join(tmp, "plain.xlsx")
        wb.save(plain)
        out = os.path.join(OUT, "op_utf16.xlsx")
        with zipfile.ZipFile(plain) as zin, zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED) as zout:
            for info in zin.infolist():
                data = zin.read(info.filename)
                if info.filename.endswith((".xml", ".rels")):
                    data = recode(data, info.filename == "xl/worksheets/sheet1.xml")
                zout.writestr(info, data)
    expected(out)


if __name__ == "__main__":
    main()
