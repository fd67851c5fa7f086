/*
 * Keeps the document's shared string list and the check-box, combo-box and radio-box records,
 * whose texts are stored as 32-bit indexes into it. A record built for writing adds its texts to
 * the list, writes their indexes and binds itself to that list. A record read from a document
 * needs Bind before its strings resolve; until then every string reads as empty.
 */
#include "griddoc/records_data.h"

#include <algorithm>

namespace pelsora {

TZcShareStrList::TZcShareStrList() {
    // Seeds index 0 with the empty string, so every empty text later added maps to 0.
    Add(u"");
}

int32_t TZcShareStrList::Add(std::u16string_view text) {
    std::u16string key(text);
    // A duplicate returns the first index, so each distinct text is stored once.
    auto it = index_.find(key);
    if (it != index_.end())
        return it->second;
    auto index = static_cast<int32_t>(strings_.size());
    // The key is copied into the vector before it is moved into the map.
    strings_.push_back(key);
    index_.emplace(std::move(key), index);
    return index;
}

const std::u16string& TZcShareStrList::Get(int64_t index) const {
    static const std::u16string empty;
    // Takes a signed 64-bit index, so a negative i32 read from a body falls to the empty string
    // instead of wrapping.
    return index >= 0 && static_cast<uint64_t>(index) < strings_.size() ? strings_[static_cast<size_t>(index)]
                                                                        : empty;
}

std::u16string TZcStringsDataRecord::StringAt(size_t offset) const {
    // An unbound record yields the empty string.
    return strings_ ? strings_->Get(GetInt(offset)) : std::u16string();
}

std::vector<std::u16string> TZcStringsDataRecord::ItemsAt(size_t first, size_t count) const {
    std::vector<std::u16string> items;
    items.reserve(count);
    // Items are 8 bytes apart: the first 4 bytes hold the text's index and the next 4 hold a
    // second index.
    for (size_t i = 0; i < count; ++i)
        items.push_back(StringAt(first + 8 * i));
    return items;
}

void TZcStringsDataRecord::PutItems(size_t first, const std::vector<std::u16string>& items,
                                    TZcShareStrList& strings) {
    // Each item's second index points at the empty string.
    int32_t empty = strings.Add(u"");
    for (size_t i = 0; i < items.size(); ++i) {
        SetInt(first + 8 * i, strings.Add(items[i]));
        SetInt(first + 8 * i + 4, empty);
    }
}

TZcCheckBoxDataRecord::TZcCheckBoxDataRecord(uint32_t row, uint32_t col, std::u16string_view caption,
                                             std::u16string_view group, TZcShareStrList& strings)
    : TZcStringsDataRecord(kZcCheckBoxData, 20) {
    SetDWord(0, row);
    SetDWord(4, col);
    SetInt(12, strings.Add(caption));
    SetInt(16, strings.Add(group));
    Bind(&strings);
}

TZcComboBoxDataRecord::TZcComboBoxDataRecord(uint32_t row, uint32_t col, bool allowTyping, int32_t itemIndex,
                                             int32_t dropDownRows, const std::vector<std::u16string>& items,
                                             TZcShareStrList& strings)
    : TZcStringsDataRecord(kZcComboBoxData, 38 + 8 * items.size()) {
    SetDWord(0, row);
    SetDWord(4, col);
    SetDWord(8, allowTyping ? 1 : 0);
    // A negative item index is stored as 0xFFFF, which ItemIndex reads back as -1.
    SetWord(12, static_cast<uint16_t>(itemIndex < 0 ? 0xFFFF : itemIndex));
    SetDWord(16, static_cast<uint32_t>(items.size()));
    SetWord(20, static_cast<uint16_t>(dropDownRows));
    // The string after the drop-down rows is written as the empty string's index.
    SetInt(22, strings.Add(u""));
    // Items start at 34; bytes 26 to 33 and the 4 bytes after the last item are not written here.
    PutItems(34, items, strings);
    Bind(&strings);
}

int32_t TZcComboBoxDataRecord::ItemIndex() const {
    uint16_t v = GetWord(12);
    return v == 0xFFFF ? -1 : v;
}

size_t TZcComboBoxDataRecord::ItemCount() const {
    // The division absorbs the 4 trailing bytes: three items give 62 bytes, and (62 - 34) / 8 is
    // 3.
    size_t present = Size() > 34 ? (Size() - 34) / 8 : 0;
    return std::min<size_t>(GetDWord(16), present);
}

TZcRadioBoxDataRecord::TZcRadioBoxDataRecord(uint32_t row, uint32_t col, uint16_t value,
                                             uint16_t buttonColumns, const std::vector<std::u16string>& items,
                                             TZcShareStrList& strings)
    : TZcStringsDataRecord(kZcRadioBoxData, 24 + 8 * std::min<size_t>(items.size(), 0xFFFF)) {
    // The item count is a 16-bit word, so only the first 65535 items are written.
    size_t n = std::min<size_t>(items.size(), 0xFFFF);
    SetDWord(0, row);
    SetDWord(4, col);
    SetWord(12, value);
    SetWord(14, static_cast<uint16_t>(n));
    SetWord(18, buttonColumns);
    PutItems(20, std::vector<std::u16string>(items.begin(), items.begin() + static_cast<ptrdiff_t>(n)),
             strings);
    Bind(&strings);
}

size_t TZcRadioBoxDataRecord::ItemCount() const {
    // Items start at 20: two items give 40 bytes, and (40 - 20) / 8 is 2.
    size_t present = Size() > 20 ? (Size() - 20) / 8 : 0;
    return std::min<size_t>(GetWord(14), present);
}

}  // namespace pelsora
