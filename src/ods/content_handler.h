#pragma once
// The events of an OpenDocument spreadsheet (content.xml after styles.xml, or a flat .fods document)
// into grids: each table is a worksheet; cells keep their values, types and number formats, repeated
// rows and cells are written out up to the sheet's limits, spanned cells become merged ranges.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "grid/grid.h"
#include "ods/data_styles.h"
#include "xlsx/xml_stream.h"

namespace pelsora {

// The grid a table is read into (0-based among the document's tables), or nullptr to pass the table by.
using TOdsSheetGrid = std::function<TDezeDataGrid*(int table, const std::u16string& name)>;

class TOdsContentHandler : public TXmlHandler {
  public:
    // cellBudget: how many cells (and merged ranges) repeats may write in all beyond the elements that
    // the document holds; a document that asks for more is refused as hostile (a few bytes of
    // number-rows-repeated can ask for a whole sheet of copies).
    TOdsContentHandler(TOdsStyles& styles, TOdsSheetGrid sheet, std::string documentName,
                       uint64_t cellBudget);

    void Start(std::string_view name, const TXmlAttrs& a) override;
    void End(std::string_view name) override;
    void Text(std::string_view s) override;

    const std::vector<std::u16string>& SheetNames() const { return names_; }
    bool Date1904() const { return date1904_; }

  private:
    enum TKind : uint8_t { kNone, kNumber, kText, kBoolean, kError };
    struct TCell {
        int Col = 0;
        int Repeat = 1;
        int ColSpan = 1, RowSpan = 1;
        TKind Kind = kNone;
        double Number = 0;
        uint32_t Text = 0;  // index into texts_
        uint32_t Style = 0;
        bool HasStyle = false;
    };
    void StartCell(const TXmlAttrs& a, bool covered);
    void EndCell();
    void EndRow();
    uint32_t StyleId(std::string_view cellStyle);
    std::string_view ColumnStyle(int col) const;
    void Spend(uint64_t cells);
    [[noreturn]] void Beyond() const;

    TOdsStyles& styles_;
    TOdsSheetGrid sheet_;
    std::string documentName_;
    uint64_t budget_;

    std::vector<std::u16string> names_;
    bool date1904_ = false;
    int stylesDepth_ = 0;  // inside office:styles / office:automatic-styles
    int skipDepth_ = 0;    // inside a subtree whose text is no cell text (annotations, frames)

    // The table being read.
    TDezeDataGrid* grid_ = nullptr;
    int rowOffset_ = 0, colOffset_ = 0;
    int maxRow_ = -1, maxCol_ = -1;
    struct TColumnStyle {
        int First;
        std::string Style;
    };
    std::vector<TColumnStyle> columnStyles_;
    int64_t columns_ = 0;
    std::unordered_map<std::string, uint32_t> styleIds_;

    // The row being read: its cells, written out at its end as often as it repeats.
    int64_t row_ = 0;
    int64_t rowRepeat_ = 1;
    std::string rowStyle_;
    int64_t col_ = 0;
    std::vector<TCell> cells_;
    std::vector<std::u16string> texts_;
    bool inCell_ = false;
    TCell cell_;
    std::string cellText_;
    int paragraphs_ = 0;
    bool inParagraph_ = false;
    bool errorValue_ = false;
    bool haveStringValue_ = false;
};

}  // namespace pelsora
