/*
 * Rewrites a BIFF2, BIFF3, BIFF4 or BIFF5 record stream as a BIFF8 stream. Run prescans the whole
 * stream for its code page and for BIFF2 XF records, then walks it substream by substream. Records
 * from the globals, or from inside an older sheet, are gathered into font, format, XF, palette and
 * sheet-name buffers, while each worksheet's cells are rebuilt into a buffer of their own.
 * Assemble finally writes one BIFF8 globals substream followed by every sheet buffer. Reads go
 * through TBody, which throws a damaged-file error on any read past a body.
 */
#include "xls/old_biff.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <string_view>

#include "platform/codepage.h"
#include "platform/file_error.h"
#include "platform/messages.h"
#include "xls/record_ids.h"
#include "xls/xls_string.h"

namespace pelsora {

namespace {

// Record ids of BIFF2 to BIFF5 where they differ from BIFF8's (record_ids.h).
constexpr uint16_t kRecBiff2Bof = 0x0009;
constexpr uint16_t kRecBiff3Bof = 0x0209;
constexpr uint16_t kRecBiff4Bof = 0x0409;
constexpr uint16_t kRecBiff2Dimensions = 0x0000;
constexpr uint16_t kRecBiff2Blank = 0x0001;
constexpr uint16_t kRecBiff2Number = 0x0003;
constexpr uint16_t kRecBiff2Label = 0x0004;
constexpr uint16_t kRecBiff2BoolErr = 0x0005;
constexpr uint16_t kRecBiff2String = 0x0007;
constexpr uint16_t kRecBiff2Row = 0x0008;
constexpr uint16_t kRecBiff2Format = 0x001E;  // BIFF2 and BIFF3: the text only, numbered in order
constexpr uint16_t kRecBiff2ColWidth = 0x0024;
constexpr uint16_t kRecBiff2DefaultRowHeight = 0x0025;
constexpr uint16_t kRecBiff2Xf = 0x0043;
constexpr uint16_t kRecBiff2Ixfe = 0x0044;  // the XF of the next cell whose attributes name XF 63
constexpr uint16_t kRecBiff2FontColor = 0x0045;
constexpr uint16_t kRecBiff3Font = 0x0231;
constexpr uint16_t kRecBiff3Xf = 0x0243;
constexpr uint16_t kRecBiff4Xf = 0x0443;
constexpr uint16_t kRecRString = 0x00D6;  // BIFF5 LABEL with rich-text runs after the characters
constexpr uint16_t kRecBiff2Array = 0x0021;
constexpr uint16_t kRecBiff2Table = 0x0036;
constexpr uint16_t kBofWorkbookBiff4 = 0x0100;  // BIFF4W: a workbook of BIFF4 sheets

// A cell text fits a BIFF8 record (a 16-bit body size) in UTF-16: longer texts are cut.
constexpr size_t kMaxChars = 32000;
// BIFF2 and BIFF3/4 colour indexes 24 and 25 are the window's text and background colours, BIFF8's
// 64 and 65.
uint8_t Biff4Color(uint32_t index) {
    // Only the low five bits count. Example: 24 gives 64, 7 stays 7, and 56 masks to 24, so it
    // also gives 64.
    index &= 0x1F;
    return index == 24 ? 64 : index == 25 ? 65 : static_cast<uint8_t>(index);
}

// One record body of the older stream; every read is checked against its size.
struct TBody {
    uint16_t Id = 0;
    const uint8_t* P = nullptr;
    size_t N = 0;

