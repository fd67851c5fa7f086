/*
 * Turns comparison results into diff-style lines on one stream. Each Chinese form goes through
 * Said, then FillForm puts the values into its %1…%9 slots. With colour on, Paint wraps each piece
 * in an ANSI escape. Record prints the cell and row differences of one record in order: an "@@"
 * heading whenever the row pair changes, then the columns without a partner, then the counts. The
 * other TDiffPrinter methods print the file, sheet and total lines around it. WholeSheet uses
 * RowLine to print a whole added or removed sheet.
 */
#include "cli/diff_text.h"

#include "cli/said.h"
#include "cli/summary_lines.h"
#include "compare/report_fields.h"
#include "compare/settings_cells.h"
#include "compare/visible_text.h"
#include "platform/codepage.h"
#include "platform/message_text.h"

namespace pelsora {
namespace {

// The words of the output, composed in Chinese and translated as the window's messages are (context
// "Engine" of the translation); the counts are summary_lines.h's.
constexpr const char* kDiffRowPair = TR_FORM("Engine", "第 %1 行 → 第 %2 行");
constexpr const char* kDiffRowPairKey = TR_FORM("Engine", "第 %1 行 → 第 %2 行，关键字 %3");
constexpr const char* kDiffCell = TR_FORM("Engine", "%1：%2 → %3");
constexpr const char* kDiffCellKind = TR_FORM("Engine", "%1：%2 → %3（%4）");
constexpr const char* kDiffRowOnly = TR_FORM("Engine", "第 %1 行：%2");
constexpr const char* kDiffRowOnlyKey = TR_FORM("Engine", "第 %1 行，关键字 %2：%3");
constexpr const char* kDiffColumnsOnly1 = TR_FORM("Engine", "文件1中无对应的列：%1");
constexpr const char* kDiffColumnsOnly2 = TR_FORM("Engine", "文件2中无对应的列：%1");
constexpr const char* kDiffSheetPair = TR_FORM("Engine", "工作表 %1 = %2");
constexpr const char* kDiffSheetsOnly1 = TR_FORM("Engine", "只在文件1中的工作表：%1");
constexpr const char* kDiffSheetsOnly2 = TR_FORM("Engine", "只在文件2中的工作表：%1");
constexpr const char* kDiffNotCompared = TR_FORM("Engine", "未比较：%1");
constexpr const char* kDiffSheetRows = TR_FORM("Engine", "工作表 %1：%2");
constexpr const char* kDiffList = TR_FORM("Engine", "%1，%2");
// A cell line's kind other than a changed value, after the values.
constexpr const char* kDiffFormulaChanged = TR_FORM("Engine", "公式不同");
constexpr const char* kDiffFormulaToConstant = TR_FORM("Engine", "公式改为常量");
constexpr const char* kDiffConstantToFormula = TR_FORM("Engine", "常量改为公式");

// ANSI SGR parameters, which Paint puts between "\x1b[" and "m".
constexpr const char* kBold = "1";
constexpr const char* kRed = "31";
constexpr const char* kGreen = "32";
constexpr const char* kCyan = "36";

std::string Number(long long n) {
    return std::to_string(n);
}

// Converts to UTF-8 first, so ShowInvisibles works on the same text the output carries.
std::string Shown(std::u16string_view text) {
    return ShowInvisibles(Utf16ToUtf8(text));
}

// A key of one or two columns as the reports give it: the second after " / " when used.
std::string KeyText(const TRunRecord& record, const TDifference& d) {
    // An empty Key2 means a one-column key, so no " / " part is added.
    const std::u16string_view key1 = record.Text(d.Key1), key2 = record.Text(d.Key2);
    std::string key = Shown(key1);
    if (!key2.empty())
        key += " / " + Shown(key2);
    return key;
}

// The words of a cell line's kind; nullptr for a changed value.
const char* CellKindWords(TDiffKind kind) {
    // Only cell lines reach here; a plain changed value and any other kind fall to default and get
    // the form without a kind.
    switch (kind) {
        case TDiffKind::FormulaChanged:
            return kDiffFormulaChanged;
        case TDiffKind::FormulaToConstant:
            return kDiffFormulaToConstant;
        case TDiffKind::ConstantToFormula:
            return kDiffConstantToFormula;
        default:
            return nullptr;
    }
}

}  // namespace

// Example: form "%1，%2" with {"a", "b"} gives "a，b". Only %1 to %9 are slots. A slot past the end
// of args stays as written, so "%3" with two args stays "%3". An inserted arg is never scanned
// again.
std::string FillForm(const std::string& form, const std::vector<std::string>& args) {
    std::string out;
    out.reserve(form.size() + 32);
    for (size_t i = 0; i < form.size(); ++i) {
        // "%0" is left as it is, and "%10" becomes args[0] followed by "0".
        if (form[i] == '%' && i + 1 < form.size() && form[i + 1] >= '1' && form[i + 1] <= '9') {
            const size_t k = static_cast<size_t>(form[i + 1] - '1');
            if (k < args.size()) {
                out += args[k];
                ++i;
                continue;
            }
        }
        out += form[i];
    }
    return out;
}

// Column 0 and row 0 are never read, and columns stop below both the row's cell span and ColCount.
// Trailing empty cells are dropped, but empty cells between texts stay as empty fields, so "a",
// "", "c" gives "a |  | c". When no cell holds text, last stays 0 and the result is "".
std::string RowLine(const TDezeDataGrid& grid, int row) {
    std::u16string scratch;
    const int span = std::min(grid.RowCellSpan(row), grid.ColCount());
    int last = 0;
    for (int col = 1; col < span; ++col)
        if (!CellText(grid, col, row, scratch).empty())
            last = col;
    std::string line;
    for (int col = 1; col <= last; ++col) {
        if (col > 1)
            line += " | ";
        line += Shown(CellText(grid, col, row, scratch));
    }
    return line;
}

TDiffPrinter::TDiffPrinter(std::ostream& out, bool color) : out_(out), color_(color) {}

// Example with code "31": "x" becomes "\x1b[31mx\x1b[0m". The reset after every piece keeps a
// colour from running into the rest of the line.
std::string TDiffPrinter::Paint(const char* code, const std::string& text) const {
    return color_ ? "\x1b[" + std::string(code) + "m" + text + "\x1b[0m" : text;
}

void TDiffPrinter::Files(const std::string& name1, const std::string& name2) {
    out_ << Paint(kBold, "--- " + name1) << '\n' << Paint(kBold, "+++ " + name2) << '\n';
}

void TDiffPrinter::SheetPair(const std::string& sheet1, const std::string& sheet2) {
    out_ << Paint(kBold, "=== " + FillForm(Said(kDiffSheetPair), {sheet1, sheet2})) << '\n';
}

void TDiffPrinter::Note(const std::string& text) {
    out_ << text << '\n';
}

void TDiffPrinter::NotCompared(const TText& why) {
    // A settings report separates its messages with carriage returns, and may begin with one.
    std::string text = Said(why);
    // When the text is only CR and LF characters, find_first_not_of gives npos and the whole text
    // is erased.
    text.erase(0, text.find_first_not_of("\r\n"));
    for (size_t at; (at = text.find('\r')) != std::string::npos;)
        text.replace(at, 1, "; ");
    out_ << FillForm(Said(kDiffNotCompared), {text}) << '\n';
}

void TDiffPrinter::Record(const TRunRecord& record) {
    const TRunSetup& setup = record.Setup();
    const bool keyed = setup.Mode == TRunMode::Keyed;
    // Each form is said once per record rather than once per difference line.
    const std::string rowPair = Said(kDiffRowPair), rowPairKey = Said(kDiffRowPairKey),
                      cell = Said(kDiffCell), cellKind = Said(kDiffCellKind), rowOnly = Said(kDiffRowOnly),
                      rowOnlyKey = Said(kDiffRowOnlyKey), list = Said(kDiffList);
    // Folds the items through the list form one at a time: {"a", "b", "c"} becomes FillForm(list,
    // {FillForm(list, {"a", "b"}), "c"}). An empty list gives "".
    auto join = [&list](const std::vector<std::string>& items) {
        std::string text = items.empty() ? std::string() : items.front();
        for (size_t i = 1; i < items.size(); ++i)
            text = FillForm(list, {text, items[i]});
        return text;
    };
    const auto& differences = record.Differences();
    // Both are reset to 0 after a row without a partner, so the next cell line prints its heading
    // again even when its row pair is the same as before.
    int row1 = 0, row2 = 0;  // the rows of the changed row printed last
    for (size_t i = 0; i < differences.size(); ++i) {
        const TDifference& d = differences[i];
        if (d.Kind == TDiffKind::AppendedTo1 || d.Kind == TDiffKind::AppendedTo2)
            continue;  // the same row as its line without a partner, copied by the pair's action
        if (d.Kind == TDiffKind::OnlyIn1 || d.Kind == TDiffKind::OnlyIn2) {
            const bool file1 = d.Kind == TDiffKind::OnlyIn1;
            std::vector<std::string> values;
            // A region may span hundreds of empty columns: a row shows the cells that hold a text.
            for (const TRowValue& v : UnmatchedRowValues(record, i))
                if (!v.Text.empty())
                    values.push_back(v.Title + "=" + ShowInvisibles(v.Text));
            // A file-1-only row is numbered by its row in file 1, a file-2-only row by its row in
            // file 2.
            const std::string row = Number(file1 ? d.Row1 : d.Row2);
            // An aligned region run keys such a row by its first cells, which its values show already.
            const std::string key = keyed ? KeyText(record, d) : std::string();
            const std::string line = key.empty() ? FillForm(rowOnly, {row, join(values)})
                                                 : FillForm(rowOnlyKey, {row, key, join(values)});
            out_ << Paint(file1 ? kRed : kGreen, (file1 ? "- " : "+ ") + line) << '\n';
            row1 = row2 = 0;
            continue;
        }
        // A cell line: changed, or a kind of its own, told after the values.
        if (d.Row1 != row1 || d.Row2 != row2) {
            row1 = d.Row1;
            row2 = d.Row2;
            const std::string heading =
                keyed ? FillForm(rowPairKey, {Number(d.Row1), Number(d.Row2), KeyText(record, d)})
                      : FillForm(rowPair, {Number(d.Row1), Number(d.Row2)});
            out_ << Paint(kCyan, "@@ " + heading + " @@") << '\n';
        }
        const auto [title1, title2] = ChangedTitles(record, d);
        // A column titled the same in both files is named once; otherwise both titles are shown,
        // split by " / ".
        const std::string title = title1 == title2 ? title1 : title1 + " / " + title2;
        // Only the two values are coloured; the title and the form's words keep the default
        // colour.
        const std::string old = Paint(kRed, Shown(record.Text(d.Text1)));
        const std::string now = Paint(kGreen, Shown(record.Text(d.Text2)));
        const char* kind = CellKindWords(d.Kind);
        out_ << "  "
             << (kind ? FillForm(cellKind, {title, old, now, Said(kind)}) : FillForm(cell, {title, old, now}))
             << '\n';
    }
    // Pairs each title with its column, stopping at the shorter of the two lists; an item is the
    // title followed by ReportColumnName of the column in parentheses.
    auto columns = [&](const std::vector<std::u16string>& titles, const std::vector<int32_t>& cols) {
        std::vector<std::string> items;
        for (size_t i = 0; i < titles.size() && i < cols.size(); ++i)
            items.push_back(Utf16ToUtf8(titles[i]) + " (" + ReportColumnName(cols[i]) + ")");
        return join(items);
    };
    if (!setup.Unpaired1.empty())
        out_ << Paint(kRed,
                      FillForm(Said(kDiffColumnsOnly1), {columns(setup.UnpairedTitles1, setup.Unpaired1)}))
             << '\n';
    if (!setup.Unpaired2.empty())
        out_ << Paint(kGreen,
                      FillForm(Said(kDiffColumnsOnly2), {columns(setup.UnpairedTitles2, setup.Unpaired2)}))
             << '\n';
    // The counts line is printed even when the record has no differences.
    out_ << DifferenceCounts(record.Summary()) << '\n';
}

void TDiffPrinter::SheetsOnlyIn(int file, const std::vector<std::string>& names) {
    // With no sheets to name, nothing is printed, not even an empty line.
    if (names.empty())
        return;
    out_ << Paint(file == 1 ? kRed : kGreen,
                  FillForm(Said(file == 1 ? kDiffSheetsOnly1 : kDiffSheetsOnly2), {ListText(names)}))
         << '\n';
}

void TDiffPrinter::Total(size_t pairs, size_t sheetsWithoutPartner, const TRunSummary& total) {
    // The counts are narrowed to int for TotalLine.
    out_ << TotalLine(static_cast<int>(pairs), static_cast<int>(sheetsWithoutPartner),
                      DifferenceCounts(total))
         << '\n';
}

void TDiffPrinter::WholeSheet(const std::u16string& name, const TDezeDataGrid& grid, bool added) {
    const std::string rowOnly = Said(kDiffRowOnly);
    int rows = 0;
    // Empty rows are skipped but keep their numbers, so printed row numbers match the sheet. The
    // rows count covers printed rows only.
    for (int row = 1; row < grid.RowCount(); ++row) {
        const std::string line = RowLine(grid, row);
        if (line.empty())
            continue;
        ++rows;
        out_ << Paint(added ? kGreen : kRed, (added ? "+ " : "- ") + FillForm(rowOnly, {Number(row), line}))
             << '\n';
    }
    // The closing count line is left uncoloured, for added and removed sheets alike.
    out_ << FillForm(Said(kDiffSheetRows), {Utf16ToUtf8(name), RowCount(rows)}) << '\n';
}

}  // namespace pelsora
