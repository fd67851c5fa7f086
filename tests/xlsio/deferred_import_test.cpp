// Opening a sheet in a pane (LoadFromXls) reads its cells straight from the workbook stream; the
// model's import of the same file (LoadWorkbook, then ImportSheet) is the reference. Random cell
// tables of every cell record kind, mostly in the order writers use, sometimes out of order or with a
// cell given twice, some bodies padded, sometimes damaged: both ways give the same grid, or fail with
// the same message.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "book_builder.h"
#include "support/same_grid.h"
#include "support/test_files.h"
#include "xls/container.h"
#include "xlsio/grid_entry.h"

namespace pelsora::test {
namespace {

constexpr int kRows = 60;
constexpr int kCols = 12;
constexpr int kStrings = 20;

class RecordBytes {
  public:
    RecordBytes& Word(uint16_t v) {
        body_.push_back(static_cast<uint8_t>(v));
        body_.push_back(static_cast<uint8_t>(v >> 8));
        return *this;
    }
    RecordBytes& Byte(uint8_t v) {
        body_.push_back(v);
        return *this;
    }
    RecordBytes& Long(uint32_t v) {
        return Word(static_cast<uint16_t>(v)).Word(static_cast<uint16_t>(v >> 16));
    }
    RecordBytes& Double(double v) {
        uint64_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        return Long(static_cast<uint32_t>(bits)).Long(static_cast<uint32_t>(bits >> 32));
    }
    // Drops the last bytes of the body.
    RecordBytes& Cut(size_t bytes) {
        body_.resize(body_.size() - std::min(bytes, body_.size()));
        return *this;
    }
    size_t Size() const { return body_.size(); }
    void AppendTo(std::vector<uint8_t>& out, uint16_t id) const {
        out.push_back(static_cast<uint8_t>(id));
        out.push_back(static_cast<uint8_t>(id >> 8));
        out.push_back(static_cast<uint8_t>(body_.size()));
        out.push_back(static_cast<uint8_t>(body_.size() >> 8));
        out.insert(out.end(), body_.begin(), body_.end());
    }

  private:
    std::vector<uint8_t> body_;
};

struct Place {
    uint16_t row, col;
};

class RandomSheet {
  public:
    explicit RandomSheet(uint32_t seed) : rng_(seed) {}

    // A workbook with a few formats and strings, its sheet's cell table made at random.
    std::vector<uint8_t> Make() {
        BookBuilder b;
        for (int i = 0; i < 4; ++i)
            xfs_.push_back(b.AddXF([&](TXFRecord& xf) {
                xf.SetFillPattern(i % 2);
                xf.SetPatternColor(static_cast<uint8_t>(10 + i));
            }));
        xfs_.push_back(15);
        for (int i = 0; i < kStrings; ++i)
            // Half of them in UTF-16 in the file: the others fit in Latin-1.
            b.Globals().SharedStrings.AddString((i % 2 ? u"文本 " : u"text ") +
                                                std::u16string(1, static_cast<char16_t>(u'A' + i)));
        std::vector<uint8_t> bytes = b.Bytes();
        // The sheet's claimed range, which may end before the last cells placed or claim no cell at all
        // (the import reads those cells all the same): its DIMENSIONS record holds the first row, last
        // row + 1, first column, last column + 1.
        size_t dimensions = 0;
        for (size_t p = 0; p + 4 <= bytes.size();
             p += 4 + static_cast<size_t>(bytes[p + 2] | bytes[p + 3] << 8))
            if ((bytes[p] | bytes[p + 1] << 8) == kRecDimensions)
                dimensions = p + 4;
        const bool none = Chance(10);
        bytes[dimensions + 4] = static_cast<uint8_t>(none ? 0 : Pick(kRows - 10, kRows));
        bytes[dimensions + 10] = static_cast<uint8_t>(none ? 0 : Pick(kCols - 2, kCols + 4));
        // The stream ends with the sheet's EOF and four zero bytes: the cells go in before that EOF.
        std::vector<uint8_t> cells = Cells();
        bytes.insert(bytes.end() - 8, cells.begin(), cells.end());
        return bytes;
    }

  private:
    int Pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng_); }
    bool Chance(int percent) { return Pick(1, 100) <= percent; }
    uint16_t XF() { return xfs_[static_cast<size_t>(Pick(0, static_cast<int>(xfs_.size()) - 1))]; }

    // Places row by row, from the left; now and then one out of order or one twice.
    std::vector<Place> Places() {
        std::vector<Place> places;
        for (int r = 0; r < kRows; ++r)
            for (int c = 0; c < kCols + 4; ++c)
                if (Chance(40))
                    places.push_back({static_cast<uint16_t>(r), static_cast<uint16_t>(c)});
        if (Chance(25) && places.size() > 2) {
            size_t a = static_cast<size_t>(Pick(0, static_cast<int>(places.size()) - 1));
            size_t z = static_cast<size_t>(Pick(0, static_cast<int>(places.size()) - 1));
            std::swap(places[a], places[z]);
        }
        if (Chance(25) && !places.empty())
            places.push_back(places[static_cast<size_t>(Pick(0, static_cast<int>(places.size()) - 1))]);
        return places;
    }