    // Compares count with N - at rather than at + count with N, so the sum cannot overflow.
    // Example: N 10, at 8, count 3 throws because 3 > 2.
    void Need(size_t at, size_t count) const {
        if (at > N || count > N - at)
            throw EFileError(InvalidRecordText(Id), TFileErrorKind::Damaged);
    }
    uint8_t U8(size_t at) const {
        Need(at, 1);
        return P[at];
    }
    uint16_t U16(size_t at) const {
        Need(at, 2);
        return static_cast<uint16_t>(P[at] | (P[at + 1] << 8));
    }
    // Two checked words, the low one first, so a short body throws just as a single word read
    // does.
    uint32_t U32(size_t at) const { return U16(at) | (static_cast<uint32_t>(U16(at + 2)) << 16); }
    std::span<const uint8_t> Bytes(size_t at, size_t count) const {
        Need(at, count);
        return {P + at, count};
    }
};

// A BIFF8 record body being built.
struct TBuild {
    std::vector<uint8_t> B;
    TBuild& U8(uint32_t v) {
        B.push_back(static_cast<uint8_t>(v));
        return *this;
    }
    TBuild& U16(uint32_t v) { return U8(v).U8(v >> 8); }
    TBuild& U32(uint32_t v) { return U16(v).U16(v >> 16); }
    TBuild& Bytes(std::span<const uint8_t> bytes) {
        B.insert(B.end(), bytes.begin(), bytes.end());
        return *this;
    }
    TBuild& Text(int countWidth, std::u16string_view text) {
        size_t at = B.size();
        // The first call, without a buffer, gives the size that the second call fills in place.
        B.resize(at + static_cast<size_t>(PutRecordString(countWidth, text, nullptr)));
        PutRecordString(countWidth, text, B.data() + at);
        return *this;
    }
};

void AppendRecord(std::vector<uint8_t>& out, uint16_t id, const std::vector<uint8_t>& body) {
    TBuild h;
    h.U16(id).U16(static_cast<uint32_t>(body.size()));
    out.insert(out.end(), h.B.begin(), h.B.end());
    out.insert(out.end(), body.begin(), body.end());
}

// The fields of a BIFF8 XF.
struct TXfFields {
    uint16_t Font = 0;
    uint16_t Format = 0;
    uint16_t Protection = 0;    // locked, hidden, style, parent: BIFF8's word at 4
    uint8_t Align = 0x20;       // BIFF8's byte 6: horizontal, wrap, vertical (bottom)
    uint8_t Used = 0;           // BIFF8's byte 9: the attribute groups the XF sets
    uint8_t LineStyle[4] = {};  // left, right, top, bottom
    uint8_t LineColor[4] = {64, 64, 64, 64};
    uint8_t Pattern = 0;
    uint8_t Fore = 64;
    uint8_t Back = 65;

    // Builds the 20-byte BIFF8 XF body. Only the top six bits of Used are kept. Left, right, top
    // and bottom styles take four bits each, and the left and right colours take seven bits at
    // bits 16 and 23. The next word holds the top and bottom colours at bits 0 and 7 and the
    // pattern at bit 26, and the last word holds the fore and back colours.
    std::vector<uint8_t> Body() const {
        TBuild b;
        b.U16(Font).U16(Format).U16(Protection).U8(Align).U8(0).U8(0).U8(Used & 0xFC);
        b.U32((LineStyle[0] & 0x0F) | ((LineStyle[1] & 0x0F) << 4) | ((LineStyle[2] & 0x0F) << 8) |
              ((LineStyle[3] & 0x0F) << 12) | (static_cast<uint32_t>(LineColor[0] & 0x7F) << 16) |
              (static_cast<uint32_t>(LineColor[1] & 0x7F) << 23));
        b.U32((LineColor[2] & 0x7F) | ((LineColor[3] & 0x7F) << 7) |
              (static_cast<uint32_t>(Pattern & 0x3F) << 26));
        b.U16((Fore & 0x7F) | ((Back & 0x7F) << 7));
        return b.B;
    }
};

class TUpgrade {
  public:
    explicit TUpgrade(std::span<const uint8_t> in) : in_(in), version_(BiffVersionOf(in)) {}

    std::vector<uint8_t> Run() {
        // Runs first because texts read later depend on codePage_, and how each BIFF2 cell finds
        // its XF depends on biff2Xfs_.
        Prescan();
        size_t at = 0;
        TBody r;
        while (Next(at, r)) {
            if (r.Id == kRecBof || r.Id == kRecBiff2Bof || r.Id == kRecBiff3Bof || r.Id == kRecBiff4Bof) {
                Substream(at, r);
                continue;
            }
            // Between substreams: nothing a workbook needs.
        }
        return Assemble();
    }

  private:
    // The stream's code page and whether a BIFF2 stream numbers its cells' XFs.
    void Prescan() {
        size_t at = 0;
        TBody r;
        bool codePage = false;
        while (Next(at, r)) {
            // Only the first CODEPAGE with a 2-byte body is used. Until one is seen, codePage_
            // stays 0.
            if (r.Id == kRecCodepage && !codePage && r.N >= 2) {
                codePage_ = r.U16(0);
                codePage = true;
            }
            // One BIFF2 XF anywhere in the stream switches Biff2Xf to indexing the file's XFs for
            // every cell.
            if (r.Id == kRecBiff2Xf)
                biff2Xfs_ = true;
        }
    }

