#!/usr/bin/python3
"""Tables for the choice of delimiter, written and read by Python's csv module.

  python_tables.py write DIR   writes the tables into DIR and prints [{path, encoding, delimiter}]
  python_tables.py check FILE  FILE lists {path, encoding, delimiter, rows} as a pane read them; prints
                               "ok" when Python's csv module, reading each file with the delimiter
                               found, gives the same rows and the rows written, else what differs.

Each table is written in each delimiter, encoding and quoting style of real exports (every field
quoted, every text quoted, only what must be): fields hold the other delimiters only where the writer
quotes them, as exports do, and quotes, line breaks and numbers anywhere. Rows compare without the
empty fields at their ends.
"""
import csv
import io
import json
import os
import random
import sys

DELIMITERS = [",", ";", "\t", "|"]
ENCODINGS = [("utf-8-sig", "utf-8-sig"), ("utf-8", "utf-8"), ("utf-16", "utf-16"), ("gb18030", "gb18030")]
QUOTINGS = [csv.QUOTE_ALL, csv.QUOTE_NONNUMERIC, csv.QUOTE_MINIMAL]
WORDS = ["Miete", "工资", "a b", "x\"y", "1,50", "-12.00", "42", "Smith; John", "p|q", "t\tu", "two\nlines",
         "", "3.80", "007", "€"]


def field(rng, delimiter, quoting):
    word = rng.choice(WORDS)
    others = [d for d in DELIMITERS if d != delimiter and d in word]
    # Under minimal quoting a field holding another delimiter is quoted only when it also holds a
    # quote, a line break or the delimiter itself: as exports write them, with that delimiter there.
    if quoting == csv.QUOTE_MINIMAL and others:
        word = word + delimiter + "z"
    # Whole numbers go unquoted under QUOTE_NONNUMERIC, every text quoted.
    if quoting == csv.QUOTE_NONNUMERIC and word.isdigit() and not word.startswith("0"):
        return int(word)
    return word


def table(rng, delimiter, quoting):
    cols = rng.randint(2, 6)
    return [[field(rng, delimiter, quoting) for _ in range(cols)] for _ in range(rng.randint(2, 12))]


def as_text(rows):
    out = []
    for row in rows:
        texts = [str(v) for v in row]
        while texts and texts[-1] == "":
            texts.pop()
        out.append(texts)
    return out


def write(folder):
    rng = random.Random(33)
    files = []
    n = 0
    for delimiter in DELIMITERS:
        for name, encoding in ENCODINGS:
            for quoting in QUOTINGS:
                for _ in range(2):
                    rows = table(rng, delimiter, quoting)
                    text = io.StringIO(newline="")
                    csv.writer(text, delimiter=delimiter, quoting=quoting).writerows(rows)
                    path = os.path.join(folder, "t%03d.csv" % n)
                    n += 1
                    with open(path, "w", encoding=encoding, newline="") as f:
                        f.write(text.getvalue())
                    files.append({"path": path, "encoding": name, "delimiter": delimiter,
                                  "rows": as_text(list(csv.reader(io.StringIO(text.getvalue(), newline=""),
                                                                  delimiter=delimiter)))})
    with open(os.path.join(folder, "written.json"), "w") as f:
        json.dump(files, f)
    print(json.dumps([{k: f[k] for k in ("path", "encoding", "delimiter")} for f in files]))


def check(found_file):
    with open(found_file) as f:
        found = json.load(f)
    with open(os.path.join(os.path.dirname(found_file), "written.json")) as f:
        written = {w["path"]: w for w in json.load(f)}
    faults = []
    for entry in found:
        with open(entry["path"], encoding=entry["encoding"], newline="") as f:
            python = as_text(list(csv.reader(f, delimiter=entry["delimiter"])))
        if python != entry["rows"]:
            faults.append({"path": entry["path"], "python": python, "pane": entry["rows"]})
        if python != written[entry["path"]]["rows"]:
            faults.append({"path": entry["path"], "python": python, "written": written[entry["path"]]["rows"]})
    print("ok" if not faults else json.dumps(faults, ensure_ascii=False))


if __name__ == "__main__":
    {"write": write, "check": check}[sys.argv[1]](sys.argv[2])
