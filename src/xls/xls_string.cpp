/*
 * Reads and writes BIFF8 strings: a 1- or 2-byte character count, an option byte, an optional run
 * count and phonetic size, the characters as bytes or UTF-16, then run and phonetic data. Readers
 * that may cross into CONTINUE records take the record pointer and position by reference and move
 * both on through ReadSpan and ReadChars, where each continuation restarts the characters with a
 * fresh option byte. AppendStringLayout joins a possibly split string into one contiguous layout,
 * which TXlsStringLayout::Of parses as views and FromLayout copies into a TXlsString; WriteTo
 * emits the same layout back. The Get functions return plain text instead.
 */
#include "xls/xls_string.h"

#include <algorithm>
#include <cstring>

#include "platform/codepage.h"
#include "platform/file_error.h"
#include "xls/record.h"
#include "xls/record_ids.h"

namespace pelsora {

namespace {

constexpr const char* kMsgBadString = TR_FORM("Engine", "无效字符记录");

void AppendWord(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

void AppendLong(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// The count may itself cross a record's end; with width 1 only b[0] is used.
uint32_t ReadCount(const TXlsRecord*& record, int32_t& position, int width) {
    uint8_t b[2] = {0, 0};
    ReadSpan(record, position, width, b);
    return width == 1 ? b[0] : static_cast<uint32_t>(b[0] | (b[1] << 8));
}

}  // namespace

// Each byte becomes the code point of the same value, so byte 0xE9 gives U+00E9; no code page is
// applied.
std::u16string Latin1Text(std::string_view bytes) {
    std::u16string out(bytes.size(), u'\0');
    for (size_t i = 0; i < bytes.size(); ++i)
        out[i] = static_cast<uint8_t>(bytes[i]);
    return out;
}

TXlsString TXlsString::FromText(int strLenLength, std::u16string_view text) {
    // A 1-byte count holds at most 255 characters and a 2-byte count at most 65535; longer text
    // throws.
    if ((strLenLength == 1 && text.size() >= 256) || text.size() > 0xFFFF)
        throw EFileError(kMsgBadString, TFileErrorKind::TooLargeForFormat);
    TXlsString s;
    s.StrLenLength = static_cast<uint8_t>(strLenLength);
    s.CharCount = static_cast<uint16_t>(text.size());
    // Text whose code points are all at most 0xFF is stored one byte per character; a single
    // higher one makes the whole string UTF-16.
    bool wide = std::any_of(text.begin(), text.end(), [](char16_t c) { return c > 0xFF; });
    s.OptionFlags = wide ? kStrUnicode : 0;
    if (wide) {
        s.WideText.assign(text);
    } else {
        s.NarrowText.resize(text.size());
        for (size_t i = 0; i < text.size(); ++i)
            s.NarrowText[i] = static_cast<char>(text[i]);
    }
    return s;
}

// The layout is built first because a string split over CONTINUE records has no contiguous bytes
// to parse.
TXlsString TXlsString::FromRecords(int strLenLength, const TXlsRecord*& record, int32_t& position) {
    std::vector<uint8_t> layout;
    std::string narrow;
    std::u16string wide;
    AppendStringLayout(strLenLength, record, position, layout, narrow, wide);
    return FromLayout(layout, strLenLength);
}

TXlsString TXlsString::FromLayout(std::span<const uint8_t> layout, int strLenLength) {
    TXlsStringLayout parts = TXlsStringLayout::Of(layout, strLenLength);
    TXlsString s;
    s.StrLenLength = static_cast<uint8_t>(strLenLength);
    s.CharCount = parts.CharCount;
    s.OptionFlags = parts.OptionFlags;
    if (parts.IsUnicode())
        parts.GetText(s.WideText);
    else
        s.NarrowText.assign(parts.Chars.begin(), parts.Chars.end());
    s.RunCount = parts.RunCount;
    s.Runs.assign(parts.Runs.begin(), parts.Runs.end());
    s.PhoneticSize = parts.PhoneticSize;
    s.Phonetic.assign(parts.Phonetic.begin(), parts.Phonetic.end());
    return s;
}

TXlsStringLayout TXlsStringLayout::Of(std::span<const uint8_t> layout, int strLenLength) {
    TXlsStringLayout l;
    size_t p = static_cast<size_t>(strLenLength);
    // The count takes the first one or two bytes, so p starts after it at the option byte.
    l.CharCount = strLenLength == 1 ? layout[0] : static_cast<uint16_t>(layout[0] | (layout[1] << 8));
    l.OptionFlags = layout[p++];
    // Optional fields follow in flag order, run count then phonetic size: with a 2-byte count and
    // both flags the characters start at 2 + 1 + 2 + 4 = 9.
    if (l.OptionFlags & kStrRichText) {
        l.RunCount = static_cast<uint16_t>(layout[p] | (layout[p + 1] << 8));
        p += 2;
    }
    if (l.OptionFlags & kStrPhonetic) {
        l.PhoneticSize = static_cast<uint32_t>(layout[p]) | (static_cast<uint32_t>(layout[p + 1]) << 8) |
                         (static_cast<uint32_t>(layout[p + 2]) << 16) |
                         (static_cast<uint32_t>(layout[p + 3]) << 24);
        p += 4;
    }
    l.HeaderSize = p;
    // The characters take CharCount bytes, or twice that when UTF-16; the runs follow at 4 bytes
    // each, then PhoneticSize bytes of phonetic data.
    l.Chars = layout.subspan(p, static_cast<size_t>(l.CharCount) * (l.IsUnicode() ? 2 : 1));
    p += l.Chars.size();
    l.Runs = layout.subspan(p, static_cast<size_t>(l.RunCount) * 4);
    l.Phonetic = layout.subspan(p + l.Runs.size(), l.PhoneticSize);
    return l;
}

void TXlsStringLayout::GetText(std::u16string& text) const {
    // resize keeps the room text already has: assign from a byte range would build a string of its
    // own first and allocate for every text longer than 7 characters.
    text.resize(CharCount);
    CopyText(text.data());
}

// out must have room for CharCount units; bytes of a narrow string widen one to one.
void TXlsStringLayout::CopyText(char16_t* out) const {
    const uint8_t* p = Chars.data();
    if (!IsUnicode()) {
        for (size_t i = 0; i < CharCount; ++i)
            out[i] = p[i];
        return;
    }
    for (size_t i = 0; i < CharCount; ++i)
        out[i] = static_cast<char16_t>(p[2 * i] | (p[2 * i + 1] << 8));
}

// Appends one string's layout to out, using narrow and wide as scratch for ReadChars; record and
// position end after the string's last byte.
void AppendStringLayout(int strLenLength, const TXlsRecord*& record, int32_t& position,
                        std::vector<uint8_t>& out, std::string& narrow, std::u16string& wide) {
    // Most strings of a table lie whole inside one record without runs or phonetic data: their bytes
    // there are their layout already.
    if (strLenLength == 2 && position >= 0 && record->HasBytes(position, 3)) {
        const uint8_t* p = record->Data() + position;
        uint32_t count = static_cast<uint32_t>(p[0] | (p[1] << 8));
        uint8_t options = p[2];
        // Example: count 5 and option 0 give 3 + 5 = 8 bytes; with kStrUnicode, 3 + 10 = 13 bytes,
        // copied as they stand.
        auto size = static_cast<int32_t>(3 + count * ((options & kStrUnicode) ? 2 : 1));
        // A string with runs or phonetic data, or one running past this record, takes the general
        // path below, which follows CONTINUE records.
        if (!(options & (kStrRichText | kStrPhonetic)) && record->HasBytes(position, size)) {
            out.insert(out.end(), p, p + size);
            position += size;
            return;
        }
    }
    uint32_t count = ReadCount(record, position, strLenLength);
    uint8_t options = 0;
    ReadSpan(record, position, 1, &options);
    uint8_t b[4] = {0, 0, 0, 0};
    uint16_t runCount = 0;
    uint32_t phoneticSize = 0;
    if (options & kStrRichText) {
        ReadSpan(record, position, 2, b);
        runCount = static_cast<uint16_t>(b[0] | (b[1] << 8));
    }
    if (options & kStrPhonetic) {
        ReadSpan(record, position, 4, b);
        phoneticSize = static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) |
                       (static_cast<uint32_t>(b[2]) << 16) | (static_cast<uint32_t>(b[3]) << 24);
    }
    // flags is the option byte of the whole string after ReadChars, which adds kStrUnicode when
    // any piece was UTF-16, so the width written below matches the characters appended.
    uint8_t flags = ReadChars(record, position, count, options, narrow, wide);
    // The count goes back with its original width, so Of parses the layout with the same
    // strLenLength.
    if (strLenLength == 1)
        out.push_back(static_cast<uint8_t>(count));
    else
        AppendWord(out, static_cast<uint16_t>(count));
    out.push_back(flags);
    if (flags & kStrRichText)
        AppendWord(out, runCount);
    if (flags & kStrPhonetic)
        AppendLong(out, phoneticSize);
    if (flags & kStrUnicode) {
        for (char16_t c : wide)
            AppendWord(out, c);
    } else {
        out.insert(out.end(), narrow.begin(), narrow.end());
    }
    size_t at = out.size();
    // Run data is copied as it stands, across CONTINUE records as needed: 3 runs take 12 bytes.
    if (runCount > 0) {
        out.resize(at + static_cast<size_t>(runCount) * 4);
        ReadSpan(record, position, static_cast<int64_t>(runCount) * 4, out.data() + at);
    }
    if (phoneticSize > 0) {
        // The size comes from the file: step over the bytes first so that a damaged size fails before
        // anything is allocated for it.
        const TXlsRecord* start = record;
        int32_t startPos = position;
        ReadSpan(record, position, phoneticSize, nullptr);
        at = out.size();
        out.resize(at + phoneticSize);
        // Reads again from the saved record and position, now that the bytes are known to be
        // there.
        ReadSpan(start, startPos, phoneticSize, out.data() + at);
    }
}

// Bytes of a narrow string widen one to one, as in Latin1Text, with no code page.
std::u16string TXlsString::GetText() const {
    if (IsUnicode())
        return WideText;
    std::u16string out(NarrowText.size(), u'\0');
    for (size_t i = 0; i < NarrowText.size(); ++i)
        out[i] = static_cast<uint8_t>(NarrowText[i]);
    return out;
}

// Emits the fields in the order Of parses them; a count width other than 1 or 2 throws before
// anything is appended.
void TXlsString::WriteTo(std::vector<uint8_t>& out) const {
    if (StrLenLength == 1)
        out.push_back(static_cast<uint8_t>(CharCount));
    else if (StrLenLength == 2)
        AppendWord(out, CharCount);
    else
        throw EFileError(TR_FORM("Engine", "StrLenLength应为1或 2"), TFileErrorKind::SaveFailed);
    out.push_back(OptionFlags);
    if (HasRuns())
        AppendWord(out, RunCount);
    if (HasPhonetic())
        AppendLong(out, PhoneticSize);
    if (CharCount > 0) {
        if (IsUnicode()) {
            for (char16_t c : WideText) {
                out.push_back(static_cast<uint8_t>(c));
                out.push_back(static_cast<uint8_t>(c >> 8));
            }
        } else {
            out.insert(out.end(), NarrowText.begin(), NarrowText.end());
        }
    }
    if (HasRuns())
        out.insert(out.end(), Runs.begin(), Runs.end());
    if (HasPhonetic())
        out.insert(out.end(), Phonetic.begin(), Phonetic.end());
}

// Orders by count width, then option byte, then text; strings that differ only in their run or
// phonetic bytes compare equal.
int TXlsString::Compare(const TXlsString& other) const {
    if (StrLenLength != other.StrLenLength)
        return StrLenLength < other.StrLenLength ? -1 : 1;
    if (OptionFlags != other.OptionFlags)
        return OptionFlags < other.OptionFlags ? -1 : 1;
    int c = IsUnicode() ? WideText.compare(other.WideText) : NarrowText.compare(other.NarrowText);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// Folds count width and option byte into the text's hash, so strings that Compare finds equal hash
// alike.
size_t TXlsString::Hash() const {
    size_t h = IsUnicode() ? std::hash<std::u16string>()(WideText) : std::hash<std::string>()(NarrowText);
    return h ^ ((static_cast<size_t>(StrLenLength) << 8 | OptionFlags) * 0x9E3779B97F4A7C15ull);
}

// Always writes UTF-16 after a count of countWidth bytes; with no destination it returns the size
// only, so the caller can size its buffer first. Example: width 2 and two characters give 2 + 1 +
// 4 = 7 bytes; empty text gives the count alone, 2 bytes.
int32_t PutRecordString(int countWidth, std::u16string_view text, uint8_t* destination) {
    size_t limit = countWidth == 1 ? 0xFF : 0xFFFF;
    if (text.size() > limit)
        throw EFileError(kMsgBadString, TFileErrorKind::TooLargeForFormat);
    int32_t size = countWidth + (text.empty() ? 0 : 1 + static_cast<int32_t>(text.size()) * 2);
    if (!destination)
        return size;
    uint8_t* p = destination;
    *p++ = static_cast<uint8_t>(text.size());
    if (countWidth == 2)
        *p++ = static_cast<uint8_t>(text.size() >> 8);
    if (!text.empty()) {
        *p++ = kStrUnicode;
        for (char16_t c : text) {
            *p++ = static_cast<uint8_t>(c);
            *p++ = static_cast<uint8_t>(c >> 8);
        }
    }
    return size;
}

std::u16string GetRecordString(int countWidth, const TXlsRecord& record, int32_t& offset, bool latin1) {
    // Reads inside one record only; offset moves past the count, option byte, any run count and
    // phonetic size and the characters, and stops there.
    uint32_t count = countWidth == 1 ? record.GetByte(offset) : record.GetWord(offset);
    offset += countWidth;
    // Our own writer stores an empty string as its count alone; other writers add the option byte.
    if (count == 0 && !record.HasBytes(offset, 1))
        return {};
    uint8_t options = record.GetByte(offset);
    offset += 1;
    if (options & kStrRichText)
        offset += 2;
    if (options & kStrPhonetic)
        offset += 4;
    if (options & kStrUnicode) {
        int32_t bytes = static_cast<int32_t>(count) * 2;
        if (!record.HasBytes(offset, bytes))
            throw EFileError(kMsgReadError, TFileErrorKind::Damaged);
        std::u16string out(count, u'\0');
        const uint8_t* p = record.Data() + offset;
        for (uint32_t i = 0; i < count; ++i)
            out[i] = static_cast<char16_t>(p[2 * i] | (p[2 * i + 1] << 8));
        offset += bytes;
        return out;
    }
    // Narrow bytes go through the code page unless latin1 asks for one-to-one widening.
    if (!record.HasBytes(offset, static_cast<int32_t>(count)))
        throw EFileError(kMsgReadError, TFileErrorKind::Damaged);
    std::string_view bytes(reinterpret_cast<const char*>(record.Data()) + offset, count);
    offset += static_cast<int32_t>(count);
    return latin1 ? Latin1Text(bytes) : Codepage::ToUnicode(bytes);
}

std::u16string GetContinuedString(int countWidth, const TXlsRecord*& record, int32_t& position, bool latin1) {
    // Unlike GetRecordString this follows CONTINUE records, and narrows to an empty string only
    // once the records are used up.
    uint32_t count = ReadCount(record, position, countWidth);
    // Our own writer stores an empty string as its count alone; other writers add the option byte.
    if (count == 0 && position >= record->DataSize() && !record->NextContinue())
        return {};
    uint8_t options = 0;
    ReadSpan(record, position, 1, &options);
    uint8_t b[4] = {0, 0, 0, 0};
    uint16_t runs = 0;
    uint32_t phonetic = 0;
    if (options & kStrRichText) {
        ReadSpan(record, position, 2, b);
        runs = static_cast<uint16_t>(b[0] | (b[1] << 8));
    }
    if (options & kStrPhonetic) {
        ReadSpan(record, position, 4, b);
        phonetic = static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) |
                   (static_cast<uint32_t>(b[2]) << 16) | (static_cast<uint32_t>(b[3]) << 24);
    }
    std::string narrow;
    std::u16string wide;
    uint8_t final = ReadChars(record, position, count, options, narrow, wide);
    // Run and phonetic data are stepped over, across CONTINUE records, so position ends after the
    // whole string.
    ReadSpan(record, position, static_cast<int64_t>(runs) * 4 + phonetic, nullptr);
    if (final & kStrUnicode)
        return wide;
    return latin1 ? Latin1Text(narrow) : Codepage::ToUnicode(narrow);
}

// Fills narrow or wide with charCount characters read in pieces across CONTINUE records and
// returns the whole string's option byte, whose kStrUnicode bit tells the caller which output
// holds the text; record and position end after the last character.
uint8_t ReadChars(const TXlsRecord*& record, int32_t& position, uint32_t charCount, uint8_t optionFlags,
                  std::string& narrow, std::u16string& wide) {
    uint32_t done = 0;             // characters read so far
    uint8_t piece = optionFlags;   // option byte of the current piece
    uint8_t string = optionFlags;  // option byte of the whole string; turns UTF-16 at a wide piece
    narrow.clear();
    wide.clear();
    // Sized up front so that each piece writes at index done.
    if (string & kStrUnicode)
        wide.resize(charCount);
    else
        narrow.resize(charCount);
    while (true) {
        // A position equal to DataSize means the record is used up; beyond it or below zero the
        // data is damaged.
        if (position < 0 || position > record->DataSize())
            throw EFileError(kMsgReadError, TFileErrorKind::Damaged);
        // Moves on only while characters remain, so a string ending exactly at a record's end
        // leaves the next record alone.
        if (position == record->DataSize() && done < charCount) {
            record = record->NextContinue();
            if (!record)
                throw EFileError(kMsgReadError, TFileErrorKind::Damaged);
            // Excel splits strings inside the characters: the CONTINUE opens with a fresh option
            // byte, and a UTF-16 piece makes the whole string UTF-16. So also where the header ends a
            // record and no character fits before its end (large tables of Excel have such strings;
            // xlrd and LibreOffice read the byte there too).
            piece = record->GetByte(0);
            position = 1;
            // Example: 3 narrow characters read, then a UTF-16 piece: those 3 bytes are widened
            // into wide[0..2] and the rest is read as UTF-16 from wide[3].
            if ((piece & kStrUnicode) && !(string & kStrUnicode)) {
                wide.resize(charCount);
                for (uint32_t i = 0; i < done; ++i)
                    wide[i] = static_cast<uint8_t>(narrow[i]);
                narrow.clear();
                string |= kStrUnicode;
            }
        }
        int unit = (piece & kStrUnicode) ? 2 : 1;
        // Example: 10 UTF-16 characters left and 7 bytes in the record: take is 7, three whole
        // characters and half of one are written, done grows by 3 and the next pass moves on.
        int64_t needed = static_cast<int64_t>(charCount - done) * unit;
        int64_t take = std::min<int64_t>(needed, record->DataSize() - position);
        const uint8_t* src = record->Data() ? record->Data() + position : nullptr;
        if (take > 0) {
            if (unit == 2) {
                for (int64_t i = 0; i + 1 < take; i += 2)
                    wide[done + static_cast<uint32_t>(i / 2)] =
                        static_cast<char16_t>(src[i] | (src[i + 1] << 8));
                // A damaged piece can end inside a character; the next piece writes it again.
                if (take % 2)
                    wide[done + static_cast<uint32_t>(take / 2)] = src[take - 1];
            } else if (string & kStrUnicode) {
                // A narrow piece after the string has turned UTF-16 widens each byte into wide.
                for (int64_t i = 0; i < take; ++i)
                    wide[done + static_cast<uint32_t>(i)] = src[i];
            } else {
                std::memcpy(narrow.data() + done, src, static_cast<size_t>(take));
            }
        }
        position += static_cast<int32_t>(take);
        done += static_cast<uint32_t>(take / unit);
        // take reaches needed once the last piece fits; otherwise the record is used up and the
        // next pass opens its continuation.
        if (take >= needed)
            return string;
    }
}

// Reads the count at countOffset and the option byte after it, then the characters across any
// CONTINUE records; narrow text widens byte for byte with no code page, unlike GetRecordString.
std::u16string ReadRecordChars(const TXlsRecord& record, int32_t countOffset, int countWidth) {
    uint32_t count = countWidth == 1 ? record.GetByte(countOffset) : record.GetWord(countOffset);
    int32_t position = countOffset + countWidth;
    if (count == 0 && !record.HasBytes(position, 1))
        return {};
    uint8_t options = record.GetByte(position);
    position += 1;
    const TXlsRecord* rec = &record;
    std::string narrow;
    std::u16string wide;
    uint8_t final = ReadChars(rec, position, count, options, narrow, wide);
    if (final & kStrUnicode)
        return wide;
    std::u16string out(narrow.size(), u'\0');
    for (size_t i = 0; i < narrow.size(); ++i)
        out[i] = static_cast<uint8_t>(narrow[i]);
    return out;
}

}  // namespace pelsora
