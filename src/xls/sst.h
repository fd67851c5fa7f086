#pragma once
#include <cstdint>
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

// The shared string table: entries in SST order (an entry's position is its SST index).
class TShareStrList {
  public:
    // The SST index for the text; equal strings are stored once. Each call counts one reference.
    uint32_t AddString(std::u16string_view text);
    // Fails with "字符串索引越界 (%d)" for an index outside the list.
    const TXlsString& GetString(int64_t index) const;
    size_t Count() const { return strings_.size(); }
    // Replaces the entries with the strings of the SST record and its CONTINUE records.
    void LoadFromRecord(TSSTRecord& record);
    // Writes the SST split over CONTINUE records, then EXTSST.
    void WriteTo(TXlsWriter& writer) const;

    // Number of AddString calls: written as the SST's total reference count.
    int32_t TotalCount = 0;

  private:
    std::vector<TXlsString> strings_;
    TFirstMatchIndex index_;
};

}  // namespace pelsora
