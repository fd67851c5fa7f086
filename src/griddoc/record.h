#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/messages.h"

namespace pelsora {

class TZcWriter;

// Record numbers of grid documents. The BIFF-like ones keep their BIFF numbers; the grid's own
// features live at 0x2000 and up.
constexpr uint16_t kZcEnd = 0x0000;  // terminates the stream
constexpr uint16_t kZcInteger = 0x0002;
constexpr uint16_t kZcFormula = 0x0006;
constexpr uint16_t kZcEOF = 0x000A;
constexpr uint16_t kZcFont = 0x0031;
constexpr uint16_t kZcColInfo = 0x007D;
constexpr uint16_t kZcBoundSheet = 0x0085;
constexpr uint16_t kZcXF = 0x00E0;
constexpr uint16_t kZcMergedCells = 0x00E5;
constexpr uint16_t kZcDimensions = 0x0200;
constexpr uint16_t kZcBlank = 0x0201;
constexpr uint16_t kZcNumber = 0x0203;
constexpr uint16_t kZcLabel = 0x0204;
constexpr uint16_t kZcRow = 0x0208;
constexpr uint16_t kZcDefRowHeight = 0x0225;  // kept by the sheet, never applied
constexpr uint16_t kZcFormat = 0x041E;
constexpr uint16_t kZcBOF = 0x0809;
constexpr uint16_t kZcImage = 0x2000;
constexpr uint16_t kZcCheckBoxCell = 0x2001;  // a ticked-or-not cell; sheets drop it
constexpr uint16_t kZcTag = 0x2002;
constexpr uint16_t kZcHint = 0x2003;
constexpr uint16_t kZcPostil = 0x2004;
constexpr uint16_t kZcPageMargin = 0x2005;
constexpr uint16_t kZcReportTitle = 0x2006;
constexpr uint16_t kZcPageHeader = 0x2007;
constexpr uint16_t kZcPageFooter = 0x2008;
constexpr uint16_t kZcPageSetup = 0x2009;
constexpr uint16_t kZcPrintRange = 0x200A;
constexpr uint16_t kZcComboBoxData = 0x200B;
constexpr uint16_t kZcCheckBoxData = 0x200C;
constexpr uint16_t kZcRadioBoxData = 0x200D;
constexpr uint16_t kZcShareString = 0x200F;
constexpr uint16_t kZcCellName = 0x2010;
constexpr uint16_t kZcColName = 0x2011;
constexpr uint16_t kZcColTag = 0x2022;
constexpr uint16_t kZcColFormula = 0x2023;

// Substream types of a BOF.
constexpr uint16_t kZcBofGlobals = 0x0005;
constexpr uint16_t kZcBofSheet = 0x0010;
constexpr uint16_t kZcBofSkipped = 0x0020;

// Messages of the reader (UTF-8); the ones it shares with the workbook reader are in
// platform/messages.h.
extern const char* const kZcMsgStreamRead;  // a header cut off inside its extended length

// A record body. Most records are a few dozen bytes, so bodies up to kInline bytes live inside the
// record object itself: a document of a million cells then costs a million allocations, not two.
class TZcBody {
  public:
    static constexpr size_t kInline = 32;

    TZcBody() {}
    explicit TZcBody(size_t size) { resize(size); }
    TZcBody(const TZcBody& other) { *this = other; }
    TZcBody& operator=(const TZcBody& other);
    TZcBody& operator=(const std::vector<uint8_t>& bytes);
    ~TZcBody() {
        if (capacity_ > kInline)
            delete[] heap_;
    }

    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    uint8_t* data() { return capacity_ > kInline ? heap_ : inline_; }
    const uint8_t* data() const { return capacity_ > kInline ? heap_ : inline_; }
    uint8_t* begin() { return data(); }
    uint8_t* end() { return data() + size_; }
    const uint8_t* begin() const { return data(); }
    const uint8_t* end() const { return data() + size_; }
    uint8_t& operator[](size_t i) { return data()[i]; }
    uint8_t operator[](size_t i) const { return data()[i]; }
    // New bytes take the fill value; growing keeps the bytes there are.
    void resize(size_t size, uint8_t fill = 0);
    void clear() { size_ = 0; }
    std::vector<uint8_t> ToVector() const { return std::vector<uint8_t>(begin(), end()); }
    bool operator==(const TZcBody& other) const;

