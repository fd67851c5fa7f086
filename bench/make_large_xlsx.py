#!/usr/bin/env python3
"""Makes the large .xlsx workbooks that bench/xlsx_large measures.

    python3 bench/make_large_xlsx.py ROWS OUT.xlsx SEED

writes ROWS x 20 cells with XlsxWriter (two key columns "K<row>-0", "K<row>-1", then words and
numbers; SEED picks the numbers, so two seeds give two versions of the same rows) and re-saves the
file with LibreOffice, as most workbooks people exchange are written: shared strings, every row and
cell with its reference and style. 1 048 561 rows give about 140 MB; the two steps take a few minutes.
"""
import os
import random
import subprocess
import sys
import tempfile

import xlsxwriter


def main():
    rows, out, seed = int(sys.argv[1]), sys.argv[2], int(sys.argv[3])
    random.seed(seed)
    words = ["alpha", "beta", "gamma", "delta", "库存", "签字笔", "规格", "单位"]
    with tempfile.TemporaryDirectory() as tmp:
        raw = os.path.join(tmp, os.path.basename(out))
        wb = xlsxwriter.Workbook(raw, {"constant_memory": True})
        ws = wb.add_worksheet("Data")
        for r in range(rows):
            for c in range(20):
                if c < 2:
                    ws.write_string(r, c, "K%d-%d" % (r, c))
                elif c % 3 == 0:
                    ws.write_string(r, c, random.choice(words) + str(r % 1000))
                else:
                    ws.write_number(r, c, round(random.random() * 10000, 2))
        wb.close()
        lo = os.path.join(tmp, "lo")
        subprocess.run(["soffice", "--headless", "--convert-to", "xlsx", "--outdir", lo, raw], check=True)
        os.replace(os.path.join(lo, os.path.basename(out)), out)


if __name__ == "__main__":
    main()