    // The next record at position at; false at the end. A body cut short by the end of the stream is
    // what remains of it.
    bool Next(size_t& at, TBody& r) const {
        if (at >= in_.size() || in_.size() - at < 4)
            return false;
        r.Id = static_cast<uint16_t>(in_[at] | (in_[at + 1] << 8));
        size_t size = static_cast<size_t>(in_[at + 2] | (in_[at + 3] << 8));
        r.P = in_.data() + at + 4;
        // Example: a header claiming 20 bytes with only 12 left gives N 12 and moves at to the end
        // of the stream.
        r.N = std::min(size, in_.size() - at - 4);
        at += 4 + r.N;
        return true;
    }

    void SkipSubstream(size_t& at) {
        // Starts at 1 because the caller has already read the opening BOF. Stops after the
        // matching EOF or at the end of the stream.
        int depth = 1;
        TBody r;
        while (depth > 0 && Next(at, r)) {
            if (r.Id == kRecBof || r.Id == kRecBiff2Bof || r.Id == kRecBiff3Bof || r.Id == kRecBiff4Bof)
                ++depth;
            else if (r.Id == kRecEof)
                --depth;
        }
    }

    void Substream(size_t& at, const TBody& bof) {
        // The substream type is the word at offset 2 of the BOF body.
        uint16_t type = bof.U16(2);
        if (version_ <= 4) {
            if (type == kBofWorkbookBiff4)
                throw EFileError(
                    TR_FORM("Engine",
                            "不支持的文件格式(Excel 4.0 工作簿), 请先用 Excel 另存为 Excel 97-2003 工作簿"),
                    TFileErrorKind::OldFormat);
            // The file is one sheet, its formats and fonts among its records.
            names_.push_back({u"Sheet 1", type == kBofWorksheet ? uint8_t{0}
                                          : type == kBofChart   ? uint8_t{2}
                                                                : uint8_t{1}});
            if (type != kBofWorksheet) {
                SkipSubstream(at);
                return;
            }
            Sheet(at);
            return;
        }
        // BIFF5 streams, and any stream BiffVersionOf did not place below 5, take this path.
        switch (type) {
            case kBofGlobals:
                Globals(at);
                return;
            case kBofWorksheet:
                Sheet(at);
                return;
            default:  // charts, macro sheets, VBA modules: named by their BOUNDSHEET, nothing to compare
                SkipSubstream(at);
        }
    }

    void Globals(size_t& at) {
        TBody r;
        while (Next(at, r)) {
            if (r.Id == kRecEof)
                return;
            // A BOF nested in the globals is skipped whole, up to its own EOF.
            if (r.Id == kRecBof)
                SkipSubstream(at);
            else
                GlobalRecord(r);
        }
    }

    // What the globals of any version hold; false for another record.
    bool GlobalRecord(const TBody& r) {
        switch (r.Id) {
            case kRecFilePass:
                throw EFileError(kMsgEncrypted, TFileErrorKind::Encrypted);
            case kRecDateMode:
                // Only the value 1 selects the 1904 date system; a short body reads as 0.
                date1904_ = r.N >= 2 && r.U16(0) == 1;
                return true;
            case kRecWindow1:
                // A body shorter than 18 bytes is ignored, and a later WINDOW1 replaces an earlier
                // one.
                if (r.N >= 18)
                    window1_.assign(r.P, r.P + 18);
                return true;
            case kRecPalette:
                palette_.assign(r.P, r.P + r.N);
                return true;
            case kRecFont:
            case kRecBiff3Font:
                Font(r);
                return true;
            case kRecBiff2FontColor:
                // Overwrites the colour word at offset 4 of the most recent font body built by
                // Font. It is ignored when no font has come yet.
                if (!fonts_.empty() && r.N >= 2) {
                    fonts_.back()[4] = r.P[0];
                    fonts_.back()[5] = r.P[1];
                }
                return true;
            case kRecFormat:
            case kRecBiff2Format:
                Format(r);
                return true;
            case kRecXf:
            case kRecBiff2Xf:
            case kRecBiff3Xf:
            case kRecBiff4Xf:
                Xf(r);
                return true;
            case kRecBoundSheet:
                if (version_ == 5) {
                    size_t end = 0;
                    // Only BIFF5 has BOUNDSHEET records: the type byte at 5, and the name at 6
                    // with a 1-byte count. Older files are named in Substream.
                    names_.push_back({Text(r, 6, 1, end), r.U8(5)});
                }
                return true;
            case kRecCodepage:
                return true;  // read before: every text is read through it
            default:
                return false;
        }
    }

