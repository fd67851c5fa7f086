/*
 * Turns one comparison run's record, or a whole workbook of them, into a difference report as
 * HTML, CSV or JSON. Each writer walks the record's differences in order and makes each into a
 * TLine of UTF-8 texts through LineOf. It appends its text to a TReportOut, which hands pieces to
 * a sink: a string for the Report* functions, or a file descriptor for the Write*ToFd and
 * Write*Report ones, where the first failing write stops later writes. WriteFormat and
 * WriteWorkbookFormat pick the writer from TReportFormat and always flush the last piece. Heading
 * and summary lines are built once as translatable TText pairs, then said in the UI's language for
 * HTML or in Chinese for CSV.
 */
#include "compare/run_report.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <functional>
#include <nlohmann/json.hpp>

#include "compare/compare_options.h"
#include "compare/noise_count.h"
#include "compare/report_fields.h"
#include "compare/visible_text.h"
#include "platform/atomic_file.h"
#include "platform/codepage.h"
#include "platform/csv.h"
#include "platform/file_error.h"
#include "platform/number_text.h"
#include "platform/ui_language.h"

namespace pelsora {
namespace {

using Json = nlohmann::ordered_json;

// Rows shown as HTML in each table of the page; the rest wait in the page's data for the pager.
constexpr size_t kHtmlPageRows = 200;

std::string Number(int n) {
    return std::to_string(n);
}

// Every text field of a line comes through here: the record keeps its texts as UTF-16 behind
// TTextRef handles, and this looks one up and converts it.
std::string Utf8(const TRunRecord& record, TTextRef ref) {
    return Utf16ToUtf8(record.Text(ref));
}

// The low byte of the RGB value is written first, then the next two, so a value of 0x00332211
// becomes "#112233". The buffer of 8 holds '#', six digits and the terminator, and the masks keep
// each part to two digits.
std::string HexColor(TColor c) {
    const TColor rgb = ColorToRGB(c);
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
    return text;
}

// The fields of a report line as texts, empty where they do not apply; the formulas where the run
// compared them (比较公式) and they differ; the texts the cells show.
struct TLine {
    // Kind comes from DiffKindName. Row1 and Row2 are empty for a row number of 0 or less. The
    // column, text, formula and shown fields are filled only for cell kinds.
    std::string Kind, Row1, Row2, Key1, Key2, Col1, Col2, Text1, Text2;
    std::string Formula1, Formula2;
    std::string Shown1, Shown2;
};

// Keys are filled for every kind. The column, cell, formula and shown fields are filled only when
// the kind is a cell kind and Pair indexes the setup's column list; a cell difference whose pair
// is negative or past the list keeps them empty.
TLine LineOf(const TRunRecord& record, const TDifference& d) {
    TLine line;
    line.Kind = DiffKindName(d.Kind);
    line.Row1 = d.Row1 > 0 ? Number(d.Row1) : std::string();
    line.Row2 = d.Row2 > 0 ? Number(d.Row2) : std::string();
    line.Key1 = Utf8(record, d.Key1);
    line.Key2 = Utf8(record, d.Key2);
    if (IsCellKind(d.Kind) && d.Pair >= 0 && static_cast<size_t>(d.Pair) < record.Setup().Columns.size()) {
        const auto& [col1, col2] = record.Setup().Columns[static_cast<size_t>(d.Pair)];
        line.Col1 = ReportColumnName(col1);
        line.Col2 = ReportColumnName(col2);
        line.Text1 = Utf8(record, d.Text1);
        line.Text2 = Utf8(record, d.Text2);
        line.Formula1 = Utf8(record, d.Formula1);
        line.Formula2 = Utf8(record, d.Formula2);
        line.Shown1 = Utf8(record, d.Shown1);
        line.Shown2 = Utf8(record, d.Shown2);
    }
    return line;
}

std::string DumpJson(const Json& json) {
    return json.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// Where a report goes: text is gathered in Text and handed on in pieces of about 64 KB, so a report
// of millions of lines never exists whole in memory on its way to the file.
class TReportOut {
  public:
    // flush_ is the sink that each full piece goes to, and it alone decides whether text ends in a
    // string or a file.
    explicit TReportOut(std::function<void(std::string_view)> flush) : flush_(std::move(flush)) {}
    TReportOut& operator+=(std::string_view text) {
        Text += text;
        Written();
        return *this;
    }
    // Call after appending to Text directly.
    void Written() {
        if (Text.size() >= kPiece)
            Flush();
    }
    // Calls the sink even when Text is empty, and then clears Text so the same text is never
    // handed on twice.
    void Flush() {
        flush_(Text);
        Text.clear();
    }
    // Public so the CSV writers can append fields straight into it with AppendCsvField. Each such
    // run ends with a += (or a call to Written), which checks the size.
    std::string Text;

  private:
    static constexpr size_t kPiece = 64 * 1024;
    std::function<void(std::string_view)> flush_;
};

// ---------------------------------------------------------------- HTML

// One table of the page: its heading, column captions, and the differences it lists (indexes into the
// record's), whose cells RowOf gives.
struct TTable {
    std::string Heading;
    std::vector<std::string> Captions;
    // Indexes into record.Differences(), in the record's order, so the table lists its differences
    // in the order the run found them.
    std::vector<uint32_t> Rows;
    // Also passed to RowOf so that the row cells match the captions: when false, neither the
    // caption nor the cell for the second key is added.
    bool Key2 = true;  // the tables of a run whose rows have no second key leave the column out
};

// A row's cell texts with one class letter per cell ('.' none, 'd' the differ colour, 'n' the
// no-partner colour, 'f' the formula colour).
struct TRowCells {
    std::vector<std::string> Cells;
    // Holds one letter per entry of Cells at the same index. AppendRowHtml treats a missing letter
    // as '.'.
    std::string Classes;
};

// What a cell line of the page says of its kind.
const char* DiffKindCaption(TDiffKind kind) {
    // Every kind other than the three formula kinds, Changed included, reads as a value
    // difference.
    switch (kind) {
        case TDiffKind::FormulaChanged:
            return TR_FORM("Engine", "公式不同");
        case TDiffKind::FormulaToConstant:
            return TR_FORM("Engine", "公式改为常量");
        case TDiffKind::ConstantToFormula:
            return TR_FORM("Engine", "常量改为公式");
        default:
            return TR_FORM("Engine", "值不同");
    }
}

// A changed cell as the page shows it: as its pane shows it ("18,308.00"); where both cells show the
// same text and only their values differ, its value follows in brackets ("7.10（7.1）").
std::pair<std::string, std::string> ShownPair(const TLine& l) {
    // The bracketed value is added only when both panes show the same text and the values differ.
    // Example: Shown1 and Shown2 both "7.10", Text1 "7.1" and Text2 "7.10" gives "7.10（7.1）" for
    // pane 1 and plain "7.10" for pane 2, because pane 2's shown text equals its value.
    if (l.Shown1 != l.Shown2 || l.Text1 == l.Text2)
        return {ShowInvisibles(l.Shown1), ShowInvisibles(l.Shown2)};
    auto withValue = [](const std::string& shown, const std::string& text) {
        return shown == text ? ShowInvisibles(text)
                             : ShowInvisibles(shown) + SaidInUi(TR_FORM("Engine", "（")) +
                                   ShowInvisibles(text) + SaidInUi(TR_FORM("Engine", "）"));
    };
    return {withValue(l.Shown1, l.Text1), withValue(l.Shown2, l.Text2)};
}

// Row cells follow the caption layout of WriteHtmlTables. Row kinds give both row numbers and the
// keys (class 'n'), and rows without a partner add their shown texts. Cell kinds give row numbers,
// keys only in a keyed run, the two shown texts, and the kind and formulas when the run compared
// formulas. d must be an element of record.Differences(), not a copy, because its index is taken
// by pointer difference.
TRowCells RowOf(const TRunRecord& record, const TDifference& d, bool key2) {
    const TLine l = LineOf(record, d);
    TRowCells row;
    if (!IsCellKind(d.Kind)) {
        row.Cells = {l.Row1, l.Row2, l.Key1};
        row.Classes = "..n";
        if (key2) {
            row.Cells.push_back(l.Key2);
            row.Classes += 'n';
        }
        // The index of d in the record comes from its address, which is how RowShownTexts finds
        // this row's kept texts.
        if (d.Kind == TDiffKind::OnlyIn1 || d.Kind == TDiffKind::OnlyIn2) {
            for (std::u16string_view text :
                 record.RowShownTexts(static_cast<size_t>(&d - record.Differences().data()))) {
                row.Cells.push_back(ShowInvisibles(Utf16ToUtf8(text)));
                row.Classes += '.';
            }
        }
        return row;
    }
    row.Cells = {l.Row1, l.Row2};
    row.Classes = "..";
    if (record.Setup().Mode == TRunMode::Keyed) {
        row.Cells.push_back(l.Key1);
        row.Classes += '.';
        if (key2) {
            row.Cells.push_back(l.Key2);
            row.Classes += '.';
        }
    }
    auto [shown1, shown2] = ShownPair(l);
    row.Cells.push_back(std::move(shown1));
    row.Cells.push_back(std::move(shown2));
    // Changed cells get the differ colour and the three formula kinds get the formula colour. Only
    // the pane named by MarkedPane (1 or 2) is coloured; any other value colours neither.
    const char mark = d.Kind == TDiffKind::Changed ? 'd' : 'f';
    row.Classes += d.MarkedPane == 1   ? std::string{mark, '.'}
                   : d.MarkedPane == 2 ? std::string{'.', mark}
                                       : "..";
    if (record.Setup().Options.Formulas) {
        row.Cells.insert(row.Cells.end(), {SaidInUi(DiffKindCaption(d.Kind)), l.Formula1, l.Formula2});
        row.Classes += "...";
    }
    return row;
}

// Every cell text is HTML-escaped. A class attribute is written only for a letter other than '.',
// matching the td.d, td.n and td.f rules of WriteHtmlStart.
void AppendRowHtml(TReportOut& out, const std::vector<std::string>& cells, const std::string& classes) {
    out += "<tr>";
    for (size_t i = 0; i < cells.size(); ++i) {
        const char cls = i < classes.size() ? classes[i] : '.';
        out += cls == '.' ? "<td>" : std::string("<td class=\"") + cls + "\">";
        out += HtmlEscape(cells[i]);
        out += "</td>";
    }
    out += "</tr>\n";
}

// JSON inside a script element: '<' only occurs inside strings, where \u003c means the same and no
// "</script" can end the element early.
std::string ScriptSafe(std::string json) {
    std::string out;
    out.reserve(json.size());
    for (char c : json) {
        if (c == '<')
            out += "\\u003c";
        else
            out += c;
    }
    return out;
}

// id ties the table ("t"+id), its pager (data-table) and its data script ("d"+id) together for
// kPagerScript, so ids must be unique on the page. The first kHtmlPageRows rows are written as
// HTML. Longer tables also get a pager and a JSON copy of all their rows, the first page included,
// because the script rebuilds each page, page 1 too, by slicing that data.
void AppendTableHtml(TReportOut& out, const TRunRecord& record, const TTable& table, int id, bool open) {
    const auto& differences = record.Differences();
    out += open ? "<details open>" : "<details>";
    out += "<summary>" + HtmlEscape(table.Heading) + "</summary>\n";
    out += "<table id=\"t" + Number(id) + "\"><thead><tr>";
    for (const std::string& caption : table.Captions)
        out += "<th>" + HtmlEscape(caption) + "</th>";
    out += "</tr></thead><tbody>\n";
    const size_t shown = std::min(table.Rows.size(), kHtmlPageRows);
    for (size_t i = 0; i < shown; ++i) {
        const TRowCells row = RowOf(record, differences[table.Rows[i]], table.Key2);
        AppendRowHtml(out, row.Cells, row.Classes);
    }
    out += "</tbody></table>\n";
    if (table.Rows.size() > kHtmlPageRows) {
        // This is a ceiling division: 450 rows gives (450 + 199) / 200 = 3 pages, and the pager
        // starts at "1 / 3".
        const size_t pages = (table.Rows.size() + kHtmlPageRows - 1) / kHtmlPageRows;
        out += "<p class=\"pager\" data-table=\"" + Number(id) + "\" data-size=\"" +
               std::to_string(kHtmlPageRows) + "\"><button data-step=\"-1\">" +
               HtmlEscape(SaidInUi(TR_FORM("Engine", "上一页"))) + "</button> <span>1 / " +
               std::to_string(pages) + "</span> <button data-step=\"1\">" +
               HtmlEscape(SaidInUi(TR_FORM("Engine", "下一页"))) + "</button></p>\n";
        // The data is one JSON array of rows, each its cells and then its classes, written row by row.
        out += "<script type=\"application/json\" id=\"d" + Number(id) + "\">[";
        // Starts at 0, not at kHtmlPageRows, because the script takes page 0 from this data when a
        // reader steps back to it. Each row is built, dumped and appended on its own, so the array
        // never exists whole as a Json value.
        for (size_t i = 0; i < table.Rows.size(); ++i) {
            TRowCells row = RowOf(record, differences[table.Rows[i]], table.Key2);
            Json data = Json::array();
            for (std::string& cell : row.Cells)
                data.push_back(std::move(cell));
            data.push_back(std::move(row.Classes));
            if (i > 0)
                out += ",";
            out += ScriptSafe(DumpJson(data));
        }
        out += "]</script>\n";
    }
    out += "</details>\n";
}

// "展开全部" opens every group; the pager shows page p of a table from its data (the first page is
// already in the HTML).
constexpr const char* kPagerScript = R"(<script>
document.getElementById('expand').addEventListener('click', function () {
  document.querySelectorAll('details').forEach(function (d) { d.open = true; });
});
(function () {
  var cache = {};
  document.querySelectorAll('p.pager').forEach(function (pager) {
    var id = pager.dataset.table, size = Number(pager.dataset.size), page = 0;
    pager.querySelectorAll('button').forEach(function (button) {
      button.addEventListener('click', function () {
        var rows = cache[id] || (cache[id] = JSON.parse(document.getElementById('d' + id).textContent));
        var pages = Math.ceil(rows.length / size);
        page = Math.min(Math.max(page + Number(button.dataset.step), 0), pages - 1);
        var body = document.getElementById('t' + id).tBodies[0];
        body.textContent = '';
        rows.slice(page * size, (page + 1) * size).forEach(function (row) {
          var tr = body.insertRow(), classes = row[row.length - 1];
          for (var i = 0; i + 1 < row.length; i++) {
            var td = tr.insertCell();
            td.textContent = row[i];
            if (classes.charAt(i) !== '.') td.className = classes.charAt(i);
          }
        });
        pager.querySelector('span').textContent = (page + 1) + ' / ' + pages;
      });
    });
  });
})();
</script>
)";

// The cast to unsigned char keeps bytes above 0x7F valid arguments for std::tolower.
std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

}  // namespace

// These names are the kind field of CSV and JSON reports. A value outside the listed kinds falls
// through to "changed".
std::string_view DiffKindName(TDiffKind kind) {
    switch (kind) {
        case TDiffKind::Changed:
            return "changed";
        case TDiffKind::OnlyIn1:
            return "only_in_1";
        case TDiffKind::OnlyIn2:
            return "only_in_2";
        case TDiffKind::AppendedTo1:
            return "appended_to_1";
        case TDiffKind::AppendedTo2:
            return "appended_to_2";
        case TDiffKind::FormulaChanged:
            return "formula_changed";
        case TDiffKind::FormulaToConstant:
            return "formula_to_constant";
        case TDiffKind::ConstantToFormula:
            return "constant_to_formula";
    }
    return "changed";
}

// Columns numbered from 1 get ColumnRefName's name; 0 and negative values are written as plain
// numbers, so such a column still shows something.
std::string ReportColumnName(int32_t col) {
    return col >= 1 ? Utf16ToUtf8(ColumnRefName(col)) : Number(col);
}

// Returns the kept texts of a row without a partner, one entry per compared pair, using file 1's
// columns and titles for OnlyIn1 and file 2's for OnlyIn2. An index out of range or any other kind
// gives an empty list. There are as many entries as the shorter of the row's texts and the column
// pairs. A missing title is empty, and a missing shown text falls back to the text.
std::vector<TRowValue> UnmatchedRowValues(const TRunRecord& record, size_t i) {
    std::vector<TRowValue> values;
    if (i >= record.Differences().size())
        return values;
    const TDiffKind kind = record.Differences()[i].Kind;
    if (kind != TDiffKind::OnlyIn1 && kind != TDiffKind::OnlyIn2)
        return values;
    const TRunSetup& setup = record.Setup();
    const bool file1 = kind == TDiffKind::OnlyIn1;
    const auto& titles = file1 ? setup.Titles1 : setup.Titles2;
    const std::vector<std::u16string_view> texts = record.RowTexts(i), shown = record.RowShownTexts(i);
    for (size_t p = 0; p < texts.size() && p < setup.Columns.size(); ++p) {
        const int32_t col = file1 ? setup.Columns[p].first : setup.Columns[p].second;
        values.push_back({ReportColumnName(col), p < titles.size() ? Utf16ToUtf8(titles[p]) : std::string(),
                          Utf16ToUtf8(texts[p]), Utf16ToUtf8(p < shown.size() ? shown[p] : texts[p])});
    }
    return values;
}

// Gives an empty pair for row kinds and for a negative Pair. Otherwise each title is empty when
// Pair is past that file's title list.
std::pair<std::string, std::string> ChangedTitles(const TRunRecord& record, const TDifference& d) {
    const TRunSetup& setup = record.Setup();
    if (!IsCellKind(d.Kind) || d.Pair < 0)
        return {};
    const size_t p = static_cast<size_t>(d.Pair);
    return {p < setup.Titles1.size() ? Utf16ToUtf8(setup.Titles1[p]) : std::string(),
            p < setup.Titles2.size() ? Utf16ToUtf8(setup.Titles2[p]) : std::string()};
}

// Equal titles give one heading: "Amount" and "Amount" read "Amount", while "Amount" and "Sum"
// read "Amount / Sum". Two missing titles give an empty heading.
std::string PairHeading(const TRunSetup& setup, size_t pair) {
    const std::string title1 = pair < setup.Titles1.size() ? Utf16ToUtf8(setup.Titles1[pair]) : std::string();
    const std::string title2 = pair < setup.Titles2.size() ? Utf16ToUtf8(setup.Titles2[pair]) : std::string();
    return title1 == title2 ? title1 : title1 + " / " + title2;
}

// Both quote characters are escaped, so the result can go inside an attribute as well as in
// element text. The work is byte by byte, and UTF-8 lead and trail bytes are all at or above 0x80,
// so they pass through unchanged.
std::string HtmlEscape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&#39;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// Builds the summary lines in a fixed order. The order is: the kind of run, the options if any,
// row counts, matched rows, difference counts, formula counts, per-pair cell counts, rows without
// a partner, unpaired columns, appended rows, and the time. Which lines appear depends on the mode
// and on the alignment and formula flags.
TReportLines SummaryLineTexts(const TRunRecord& record) {
    const TRunSummary& s = record.Summary();
    const TRunSetup& setup = record.Setup();
    const bool keyed = s.Mode == TRunMode::Keyed;
    // An aligned region run matches rows as a keyed run does, and may leave rows without a partner.
    const bool matched = keyed || setup.AlignedRows;
    TReportLines lines;
    // Numbers are wrapped as-is so no language changes them.
    auto number = [](int64_t n) { return TText::AsIs(Number(n)); };
    // A region run aligned both ways reads "区域比较（行对齐，列对齐）". A region run with neither alignment
    // has a null alignment and reads plain "区域比较".
    const char* alignment = setup.AlignedRows && setup.AlignedColumns ? TR_FORM("Engine", "行对齐，列对齐")
                            : setup.AlignedRows                       ? TR_FORM("Engine", "行对齐")
                            : setup.AlignedColumns                    ? TR_FORM("Engine", "列对齐")
                                                                      : nullptr;
    lines.emplace_back(TR_FORM("Engine", "比较方式"),
                       keyed        ? TText(TR_FORM("Engine", "列式比较"))
                       : !alignment ? TText(TR_FORM("Engine", "区域比较"))
                                    : TText(TR_FORM("Engine", "区域比较（%1）"), {TText(alignment)}));
    // Runs without options report as before options existed.
    if (setup.Options != TCompareOptions{})
        lines.emplace_back(kCaptionOptions, DescribeOptionsText(setup.Options));
    lines.emplace_back(TR_FORM("Engine", "文件1比较行数"), number(s.Rows1));
    lines.emplace_back(TR_FORM("Engine", "文件2比较行数"), number(s.Rows2));
    // Each side's count is said with its counted word, so 5 and 1 matched rows read in Chinese as
    // "文件1 5 行，文件2 1 行".
    if (matched)
        lines.emplace_back(TR_FORM("Engine", "匹配行数"),
                           TText(TR_FORM("Engine", "文件1 %1，文件2 %2"),
                                 {TText::Counted(TR_COUNT_FORM("Engine", "%n 行"), s.MatchedRows1),
                                  TText::Counted(TR_COUNT_FORM("Engine", "%n 行"), s.MatchedRows2)}));
    lines.emplace_back(TR_FORM("Engine", "差异处数"), number(s.Stops()));
    lines.emplace_back(TR_FORM("Engine", "有差异的行数"), number(s.RowsWithDifferences));
    lines.emplace_back(TR_FORM("Engine", "差异单元格数"), number(s.DifferentCells));
    // The formula kinds, among the differing cells, where the run compared formulas.
    if (setup.Options.Formulas) {
        lines.emplace_back(TR_FORM("Engine", "公式不同的单元格"), number(s.FormulasChanged));
        lines.emplace_back(TR_FORM("Engine", "公式改为常量的单元格"), number(s.FormulasToConstants));
        lines.emplace_back(TR_FORM("Engine", "常量改为公式的单元格"), number(s.ConstantsToFormulas));
    }
    // A keyed run lists every pair, zero counts included. The loop stops at the shorter of the
    // per-column counts and the column pairs.
    for (size_t i = 0; i < s.CellsPerColumn.size() && i < setup.Columns.size(); ++i) {
        // A region may span thousands of columns: only those with differences are listed.
        if (!keyed && s.CellsPerColumn[i] == 0)
            continue;
        const auto& [col1, col2] = setup.Columns[i];
        // The files' titles: said as they are.
        lines.emplace_back(
            TText::AsIs(kPairCaptionIndent + Utf16ToUtf8(setup.Titles1[i]) + "(" + ReportColumnName(col1) +
                        ") / " + Utf16ToUtf8(setup.Titles2[i]) + "(" + ReportColumnName(col2) + ")"),
            number(s.CellsPerColumn[i]));
    }
    if (matched) {
        lines.emplace_back(TR_FORM("Engine", "文件1中无对应的行"), number(s.OnlyIn1));
        lines.emplace_back(TR_FORM("Engine", "文件2中无对应的行"), number(s.OnlyIn2));
    }
    if (setup.AlignedColumns) {
        // The titles people look for, each with its column.
        auto list = [](const std::vector<std::u16string>& titles, const std::vector<int32_t>& cols) {
            std::vector<TTextPart> items;
            for (size_t i = 0; i < titles.size() && i < cols.size(); ++i)
                items.emplace_back(Utf16ToUtf8(titles[i]) + "(" + ReportColumnName(cols[i]) + ")");
            return TText::Listed(items);
        };
        lines.emplace_back(TR_FORM("Engine", "文件1中无对应的列"),
                           list(setup.UnpairedTitles1, setup.Unpaired1));
        lines.emplace_back(TR_FORM("Engine", "文件2中无对应的列"),
                           list(setup.UnpairedTitles2, setup.Unpaired2));
    }
    if (keyed) {
        lines.emplace_back(TR_FORM("Engine", "追加到文件1的行"), number(s.AppendedTo1));
        lines.emplace_back(TR_FORM("Engine", "追加到文件2的行"), number(s.AppendedTo2));
    }
    lines.emplace_back(TR_FORM("Engine", "用时"),
                       TText(TR_FORM("Engine", "%1 秒"), {FixedText(s.Seconds, 3)}));
    return lines;
}

// Gives seven lines: the two files and sheets, the configuration as name and ID, the options (or
// "无" when they are the defaults) and the date. File names, sheets and the date are wrapped as-is.
TReportLines HeadingLineTexts(const TReportHeading& heading, const TRunRecord& record) {
    const TCompareOptions& options = record.Setup().Options;
    auto plain = [](const std::string& text) { return TText::AsIs(text); };
    // A name the program gives a configuration is said in the page's language; the ID is not.
    return {{TR_FORM("Engine", "文件1"), plain(heading.File1)},
            {TR_FORM("Engine", "文件1工作表"), plain(heading.Sheet1)},
            {TR_FORM("Engine", "文件2"), plain(heading.File2)},
            {TR_FORM("Engine", "文件2工作表"), plain(heading.Sheet2)},
            {TR_FORM("Engine", "配置"),
             TText(TR_FORM("Engine", "%1（%2）"), {TText(heading.ConfigName.c_str()), heading.ConfigId})},
            {kCaptionOptions,
             options != TCompareOptions{} ? DescribeOptionsText(options) : TText(TR_FORM("Engine", "无"))},
            {TR_FORM("Engine", "比较时间"), plain(heading.Date)}};
}

// Says each caption and value in Chinese whatever the UI language, which is what the CSV reports
// and these vector-of-pairs callers get.
std::vector<std::pair<std::string, std::string>> ChineseLines(const TReportLines& lines) {
    std::vector<std::pair<std::string, std::string>> out;
    for (const auto& [caption, value] : lines)
        out.emplace_back(caption.Chinese(), value.Chinese());
    return out;
}

std::vector<std::pair<std::string, std::string>> SummaryLines(const TRunRecord& record) {
    return ChineseLines(SummaryLineTexts(record));
}

std::vector<std::pair<std::string, std::string>> HeadingLines(const TReportHeading& heading,
                                                              const TRunRecord& record) {
    return ChineseLines(HeadingLineTexts(heading, record));
}

namespace {

// A spreadsheet that opens the CSV report runs a field that starts with one of these as a formula
// (=HYPERLINK(...) from a compared file would be a live link): such a field gets a leading apostrophe,
// which spreadsheets show as text and do not show.
std::string InertCsvText(const std::string& text) {
    // Only the first character is checked. Empty text passes unchanged, and a negative number such
    // as "-5" also becomes "'-5".
    if (text.empty() || std::string_view("=+-@\t\r").find(text.front()) == std::string_view::npos)
        return text;
    return "'" + text;
}

// The columns after text2: the titles of a changed cell's columns, then one column per compared column
// pair under which a row without a partner shows its kept texts, then a changed cell's shown texts.
// pairColumn gives the report column of each pair of this record (several records share the columns of
// a workbook report).
void AppendCsvExtras(TReportOut& out, const TRunRecord& record, size_t i, const TLine& l,
                     const std::vector<size_t>& pairColumn, size_t columns) {
    const TDifference& d = record.Differences()[i];
    const auto [title1, title2] = ChangedTitles(record, d);
    out.Text += ',';
    AppendCsvField(out.Text, InertCsvText(title1));
    out.Text += ',';
    AppendCsvField(out.Text, InertCsvText(title2));
    std::vector<std::string> cells(columns);
    const std::vector<TRowValue> values = UnmatchedRowValues(record, i);
    for (size_t p = 0; p < values.size() && p < pairColumn.size(); ++p)
        cells[pairColumn[p]] = values[p].Text;
    for (const std::string& cell : cells) {
        out.Text += ',';
        AppendCsvField(out.Text, InertCsvText(cell));
    }
    for (const std::string* shown : {&l.Shown1, &l.Shown2}) {
        out.Text += ',';
        AppendCsvField(out.Text, InertCsvText(*shown));
    }
}

// The pair columns of the records: each record's pair headings in order, a heading that an earlier record
// has (as often as it has it) taking that record's column. Gives the headings and, per record, the column
// of each of its pairs.
std::vector<std::string> PairColumns(const std::vector<const TRunRecord*>& records,
                                     std::vector<std::vector<size_t>>& pairColumns) {
    std::vector<std::string> headings;
    pairColumns.assign(records.size(), {});
    for (size_t r = 0; r < records.size(); ++r) {
        if (!records[r])
            continue;
        const TRunSetup& setup = records[r]->Setup();
        std::vector<bool> taken(headings.size(), false);
        for (size_t p = 0; p < setup.Columns.size(); ++p) {
            const std::string heading = PairHeading(setup, p);
            size_t at = 0;
            while (at < headings.size() && (taken[at] || headings[at] != heading))
                ++at;
            if (at == headings.size()) {
                headings.push_back(heading);
                taken.push_back(false);
            }
            taken[at] = true;
            pairColumns[r].push_back(at);
        }
    }
    return headings;
}

// The fixed columns must match the fields each line writes: formula1 and formula2 appear only when
// the lines carry them.
void AppendCsvHeader(TReportOut& out, const std::vector<std::string>& pairHeadings, bool formulas) {
    out.Text += formulas ? "kind,row1,row2,key1,key2,col1,col2,text1,text2,formula1,formula2,title1,title2"
                         : "kind,row1,row2,key1,key2,col1,col2,text1,text2,title1,title2";
    for (const std::string& heading : pairHeadings) {
        out.Text += ',';
        AppendCsvField(out.Text, InertCsvText(heading));
    }
    // The += after the direct appends to Text is what lets the header be handed on once it is
    // large enough.
    out += ",shown1,shown2\r\n";
}

void WriteCsv(const TRunRecord& record, const TReportHeading* heading, TReportOut& out) {
    // The UTF-8 byte order mark lets spreadsheets read the Chinese and other non-ASCII text as
    // UTF-8.
    out += "\xEF\xBB\xBF";
    if (heading) {
        for (const auto& [caption, value] : HeadingLines(*heading, record)) {
            AppendCsvField(out.Text, caption);
            out.Text += ',';
            AppendCsvField(out.Text, value);
            out += "\r\n";
        }
        // Caption in Chinese, like the ChineseLines heading above it. The empty line after it
        // separates the heading block from the table.
        out += "差异处数," + Number(record.Summary().Stops()) + "\r\n\r\n";
    }
    // Runs that compared formulas add the two formulas after the texts, which keep the apostrophe that
    // stops them from running.
    const bool formulas = record.Setup().Options.Formulas;
    std::vector<std::vector<size_t>> pairColumns;
    const std::vector<std::string> pairHeadings = PairColumns({&record}, pairColumns);
    AppendCsvHeader(out, pairHeadings, formulas);
    const auto& differences = record.Differences();
    for (size_t i = 0; i < differences.size(); ++i) {
        const TLine l = LineOf(record, differences[i]);
        for (const std::string* field : {&l.Kind, &l.Row1, &l.Row2, &l.Key1, &l.Key2, &l.Col1, &l.Col2,
                                         &l.Text1, &l.Text2, &l.Formula1, &l.Formula2}) {
            const bool formula = field == &l.Formula1 || field == &l.Formula2;
            if (formula && !formulas)
                continue;
            // Kind is always the first field, so every other field starts with the separator.
            if (field != &l.Kind)
                out.Text += ',';
            // Only texts that come from the compared files are made inert. Kind, row numbers and
            // column names are made by the program and are written as they are.
            const bool cellText =
                field == &l.Key1 || field == &l.Key2 || field == &l.Text1 || field == &l.Text2 || formula;
            AppendCsvField(out.Text, cellText ? InertCsvText(*field) : *field);
        }
        // A single record, so its pair columns are entry 0 of PairColumns.
        AppendCsvExtras(out, record, i, l, pairColumns[0], pairHeadings.size());
        out += "\r\n";
    }
}

// The options are one descriptive string, empty for the defaults. The workbook report passes
// default options for a sheet it did not compare, so that sheet's options read empty.
Json HeadingJson(const TReportHeading& heading, const TCompareOptions& options) {
    return {{"file1", heading.File1},
            {"sheet1", heading.Sheet1},
            {"file2", heading.File2},
            {"sheet2", heading.Sheet2},
            {"configName", heading.ConfigName},
            {"configId", heading.ConfigId},
            {"options", options != TCompareOptions{} ? DescribeOptions(options) : std::string()},
            {"date", heading.Date}};
}

// The report object written in pieces: the summary, then each difference as the array's next item, so
// that the text is that of the whole object dumped at once.
Json NoiseJson(const TRunRecord& record) {
    // Reports CountNoise's counts per option and per column pair. A pair index past the setup's
    // columns or titles gives empty column names or titles instead of failing.
    const TNoise noise = CountNoise(record);
    Json byOption = Json::array();
    for (const TNoiseCount& c : noise.ByOption)
        byOption.push_back({{"option", c.Option}, {"flag", c.Flag}, {"cells", c.Cells}});
    const TRunSetup& setup = record.Setup();
    Json byPair = Json::array();
    for (const TPairNoise& p : noise.ByPair) {
        const auto i = static_cast<size_t>(p.Pair);
        const bool known = i < setup.Columns.size();
        byPair.push_back(
            {{"col1", known ? ReportColumnName(setup.Columns[i].first) : std::string()},
             {"col2", known ? ReportColumnName(setup.Columns[i].second) : std::string()},
             {"title1", i < setup.Titles1.size() ? Utf16ToUtf8(setup.Titles1[i]) : std::string()},
             {"title2", i < setup.Titles2.size() ? Utf16ToUtf8(setup.Titles2[i]) : std::string()},
             {"option", p.Option},
             {"flag", p.Flag},
             {"kind", p.Kind},
             {"cells", p.Cells},
             {"pairCells", p.PairCells}});
    }
    return {{"differentCells", noise.DifferentCells},
            {"allOptions", noise.AllOptions},
            {"byOption", std::move(byOption)},
            {"byPair", std::move(byPair)}};
}

// Writes the object's braces, keys and commas by hand around separately dumped pieces: the
// heading, the summary, then each difference item. Because the Json is ordered, the keys keep the
// order they are set in. versioned is false for the sheets of a workbook report, whose outer
// object carries the version once.
void WriteJsonObject(const TRunRecord& record, const TReportHeading* heading, TReportOut& out,
                     bool versioned) {
    const TRunSummary& s = record.Summary();
    const TRunSetup& setup = record.Setup();
    out += "{";
    if (versioned)
        out += "\"version\":" + Number(kReportVersion) + ",";
    if (heading)
        out += "\"heading\":" + DumpJson(HeadingJson(*heading, setup.Options)) + ",";
    Json summary;
    summary["mode"] = s.Mode == TRunMode::Keyed ? "keyed" : "region";
    if (setup.AlignedRows)
        summary["alignedRows"] = true;
    if (setup.AlignedColumns) {
        summary["alignedColumns"] = true;
        auto list = [](const std::vector<std::u16string>& titles, const std::vector<int32_t>& cols) {
            Json items = Json::array();
            for (size_t i = 0; i < titles.size() && i < cols.size(); ++i)
                items.push_back({{"col", ReportColumnName(cols[i])}, {"title", Utf16ToUtf8(titles[i])}});
            return items;
        };
        summary["columnsOnlyIn1"] = list(setup.UnpairedTitles1, setup.Unpaired1);
        summary["columnsOnlyIn2"] = list(setup.UnpairedTitles2, setup.Unpaired2);
    }
    if (setup.Options != TCompareOptions{})
        summary["options"] = DescribeOptions(setup.Options);
    summary["rows1"] = s.Rows1;
    summary["rows2"] = s.Rows2;
    summary["matchedRows1"] = s.MatchedRows1;
    summary["matchedRows2"] = s.MatchedRows2;
    summary["rowsWithDifferences"] = s.RowsWithDifferences;
    summary["differentCells"] = s.DifferentCells;
    if (setup.Options.Formulas) {
        summary["formulasChanged"] = s.FormulasChanged;
        summary["formulasToConstants"] = s.FormulasToConstants;
        summary["constantsToFormulas"] = s.ConstantsToFormulas;
    }
    // Unlike the HTML summary, columnPairs lists every pair, zero counts included.
    summary["stops"] = s.Stops();
    Json pairs = Json::array();
    for (size_t i = 0; i < setup.Columns.size() && i < s.CellsPerColumn.size(); ++i) {
        pairs.push_back({{"col1", ReportColumnName(setup.Columns[i].first)},
                         {"col2", ReportColumnName(setup.Columns[i].second)},
                         {"title1", Utf16ToUtf8(setup.Titles1[i])},
                         {"title2", Utf16ToUtf8(setup.Titles2[i])},
                         {"cells", s.CellsPerColumn[i]}});
    }
    summary["columnPairs"] = std::move(pairs);
    summary["onlyIn1"] = s.OnlyIn1;
    summary["onlyIn2"] = s.OnlyIn2;
    summary["appendedTo1"] = s.AppendedTo1;
    summary["appendedTo2"] = s.AppendedTo2;
    summary["seconds"] = s.Seconds;
    summary["noise"] = NoiseJson(record);
    // Opens the differences array, which the loop fills one dumped item at a time and the final
    // "]}" closes.
    out += "\"summary\":" + DumpJson(summary) + ",\"differences\":[";

    // Null marks a field that does not apply to this kind, as distinct from an empty text in a
    // field that does.
    auto textOrNull = [](const std::string& text, bool applies) {
        return applies ? Json(text) : Json(nullptr);
    };
    const auto& differences = record.Differences();
    for (size_t i = 0; i < differences.size(); ++i) {
        const TDifference& d = differences[i];
        const TLine l = LineOf(record, d);
        const bool changed = IsCellKind(d.Kind);
        const bool unmatched = d.Kind == TDiffKind::OnlyIn1 || d.Kind == TDiffKind::OnlyIn2;
        const auto [title1, title2] = ChangedTitles(record, d);
        Json values = Json::array(), shownValues = Json::array();
        for (const TRowValue& v : UnmatchedRowValues(record, i)) {
            values.push_back({{"col", v.Col}, {"title", v.Title}, {"text", v.Text}});
            shownValues.push_back(v.Shown);
        }
        // An aligned region run keys a row without a partner by the texts of its first two columns.
        const bool keyed = setup.Mode == TRunMode::Keyed || (setup.AlignedRows && !changed);
        Json item = {{"kind", l.Kind},
                     {"row1", d.Row1 > 0 ? Json(d.Row1) : Json(nullptr)},
                     {"row2", d.Row2 > 0 ? Json(d.Row2) : Json(nullptr)},
                     {"key1", textOrNull(l.Key1, keyed)},
                     {"key2", textOrNull(l.Key2, keyed)},
                     {"col1", textOrNull(l.Col1, changed)},
                     {"col2", textOrNull(l.Col2, changed)},
                     {"text1", textOrNull(l.Text1, changed)},
                     {"text2", textOrNull(l.Text2, changed)},
                     {"title1", textOrNull(title1, changed)},
                     {"title2", textOrNull(title2, changed)},
                     {"values", unmatched ? std::move(values) : Json(nullptr)}};
        // Runs that compared formulas give both formulas of a cell line, null for a constant.
        if (setup.Options.Formulas) {
            // The applies test is emptiness, so a constant cell's empty formula is written as
            // null.
            item["formula1"] = textOrNull(l.Formula1, !l.Formula1.empty());
            item["formula2"] = textOrNull(l.Formula2, !l.Formula2.empty());
        }
        // The texts as the panes show them (version 4), after the fields that were there before.
        item["shown1"] = textOrNull(l.Shown1, changed);
        item["shown2"] = textOrNull(l.Shown2, changed);
        item["shownValues"] = unmatched ? std::move(shownValues) : Json(nullptr);
        // Every item after the first is preceded by a comma, so the array is valid JSON with no
        // trailing comma.
        if (i > 0)
            out += ",";
        out += DumpJson(item);
    }
    out += "]}";
}

void WriteJson(const TRunRecord& record, const TReportHeading* heading, TReportOut& out) {
    // A single-sheet report carries its version, and the file ends with a newline.
    WriteJsonObject(record, heading, out, true);
    out += "\n";
}

// white-space:pre-wrap keeps the spaces and line breaks of cell texts as they are. The colour
// rules come from the run's mark colours, matching the class letters RowOf gives.
void WriteHtmlStart(const TMarkColors& colors, bool formulas, TReportOut& out) {
    out += "<!DOCTYPE html>\n<html lang=\"" + std::string(UiSayingLanguageTag()) +
           "\"><head><meta charset=\"utf-8\"><title>" + HtmlEscape(SaidInUi(TR_FORM("Engine", "差异报告"))) +
           "</title>\n<style>\n"
           "body{font-family:sans-serif;font-size:13px;margin:16px}\n"
           "table{border-collapse:collapse;margin:4px 0 8px}\n"
           "th,td{border:1px solid #bbb;padding:2px 6px;text-align:left;white-space:pre-wrap}\n"
           "th{background:#eee}\nsummary{cursor:pointer;font-weight:bold;margin:6px 0}\n";
    out += "td.d{background:" + HexColor(colors.Differ) + "}\n";
    out += "td.n{background:" + HexColor(colors.NoPartner) + "}\n";
    if (formulas)
        out += "td.f{background:" + HexColor(colors.Formula) + "}\n";
    out += "</style></head><body>\n<h1>" + HtmlEscape(SaidInUi(TR_FORM("Engine", "差异报告"))) + "</h1>\n";
}

// Caption and value lines in the words of the page: the captions and the program's own values (the kind
// of run, the options, the counts' words, "无") in the program's language; file names, sheets, titles,
// dates and numbers as they are.
void AppendLinesHtml(TReportOut& out, const std::string& cls, const std::string& id,
                     const TReportLines& lines) {
    out += "<table class=\"" + cls + "\" id=\"" + id + "\">\n";
    for (const auto& [caption, value] : lines)
        out += "<tr><th>" + HtmlEscape(SaidInUi(caption)) + "</th><td>" + HtmlEscape(SaidInUi(value)) +
               "</td></tr>\n";
    out += "</table>\n";
}

// The lines without the options': a heading names them (or "无"), and the summary does not say them a
// second time.
TReportLines WithoutOptions(TReportLines lines) {
    // Lines are matched by their Chinese caption, the same kCaptionOptions that SummaryLineTexts
    // uses.
    std::erase_if(lines, [](const auto& line) { return line.first.Chinese() == kCaptionOptions; });
    return lines;
}

// The tables of one run's differences; ids number the tables of the page.
void WriteHtmlTables(const TRunRecord& record, TReportOut& out, int& id);

// The page order is: the start and styles, the optional heading, the summary, the expand button,
// the tables, then the script. The script must come after the button and tables, because it looks
// them up as it runs.
void WriteHtml(const TRunRecord& record, const TReportHeading* heading, TReportOut& out) {
    WriteHtmlStart(record.Setup().Colors, record.Setup().Options.Formulas, out);
    if (heading)
        AppendLinesHtml(out, "heading", "heading", HeadingLineTexts(*heading, record));
    AppendLinesHtml(out, "summary", "summary",
                    heading ? WithoutOptions(SummaryLineTexts(record)) : SummaryLineTexts(record));
    out +=
        "<p><button id=\"expand\">" + HtmlEscape(SaidInUi(TR_FORM("Engine", "展开全部"))) + "</button></p>\n";
    int id = 0;
    WriteHtmlTables(record, out, id);
    out += kPagerScript;
    out += "</body></html>\n";
}

void WriteHtmlTables(const TRunRecord& record, TReportOut& out, int& id) {
    const TRunSetup& setup = record.Setup();
    const bool keyed = setup.Mode == TRunMode::Keyed;

    // A run keyed by one column has no second key: its column would stay empty.
    const auto& differences = record.Differences();
    // Decided once for the whole run and used for both kinds of tables, so all of them have the
    // same key columns.
    const bool key2 = std::any_of(differences.begin(), differences.end(),
                                  [&](const TDifference& d) { return d.Key2.Length() > 0; });

    // Changed cells, one table per column pair; then one table per kind of row.
    std::vector<TTable> changed(setup.Columns.size());
    for (size_t i = 0; i < setup.Columns.size(); ++i) {
        TTable& t = changed[i];
        // This heading is replaced below, once the table's row count is known.
        t.Heading = Utf16ToUtf8(setup.Titles1[i]) + "(" + ReportColumnName(setup.Columns[i].first) + ") / " +
                    Utf16ToUtf8(setup.Titles2[i]) + "(" + ReportColumnName(setup.Columns[i].second) + ")";
        t.Key2 = key2;
        t.Captions = {SaidInUi(TR_FORM("Engine", "文件1行")), SaidInUi(TR_FORM("Engine", "文件2行"))};
        if (keyed)
            t.Captions.push_back(SaidInUi(TR_FORM("Engine", "关键字1")));
        if (keyed && key2)
            t.Captions.push_back(SaidInUi(TR_FORM("Engine", "关键字2")));
        t.Captions.push_back(SaidInUi(TR_FORM("Engine", "文件1: ")) + Utf16ToUtf8(setup.Titles1[i]));
        t.Captions.push_back(SaidInUi(TR_FORM("Engine", "文件2: ")) + Utf16ToUtf8(setup.Titles2[i]));
        if (setup.Options.Formulas)
            t.Captions.insert(t.Captions.end(),
                              {SaidInUi(TR_FORM("Engine", "差异")), SaidInUi(TR_FORM("Engine", "文件1公式")),
                               SaidInUi(TR_FORM("Engine", "文件2公式"))});
    }
    // The order here must match rows: a row difference goes to index kind minus OnlyIn1, so the
    // non-cell kinds must follow OnlyIn1 as only-in-1, only-in-2, appended-to-1, appended-to-2.
    const char* rowHeadings[] = {TR_FORM("Engine", "文件1中无对应的行"),
                                 TR_FORM("Engine", "文件2中无对应的行"), TR_FORM("Engine", "追加到文件1的行"),
                                 TR_FORM("Engine", "追加到文件2的行")};
    std::vector<TTable> rows(4);
    for (size_t k = 0; k < rows.size(); ++k) {
        rows[k].Heading = rowHeadings[k];
        rows[k].Key2 = key2;
        rows[k].Captions = {SaidInUi(TR_FORM("Engine", "文件1行")), SaidInUi(TR_FORM("Engine", "文件2行")),
                            SaidInUi(TR_FORM("Engine", "关键字1"))};
        if (key2)
            rows[k].Captions.push_back(SaidInUi(TR_FORM("Engine", "关键字2")));
        // A row without a partner with the texts of its compared columns, where the run kept them.
        if (k < 2 && record.KeptRowTexts()) {
            const auto& titles = k == 0 ? setup.Titles1 : setup.Titles2;
            for (size_t i = 0; i < setup.Columns.size(); ++i) {
                const int32_t col = k == 0 ? setup.Columns[i].first : setup.Columns[i].second;
                rows[k].Captions.push_back(
                    SaidInUi(k == 0 ? TR_FORM("Engine", "文件1: ") : TR_FORM("Engine", "文件2: ")) +
                    Utf16ToUtf8(i < titles.size() ? titles[i] : u"") + "(" + ReportColumnName(col) + ")");
            }
        }
    }
    for (size_t i = 0; i < differences.size(); ++i) {
        const TDifference& d = differences[i];
        if (IsCellKind(d.Kind)) {
            // A cell difference whose pair names no table is left out of the page.
            if (d.Pair < 0 || static_cast<size_t>(d.Pair) >= changed.size())
                continue;
            changed[static_cast<size_t>(d.Pair)].Rows.push_back(static_cast<uint32_t>(i));
        } else {
            const size_t k = static_cast<size_t>(d.Kind) - static_cast<size_t>(TDiffKind::OnlyIn1);
            rows[k].Rows.push_back(static_cast<uint32_t>(i));
        }
    }
    bool first = true;
    out += "<h2>" + HtmlEscape(SaidInUi(TR_FORM("Engine", "单元格差异"))) + "</h2>\n";
    for (TTable& t : changed) {
        if (t.Rows.empty())
            continue;
        // The column titles are the files'; the count is said with its word ("3 处").
        t.Heading = SaidInUi(TText(
            TR_FORM("Engine", "%1：%2"),
            {t.Heading, TText::Counted(TR_COUNT_FORM("Engine", "%n 处"), static_cast<int>(t.Rows.size()))}));
        // Every group opens: a reader scrolls rather than clicks; each still folds.
        AppendTableHtml(out, record, t, id++, true);
        first = false;
    }
    // first is still true when no pair had a changed cell, so the section says "无" instead of
    // being left empty.
    if (first)
        out += "<p>" + HtmlEscape(SaidInUi(TR_FORM("Engine", "无"))) + "</p>\n";
    // Aligned region runs leave rows without a partner but append none.
    const size_t rowTables = keyed ? rows.size() : setup.AlignedRows ? 2 : 0;
    for (size_t k = 0; k < rowTables; ++k) {
        TTable& t = rows[k];
        out += "<h2>" + HtmlEscape(SaidInUi(rowHeadings[k])) + "</h2>\n";
        // An empty row table keeps its heading and says "无", unlike empty pair tables, which are
        // skipped.
        if (t.Rows.empty()) {
            out += "<p>" + HtmlEscape(SaidInUi(TR_FORM("Engine", "无"))) + "</p>\n";
            continue;
        }
        t.Heading = SaidInUi(TText(TR_FORM("Engine", "%1：%2"),
                                   {TText(rowHeadings[k]), TText::Counted(TR_COUNT_FORM("Engine", "%n 行"),
                                                                          static_cast<int>(t.Rows.size()))}));
        AppendTableHtml(out, record, t, id++, true);
    }
}

void WriteFormat(const TRunRecord& record, const TReportHeading* heading, TReportFormat format,
                 TReportOut& out) {
    // The writers only append. The Flush after them hands on the last piece, which is usually
    // smaller than kPiece and would otherwise be lost.
    switch (format) {
        case TReportFormat::Html:
            WriteHtml(record, heading, out);
            break;
        case TReportFormat::Csv:
            WriteCsv(record, heading, out);
            break;
        case TReportFormat::Json:
            WriteJson(record, heading, out);
            break;
    }
    out.Flush();
}

std::string ReportText(const TRunRecord& record, const TReportHeading* heading, TReportFormat format) {
    std::string text;
    // The sink appends each piece, so here the whole report does end up in memory, as the returned
    // string.
    TReportOut out([&text](std::string_view piece) { text += piece; });
    WriteFormat(record, heading, format, out);
    return text;
}

}  // namespace

std::string ReportCsv(const TRunRecord& record, const TReportHeading* heading) {
    return ReportText(record, heading, TReportFormat::Csv);
}

std::string ReportJson(const TRunRecord& record, const TReportHeading* heading) {
    return ReportText(record, heading, TReportFormat::Json);
}

std::string ReportHtml(const TRunRecord& record, const TReportHeading* heading) {
    return ReportText(record, heading, TReportFormat::Html);
}

// The extension is the text after the last dot, and only when that dot comes after the last '/'.
// The test ignores case. So "out/Report.HTM" gives Html, while "dir.v2/report" gives no format,
// because its dot belongs to a directory.
std::optional<TReportFormat> ReportFormatOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    const size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return std::nullopt;
    const std::string ext = Lower(path.substr(dot + 1));
    if (ext == "html" || ext == "htm")
        return TReportFormat::Html;
    if (ext == "csv")
        return TReportFormat::Csv;
    if (ext == "json")
        return TReportFormat::Json;
    return std::nullopt;
}

