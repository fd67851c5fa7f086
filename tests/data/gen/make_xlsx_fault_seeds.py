#!/usr/bin/python3
"""Makes the .xlsx fuzz seeds of faults fuzzing found, from the seed xw_features.xlsx (stored parts,
written by make_xlsx_fixtures.py), each with one fault put into its bytes as the fuzzer put it:

- sheet_size_in_the_directory_larger_than_its_data.xlsx: sheet1.xml deflated, its size in the local
  header and the central directory raised to 4 177 527 462 bytes, far more than its data inflates to;
- bad_utf8_at_the_end_of_the_shared_strings_start_tag.xlsx: the last attribute value of <sst> ends in
  the lead byte of a three-byte UTF-8 sequence;
- end_tag_name_with_bad_utf8_in_the_shared_strings.xlsx: an end tag </si> spelt with the lead byte of a
  four-byte sequence for its "s".

The parts keep the CRC-32 of their text before the fault, as the fuzzer left it (a part read through
libgsf is not checked against it). Run from anywhere: /usr/bin/python3 tests/data/gen/make_xlsx_fault_seeds.py
"""
import os
import struct
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))
SEEDS = os.path.normpath(os.path.join(HERE, "..", "fuzz_xlsx_seeds"))


def parts():
    with zipfile.ZipFile(os.path.join(SEEDS, "xw_features.xlsx")) as src:
        return [(info.filename, src.read(info.filename)) for info in src.infolist()]


def write(name, deflated=()):
    path = os.path.join(SEEDS, name)
    with zipfile.ZipFile(path, "w") as dst:
        for part, data in parts():
            dst.writestr(part, data, zipfile.ZIP_DEFLATED if part in deflated else zipfile.ZIP_STORED)
    with open(path, "rb") as f:
        return path, bytearray(f.read())


def replace_once(data, old, new):
    assert len(old) == len(new) and data.count(old) == 1, old
    at = data.index(old)
    data[at:at + len(old)] = new


def set_size(data, part, size):
    """The uncompressed size of part in its local header and its central directory entry."""
    name = part.encode()
    local = 0
    while True:
        local = data.index(b"PK\x03\x04", local)
        length = struct.unpack_from("<H", data, local + 26)[0]
        if data[local + 30:local + 30 + length] == name:
            break
        local += 4
    struct.pack_into("<I", data, local + 22, size)
    central = data.index(b"PK\x01\x02")
    while True:
        length = struct.unpack_from("<H", data, central + 28)[0]
        if data[central + 46:central + 46 + length] == name:
            break
        central = data.index(b"PK\x01\x02", central + 4)
    struct.pack_into("<I", data, central + 24, size)


def main():
    sheet = "xl/worksheets/sheet1.xml"
    path, data = write("sheet_size_in_the_directory_larger_than_its_data.xlsx", deflated=(sheet,))
    set_size(data, sheet, 4177527462)
    open(path, "wb").write(data)

    path, data = write("bad_utf8_at_the_end_of_the_shared_strings_start_tag.xlsx")
    replace_once(data, b'uniqueCount="34">', b'uniqueCount="3\xe3">')
    open(path, "wb").write(data)

    path, data = write("end_tag_name_with_bad_utf8_in_the_shared_strings.xlsx")
    replace_once(data, b"  lead and trail  </t></si>", b"  lead and trail  </t></\xf3i>")
    open(path, "wb").write(data)


if __name__ == "__main__":
    main()
