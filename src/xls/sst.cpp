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
    // The entry's file layout as TXlsString::FromText(2, text) writes it, made in place: a count, the
    // option byte, then one byte per character when every one fits a byte, else two.
    if (text.size() > 0xFFFF)
        TXlsString::FromText(2, text);  // fails with its message for a text too long for an entry
    const bool wide = std::any_of(text.begin(), text.end(), [](char16_t c) { return c > 0xFF; });
    scratch_.resize(3 + text.size() * (wide ? 2 : 1));
    uint8_t* out = scratch_.data();
    out[0] = static_cast<uint8_t>(text.size());
    out[1] = static_cast<uint8_t>(text.size() >> 8);
    out[2] = wide ? kStrUnicode : 0;
    out += 3;
    for (char16_t c : text) {
        *out++ = static_cast<uint8_t>(c);
        if (wide)
            *out++ = static_cast<uint8_t>(c >> 8);
    }
    TXlsStringLayout s;
    s.OptionFlags = scratch_[2];
    s.CharCount = static_cast<uint16_t>(text.size());
    s.HeaderSize = 3;
    s.Chars = std::span<const uint8_t>(scratch_).subspan(3);
    auto sameAs = [this](const TXlsStringLayout& probe) {
        return [this, &probe](uint32_t p) { return SameText(TXlsStringLayout::Of(Entry(p), 2), probe); };
    };
    // Bring the index up to the list: entries loaded from a file are indexed on first use, and only
    // the first of equal entries is kept, as a scan from index 0 would find it.
    while (index_.covered < offsets_.size()) {
        TXlsStringLayout e = TXlsStringLayout::Of(Entry(index_.covered), 2);
        size_t h = Hash(e);
        if (index_.Find(h, sameAs(e)) < 0)
            index_.Insert(h, static_cast<uint32_t>(index_.covered));
        ++index_.covered;
    }
    size_t h = Hash(s);
    int64_t found = index_.Find(h, sameAs(s));
    if (found >= 0)
        return static_cast<uint32_t>(found);
    auto position = static_cast<uint32_t>(offsets_.size());
    offsets_.push_back(bytes_.size());
    bytes_.insert(bytes_.end(), scratch_.begin(), scratch_.end());
    index_.Insert(h, position);
    index_.covered = offsets_.size();
    return position;
}

std::span<const uint8_t> TShareStrList::Entry(size_t index) const {
    size_t end = index + 1 < offsets_.size() ? offsets_[index + 1] : bytes_.size();
    return std::span<const uint8_t>(bytes_).subspan(offsets_[index], end - offsets_[index]);
}

bool TShareStrList::SameText(const TXlsStringLayout& a, const TXlsStringLayout& b) {
    return a.OptionFlags == b.OptionFlags && std::ranges::equal(a.Chars, b.Chars);
}

size_t TShareStrList::Hash(const TXlsStringLayout& s) {
    std::string_view chars(reinterpret_cast<const char*>(s.Chars.data()), s.Chars.size());
    return std::hash<std::string_view>()(chars) ^ (s.OptionFlags * 0x9E3779B97F4A7C15ull);
}

std::span<const uint8_t> TShareStrList::CheckedEntry(int64_t index) const {
    if (index < 0 || static_cast<uint64_t>(index) >= offsets_.size())
        throw EFileError(TR_FORM("Engine", "字符串索引越界 (%1)"), {index}, TFileErrorKind::Damaged);
    return Entry(static_cast<size_t>(index));
}

TXlsString TShareStrList::GetString(int64_t index) const {
    return TXlsString::FromLayout(CheckedEntry(index), 2);
}

void TShareStrList::GetText(int64_t index, std::u16string& text) const {
    Layout(index).GetText(text);
}

TXlsStringLayout TShareStrList::Layout(int64_t index) const {
    return TXlsStringLayout::Of(CheckedEntry(index), 2);
}

void TShareStrList::LoadFromRecord(TSSTRecord& record) {
    uint32_t count = record.UniqueCount();
    bytes_.clear();
    offsets_.clear();
    index_.Clear();
    index_.covered = 0;
    const TXlsRecord* rec = &record;
    int32_t position = 8;
    // The count comes from the file: every string takes at least 3 bytes, which bounds what to reserve.
    int64_t bytes = 0;
    for (const TXlsRecord* r = &record; r; r = r->NextContinue())
        bytes += r->DataSize();
    offsets_.reserve(static_cast<size_t>(std::min<int64_t>(count, bytes / 3)));
    bytes_.reserve(static_cast<size_t>(bytes));
    std::string narrow;
    std::u16string wide;
    for (uint32_t i = 0; i < count; ++i) {
        // Writers state more unique strings than they wrote: the table is the strings it holds (a
        // string cut short is still damage).
        while (position >= rec->DataSize() && rec->NextContinue()) {
            position -= rec->DataSize();
            rec = rec->NextContinue();
        }
        if (position >= rec->DataSize())
            break;
        size_t start = bytes_.size();
        AppendStringLayout(2, rec, position, bytes_, narrow, wide);
        offsets_.push_back(start);
    }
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
    uint32_t unique = static_cast<uint32_t>(offsets_.size());
    for (int i = 0; i < 4; ++i) {
        head[i] = static_cast<uint8_t>(total >> (8 * i));
        head[4 + i] = static_cast<uint8_t>(unique >> (8 * i));
    }
    out.Write(head, 8);

    for (size_t i = 0; i < offsets_.size(); ++i) {
        std::span<const uint8_t> entry = Entry(i);
        if (out.Used() + static_cast<int64_t>(entry.size()) > kMaxRecordBody)
            out.NextContinue();
        if (static_cast<int64_t>(entry.size()) <= out.Room()) {
            out.Write(entry.data(), entry.size());
            continue;
        }
        // A string longer than a record. Its header fields stay together at the start of the record;
        // the characters are cut at whole characters, and each CONTINUE that goes on with them opens
        // with the option byte. Runs and phonetic data go on without an extra byte.
        TXlsStringLayout s = TXlsStringLayout::Of(entry, 2);
        size_t header = s.HeaderSize;
        size_t unit = s.IsUnicode() ? 2 : 1;
        size_t charEnd = header + s.Chars.size();
        out.Write(entry.data(), header);
        size_t pos = header;
        while (pos < charEnd) {
            size_t room = static_cast<size_t>(out.Room());
            size_t n = std::min(charEnd - pos, room - room % unit);
            if (n == 0) {
                out.NextContinue();
                uint8_t option = s.IsUnicode() ? 1 : 0;
                out.Write(&option, 1);
                continue;
            }
            out.Write(entry.data() + pos, n);
            pos += n;
        }
        while (pos < entry.size()) {
            if (out.Room() == 0)
                out.NextContinue();
            size_t n = std::min(entry.size() - pos, static_cast<size_t>(out.Room()));
            out.Write(entry.data() + pos, n);
            pos += n;
        }
    }
    out.Close();

    writer.WriteHeader(kRecExtSst, 2);
    writer.WriteWord(8);
}

}  // namespace pelsora