bool WriteReportToFd(const TRunRecord& record, TReportFormat format, int fd, const TReportHeading* heading) {
    // error keeps the first nonzero result of WriteAllToFd. Later pieces are skipped, though the
    // report is still made to its end, and the result is true only if no write failed.
    int error = 0;
    TReportOut out([&](std::string_view piece) {
        if (error == 0)
            error = WriteAllToFd(fd, piece.data(), piece.size());
    });
    WriteFormat(record, heading, format, out);
    return error == 0;
}

// The report goes to the temporary file piece by piece as it is made.
void WriteReport(const TRunRecord& record, const std::string& path, const TReportHeading* heading) {
    // An unknown extension throws before any file is touched.
    const std::optional<TReportFormat> format = ReportFormatOf(path);
    if (!format)
        throw EFileError(TR_FORM("Engine", "差异报告只能保存为 .html、.csv 或 .json 文件"),
                         TFileErrorKind::SaveFailed);
    // The callback writes the report to the descriptor it is given and returns whether every piece
    // was written.
    WriteFileAtomically(path, [&](int fd, const std::string&) {
        int error = 0;
        TReportOut out([&](std::string_view piece) {
            if (error == 0)
                error = WriteAllToFd(fd, piece.data(), piece.size());
        });
        WriteFormat(record, heading, *format, out);
        return error == 0;
    });
}

