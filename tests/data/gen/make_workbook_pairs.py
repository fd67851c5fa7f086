#!/usr/bin/python3
"""Makes the pair of multi-sheet workbooks of the whole-workbook comparison tests in tests/data/app:
books_old.xlsx / books_new.xlsx, and the same two as .xls (converted by LibreOffice).

The old workbook has the sheets 库存, 销售, 采购, 旧表, 说明; the new one 销售, 新表, 库存, 说明, 采购:
the sheets reordered, 旧表 only in the old file and 新表 only in the new one, 说明 the same in both.
库存, 销售 and 采购 each have a key column 编号 and the new file's version of each has its columns in
another order, rows inserted, deleted and shuffled, and cells changed. The rows are drawn from a
seeded generator, so the files come out the same on every run.

Run from anywhere: /usr/bin/python3 tests/data/gen/make_workbook_pairs.py
"""
import os
import random
import shutil
import subprocess
import tempfile

import openpyxl

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "app")


def table(rng, prefix, titles, rows):
    """Rows of a keyed table: the key 编号 first, then a text and numbers."""
    out = []
    for i in range(rows):
        row = [f"{prefix}{i + 1:03d}", f"品名{rng.randint(1, 40)}"]
        row += [rng.randint(1, 500) for _ in titles[2:]]
        out.append(row)
    return out


def changed(rng, titles, rows, order):
    """The new version of a table: a few rows deleted, some inserted, cells changed, the rows shuffled
    and the columns put in `order` (indexes into titles)."""
    rows = [list(r) for r in rows]
    for _ in range(3):
        del rows[rng.randrange(len(rows))]
    for k in range(4):
        new = list(rows[0])
        new[0] = f"N{k + 1:02d}" + rows[0][0]
        new[2] = rng.randint(1, 500)
        rows.insert(rng.randrange(len(rows)), new)
    for _ in range(6):
        r = rng.randrange(len(rows))
        c = rng.randrange(1, len(titles))
        rows[r][c] = rows[r][c] + 1 if isinstance(rows[r][c], int) else rows[r][c] + "改"
    rng.shuffle(rows)
    return [titles[i] for i in order], [[r[i] for i in order] for r in rows]


def sheet(wb, name, titles, rows):
    ws = wb.create_sheet(name)
    ws.append(titles)
    for r in rows:
        ws.append(r)


def main():
    rng = random.Random(34)
    stock_t = ["编号", "名称", "数量", "单价"]
    sales_t = ["编号", "客户", "件数", "金额", "折扣"]
    buy_t = ["编号", "供应商", "件数", "金额"]
    stock = table(rng, "K", stock_t, 30)
    sales = table(rng, "S", sales_t, 25)
    buy = table(rng, "P", buy_t, 20)
    notes_t = ["项目", "内容"]
    notes = [["版本", "2"], ["作者", "张三"], ["日期", "2026-06-01"]]
    old_only = table(rng, "O", ["编号", "名称", "数量"], 5)
    new_only = table(rng, "O", ["编号", "名称", "数量"], 6)

    old = openpyxl.Workbook()
    old.remove(old.active)
    sheet(old, "库存", stock_t, stock)
    sheet(old, "销售", sales_t, sales)
    sheet(old, "采购", buy_t, buy)
    sheet(old, "旧表", ["编号", "名称", "数量"], old_only)
    sheet(old, "说明", notes_t, notes)

    new = openpyxl.Workbook()
    new.remove(new.active)
    sheet(new, "销售", *changed(rng, sales_t, sales, [0, 2, 1, 4, 3]))
    sheet(new, "新表", ["编号", "名称", "数量"], new_only)
    sheet(new, "库存", *changed(rng, stock_t, stock, [1, 0, 3, 2]))
    sheet(new, "说明", notes_t, notes)
    sheet(new, "采购", *changed(rng, buy_t, buy, [0, 1, 2, 3]))

    for name, wb in (("books_old", old), ("books_new", new)):
        path = os.path.join(OUT, name + ".xlsx")
        wb.save(path)
        with tempfile.TemporaryDirectory() as tmp:
            subprocess.run(["soffice", f"-env:UserInstallation=file://{tmp}/profile", "--headless",
                            "--convert-to", "xls", "--outdir", tmp, path],
                           check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            shutil.copy(os.path.join(tmp, name + ".xls"), os.path.join(OUT, name + ".xls"))


if __name__ == "__main__":
    main()
