#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "xls/first_match_index.h"
#include "xls/record.h"
#include "xls/xls_string.h"

namespace pelsora {

class TXlsWriter;

// The SST record: u32 total references at 0, u32 unique strings at 4, the strings from 8 running on
// into its CONTINUE records.
class TSSTRecord : public TXlsRecord {
  public:
    void Create(uint16_t id, int32_t size) override;
    uint32_t UniqueCount();

  private:
    bool haveUniqueCount_ = false;
    uint32_t uniqueCount_ = 0;
};

// The shared string table: entries in SST order (an entry's position is its SST index). The entries
// are kept in their file layout one after the other in one block: a table of a few hundred thousand
// short strings then takes a few bytes beyond its characters per entry, not an object of 128 bytes
// with heap blocks of its own.
class TShareStrList {
  public:
    // The SST index for the text; equal strings are stored once. Each call counts one reference.
    uint32_t AddString(std::u16string_view text);
    // A copy of the entry. Fails with "字符串索引越界 (%d)" for an index outside the list.
    TXlsString GetString(int64_t index) const;
    // The entry's characters as UTF-16 (compressed characters are Latin-1); fails as GetString does.
    void GetText(int64_t index, std::u16string& text) const;
    // The entry's parts, valid while the list is unchanged; fails as GetString does.
    TXlsStringLayout Layout(int64_t index) const;
    size_t Count() const { return offsets_.size(); }
    // Replaces the entries with the strings of the SST record and its CONTINUE records.
    void LoadFromRecord(TSSTRecord& record);
    // Writes the SST split over CONTINUE records, then EXTSST.
    void WriteTo(TXlsWriter& writer) const;

    // Number of AddString calls: written as the SST's total reference count.
    int32_t TotalCount = 0;

  private:
    std::span<const uint8_t> Entry(size_t index) const;
    // Fails with "字符串索引越界 (%d)" for an index outside the list.
    std::span<const uint8_t> CheckedEntry(int64_t index) const;
    // Equal entries as TXlsString::Compare has them (the count width is 2 throughout): the same option
    // byte and the same character bytes.
    static bool SameText(const TXlsStringLayout& a, const TXlsStringLayout& b);
    static size_t Hash(const TXlsStringLayout& s);

    std::vector<uint8_t> bytes_;
    std::vector<size_t> offsets_;  // where each entry starts in bytes_; it ends where the next starts
    std::vector<uint8_t> scratch_;
    TFirstMatchIndex index_;
};

}  // namespace pelsora
