/*
 * Keeps a sheet's column settings and merged ranges between reading and writing. Column entries
 * are held one per column and sorted by column, with widths in screen pixels derived from the
 * stored 1/256-character width and the default character width. Find sorts on demand and
 * binary-searches, GetOrAdd inserts at the place Find reports, and WriteTo folds runs of equal
 * neighbouring columns back into COLINFO records. Merged ranges are appended in record order and
 * written back in chunks.
 */
#include "xls/sheet_lists.h"

#include <algorithm>
#include <cmath>

#include "xls/record_ids.h"
#include "xls/writer.h"

namespace pelsora {

namespace {

// A sheet made before any font was known has no character width; this stands in for it.
int32_t CharWidthOrDefault(int32_t width) {
    return width > 0 ? width : 8;
}

int32_t RoundDiv(int64_t num, int64_t den) {
    // Rounds to the nearest integer, with halves going away from zero, by way of double.
    return static_cast<int32_t>(std::llround(static_cast<double>(num) / static_cast<double>(den)));
}

}  // namespace

void TColInfoList::Sort() {
    // Null entries sort after all others; the sort is stable, so equal columns keep their order.
    std::stable_sort(items_.begin(), items_.end(), [](const auto& a, const auto& b) {
        if (!a || !b)
            return static_cast<bool>(a) && !b;
        return a->Column < b->Column;
    });
    Sorted = true;
}

bool TColInfoList::Find(uint16_t column, size_t& position) {
    if (!Sorted)
        Sort();
    int64_t low = 0;
    int64_t high = static_cast<int64_t>(items_.size()) - 1;
    bool hit = false;
    while (high >= low) {
        int64_t middle = (low + high) / 2;
        if (items_[static_cast<size_t>(middle)]->Column < column) {
            low = middle + 1;
        } else {
            high = middle - 1;
            // On a match the search stops: high drops below middle and low is set to it, so
            // position names the matching entry. Without a match, low ends at the first entry with
            // a larger column; for example, columns 2, 5 and 9 searched for 6 give position 2.
            if (items_[static_cast<size_t>(middle)]->Column == column) {
                hit = true;
                low = middle;
            }
        }
    }
    position = static_cast<size_t>(low);
    return hit;
}

TColInfo& TColInfoList::GetOrAdd(uint16_t column) {
    size_t position = 0;
    if (Find(column, position))
        return *items_[position];
    auto entry = std::make_unique<TColInfo>();
    entry->Column = column;
    TColInfo& ref = *entry;
    items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(position), std::move(entry));
    return ref;
}

void TColInfoList::AddFromRecord(const TColInfoRecord& record) {
    uint16_t first = record.GetFirstCol();
    uint16_t last = record.GetLastCol();
    uint16_t width = record.GetWidth();
    uint16_t xf = record.GetXF();
    uint16_t options = record.GetOptions();
    // For example, a width of 2560 (ten characters) with the default character width of 8 gives
    // 2560 * 8 / 256 = 80 pixels, shared by every column of the range.
    int32_t pixels = RoundDiv(static_cast<int64_t>(width) * CharWidthOrDefault(DefaultCharWidth), 256);
    // Excel and LibreOffice end their last COLINFO at column 256, one past the sheet's last; columns
    // beyond that are not kept.
    for (uint32_t c = first; c <= last && c <= kSheetColumns; ++c) {
        TColInfo& info = GetOrAdd(static_cast<uint16_t>(c));
        info.RawWidth = width;
        info.PixelWidth = pixels;
        info.XF = xf;
        info.OptionFlags = options;
    }
}

void TColInfoList::WriteTo(TXlsWriter& writer) {
    if (!Sorted)
        Sort();
    size_t j = 0;
    while (j < items_.size()) {
        TColInfo& head = *items_[j];
        // A group runs on while the next entry is the next column with the same settings; a gap in the
        // columns ends it, so each COLINFO names the columns its entries stand for.
        size_t end = j;
        while (end + 1 < items_.size()) {
            const TColInfo& next = *items_[end + 1];
            if (next.Column != items_[end]->Column + 1 || next.PixelWidth != head.PixelWidth ||
                next.XF != head.XF || next.OptionFlags != head.OptionFlags)
                break;
            ++end;
        }
        // The stored width is derived again from pixels, so 80 pixels at character width 8 give
        // back 2560. Only the head entry of each run gets the new RawWidth, clamped to 16 bits.
        int32_t raw =
            RoundDiv(static_cast<int64_t>(head.PixelWidth) * 256, CharWidthOrDefault(DefaultCharWidth));
        head.RawWidth = static_cast<uint16_t>(std::clamp(raw, 0, 0xFFFF));
        writer.WriteHeader(kRecColInfo, 12);
        writer.WriteWord(head.Column);
        writer.WriteWord(items_[end]->Column);
        writer.WriteWord(head.RawWidth);
        writer.WriteWord(head.XF);
        writer.WriteWord(head.OptionFlags);
        writer.WriteWord(0);
        j = end + 1;
    }
}

void TMergedRangeList::AddFromRecord(const TMergedCellsRecord& record) {
    uint16_t count = record.GetCount();
    for (int32_t i = 0; i < count; ++i) {
        int32_t at = 2 + 8 * i;
        AddRange(record.GetWord(at), record.GetWord(at + 2), record.GetWord(at + 4), record.GetWord(at + 6));
    }
}

void TMergedRangeList::WriteTo(TXlsWriter& writer) const {
    size_t done = 0;
    while (done < ranges_.size()) {
        // Each MERGEDCELLS carries at most 500 ranges, a body of 2 + 8 * 500 = 4002 bytes; 1203
        // ranges go out as 500, 500 and 203.
        size_t n = std::min<size_t>(ranges_.size() - done, 500);
        writer.WriteHeader(kRecMergedCells, static_cast<uint16_t>(2 + 8 * n));
        writer.WriteWord(static_cast<uint16_t>(n));
        for (size_t i = done; i < done + n; ++i) {
            writer.WriteWord(ranges_[i].FirstRow);
            writer.WriteWord(ranges_[i].LastRow);
            writer.WriteWord(ranges_[i].FirstCol);
            writer.WriteWord(ranges_[i].LastCol);
        }
        done += n;
    }
}

}  // namespace pelsora