    std::u16string Text(const TBody& r, size_t countAt, int countWidth, size_t& end) const {
        // Example: countAt 7, width 1 and count 5 read bytes 8 to 12 and set end to 13.
        size_t count = countWidth == 1 ? r.U8(countAt) : r.U16(countAt);
        std::span<const uint8_t> bytes = r.Bytes(countAt + static_cast<size_t>(countWidth), count);
        end = countAt + static_cast<size_t>(countWidth) + count;
        std::u16string text = Codepage::ToUnicode(
            std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), codePage_);
        if (text.size() > kMaxChars)
            text.resize(kMaxChars);
        return text;
    }

    void Font(const TBody& r) {
        TBuild b;
        size_t end = 0;
        std::u16string name;
        if (version_ == 5) {
            // The first 14 bytes of a BIFF5 font are kept as they are, ahead of a name rewritten
            // as BIFF8 text.
            b.Bytes(r.Bytes(0, 14));
            name = Text(r, 14, 1, end);
        } else {
            uint16_t options = r.U16(2);
            bool biff3 = r.Id == kRecBiff3Font;
            // BIFF2 fonts have no colour word, so it is written as 0x7FFF until a FONTCOLOR record
            // patches it. Bit 0 of the options gives weight 700 instead of 400, and bit 2 sets the
            // underline byte to 1.
            b.U16(r.U16(0)).U16(options & 0x000A).U16(biff3 ? r.U16(4) : 0x7FFF);
            b.U16(options & 0x0001 ? 700 : 400).U16(0).U8(options & 0x0004 ? 1 : 0).U8(0).U8(0).U8(0);
            name = Text(r, biff3 ? 6 : 4, 1, end);
        }
        // The BIFF8 font name has a 1-byte count, so at most 255 characters are kept.
        name.resize(std::min<size_t>(name.size(), 0xFF));
        b.Text(1, name);
        fonts_.push_back(std::move(b.B));
    }

    void Format(const TBody& r) {
        // BIFF5 numbers its formats; the older versions number them in the order they come.
        bool numbered = version_ == 5;
        // formatCount_ starts at 0, so in a BIFF2 to BIFF4 stream the first FORMAT gets index 0,
        // the next 1, and so on.
        uint16_t index = numbered ? r.U16(0) : formatCount_++;
        size_t end = 0;
        std::u16string text = Text(r, r.Id == kRecBiff2Format ? 0 : 2, 1, end);
        TBuild b;
        b.U16(index).Text(2, text);
        formats_.push_back(std::move(b.B));
    }