    std::vector<uint8_t> Cells() {
        std::vector<uint8_t> out;
        std::vector<Place> places = Places();
        // One sheet in ten is damaged: a string index past the table (if the cell there is a LABELSST)
        // or a cell record too short to be one. The others may hold a CONTINUE after a cell.
        const size_t none = places.size();
        const size_t damaged = Chance(5) ? static_cast<size_t>(Pick(0, static_cast<int>(none))) : none;
        const size_t tooShort = Chance(5) ? static_cast<size_t>(Pick(0, static_cast<int>(none))) : none;
        // A number or string cell whose body ends before its value (still longer than 3 bytes) fails
        // when the cell is imported; only in sheets without another fault, whose message would depend
        // on which cell is met first.
        const size_t cut = damaged == none && tooShort == none && Chance(20)
                               ? static_cast<size_t>(Pick(0, static_cast<int>(none)))
                               : none;
        for (size_t i = 0; i < places.size(); ++i) {
            auto [row, col] = places[i];
            int kind = Pick(0, 10);
            // A run of cells to the right of this one, written as one MULRK or MULBLANK; the places of
            // the row that it covers are passed over.
            if (kind >= 9) {
                auto count = static_cast<uint16_t>(Pick(1, 4));
                while (i + 1 < places.size() && places[i + 1].row == row && places[i + 1].col > col &&
                       places[i + 1].col < col + count)
                    ++i;
                RecordBytes r;
                r.Word(row).Word(col);
                for (uint16_t k = 0; k < count; ++k) {
                    r.Word(XF());
                    if (kind == 9)
                        r.Long(static_cast<uint32_t>(Pick(0, 5000)) << 2 | 2);
                }
                r.Word(static_cast<uint16_t>(col + count - 1));
                r.AppendTo(out, kind == 9 ? kRecMulRk : kRecMulBlank);
                continue;
            }
            RecordBytes r;
            r.Word(row).Word(col).Word(XF());
            // Now and then a body longer than its kind's (writers may pad), or one cut short.
            auto shaped = [&](RecordBytes& body) -> RecordBytes& {
                if (i == cut)
                    return body.Cut(static_cast<size_t>(Pick(1, static_cast<int>(body.Size()) - 4)));
                return Chance(4) ? body.Word(0xA5A5) : body;
            };
            switch (kind) {
                case 0:
                    shaped(r.Double(Pick(-1000, 1000) / 8.0)).AppendTo(out, kRecNumber);
                    break;
                case 1:
                    shaped(r.Long(static_cast<uint32_t>(Pick(0, 100000)) << 2 | 3)).AppendTo(out, kRecRk);
                    break;
                case 2:
                case 3:
                    shaped(r.Long(static_cast<uint32_t>(i == damaged ? kStrings : Pick(0, kStrings - 1))))
                        .AppendTo(out, kRecLabelSst);
                    break;
                case 4:
                    shaped(r).AppendTo(out, kRecBlank);
                    break;
                case 5:
                    r.Byte(static_cast<uint8_t>(Pick(0, 1)))
                        .Byte(static_cast<uint8_t>(Pick(0, 1)))
                        .AppendTo(out, kRecBoolErr);
                    break;
                case 6:
                    r.Word(3).Byte(0).Byte('a').Byte('b').Byte('c').AppendTo(out, kRecLabel);
                    break;
                case 7: {
                    // A formula with a text result: the STRING record follows it.
                    r.Byte(0).Byte(0).Byte(0).Byte(0).Byte(0).Byte(0).Word(0xFFFF).Word(0).Long(0);
                    r.Word(3).Byte(0x1E).Word(7).AppendTo(out, kRecFormula);
                    RecordBytes text;
                    text.Word(2).Byte(0).Byte('o').Byte('k').AppendTo(out, kRecString);
                    break;
                }
                default:
                    r.Double(Pick(0, 99))
                        .Word(0)
                        .Long(0)
                        .Word(3)
                        .Byte(0x1E)
                        .Word(2)
                        .AppendTo(out, kRecFormula);
                    break;
            }
            if (Chance(2))
                RecordBytes().Word(0).AppendTo(out, kRecContinue);
            if (i == tooShort)
                RecordBytes().Word(row).Byte(0).AppendTo(out, kRecNumber);
        }
        return out;
    }

    std::mt19937 rng_;
    std::vector<uint16_t> xfs_;
};

// The message of a failed open, or empty.
template <typename F>
std::string Failure(F&& open) {
    try {
        open();
    } catch (const std::exception& e) {
        return e.what();
    }
    return {};
}

TEST(DeferredImport, GivesTheGridOfTheModelsImport) {
    TempDir dir;
    const std::string path = dir.File("random.xls");
    for (uint32_t seed = 1; seed <= 300; ++seed) {
        WriteWorkbookFile(path, RandomSheet(seed).Make());
        TDezeDataGrid streamed;
        TDezeDataGrid reference;
        std::string streamedError = Failure([&] { LoadFromXls(streamed, path, 0); });
        std::string referenceError = Failure([&] {
            TDuvoRaroExcelHelper helper;
            helper.LoadWorkbook(path);
            reference.ClearGrid();
            helper.ImportSheet(reference, 0, -1, -1);
        });
        const std::string where = "seed " + std::to_string(seed);
        ASSERT_EQ(streamedError, referenceError) << where;
        if (!streamedError.empty())
            continue;
        ExpectSameGrid(streamed, reference, where);
        if (HasFatalFailure())
            return;
    }
}

}  // namespace
}  // namespace pelsora::test
