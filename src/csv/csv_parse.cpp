#include "csv/csv_parse.h"

#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <vector>

#include "csv/csv_format.h"
#include "grid/grid.h"

#include "platform/number_text.h"

namespace pelsora {

bool TCsvParser::Next(TCsvField& field) {
    if (done_)
        return false;
    const size_t n = text_.size();
    if (pos_ >= n && col_ == 0) {
        done_ = true;
        return false;
    }
    field.Row = row_;
    field.Col = col_;
    field.Quoted = pos_ < n && text_[pos_] == u'"';
    size_t end;
    if (!field.Quoted) {
        end = pos_;
        while (end < n) {
            const char16_t c = text_[end];
            if (c == delimiter_ || c == u'\n' || c == u'\r')
                break;
            ++end;
        }
        field.Text = text_.substr(pos_, end - pos_);
    } else {
        // Up to the closing quote without a copy when the field holds no doubled quote.
        size_t i = pos_ + 1;
        size_t close = text_.find(u'"', i);
        if (close == std::u16string_view::npos || close + 1 >= n || text_[close + 1] != u'"') {
            close = std::min(close, n);
            field.Text = text_.substr(i, close - i);
            end = std::min(close + 1, n);
        } else {
            buffer_.assign(text_.substr(i, close - i));
            buffer_ += u'"';
            i = close + 2;
            for (;;) {
                close = std::min(text_.find(u'"', i), n);
                buffer_.append(text_.substr(i, close - i));
                if (close + 1 < n && text_[close + 1] == u'"') {
                    buffer_ += u'"';
                    i = close + 2;
                    continue;
                }
                end = std::min(close + 1, n);
                break;
            }
            field.Text = buffer_;
        }
        // Whatever follows the closing quote up to the delimiter or line end belongs to the field.
        size_t rest = end;
        while (rest < n && text_[rest] != delimiter_ && text_[rest] != u'\n' && text_[rest] != u'\r')
            ++rest;
        if (rest > end) {
            if (field.Text.data() != buffer_.data())
                buffer_.assign(field.Text);
            buffer_.append(text_.substr(end, rest - end));
            field.Text = buffer_;
            end = rest;
        }
    }
    pos_ = end;
    if (pos_ >= n) {
        done_ = true;
    } else if (text_[pos_] == delimiter_) {
        ++pos_;
        ++col_;
    } else {
        pos_ += text_[pos_] == u'\r' && pos_ + 1 < n && text_[pos_ + 1] == u'\n' ? 2 : 1;
        ++row_;
        col_ = 0;
    }
    return true;
}

namespace {

constexpr std::array<char16_t, 4> kCandidates = {u',', u';', u'\t', u'|'};

bool IsCandidate(char16_t c) {
    return c == u',' || c == u';' || c == u'\t' || c == u'|';
}

// How often each candidate occurs outside quotes in one record.
struct TRecordCounts {
    std::array<int, 4> Outside{};
};

// Splits the text into records the same way for every candidate: a quote at the start of a record
// or right after any candidate opens a quoted stretch that runs to its closing quote (a doubled
// quote stays inside), and what lies in it counts for none. So a delimiter that only occurs inside
// quoted fields (decimal commas in "1,50" of a semicolon export, "Smith; John" in a tab export)
// never splits, whichever candidate is being tried. Stops after `records` records, or, with
// untilAny, at the first record where some candidate occurs outside quotes. Returns the position
// after the last record read.
size_t ScanRecords(std::u16string_view text, size_t from, size_t records, bool untilAny,
                   std::vector<TRecordCounts>& out) {
    const size_t n = text.size();
    size_t i = from;
    while (i < n && (untilAny || out.size() < records)) {
        TRecordCounts counts;
        bool fieldStart = true;
        bool any = false;
        while (i < n) {
            const char16_t c = text[i];
            if (fieldStart && c == u'"') {
                ++i;
                while (i < n) {
                    if (text[i] == u'"') {
                        if (i + 1 < n && text[i + 1] == u'"') {
                            i += 2;
                            continue;
                        }
                        ++i;
                        break;
                    }
                    ++i;
                }
                fieldStart = false;
                continue;
            }
            if (c == u'\n' || c == u'\r')
                break;
            fieldStart = IsCandidate(c);
            if (fieldStart) {
                ++counts.Outside[static_cast<size_t>(std::find(kCandidates.begin(), kCandidates.end(), c) -
                                                     kCandidates.begin())];
                any = true;
            }
            ++i;
        }
        if (i < n)
            i += text[i] == u'\r' && i + 1 < n && text[i + 1] == u'\n' ? 2 : 1;
        out.push_back(counts);
        if (untilAny && any)
            break;
    }
    return i;
}

// Whether the delimiter's own split of text (up to end) stays within what a pane takes: fields per
// record and characters per field. A wrong candidate can cut a valid file into more.
bool SplitFitsThePane(std::u16string_view text, char16_t delimiter) {
    TCsvParser parser(text, delimiter);
    TCsvField f;
    while (parser.Next(f))
        if (f.Col >= kMaxGridCols || f.Text.size() > kMaxCsvFieldLength)
            return false;
    return true;
}

}  // namespace

char16_t DetectCsvDelimiter(std::u16string_view text) {
    // The first records are enough to tell; when no candidate occurs outside quotes there (a first
    // column alone, or long texts), the first record where one does decides.
    constexpr size_t kSampleRecords = 20;
    std::vector<TRecordCounts> records;
    size_t end = ScanRecords(text, 0, kSampleRecords, false, records);
    const auto anyOutside = [&] {
        for (const TRecordCounts& r : records)
            for (int k : r.Outside)
                if (k > 0)
                    return true;
        return false;
    };
    if (!anyOutside()) {
        std::vector<TRecordCounts> more;
        end = ScanRecords(text, end, 0, true, more);
        if (more.empty() ||
            std::all_of(more.back().Outside.begin(), more.back().Outside.end(), [](int k) { return k == 0; }))
            return u',';
        records = {more.back()};
    }
    const std::u16string_view sample = text.substr(0, end);

    struct TScore {
        char16_t Delimiter = u',';
        bool Fits = false;
        int Score = 0, Fields = 0;
    };
    std::optional<TScore> best;
    for (size_t k = 0; k < kCandidates.size(); ++k) {
        std::map<int, int> recordsByCount;
        for (const TRecordCounts& r : records)
            ++recordsByCount[r.Outside[k] + 1];
        int agreeing = 0, count = 0;
        for (const auto& [fields, number] : recordsByCount)
            if (fields >= 2 && (number > agreeing || (number == agreeing && fields > count)))
                agreeing = number, count = fields;
        if (agreeing == 0)
            continue;  // never outside quotes
        // Records of the commonest count less the others: a candidate that also cuts some records
        // where the right one keeps them whole scores lower.
        const TScore s{kCandidates[k], SplitFitsThePane(sample, kCandidates[k]),
                       agreeing - (static_cast<int>(records.size()) - agreeing), count};
        if (!best || (s.Fits && !best->Fits) ||
            (s.Fits == best->Fits &&
             (s.Score > best->Score || (s.Score == best->Score && s.Fields > best->Fields))))
            best = s;
    }
    return best ? best->Delimiter : u',';
}

}  // namespace pelsora
