#include "csv/csv_parse.h"

#include <algorithm>
#include <array>
#include <map>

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

char16_t DetectCsvDelimiter(std::u16string_view text) {
    // The first records are enough; a record cut by the end of the sample is left out.
    constexpr size_t kSampleChars = 64 * 1024;
    constexpr int kSampleRecords = 20;
    const bool cut = text.size() > kSampleChars;
    const std::u16string_view sample = text.substr(0, kSampleChars);
    static constexpr std::array<char16_t, 4> kCandidates = {u',', u';', u'\t', u'|'};
    char16_t best = u',';
    int bestScore = 0, bestFields = 0;
    for (char16_t d : kCandidates) {
        std::map<int, int> recordsByCount;
        TCsvParser parser(sample, d);
        TCsvField f;
        int row = 0, fields = 0;
        bool any = false;
        while (parser.Next(f) && f.Row < kSampleRecords) {
            if (f.Row != row) {
                ++recordsByCount[fields];
                row = f.Row;
            }
            fields = f.Col + 1;
            any = true;
        }
        if (any && !cut && f.Row < kSampleRecords)
            ++recordsByCount[fields];
        int records = 0, count = 0, all = 0;
        for (const auto& [c, r] : recordsByCount) {
            all += r;
            if (c >= 2 && (r > records || (r == records && c > count)))
                records = r, count = c;
        }
        if (records == 0)
            continue;
        // Records of the commonest count less the others: a delimiter that also cuts records where
        // the right one keeps them whole (a quote in the middle of a field) scores lower.
        const int score = records - (all - records);
        if (bestFields == 0 || score > bestScore || (score == bestScore && count > bestFields)) {
            best = d;
            bestScore = score;
            bestFields = count;
        }
    }
    return best;
}

bool CsvFieldNumber(std::u16string_view field, double& value) {
    constexpr size_t kMaxDigits = 15;
    // The longest text of the form: sign, 15 digits with as many zeros before them as a sensible
    // file writes, point, exponent.
    constexpr size_t kMaxLength = 64;
    const size_t n = field.size();
    if (n == 0 || n > kMaxLength)
        return false;
    size_t i = 0;
    if (field[i] == u'-')
        ++i;
    auto digit = [&](size_t k) { return k < n && field[k] >= u'0' && field[k] <= u'9'; };
    if (!digit(i))
        return false;
    if (field[i] == u'0' && digit(i + 1))
        return false;
    size_t significant = 0;
    bool leading = true;
    auto count = [&](char16_t c) {
        if (c != u'0')
            leading = false;
        if (!leading)
            ++significant;
    };
    while (digit(i))
        count(field[i++]);
    if (i < n && field[i] == u'.') {
        ++i;
        if (!digit(i))
            return false;
        while (digit(i))
            count(field[i++]);
    }
    if (i < n && (field[i] == u'e' || field[i] == u'E')) {
        ++i;
        if (i < n && (field[i] == u'+' || field[i] == u'-'))
            ++i;
        if (!digit(i))
            return false;
        while (digit(i))
            ++i;
    }
    if (i != n || significant > kMaxDigits)
        return false;
    char ascii[kMaxLength];
    for (size_t k = 0; k < n; ++k)
        ascii[k] = static_cast<char>(field[k]);
    return TextToNumber(std::string_view(ascii, n), value);
}

}  // namespace pelsora
