"""Prints the formula cells of workbooks as openpyxl reads them, one line each:

    SHEET!CELL FORMULA => VALUE [array REF]

usage: formula_cells.py FILE [FILE ...]

An .xlsx is read as it is; an .xls is first saved as .xlsx by LibreOffice (soffice --headless), which
is how a spreadsheet program reads it. Values are the cached results (openpyxl's data_only view);
VALUE is repr() of it. Each file's lines follow a line "== FILE". Exit code 77 when openpyxl or
soffice is missing.
"""
import os
import shutil
import subprocess
import sys
import tempfile

try:
    import openpyxl
except ImportError:
    sys.exit(77)
if shutil.which("soffice") is None:
    sys.exit(77)


def as_xlsx(path, work):
    if path.lower().endswith(".xlsx"):
        return path
    subprocess.run(["soffice", "-env:UserInstallation=file://" + work + "/profile", "--headless",
                    "--convert-to", "xlsx", "--outdir", work, path], check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return os.path.join(work, os.path.splitext(os.path.basename(path))[0] + ".xlsx")


def main():
    work = tempfile.mkdtemp()
    try:
        for path in sys.argv[1:]:
            xlsx = as_xlsx(path, work)
            formulas = openpyxl.load_workbook(xlsx)
            values = openpyxl.load_workbook(xlsx, data_only=True)
            print("== " + os.path.basename(path))
            for ws in formulas.worksheets:
                for row in ws.iter_rows():
                    for c in row:
                        if c.data_type != "f":
                            continue
                        line = "%s!%s %s => %r" % (ws.title, c.coordinate, c.value,
                                                   values[ws.title][c.coordinate].value)
                        array = ws.formula_attributes.get(c.coordinate, {})
                        if array.get("t") == "array":
                            line += " array " + array.get("ref", "")
                        print(line)
    finally:
        shutil.rmtree(work)


if __name__ == "__main__":
    main()