namespace {

std::string SheetColumn(const TReportHeading& heading) {
    // The same name on both sides is written once; otherwise the sheets read "Sheet1=Sheet2".
    return heading.Sheet1 == heading.Sheet2 ? heading.Sheet1 : heading.Sheet1 + "=" + heading.Sheet2;
}

// ["A", "B"] gives "A、B", and an empty list gives "无" rather than an empty field.
std::string JoinNames(const std::vector<std::string>& names, const std::string& separator = "、") {
    std::string text;
    for (const std::string& name : names)
        text += (text.empty() ? "" : separator) + name;
    return names.empty() ? std::string("无") : text;
}

// The lines that name the run of the whole workbooks: files, configuration and time, from the first
// pair (every pair names the same).
TReportLines WorkbookHeadingLineTexts(const TWorkbookReport& report) {
    TReportLines lines;
    if (report.Sheets.empty())
        return lines;
    const TReportHeading& h = report.Sheets.front().Heading;
    lines = {{TR_FORM("Engine", "文件1"), TText::AsIs(h.File1)},
             {TR_FORM("Engine", "文件2"), TText::AsIs(h.File2)}};
    // A name the program gives is said in the page's language; the ID is not.
    if (!h.ConfigName.empty() || !h.ConfigId.empty())
        lines.emplace_back(
            TR_FORM("Engine", "配置"),
            TText::Joined({TText(h.ConfigName.c_str()), h.ConfigId.empty() ? "" : " (" + h.ConfigId + ")"}));
    lines.emplace_back(TR_FORM("Engine", "比较时间"), TText::AsIs(h.Date));
    return lines;
}

std::vector<std::pair<std::string, std::string>> WorkbookHeadingLines(const TWorkbookReport& report) {
    return ChineseLines(WorkbookHeadingLineTexts(report));
}

// Sheets that were not compared have no record and add nothing.
int TotalStops(const TWorkbookReport& report) {
    int stops = 0;
    for (const TSheetReport& sheet : report.Sheets)
        if (sheet.Record)
            stops += sheet.Record->Summary().Stops();
    return stops;
}

// The workbook CSV has one heading block: the files and configuration, the total count, sheets
// found on one side only, and each uncompared sheet with its message in Chinese. After a blank
// line comes one table for all sheets, with the sheet in a first column. Formula columns are never
// written here, so the header is made without them.
void WriteWorkbookCsv(const TWorkbookReport& report, TReportOut& out) {
    out += "\xEF\xBB\xBF";
    auto line = [&out](const std::string& caption, const std::string& value) {
        AppendCsvField(out.Text, caption);
        out.Text += ',';
        AppendCsvField(out.Text, value);
        out += "\r\n";
    };
    for (const auto& [caption, value] : WorkbookHeadingLines(report))
        line(caption, value);
    line("差异处数", Number(TotalStops(report)));
    line("只在文件1中的工作表", JoinNames(report.OnlyIn1));
    line("只在文件2中的工作表", JoinNames(report.OnlyIn2));
    for (const TSheetReport& sheet : report.Sheets)
        if (!sheet.Record)
            line("未比较 " + SheetColumn(sheet.Heading), sheet.Message.Chinese());
    out += "\r\n";
    // Null records stay in the list so that pairColumns[r] lines up with report.Sheets[r] in the
    // loop below.
    std::vector<const TRunRecord*> records;
    for (const TSheetReport& sheet : report.Sheets)
        records.push_back(sheet.Record);
    std::vector<std::vector<size_t>> pairColumns;
    const std::vector<std::string> pairHeadings = PairColumns(records, pairColumns);
    out.Text += "sheet,";
    AppendCsvHeader(out, pairHeadings, false);
    for (size_t r = 0; r < report.Sheets.size(); ++r) {
        const TSheetReport& sheet = report.Sheets[r];
        if (!sheet.Record)
            continue;
        const std::string name = SheetColumn(sheet.Heading);
        const auto& differences = sheet.Record->Differences();
        for (size_t i = 0; i < differences.size(); ++i) {
            const TLine l = LineOf(*sheet.Record, differences[i]);
            // The sheet is the first field, so every line field after it is preceded by a comma,
            // Kind included.
            AppendCsvField(out.Text, name);
            for (const std::string* field :
                 {&l.Kind, &l.Row1, &l.Row2, &l.Key1, &l.Key2, &l.Col1, &l.Col2, &l.Text1, &l.Text2}) {
                out.Text += ',';
                AppendCsvField(out.Text, *field);
            }
            AppendCsvExtras(out, *sheet.Record, i, l, pairColumns[r], pairHeadings.size());
            out += "\r\n";
        }
    }
}

void WriteWorkbookJson(const TWorkbookReport& report, TReportOut& out) {
    // The version is written once for the workbook. Each sheet object is written without one, so
    // the sheets sit in one array in the workbook's order.
    out += "{\"version\":" + Number(kReportVersion) + ",\"sheets\":[";
    bool first = true;
    for (const TSheetReport& sheet : report.Sheets) {
        if (!first)
            out += ",";
        first = false;
        if (sheet.Record) {
            WriteJsonObject(*sheet.Record, &sheet.Heading, out, false);
        } else {
            // An uncompared sheet gets only its heading, with empty options, and its message in
            // Chinese.
            const Json item = {{"heading", HeadingJson(sheet.Heading, {})},
                               {"message", sheet.Message.Chinese()}};
            out += DumpJson(item);
        }
    }
    Json only1 = Json::array(), only2 = Json::array();
    for (const std::string& name : report.OnlyIn1)
        only1.push_back(name);
    for (const std::string& name : report.OnlyIn2)
        only2.push_back(name);
    out += "],\"sheetsOnlyIn1\":" + DumpJson(only1) + ",\"sheetsOnlyIn2\":" + DumpJson(only2) + "}\n";
}

void WriteWorkbookHtml(const TWorkbookReport& report, TReportOut& out) {
    // The page's colours and formula rule come from the first compared sheet. With none, default
    // mark colours are used and no formula rule is written.
    const TRunRecord* any = nullptr;
    for (const TSheetReport& sheet : report.Sheets)
        any = any ? any : sheet.Record;
    WriteHtmlStart(any ? any->Setup().Colors : TMarkColors{}, any && any->Setup().Options.Formulas, out);
    AppendLinesHtml(out, "heading", "heading", WorkbookHeadingLineTexts(report));

    out += "<h2>" + HtmlEscape(SaidInUi(TR_FORM("Engine", "工作表"))) +
           "</h2>\n<table class=\"contents\" id=\"contents\"><thead><tr>";
    for (const char* caption :
         {TR_FORM("Engine", "文件1工作表"), TR_FORM("Engine", "文件2工作表"), TR_FORM("Engine", "差异处数"),
          TR_FORM("Engine", "差异单元格"), TR_FORM("Engine", "文件1中无对应的行"),
          TR_FORM("Engine", "文件2中无对应的行")})
        out += "<th>" + HtmlEscape(SaidInUi(caption)) + "</th>";
    out += "</tr></thead><tbody>\n";
    for (size_t i = 0; i < report.Sheets.size(); ++i) {
        const TSheetReport& sheet = report.Sheets[i];
        // The anchor uses the sheet's index in report.Sheets, the same number that each section's
        // id uses below, uncompared sheets included.
        out += "<tr><td><a href=\"#s" + Number(static_cast<int>(i)) + "\">" +
               HtmlEscape(sheet.Heading.Sheet1) + "</a></td><td>" + HtmlEscape(sheet.Heading.Sheet2) +
               "</td>";
        if (sheet.Record) {
            const TRunSummary& s = sheet.Record->Summary();
            for (int n : {s.Stops(), s.DifferentCells, s.OnlyIn1, s.OnlyIn2})
                out += "<td>" + Number(n) + "</td>";
        } else {
            // An uncompared sheet spans the four count columns with its message.
            out += "<td colspan=\"4\">" +
                   HtmlEscape(SaidInUi(TR_FORM("Engine", "未比较：")) + SaidInUi(sheet.Message)) + "</td>";
        }
        out += "</tr>\n";
    }
    out += "</tbody></table>\n";
    AppendLinesHtml(out, "unpaired", "unpaired",
                    {{TR_FORM("Engine", "只在文件1中的工作表"),
                      TText::Listed(std::vector<TTextPart>(report.OnlyIn1.begin(), report.OnlyIn1.end()))},
                     {TR_FORM("Engine", "只在文件2中的工作表"),
                      TText::Listed(std::vector<TTextPart>(report.OnlyIn2.begin(), report.OnlyIn2.end()))},
                     {TR_FORM("Engine", "差异处数"), TText::AsIs(Number(TotalStops(report)))}});
    out +=
        "<p><button id=\"expand\">" + HtmlEscape(SaidInUi(TR_FORM("Engine", "展开全部"))) + "</button></p>\n";

    // A single id counter across all sheets keeps every table, pager and data id unique on the
    // page.
    int id = 0;
    for (size_t i = 0; i < report.Sheets.size(); ++i) {
        const TSheetReport& sheet = report.Sheets[i];
        const std::string n = Number(static_cast<int>(i));
        out += "<section class=\"sheet\" id=\"s" + n + "\">\n<h2>" + HtmlEscape(sheet.Heading.Sheet1) +
               " = " + HtmlEscape(sheet.Heading.Sheet2) + "</h2>\n";
        if (!sheet.Record) {
            out += "<p>" + HtmlEscape(SaidInUi(TR_FORM("Engine", "未比较：")) + SaidInUi(sheet.Message)) +
                   "</p>\n</section>\n";
            continue;
        }
        AppendLinesHtml(out, "heading", "heading" + n, HeadingLineTexts(sheet.Heading, *sheet.Record));
        // Each sheet's heading already states its options, so the sheet's summary leaves them out.
        AppendLinesHtml(out, "summary", "summary" + n, WithoutOptions(SummaryLineTexts(*sheet.Record)));
        WriteHtmlTables(*sheet.Record, out, id);
        out += "</section>\n";
    }
    out += kPagerScript;
    out += "</body></html>\n";
}

void WriteWorkbookFormat(const TWorkbookReport& report, TReportFormat format, TReportOut& out) {
    switch (format) {
        case TReportFormat::Html:
            WriteWorkbookHtml(report, out);
            break;
        case TReportFormat::Csv:
            WriteWorkbookCsv(report, out);
            break;
        case TReportFormat::Json:
            WriteWorkbookJson(report, out);
            break;
    }
    // The final Flush hands on the last piece, as in WriteFormat.
    out.Flush();
}

std::string WorkbookReportText(const TWorkbookReport& report, TReportFormat format) {
    std::string text;
    TReportOut out([&text](std::string_view piece) { text += piece; });
    WriteWorkbookFormat(report, format, out);
    return text;
}

}  // namespace