    void Xf(const TBody& r) {
        TXfFields x;
        switch (r.Id) {
            case kRecXf: {  // BIFF5: 16 bytes
                x.Font = r.U16(0);
                x.Format = r.U16(2);
                x.Protection = r.U16(4);
                x.Align = static_cast<uint8_t>(r.U8(6) & 0x7F);
                x.Used = r.U8(7);
                // BIFF5 fill word: fore in bits 0 to 6, back in 7 to 13, pattern in 16 to 21,
                // bottom style in 22 to 24, bottom colour in 25 to 31. The word at 12 holds the
                // top, left and right styles and colours.
                uint32_t fill = r.U32(8);
                uint32_t lines = r.U32(12);
                x.Fore = fill & 0x7F;
                x.Back = (fill >> 7) & 0x7F;
                x.Pattern = (fill >> 16) & 0x3F;
                x.LineStyle[3] = (fill >> 22) & 0x07;
                x.LineColor[3] = (fill >> 25) & 0x7F;
                x.LineStyle[2] = lines & 0x07;
                x.LineStyle[0] = (lines >> 3) & 0x07;
                x.LineStyle[1] = (lines >> 6) & 0x07;
                x.LineColor[2] = (lines >> 9) & 0x7F;
                x.LineColor[0] = (lines >> 16) & 0x7F;
                x.LineColor[1] = (lines >> 23) & 0x7F;
                break;
            }
            case kRecBiff3Xf:
            case kRecBiff4Xf: {  // 12 bytes
                bool biff4 = r.Id == kRecBiff4Xf;
                x.Font = r.U8(0);
                x.Format = r.U8(1);
                if (biff4) {
                    x.Protection = r.U16(2);
                    uint8_t align = r.U8(4);
                    x.Align = static_cast<uint8_t>(align & 0x3F);  // orientation in bits 6 and 7
                    x.Used = r.U8(5);
                } else {
                    uint16_t alignParent = r.U16(4);
                    // The low nibble of byte 2 is combined with the upper twelve bits of the word
                    // at 4. The low nibble of that word becomes the alignment, with 0x20 set as in
                    // the TXfFields default.
                    x.Protection = static_cast<uint16_t>((r.U8(2) & 0x0F) | (alignParent & 0xFFF0));
                    x.Align = static_cast<uint8_t>((alignParent & 0x0F) | 0x20);
                    x.Used = r.U8(3);
                }
                uint16_t fill = r.U16(6);
                x.Pattern = fill & 0x3F;
                x.Fore = Biff4Color(fill >> 6);
                x.Back = Biff4Color(fill >> 11);
                uint32_t lines = r.U32(8);
                // Record byte i lands in LineStyle[sides[i]]: byte 0 goes to top (2), byte 1 to
                // left (0), byte 2 to bottom (3) and byte 3 to right (1). Each byte holds a 3-bit
                // style, and its colour starts at bit 3.
                const int sides[4] = {2, 0, 3, 1};  // top, left, bottom, right in the record's order
                for (int i = 0; i < 4; ++i) {
                    x.LineStyle[sides[i]] = (lines >> (8 * i)) & 0x07;
                    x.LineColor[sides[i]] = Biff4Color(lines >> (8 * i + 3));
                }
                break;
            }
            default: {  // BIFF2: 4 bytes
                x.Font = r.U8(0);
                uint8_t format = r.U8(2);
                x.Format = format & 0x3F;
                // Bits 6 and 7 of the format byte become bits 0 and 1 of the protection word.
                x.Protection = static_cast<uint16_t>(((format >> 6) & 0x01) | ((format >> 6) & 0x02));
                x.Align = static_cast<uint8_t>((r.U8(3) & 0x07) | 0x20);
                uint8_t borders = r.U8(3);
                for (int i = 0; i < 4; ++i)
                    x.LineStyle[i] = (borders >> (3 + i)) & 1;  // left, right, top, bottom: thin
                // 0xFC sets all six attribute groups that Body keeps.
                x.Used = 0xFC;
            }
        }
        xfs_.push_back(x.Body());
    }

    // The XF of a BIFF2 cell record: its attribute bytes at 4 to 6 name an XF of the file, or, in a
    // file without XF records, are the format themselves (font, number format, alignment).
    uint16_t Biff2Xf(const TBody& r) {
        uint8_t a0 = r.U8(4);
        uint8_t a1 = r.U8(5);
        uint8_t a2 = r.U8(6);
        // The low six bits of byte 4 index the file's XFs, and 63 stands for the XF named by the
        // last IXFE record.
        if (biff2Xfs_) {
            uint16_t x = a0 & 0x3F;
            return x == 63 ? ixfe_ : x;
        }
        // Without XF records, the attributes themselves define an XF, created once per distinct
        // key. Example: a0 0x40, a1 0x85, a2 0x02 give key 0x408502, font 2, format 5, protection
        // 1 and alignment 0x22.
        uint32_t key =
            (static_cast<uint32_t>(a0 & 0xC0) << 16) | (static_cast<uint32_t>(a1) << 8) | (a2 & 0x07);
        auto it = attributeXfs_.find(key);
        if (it != attributeXfs_.end())
            return it->second;
        TXfFields x;
        x.Font = a1 >> 6;
        x.Format = a1 & 0x3F;
        x.Protection = static_cast<uint16_t>(((a0 >> 6) & 0x01) | ((a0 >> 6) & 0x02));
        x.Align = static_cast<uint8_t>((a2 & 0x07) | 0x20);
        x.Used = 0xFC;
        // XFs made here follow those read from the file, and their index is capped at 0xFFFF.
        auto index = static_cast<uint16_t>(std::min<size_t>(xfs_.size(), 0xFFFF));
        xfs_.push_back(x.Body());
        attributeXfs_.emplace(key, index);
        return index;
    }

