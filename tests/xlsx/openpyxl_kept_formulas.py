"""Checks with openpyxl that saved .xlsx copies keep the formulas of their originals.

usage: openpyxl_formulas.py ORIGINAL.xlsx SHEET COPY.xlsx [ORIGINAL.xlsx SHEET COPY.xlsx ...]

Worksheet SHEET of ORIGINAL and the one worksheet of COPY must hold the same cells: the same formula
texts (shared formulas as openpyxl reads them, moved to each cell), the same array formula ranges and
the same cached results (numbers, texts, booleans, errors, none). Prints one line per difference; exit
code 0 when there is none, 77 when openpyxl is missing.
"""
import sys

try:
    import openpyxl
except ImportError:
    sys.exit(77)


def cells(path, sheet):
    formulas = openpyxl.load_workbook(path).worksheets[sheet]
    values = openpyxl.load_workbook(path, data_only=True).worksheets[sheet]
    out = {}
    for row in formulas.iter_rows():
        for c in row:
            cached = values[c.coordinate].value
            if c.value is None and cached is None:
                continue
            array = formulas.formula_attributes.get(c.coordinate, {})
            ref = array.get("ref") if array.get("t") == "array" else None
            if ref and ":" in ref and ref.split(":")[0] == ref.split(":")[1]:
                ref = ref.split(":")[0]  # E1:E1 is E1
            out[c.coordinate] = (c.value, cached, type(cached).__name__, ref)
    return out


def main(args):
    faults = 0
    for i in range(0, len(args), 3):
        original, sheet, copy = args[i], int(args[i + 1]), args[i + 2]
        want, got = cells(original, sheet), cells(copy, 0)
        for key in sorted(set(want) | set(got)):
            if want.get(key) != got.get(key):
                print("%s %s: %r, copy %r" % (original, key, want.get(key), got.get(key)))
                faults += 1
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