std::string WorkbookReportJson(const TWorkbookReport& report) {
    return WorkbookReportText(report, TReportFormat::Json);
}

std::string WorkbookReportHtml(const TWorkbookReport& report) {
    return WorkbookReportText(report, TReportFormat::Html);
}

std::string WorkbookReportCsv(const TWorkbookReport& report) {
    return WorkbookReportText(report, TReportFormat::Csv);
}

bool WriteWorkbookReportToFd(const TWorkbookReport& report, TReportFormat format, int fd) {
    // Keeps the first failing write's result and skips later pieces; returns true only when every
    // piece was written.
    int error = 0;
    TReportOut out([&](std::string_view piece) {
        if (error == 0)
            error = WriteAllToFd(fd, piece.data(), piece.size());
    });
    WriteWorkbookFormat(report, format, out);
    return error == 0;
}

void WriteWorkbookReport(const TWorkbookReport& report, const std::string& path) {
    const std::optional<TReportFormat> format = ReportFormatOf(path);
    // The extension is checked before any file is touched.
    if (!format)
        throw EFileError(TR_FORM("Engine", "差异报告只能保存为 .html、.csv 或 .json 文件"),
                         TFileErrorKind::NotAWorkbook);
    // The callback returns whether every piece of the workbook report reached the descriptor.
    WriteFileAtomically(path, [&](int fd, const std::string&) {
        int error = 0;
        TReportOut out([&](std::string_view piece) {
            if (error == 0)
                error = WriteAllToFd(fd, piece.data(), piece.size());
        });
        WriteWorkbookFormat(report, *format, out);
        return error == 0;
    });
}

}  // namespace pelsora
