#!/usr/bin/python3
"""Makes the delimited-text files below tests/data/csv/faults, each the smallest form of a file that
was once read or saved wrong, and copies the small ones into the CSV fuzz seeds.

- semicolon_quoted_decimal_commas.csv: a semicolon export of dates and amounts in quoted decimal commas
  ("1,50"); the comma, which only occurs inside quotes, once won the choice of delimiter.
- tab_quoted_semicolon.txt: a TAB export with a quoted name holding a semicolon ("Smith; John").
- own_output_quoted_semicolons.csv: what a pane with the text a;b;c beside x is saved as.
- semicolon_commas_in_text.csv: two semicolon records whose second field holds 20 000 commas: split at
  the commas they have more fields than a pane takes, split at the semicolons they are valid.
- bank_statement_decimals.csv: a bank export (GB18030, CR LF) whose amounts keep their trailing zeros
  ("4181.30", "3.80"); a pane saved back in its own format gives the same bytes.
- commas_then_empty_lines.csv: one line of 16 383 commas, then 40 000 empty lines: a grid 16 384
  columns wide without a cell, which a save once wrote out to every column of every row.

Run from anywhere: /usr/bin/python3 tests/data/gen/make_csv_faults.py
"""
import os

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "csv", "faults")
SEEDS = os.path.join(HERE, "..", "fuzz_csv_seeds")


def write(name, data, seed=False):
    with open(os.path.join(OUT, name), "wb") as f:
        f.write(data)
    if seed:
        with open(os.path.join(SEEDS, "fault_" + name), "wb") as f:
            f.write(data)


def main():
    os.makedirs(OUT, exist_ok=True)
    write("semicolon_quoted_decimal_commas.csv",
          b'01.01.2024;"1,50"\r\n02.01.2024;"-12,00"\r\n03.01.2024;"1.234,56"\r\n', seed=True)
    write("tab_quoted_semicolon.txt", b'x\t"Smith; John"\r\ny\t"Doe; Jane"\r\n', seed=True)
    write("own_output_quoted_semicolons.csv", b'x,"a;b;c"\r\n', seed=True)
    commas = b"," * 20000
    write("semicolon_commas_in_text.csv", b"a;" + commas + b"\r\nb;" + commas + b"\r\n")
    statement = [
        "日期,摘要,金额,余额",
        "2024-01-02,工资,4181.30,12000.00",
        "2024-01-03,超市,-3.80,11996.20",
        "2024-01-04,利息,0.05,11996.25",
        "2024-01-05,转账,-1000,10996.25",
    ]
    write("bank_statement_decimals.csv", ("\r\n".join(statement) + "\r\n").encode("gb18030"), seed=True)
    write("commas_then_empty_lines.csv", b"," * 16383 + b"\n" * 40001)


main()
