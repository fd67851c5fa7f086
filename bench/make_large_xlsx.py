#!/usr/bin/env python3
"""Makes the large .xlsx workbooks that bench/xlsx_large measures.

    /usr/bin/python3 bench/make_large_xlsx.py ROWS OUT.xlsx VERSION

writes ROWS x 20 cells with XlsxWriter (Debian's python3-xlsxwriter): two key columns "K<row>-0",
"K<row>-1", then words and numbers drawn from a fixed seed. Version 2 is version 1 edited as a
colleague would: the first number of every 20th row is one more, the first word of every 50th row
has a character added. Version 3 draws everything anew (every number differs from version 1): the
worst case of a comparison. The file is then re-saved with LibreOffice, as most workbooks people
exchange are written: shared strings, every row and cell with its reference and style. 1 048 561
rows give about 140 MB; the two steps take a few minutes.
"""
import os
import random
import subprocess
import sys
import tempfile

import xlsxwriter


def main():
    rows, out, version = int(sys.argv[1]), sys.argv[2], int(sys.argv[3])
    random.seed(3 if version == 3 else 1)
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
                    word = random.choice(words) + str(r % 1000)
                    if version == 2 and c == 3 and r % 50 == 0:
                        word += "新"
                    ws.write_string(r, c, word)
                else:
                    number = round(random.random() * 10000, 2)
                    if version == 2 and c == 2 and r % 20 == 0:
                        number += 1
                    ws.write_number(r, c, number)
        wb.close()
        lo = os.path.join(tmp, "lo")
        subprocess.run(["soffice", "--headless", "--convert-to", "xlsx", "--outdir", lo, raw], check=True)
        os.replace(os.path.join(lo, os.path.basename(out)), out)


if __name__ == "__main__":
    main()
