#include "cli/grid_text.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <sstream>

#include "grid/shown_text.h"
#include "platform/codepage.h"
#include "platform/csv.h"
#include "platform/number_text.h"

namespace pelsora {

namespace {

// The cell's AsString in UTF-8, without a UTF-16 copy on the way (a large sheet has millions).
std::string CellText(const TZcCell* cell) {
    if (!cell)
        return {};
    switch (cell->ValueType()) {
        case zvtNull:
            return {};
        case zvtNumber:
            return NumberToText(cell->AsFloat());
        case zvtString:
        case zvtFormula:
            return Utf16ToUtf8(cell->TextView());
        default:
            return Utf16ToUtf8(cell->AsString());
    }
}

// The text of the cell at (col, row): its AsString, or with shown the text the pane shows; with
// formulas a formula cell's formula text.
std::string CellText(const TDezeDataGrid& grid, int col, int row, bool shown, bool formulas) {
    const TZcCell* cell = grid.CellAt(col, row);
    if (formulas && cell && cell->HasFormula())
        return Utf16ToUtf8(cell->FormulaText());
    if (!shown || !cell)
        return CellText(cell);
    std::u16string text;
    TColor color = kColorNone;
    CellShownText(*cell, grid.CellStyle(col, row), grid.Date1904(), text, color);
    return Utf16ToUtf8(text);
}

const char* TypeName(TZcCellValueType t) {
    switch (t) {
        case zvtNull:
            return "zvtNull";
        case zvtNumber:
            return "zvtNumber";
        case zvtString:
            return "zvtString";
        case zvtFormula:
            return "zvtFormula";
        case zvtInteger:
            return "zvtInteger";
        case zvtBoolean:
            return "zvtBoolean";
        case zvtError:
            return "zvtError";
    }
    return "zvtNull";
}

}  // namespace

bool WriteGridCsv(const TDezeDataGrid& grid, bool shown, std::ostream& sink, bool formulas) {
    // xlrd's extent: the last row and column with a non-empty text; the rows in between are complete.
    int lastRow = 0;
    int lastCol = 0;
    for (int r = 1; r < grid.RowCount(); ++r) {
        int span = std::min(grid.RowCellSpan(r), grid.ColCount());
        for (int c = 1; c < span; ++c) {
            const TZcCell* cell = grid.CellAt(c, r);
            if (cell && (cell->ValueType() != zvtNull || (formulas && cell->HasFormula()))) {
                // a text value is never empty
                lastRow = r;
                lastCol = std::max(lastCol, c);
            }
        }
    }
    // The sheet is written a row at a time: two cells in opposite corners of a sheet make 17 GB of
    // commas, more than any memory holds.
    std::string line;
    for (int r = 1; r <= lastRow && sink; ++r) {
        line.clear();
        if (lastCol == 1) {
            std::string text = CellText(grid, 1, r, shown, formulas);
            // A row of one empty field is written as "" so that it is not an empty line.
            if (text.empty())
                line += "\"\"";
            else
                AppendCsvField(line, text);
        } else {
            for (int c = 1; c <= lastCol; ++c) {
                if (c > 1)
                    line += ',';
                AppendCsvField(line, CellText(grid, c, r, shown, formulas));
            }
        }
        line += '\n';
        sink.write(line.data(), static_cast<std::streamsize>(line.size()));
    }
    return static_cast<bool>(sink.flush());
}

bool WriteGridJson(const TDezeDataGrid& grid, bool shown, std::ostream& sink, bool formulas) {
    using Json = nlohmann::ordered_json;
    sink << "{\"rowCount\":" << grid.RowCount() << ",\"colCount\":" << grid.ColCount() << ",\"cells\":[";
    // One cell object at a time: a full sheet has millions, too many to hold as one document.
    bool first = true;
    std::string line;
    for (int r = 0; r < grid.RowCount() && sink; ++r) {
        int span = std::min(grid.RowCellSpan(r), grid.ColCount());
        line.clear();
        for (int c = 0; c < span; ++c) {
            const TZcCell* cell = grid.CellAt(c, r);
            if (!cell)
                continue;
            bool ownBackground = cell->StyleId() != 0 && grid.StyleById(cell->StyleId()).HasBackground();
            const bool formula = formulas && cell->HasFormula();
            if (cell->ValueType() == zvtNull && !ownBackground && !formula)
                continue;
            line += first ? "" : ",";
            first = false;
            Json json = {{"col", c},
                         {"row", r},
                         {"text", CellText(grid, c, r, shown, false)},
                         {"type", TypeName(cell->ValueType())},
                         {"color", ColorToRGB(grid.CellColor(c, r))}};
            if (formula)
                json["formula"] = Utf16ToUtf8(cell->FormulaText());
            line += json.dump(-1, ' ', false, Json::error_handler_t::replace);
        }
        sink.write(line.data(), static_cast<std::streamsize>(line.size()));
    }
    sink << "]}\n";
    return static_cast<bool>(sink.flush());
}

std::string GridToCsv(const TDezeDataGrid& grid, bool shown, bool formulas) {
    std::ostringstream out;
    WriteGridCsv(grid, shown, out, formulas);
    return std::move(out).str();
}

std::string GridToJson(const TDezeDataGrid& grid, bool shown, bool formulas) {
    std::ostringstream out;
    WriteGridJson(grid, shown, out, formulas);
    return std::move(out).str();
}

int CountValueCells(const TDezeDataGrid& grid) {
    int count = 0;
    for (int r = 0; r < grid.RowCount(); ++r)
        for (const TZcCell& cell : grid.RowCells(r))
            if (cell.ValueType() != zvtNull)
                ++count;
    return count;
}

}  // namespace pelsora
