// A sheet's rows as items, read from an XML string without a package or a grid.
#include <gtest/gtest.h>

#include <string>

#include "xlsx/sheet_items.h"
#include "xlsx/xml_stream.h"

namespace pelsora {
namespace {

// The whole document goes to the parser, so the sheetData container reaches it too and becomes the
// first item, an other element.
TSheetItems ItemsOf(const std::string& xml) {
    TSheetRowsParser parser(false, true);
    TXmlStream stream(parser);
    stream.ParseDocument(xml, "sheet.xml");
    return parser.Items();
}

TEST(SheetItems, RowsCellsValuesAndOtherElementsInDocumentOrder) {
    TSheetItems items = ItemsOf(
        "<sheetData>"
        "<row r=\"2\" ht=\"30\" customHeight=\"1\" hidden=\"1\">"
        "<c r=\"B2\" s=\"3\"><v>1.5</v></c>"
        "<c t=\"s\"><v>4</v></c>"
        "<c t=\"inlineStr\"><is><r><t>a</t></r><r><t>_x0041_</t></r><rPh><t>x</t></rPh></is></c>"
        "<c t=\"b\"><v>1</v></c>"
        "<c t=\"d\"><v>2024-02-29T12:00:00</v></c>"
        "<c><f>SUM(A1)</f><v>7</v></c>"
        "<c r=\"XFE2\"><v>1</v></c>"
        "</row>"
        "<mergeCell ref=\"A1:B2\"/>"
        "<row r=\"0\"/>"
        "</sheetData>");
    // One entry per item in document order. Column and row are compared only where the item has a
    // reference.
    struct Expected {
        TSheetItem::TKind kind;
        TSheetItem::TValue value;
        bool hasRef;
        int col, row;
    };
    // The container and the value of the refused cell are other elements to the parser: the import
    // passes them over.
    const Expected expected[] = {
        {TSheetItem::kElement, TSheetItem::kEmpty, false, 0, 0},
        {TSheetItem::kRow, TSheetItem::kEmpty, true, 0, 1},
        {TSheetItem::kCell, TSheetItem::kNumber, true, 1, 1},
        {TSheetItem::kCell, TSheetItem::kShared, false, 0, 0},
        {TSheetItem::kCell, TSheetItem::kText, false, 0, 0},
        {TSheetItem::kCell, TSheetItem::kTrue, false, 0, 0},
        {TSheetItem::kCell, TSheetItem::kNumber, false, 0, 0},
        {TSheetItem::kCell, TSheetItem::kNumber, false, 0, 0},
        {TSheetItem::kError, TSheetItem::kEmpty, false, 0, 0},
        {TSheetItem::kElement, TSheetItem::kEmpty, false, 0, 0},
        {TSheetItem::kElement, TSheetItem::kEmpty, false, 0, 0},
        {TSheetItem::kError, TSheetItem::kEmpty, false, 0, 0},
    };
    // When the count differs, the kinds joined as digits are printed, to show which item appeared
    // or went missing.
    std::string kinds;
    for (const TSheetItem& item : items.Items)
        kinds += std::to_string(item.Kind);
    ASSERT_EQ(items.Items.size(), std::size(expected)) << kinds;
    for (size_t i = 0; i < std::size(expected); ++i) {
        const TSheetItem& item = items.Items[i];
        EXPECT_EQ(item.Kind, expected[i].kind) << i;
        // Only cells are held to a value kind; the other kinds' Value is not compared.
        if (item.Kind == TSheetItem::kCell) {
            EXPECT_EQ(item.Value, expected[i].value) << i;
        }
        EXPECT_EQ(item.HasRef, expected[i].hasRef) << i;
        // References are zero-based: B2 gives column 1, row 1, and the row r="2" gives row 1 with
        // column 0.
        if (item.HasRef) {
            EXPECT_EQ(item.Col, expected[i].col) << i;
            EXPECT_EQ(item.Row, expected[i].row) << i;
        }
    }
    // Item 1 is the row: its height 30 is kept in Number, next to the hidden and custom-height
    // flags.
    EXPECT_TRUE(items.Items[1].Hidden);
    EXPECT_TRUE(items.Items[1].CustomHeight);
    EXPECT_EQ(items.Items[1].Number, 30);
    EXPECT_EQ(items.Items[2].Xf, 3u);
    EXPECT_EQ(items.Items[2].Number, 1.5);
    EXPECT_EQ(items.Items[3].Index, 4);
    // The inline string's Index points into Texts. Both runs are joined, _x0041_ becomes A, and
    // the phonetic run adds nothing, giving "aA".
    EXPECT_EQ(items.Texts.at(static_cast<size_t>(items.Items[4].Index)), u"aA");
    // The t="d" cell becomes a day number, 45351.5, where the .5 is noon.
    EXPECT_EQ(items.Items[6].Number, 45351.5);
    EXPECT_EQ(items.Items[7].Number, 7);  // a formula's cached result
    // Error texts are compared as exact strings, trailing space included. The first names the
    // refused cell XFE2; the second names the row numbered 0.
    EXPECT_EQ(items.Errors.at(0).Chinese(), "单元格 XFE2 ");
    // Elements holds sheetData, then the refused cell's v, then mergeCell, in that order.
    EXPECT_EQ(items.Elements.at(2).Name, "mergeCell");
    EXPECT_EQ(items.Errors.at(1).Chinese(), "第 0 行");
}

}  // namespace
}  // namespace pelsora