    void Sheet(size_t& at) {
        sheets_.push_back({});
        std::vector<uint8_t>& out = sheets_.back();
        TBuild bof;
        // Each sheet gets a BIFF8 BOF: the version word, the worksheet type and twelve zero bytes.
        bof.U16(kBiff8Version).U16(kBofWorksheet).U32(0).U32(0).U32(0);
        AppendRecord(out, kRecBof, bof.B);
        // Cleared so that a formula left waiting at the end of one sheet cannot take a STRING
        // record from the next one.
        pending_ = false;
        TBody r;
        while (Next(at, r)) {
            if (r.Id == kRecEof)
                break;
            if (r.Id == kRecBof || r.Id == kRecBiff2Bof || r.Id == kRecBiff3Bof || r.Id == kRecBiff4Bof) {
                SkipSubstream(at);  // a chart embedded in the sheet
                continue;
            }
            SheetRecord(r, out);
        }
        // A formula still waiting when the sheet ends is written as an empty text before the EOF.
        FlushPending(out);
        AppendRecord(out, kRecEof, {});
    }

    void Cell(std::vector<uint8_t>& out, uint16_t id, uint16_t row, uint16_t col, uint16_t xf,
              const TBuild& rest) {
        // A formula still waiting for its STRING becomes an empty text before any later cell,
        // which keeps the cells in stream order.
        FlushPending(out);
        TBuild b;
        b.U16(row).U16(col).U16(xf).Bytes(rest.B);
        AppendRecord(out, id, b.B);
    }

    // A formula whose text did not follow reads as an empty text, as BIFF8's does.
    void FlushPending(std::vector<uint8_t>& out) {
        if (!pending_)
            return;
        // Cleared before Cell is called, because Cell calls back into FlushPending.
        pending_ = false;
        TBuild text;
        text.Text(2, u"");
        Cell(out, kRecLabel, pendingRow_, pendingCol_, pendingXf_, text);
    }

    // A formula as its cached result at result.
    void Formula(std::vector<uint8_t>& out, const TBody& r, uint16_t xf, size_t result) {
        uint16_t row = r.U16(0);
        uint16_t col = r.U16(2);
        TBuild v;
        // The 8 result bytes hold a double unless their last word is 0xFFFF; in that case the
        // first byte gives the kind of result.
        if (r.U16(result + 6) != 0xFFFF) {
            v.Bytes(r.Bytes(result, 8));
            Cell(out, kRecNumber, row, col, xf, v);
            return;
        }
        switch (r.U8(result)) {
            case 0:  // text: in the STRING record that follows
                // A formula already waiting is written out first, so only the latest formula waits
                // for a STRING.
                FlushPending(out);
                pending_ = true;
                pendingRow_ = row;
                pendingCol_ = col;
                pendingXf_ = xf;
                return;
            case 1:
            case 2:
                // BIFF8 BOOLERR: the value from result + 2, then 1 for an error (kind 2) or 0 for
                // a boolean (kind 1).
                v.U8(r.U8(result + 2)).U8(r.U8(result) == 2 ? 1 : 0);
                Cell(out, kRecBoolErr, row, col, xf, v);
                return;
            default:  // 3 an empty text; another kind reads as one too, as BIFF8's does
                v.Text(2, u"");
                Cell(out, kRecLabel, row, col, xf, v);
        }
    }

    void Copy(std::vector<uint8_t>& out, const TBody& r, uint16_t id) {
        AppendRecord(out, id, std::vector<uint8_t>(r.P, r.P + r.N));
    }

