#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "griddoc/record.h"

namespace pelsora {

// The document's shared strings. The empty string is always index 0.
class TZcShareStrList {
  public:
    TZcShareStrList();
    // Index of an equal string (exact, case-sensitive), appending it when new.
    int32_t Add(std::u16string_view text);
    // The empty string for an index out of range.
    const std::u16string& Get(int64_t index) const;
    size_t Count() const { return strings_.size(); }

  private:
    std::vector<std::u16string> strings_;
    std::unordered_map<std::u16string, int32_t> index_;
};

// Item lists and settings of check-box, combo-box and radio-box cells. Texts are stored as indexes
// into the shared strings: records made for writing add their texts to the list at once (the globals,
// which carry the list, are written before any sheet); records read from a document resolve them
// through the list they are bound to.
class TZcStringsDataRecord : public TZcDataRecord {
  public:
    uint32_t Row() const { return GetDWord(0); }
    uint32_t Col() const { return GetDWord(4); }
    void Bind(const TZcShareStrList* strings) { strings_ = strings; }

  protected:
    TZcStringsDataRecord(uint16_t id, size_t size) : TZcDataRecord(id, size) {}
    std::u16string StringAt(size_t offset) const;
    std::vector<std::u16string> ItemsAt(size_t first, size_t count) const;
    void PutItems(size_t first, const std::vector<std::u16string>& items, TZcShareStrList& strings);

  private:
    const TZcShareStrList* strings_ = nullptr;
};

// 0x200C, 20 bytes: u32 row, u32 column, 4 zero bytes, caption, group name.
class TZcCheckBoxDataRecord : public TZcStringsDataRecord {
  public:
    TZcCheckBoxDataRecord() : TZcStringsDataRecord(kZcCheckBoxData, 0) {}
    TZcCheckBoxDataRecord(uint32_t row, uint32_t col, std::u16string_view caption, std::u16string_view group,
                          TZcShareStrList& strings);
    std::u16string Caption() const { return StringAt(12); }
    std::u16string GroupName() const { return StringAt(16); }
};

// 0x200B, 38 + 8n bytes: u32 row, u32 column, u32 options (bit 0: typing allowed), u16 selected
// item, u16 zero, u32 item count, u16 drop-down rows, an (empty) string, 8 zero bytes, n items of
// two strings (text and an unused second text), 4 zero bytes.
class TZcComboBoxDataRecord : public TZcStringsDataRecord {
  public:
    TZcComboBoxDataRecord() : TZcStringsDataRecord(kZcComboBoxData, 0) {}
    TZcComboBoxDataRecord(uint32_t row, uint32_t col, bool allowTyping, int32_t itemIndex,
                          int32_t dropDownRows, const std::vector<std::u16string>& items,
                          TZcShareStrList& strings);
    bool AllowTyping() const { return (GetDWord(8) & 1) != 0; }
    int32_t ItemIndex() const;  // 0xFFFF reads as -1 (nothing selected)
    uint16_t DropDownRows() const { return GetWord(20); }
    size_t ItemCount() const;  // the stated count, limited to the items the body holds
    std::vector<std::u16string> Items() const { return ItemsAt(34, ItemCount()); }
};

// 0x200D, 24 + 8n bytes: u32 row, u32 column, 4 zero bytes, u16 value, u16 item count, u16 zero,
// u16 button columns, n items of two strings, 4 zero bytes.
class TZcRadioBoxDataRecord : public TZcStringsDataRecord {
  public:
    TZcRadioBoxDataRecord() : TZcStringsDataRecord(kZcRadioBoxData, 0) {}
    TZcRadioBoxDataRecord(uint32_t row, uint32_t col, uint16_t value, uint16_t buttonColumns,
                          const std::vector<std::u16string>& items, TZcShareStrList& strings);
    uint16_t Value() const { return GetWord(12); }
    uint16_t ButtonColumns() const { return GetWord(18); }
    size_t ItemCount() const;
    std::vector<std::u16string> Items() const { return ItemsAt(20, ItemCount()); }
};

}  // namespace pelsora
