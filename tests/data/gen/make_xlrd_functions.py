#!/usr/bin/python3
"""Writes tests/data/xls/xlrd_functions.csv: xlrd's table of the built-in functions of BIFF8 formulas
(index, name, fewest and most arguments), an independent reading of the function table that
FormulaText's tests compare ours with.

Run from anywhere: /usr/bin/python3 tests/data/gen/make_xlrd_functions.py (needs python3-xlrd)."""
import csv
import os

import xlrd.formula

out = os.path.join(os.path.dirname(__file__), "..", "xls", "xlrd_functions.csv")
with open(out, "w", newline="") as f:
    w = csv.writer(f, lineterminator="\n")
    w.writerow(["index", "name", "min_args", "max_args"])
    for index in sorted(xlrd.formula.func_defs):
        name, least, most = xlrd.formula.func_defs[index][:3]
        w.writerow([index, name, least, most])
print("wrote", os.path.normpath(out), "with xlrd", xlrd.__VERSION__)
