#!/usr/bin/python3
"""Makes the damaged .xlsb files below tests/data/xlsb/faults from sjs_values.xlsb (made by
make_xlsb_fixtures.js), each with one fault, and the fuzz seeds of the .xlsb reader
(tests/data/fuzz_xlsb_seeds: the fixtures without their theme and document properties, and three of
the damaged files).

Run from anywhere: /usr/bin/python3 tests/data/gen/make_xlsb_faults.py
"""
import os
import struct
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))
XLSB = os.path.normpath(os.path.join(HERE, "..", "xlsb"))
FAULTS = os.path.join(XLSB, "faults")
SEEDS = os.path.normpath(os.path.join(HERE, "..", "fuzz_xlsb_seeds"))


def varint(v):
    out = b""
    while True:
        low = v & 0x7F
        v >>= 7
        out += bytes([low | 0x80 if v else low])
        if not v:
            return out


def records(data):
    """The records of a part as (type, body) pairs."""
    pos, out = 0, []
    while pos < len(data):
        values = []
        for limit in (2, 4):
            v, shift = 0, 0
            for _ in range(limit):
                b = data[pos]
                pos += 1
                v |= (b & 0x7F) << shift
                shift += 7
                if not b & 0x80:
                    break
            values.append(v)
        out.append((values[0], data[pos:pos + values[1]]))
        pos += values[1]
    return out


def join(recs):
    return b"".join(varint(t) + varint(len(b)) + b for t, b in recs)


def wide(s):
    units = s.encode("utf-16-le")
    return struct.pack("<I", len(units) // 2) + units


def parts():
    with zipfile.ZipFile(os.path.join(XLSB, "sjs_values.xlsb")) as z:
        return {i.filename: z.read(i.filename) for i in z.infolist()}


def write(path, files, keep=lambda name: True):
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
        for name, data in files.items():
            if data is not None and keep(name):
                # A fixed time: the files come out the same on every run.
                z.writestr(zipfile.ZipInfo(name, date_time=(1980, 1, 1, 0, 0, 0)), data, zipfile.ZIP_DEFLATED)


def edit(part, change):
    files = parts()
    files[part] = change(files[part])
    return files


def first_sst_item_huge(data):
    recs = records(data)
    for i, (t, b) in enumerate(recs):
        if t == 19:
            recs[i] = (t, b[:1] + struct.pack("<I", 0x7FFFFFFF) + b[5:])
            break
    return join(recs)


def second_sheet_dangling(data):
    recs = records(data)
    seen = 0
    for i, (t, b) in enumerate(recs):
        if t == 156:
            seen += 1
            if seen == 2:
                name_at = 8 + 4 + struct.unpack_from("<I", b, 8)[0] * 2
                recs[i] = (t, b[:8] + wide("rId99") + b[name_at:])
    return join(recs)


def row_far(data):
    recs = records(data)
    for i, (t, b) in enumerate(recs):
        if t == 0:
            recs[i] = (t, struct.pack("<I", 1048576) + b[4:])
            break
    return join(recs)


def last_record_longer(data):
    """The size of the last record says one byte more than the part holds."""
    recs = records(data)
    head = join(recs[:-1])
    t, b = recs[-1]
    return head + varint(t) + varint(len(b) + 1) + b


def main():
    os.makedirs(FAULTS, exist_ok=True)
    sheet1 = "xl/worksheets/sheet1.bin"
    faults = {
        "missing_strings.xlsb": (parts(), lambda n: n != "xl/sharedStrings.bin"),
        "missing_styles.xlsb": (parts(), lambda n: n != "xl/styles.bin"),
        "missing_sheet2.xlsb": (parts(), lambda n: n != "xl/worksheets/sheet2.bin"),
        "truncated_sheet1.xlsb": (edit(sheet1, lambda d: d[:len(d) // 2 + 3]), None),
        "sheet1_size_past_end.xlsb": (edit(sheet1, last_record_longer), None),
        "huge_string_count.xlsb": (edit("xl/sharedStrings.bin", first_sst_item_huge), None),
        "workbook_size_past_end.xlsb": (edit("xl/workbook.bin", last_record_longer), None),
        "sheet2_dangling_rel.xlsb": (edit("xl/workbook.bin", second_sheet_dangling), None),
        "row_beyond_limit.xlsb": (edit(sheet1, row_far), None),
        "package_rels_not_xml.xlsb": (edit("_rels/.rels", lambda d: b"CORRUPTED"), None),
    }
    for name, (files, keep) in faults.items():
        write(os.path.join(FAULTS, name), files, keep or (lambda n: True))

    os.makedirs(SEEDS, exist_ok=True)
    for name in ("sjs_values.xlsb", "sjs_values_inline.xlsb"):
        with zipfile.ZipFile(os.path.join(XLSB, name)) as z:
            files = {i.filename: z.read(i.filename) for i in z.infolist()}
        write(os.path.join(SEEDS, name), files,
              lambda n: not n.startswith("docProps/") and "theme" not in n and "metadata" not in n)
    for name in ("truncated_sheet1.xlsb", "huge_string_count.xlsb", "sheet2_dangling_rel.xlsb"):
        with open(os.path.join(FAULTS, name), "rb") as src, open(os.path.join(SEEDS, name), "wb") as dst:
            dst.write(src.read())


main()