    void SheetRecord(const TBody& r, std::vector<uint8_t>& out) {
        TBuild v;
        size_t end = 0;
        switch (r.Id) {
            case kRecBiff2Blank:
                Cell(out, kRecBlank, r.U16(0), r.U16(2), Biff2Xf(r), v);
                return;
            case kRecBlank:
            case kRecNumber:
            case kRecBoolErr:
            case kRecRk:
            case kRecMulRk:
            case kRecMulBlank:
                // These records already start with row, column and XF as in BIFF8. Six bytes are
                // checked before the body is copied as it is.
                r.Need(0, 6);
                FlushPending(out);
                Copy(out, r, r.Id);
                return;
            case kRecInteger: {
                // The BIFF2 INTEGER value, a word at 7, becomes a double whose eight bytes are
                // written low word first. Example: 42 becomes the NUMBER 42.0.
                double value = r.U16(7);
                uint64_t bits;
                std::memcpy(&bits, &value, sizeof bits);
                v.U32(static_cast<uint32_t>(bits)).U32(static_cast<uint32_t>(bits >> 32));
            }
                Cell(out, kRecNumber, r.U16(0), r.U16(2), Biff2Xf(r), v);
                return;
            case kRecBiff2Number:
                v.Bytes(r.Bytes(7, 8));
                Cell(out, kRecNumber, r.U16(0), r.U16(2), Biff2Xf(r), v);
                return;
            case kRecBiff2BoolErr:
                v.U8(r.U8(7)).U8(r.U8(8));
                Cell(out, kRecBoolErr, r.U16(0), r.U16(2), Biff2Xf(r), v);
                return;
            case kRecBiff2Label:
                v.Text(2, Text(r, 7, 1, end));
                Cell(out, kRecLabel, r.U16(0), r.U16(2), Biff2Xf(r), v);
                return;
            case kRecLabel:
            case kRecRString:
                v.Text(2, Text(r, 6, 2, end));
                Cell(out, kRecLabel, r.U16(0), r.U16(2), r.U16(4), v);
                return;
            case kRecFormula:
                // BIFF5 FORMULA records hold an XF word at 4 and the result at 6. Older FORMULA
                // records hold BIFF2 attribute bytes, with the result at 7.
                if (version_ == 5)
                    Formula(out, r, r.U16(4), 6);
                else
                    Formula(out, r, Biff2Xf(r), 7);
                return;
            case kRecFormulaBiff3:
            case kRecFormulaBiff4:
                Formula(out, r, r.U16(4), 6);
                return;
            case kRecString:
            case kRecBiff2String:
                // A STRING record with no formula waiting is dropped.
                if (pending_) {
                    pending_ = false;
                    v.Text(2, Text(r, 0, r.Id == kRecBiff2String ? 1 : 2, end));
                    Cell(out, kRecLabel, pendingRow_, pendingCol_, pendingXf_, v);
                }
                return;
            case kRecBiff2Ixfe:
                ixfe_ = r.U16(0);
                return;
            case kRecBiff2Dimensions:
            case kRecDimensions: {
                // First row, last row + 1, first column, last column + 1, in BIFF8's wider fields.
                v.U32(r.U16(0)).U32(r.U16(2)).U16(r.U16(4)).U16(r.U16(6)).U16(0);
                AppendRecord(out, kRecDimensions, v.B);
                return;
            }
            case kRecBiff2Row:
                // Row, first column, last column + 1, height (bit 15: the default height).
                v.U16(r.U16(0)).U16(r.U16(2)).U16(r.U16(4)).U16(r.U16(6)).U32(0).U32(0x0100);
                AppendRecord(out, kRecRow, v.B);
                return;
            case kRecRow:
                r.Need(0, 16);
                Copy(out, r, kRecRow);
                return;
            case kRecBiff2ColWidth:
                // No XF of its own: an index past the XFs leaves the column's format as it is.
                v.U16(r.U8(0)).U16(r.U8(1)).U16(r.U16(2)).U16(0x0FFF).U16(0).U16(0);
                AppendRecord(out, kRecColInfo, v.B);
                return;
            case kRecBiff2DefaultRowHeight:
                // The BIFF8 record starts with an option word of 0 and keeps the low fifteen bits
                // of the old height.
                v.U16(0).U16(r.U16(0) & 0x7FFF);
                AppendRecord(out, kRecDefaultRowHeight, v.B);
                return;
            case kRecWindow2:  // BIFF3 to BIFF5: options, top row, left column, grid colour (RGB)
                // Keeps the first three words and writes grid colour index 64, padding the rest
                // with zeros to BIFF8's 18 bytes.
                v.U16(r.U16(0)).U16(r.U16(2)).U16(r.U16(4)).U16(64).U16(0).U16(0).U16(0).U32(0);
                AppendRecord(out, kRecWindow2, v.B);
                return;
            case kRecColInfo:
            case kRecDefColWidth:
            case kRecStandardWidth:
            case kRecDefaultRowHeight:
            case kRecPane:
            case kRecProtect:
            case kRecWsBool:
            case kRecMergedCells:
                Copy(out, r, r.Id);
                return;
            case kRecArray:
            case kRecBiff2Array:
            case kRecShrFmla:
            case kRecTable:
            case kRecBiff2Table:
                return;  // a formula's text result may come after these
            default:
                // BIFF2 to BIFF4 sheets hold their fonts, formats and XFs among the cell records,
                // so those records go to GlobalRecord as well.
                if (version_ <= 4 && GlobalRecord(r))
                    return;
                // SELECTION, notes, objects, names ... and what the globals of BIFF5 hold
                return;
        }
    }