  private:
    size_t size_ = 0;
    size_t capacity_ = kInline;
    union {
        uint8_t inline_[kInline] = {};
        uint8_t* heap_;
    };
};

// Base of every record: an id and a body read and written at fixed byte offsets. Reads are bounds
// checked: a field that lies wholly or partly past the end of the body reads its missing bytes as
// zero, so a short body never makes a reader look past it. Writes past the end are ignored (every
// record sizes its body from its fields when it is made for writing).
class TZcDataRecord {
  public:
    TZcDataRecord(uint16_t id, size_t size) : id_(id), body_(size) {}
    virtual ~TZcDataRecord() = default;
    TZcDataRecord(const TZcDataRecord&) = delete;
    TZcDataRecord& operator=(const TZcDataRecord&) = delete;

    uint16_t Id() const { return id_; }
    size_t Size() const { return body_.size(); }
    const TZcBody& Body() const { return body_; }
    TZcBody& MutableBody() { return body_; }

    // Byte comparison of the two bodies.
    virtual bool Equals(const TZcDataRecord& other) const;
    virtual void Write(TZcWriter& writer) const;

    uint8_t GetByte(size_t offset) const;
    uint16_t GetWord(size_t offset) const;
    uint32_t GetDWord(size_t offset) const;
    int32_t GetInt(size_t offset) const { return static_cast<int32_t>(GetDWord(offset)); }
    uint64_t GetQWord(size_t offset) const;
    double GetDouble(size_t offset) const;
    // u16 count, then that many UTF-16LE code units; only the code units inside the body are taken.
    std::u16string GetShortText(size_t offset) const;
    void GetShortText(size_t offset, std::u16string& out) const;  // reuses out's storage

    void SetByte(size_t offset, uint8_t v);
    void SetWord(size_t offset, uint16_t v);
    void SetDWord(size_t offset, uint32_t v);
    void SetInt(size_t offset, int32_t v) { SetDWord(offset, static_cast<uint32_t>(v)); }
    void SetQWord(size_t offset, uint64_t v);
    void SetDouble(size_t offset, double v);
    void SetShortText(size_t offset, std::u16string_view text);

    // Bytes a short text takes in a body (texts are cut at 65535 code units, the most a count holds).
    static size_t ShortTextSize(std::u16string_view text);

  protected:
    uint16_t id_;
    TZcBody body_;
};

using TZcRecordPtr = std::unique_ptr<TZcDataRecord>;

// An owning list of records.
template <typename T = TZcDataRecord>
class TZcRecordList {
  public:
    size_t Add(std::unique_ptr<T> record) {
        items_.push_back(std::move(record));
        return items_.size() - 1;
    }
    // Returns the index of a stored record with the same body (the new one is freed), or appends.
    // A linear scan: the lists it serves (fonts, cell formats) stay short.
    size_t AddUnique(std::unique_ptr<T> record) {
        for (size_t i = 0; i < items_.size(); ++i) {
            if (items_[i] && items_[i]->Equals(*record))
                return i;
        }
        return Add(std::move(record));
    }
    void WriteAll(TZcWriter& writer) const {
        for (const auto& r : items_) {
            if (r)
                r->Write(writer);
        }
    }
    size_t Count() const { return items_.size(); }
    bool Empty() const { return items_.empty(); }
    T* operator[](size_t i) const { return i < items_.size() ? items_[i].get() : nullptr; }
    void Clear() { items_.clear(); }
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

  private:
    std::vector<std::unique_ptr<T>> items_;
};

}  // namespace pelsora
