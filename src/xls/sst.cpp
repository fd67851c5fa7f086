#include "xls/sst.h"

#include <algorithm>
#include <string>

#include "platform/file_error.h"
#include "xls/record_ids.h"
#include "xls/writer.h"

namespace pelsora {

void TSSTRecord::Create(uint16_t id, int32_t size) {
    TXlsRecord::Create(id, size);
    haveUniqueCount_ = false;
    uniqueCount_ = 0;
}

uint32_t TSSTRecord::UniqueCount() {
    if (!haveUniqueCount_) {
        uniqueCount_ = GetLong(4);
        haveUniqueCount_ = true;
    }
    return uniqueCount_;
}

uint32_t TShareStrList::AddString(std::u16string_view text) {
    ++TotalCount;
    TXlsString s = TXlsString::FromText(2, text);
    // Bring the index up to the list: entries loaded from a file are indexed on first use, and only
    // the first of equal entries is kept, as a scan from index 0 would find it.
    while (index_.covered < strings_.size()) {
        const TXlsString& e = strings_[index_.covered];
        size_t h = e.Hash();
        if (index_.Find(h, [&](uint32_t p) { return strings_[p].Compare(e) == 0; }) < 0)
            index_.Insert(h, static_cast<uint32_t>(index_.covered));
        ++index_.covered;
    }
    size_t h = s.Hash();
    int64_t found = index_.Find(h, [&](uint32_t p) { return strings_[p].Compare(s) == 0; });
    if (found >= 0)
        return static_cast<uint32_t>(found);
    auto position = static_cast<uint32_t>(strings_.size());
    strings_.push_back(std::move(s));
    index_.Insert(h, position);
    index_.covered = strings_.size();
    return position;
}

const TXlsString& TShareStrList::GetString(int64_t index) const {
    if (index < 0 || static_cast<uint64_t>(index) >= strings_.size())
        throw EFileError("字符串索引越界 (" + std::to_string(index) + ")");
    return strings_[static_cast<size_t>(index)];
}

void TShareStrList::LoadFromRecord(TSSTRecord& record) {
    uint32_t count = record.UniqueCount();
    strings_.clear();
    index_.Clear();
    index_.covered = 0;
    const TXlsRecord* rec = &record;
    int32_t position = 8;
    // The count comes from the file: every string takes at least 3 bytes, which bounds what to reserve.
    int64_t bytes = 0;
    for (const TXlsRecord* r = &record; r; r = r->NextContinue())
        bytes += r->DataSize();
    strings_.reserve(static_cast<size_t>(std::min<int64_t>(count, bytes / 3)));
    for (uint32_t i = 0; i < count; ++i)
        strings_.push_back(TXlsString::FromRecords(2, rec, position));
}

namespace {

// Writes a record body that may run on into CONTINUE records: the size field of each record is
// patched when the record is closed.
class ContinuedWriter {
  public:
    ContinuedWriter(TXlsWriter& w, uint16_t id, uint16_t firstSize) : w_(w) { Start(id, firstSize); }

    int32_t Used() const { return used_; }
    int32_t Room() const { return kMaxRecordBody - used_; }
    void Write(const uint8_t* p, size_t n) {
        w_.WriteBytes(p, n);
        used_ += static_cast<int32_t>(n);
    }
    void Close() { w_.PatchWord(static_cast<uint16_t>(used_), start_ + 2); }
    void NextContinue() {
        Close();
        Start(kRecContinue, 0);
    }

  private:
    void Start(uint16_t id, uint16_t size) {
        start_ = w_.Position();
        w_.WriteHeader(id, size);
        used_ = 0;
    }

    TXlsWriter& w_;
    int64_t start_ = 0;
    int32_t used_ = 0;
};

}  // namespace

void TShareStrList::WriteTo(TXlsWriter& writer) const {
    ContinuedWriter out(writer, kRecSst, 8);
    uint8_t head[8];
    uint32_t total = static_cast<uint32_t>(TotalCount);
    uint32_t unique = static_cast<uint32_t>(strings_.size());
    for (int i = 0; i < 4; ++i) {
        head[i] = static_cast<uint8_t>(total >> (8 * i));
        head[4 + i] = static_cast<uint8_t>(unique >> (8 * i));
    }
    out.Write(head, 8);

    std::vector<uint8_t> buffer;
    for (const TXlsString& s : strings_) {
        buffer.clear();
        s.WriteTo(buffer);
        if (out.Used() + static_cast<int64_t>(buffer.size()) > kMaxRecordBody)
            out.NextContinue();
        if (static_cast<int64_t>(buffer.size()) <= out.Room()) {
            out.Write(buffer.data(), buffer.size());
            continue;
        }
        // A string longer than a record. Its header fields stay together at the start of the record;
        // the characters are cut at whole characters, and each CONTINUE that goes on with them opens
        // with the option byte. Runs and phonetic data go on without an extra byte.
        size_t header =
            static_cast<size_t>(s.StrLenLength) + 1 + (s.HasRuns() ? 2 : 0) + (s.HasPhonetic() ? 4 : 0);
        size_t unit = s.IsUnicode() ? 2 : 1;
        size_t charBytes = static_cast<size_t>(s.CharCount) * unit;
        out.Write(buffer.data(), header);
        size_t pos = header;
        size_t charEnd = header + charBytes;
        while (pos < charEnd) {
            size_t room = static_cast<size_t>(out.Room());
            size_t n = std::min(charEnd - pos, room - room % unit);
            if (n == 0) {
                out.NextContinue();
                uint8_t option = s.IsUnicode() ? 1 : 0;
                out.Write(&option, 1);
                continue;
            }
            out.Write(buffer.data() + pos, n);
            pos += n;
        }
        while (pos < buffer.size()) {
            if (out.Room() == 0)
                out.NextContinue();
            size_t n = std::min(buffer.size() - pos, static_cast<size_t>(out.Room()));
            out.Write(buffer.data() + pos, n);
            pos += n;
        }
    }
    out.Close();

    writer.WriteHeader(kRecExtSst, 2);
    writer.WriteWord(8);
}

}  // namespace pelsora