    std::vector<uint8_t> Assemble() {
        std::vector<uint8_t> out;
        TBuild bof;
        // The order is BOF, CODEPAGE, WINDOW1, DATEMODE, fonts, formats, XFs, PALETTE, BOUNDSHEETs
        // and EOF, followed by every sheet buffer in the order the sheets were read.
        bof.U16(kBiff8Version).U16(kBofGlobals).U32(0).U32(0).U32(0);
        AppendRecord(out, kRecBof, bof.B);
        // Every text was converted to UTF-16 while reading, so the new stream declares the Unicode
        // code page.
        AppendRecord(out, kRecCodepage, TBuild{}.U16(kCodepageUnicode).B);
        if (!window1_.empty())
            AppendRecord(out, kRecWindow1, window1_);
        if (date1904_)
            AppendRecord(out, kRecDateMode, TBuild{}.U16(1).B);
        for (const auto& f : fonts_)
            AppendRecord(out, kRecFont, f);
        for (const auto& f : formats_)
            AppendRecord(out, kRecFormat, f);
        for (const auto& x : xfs_)
            AppendRecord(out, kRecXf, x);
        if (!palette_.empty())
            AppendRecord(out, kRecPalette, palette_);
        for (const auto& [name, type] : names_) {
            TBuild b;
            // The stream position field is written as 0, and names are cut to 255 characters to
            // fit the 1-byte count.
            b.U32(0).U8(0).U8(type).Text(1, name.substr(0, 0xFF));
            AppendRecord(out, kRecBoundSheet, b.B);
        }
        AppendRecord(out, kRecEof, {});
        for (const auto& s : sheets_)
            out.insert(out.end(), s.begin(), s.end());
        return out;
    }

    std::span<const uint8_t> in_;
    int version_;
    uint16_t codePage_ = 0;
    bool biff2Xfs_ = false;
    bool date1904_ = false;
    // Next index for an unnumbered FORMAT record in BIFF2 to BIFF4.
    uint16_t formatCount_ = 0;
    uint16_t ixfe_ = 0;
    std::vector<uint8_t> window1_;
    std::vector<uint8_t> palette_;
    std::vector<std::vector<uint8_t>> fonts_;
    std::vector<std::vector<uint8_t>> formats_;
    std::vector<std::vector<uint8_t>> xfs_;
    // Key made from attribute bytes 4 to 6 of a BIFF2 cell, mapped to the XF built for them.
    std::map<uint32_t, uint16_t> attributeXfs_;
    std::vector<std::pair<std::u16string, uint8_t>> names_;  // BOUNDSHEET name and sheet type
    std::vector<std::vector<uint8_t>> sheets_;
    // Set when a formula's text result is expected in a later STRING record, with the cell
    // position and XF saved below.
    bool pending_ = false;
    uint16_t pendingRow_ = 0;
    uint16_t pendingCol_ = 0;
    uint16_t pendingXf_ = 0;
};

}  // namespace

int BiffVersionOf(std::span<const uint8_t> stream) {
    // The BOF id and its version word at offset 4 need the first 6 bytes; a shorter stream gives
    // 0.
    if (stream.size() < 6)
        return 0;
    auto word = [&stream](size_t at) { return static_cast<uint16_t>(stream[at] | (stream[at + 1] << 8)); };
    switch (word(0)) {
        case kRecBiff2Bof:
            return 2;
        case kRecBiff3Bof:
            return 3;
        case kRecBiff4Bof:
            return 4;
        case kRecBof:
            // Excel 5.0 and 95 write 0x0500; a version below BIFF8's is theirs.
            return word(4) != 0 && word(4) < kBiff8Version ? 5 : 8;
        default:
            return 0;
    }
}

std::vector<uint8_t> UpgradeToBiff8(std::span<const uint8_t> stream) {
    // Each call builds a fresh TUpgrade, so no state carries over between streams.
    return TUpgrade(stream).Run();
}

}  // namespace pelsora
