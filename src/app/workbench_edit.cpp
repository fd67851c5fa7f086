// Text pasted into a pane: the clipboard of a spreadsheet or a text editor, as tab-separated lines.
#include <algorithm>
#include <string>

#include "app/workbench.h"
#include "csv/csv_parse.h"
#include "grid/bulk_update.h"
#include "platform/codepage.h"

namespace pelsora {

void Workbench::PasteText(Pane p, const std::string& text) {
    Guard([&] {
        if (text.empty())
            return;
        TDezeDataGrid& pane = Grid(p);
        const std::u16string wide = Utf8ToUtf16(text);
        const int col0 = std::max(pane.Selection().CurCol, pane.FixedColCount());
        const int row0 = std::max(pane.Selection().CurRow, pane.FixedRowCount());
        TFiltersLifted lifted(*this);
        history_.Run({p}, kUndoPaste, [&] {
            TBulkUpdate bulk(pane);
            // Quoted fields hold line breaks and tabs as spreadsheets copy them; each field is typed as
            // a field of a delimited file is.
            TCsvParser parser(wide, u'\t');
            TCsvField field;
            while (parser.Next(field)) {
                const int64_t col = int64_t{col0} + field.Col, row = int64_t{row0} + field.Row;
                if (col > kMaxGridCols || row > kMaxGridRows)
                    continue;
                if (col >= pane.ColCount())
                    pane.SetColCount(static_cast<int>(col) + 1);
                if (row >= pane.RowCount())
                    pane.SetRowCount(static_cast<int>(row) + 1);
                TZcCellRef cell = pane.Cells(static_cast<int>(col), static_cast<int>(row));
                double number = 0;
                if (field.Text.empty())
                    cell.Clear();
                else if (CsvFieldNumber(field.Text, number))
                    cell.SetAsFloat(number);
                else
                    cell.SetAsString(std::u16string(field.Text));
            }
            return std::string();
        });
        ui_.StateChanged();
    });
}

}  // namespace pelsora
