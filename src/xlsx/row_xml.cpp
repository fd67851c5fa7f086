#include "xlsx/row_xml.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>

#include "platform/column_letters.h"

namespace pelsora {

namespace {

void AppendInt(std::string& out, int64_t value) {
    char text[24];
    out.append(text, std::to_chars(text, text + sizeof text, value).ptr);
}

// Whether the unit starts the format's escape _xHHHH_ (which a text holding it literally gets
// another escape before).
bool EscapeStartsAt(std::u16string_view text, size_t i) {
    if (i + 6 >= text.size() || text[i] != u'_' || text[i + 1] != u'x' || text[i + 6] != u'_')
        return false;
    for (size_t k = 2; k < 6; ++k) {
        char16_t c = text[k + i];
        if (!((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f')))
            return false;
    }
    return true;
}

// The escape _xHHHH_ of unit at out; returns its end.
char* PutEscape(char* out, unsigned unit) {
    static const char kHex[] = "0123456789ABCDEF";
    *out++ = '_';
    *out++ = 'x';
    *out++ = kHex[(unit >> 12) & 0xF];
    *out++ = kHex[(unit >> 8) & 0xF];
    *out++ = kHex[(unit >> 4) & 0xF];
    *out++ = kHex[unit & 0xF];
    *out++ = '_';
    return out;
}

template <size_t N>
char* PutText(char* out, const char (&literal)[N]) {
    std::memcpy(out, literal, N - 1);
    return out + N - 1;
}

}  // namespace

namespace {

// "%.16G" of a number from its decimal digits (no trailing zeros) and the exponent of the first.
char* LayOut16G(bool negative, std::string_view digits, int exponent, char* out) {
    if (negative)
        *out++ = '-';
    const int k = static_cast<int>(digits.size());
    if (exponent < -4 || exponent >= 16) {
        *out++ = digits[0];
        if (k > 1) {
            *out++ = '.';
            out = std::copy(digits.begin() + 1, digits.end(), out);
        }
        *out++ = 'E';
        *out++ = exponent < 0 ? '-' : '+';
        const int e = exponent < 0 ? -exponent : exponent;
        if (e < 10)
            *out++ = '0';
        return std::to_chars(out, out + 4, e).ptr;
    }
    if (exponent < 0) {
        *out++ = '0';
        *out++ = '.';
        out = std::fill_n(out, -exponent - 1, '0');
        return std::copy(digits.begin(), digits.end(), out);
    }
    const int whole = exponent + 1;
    if (k <= whole) {
        out = std::copy(digits.begin(), digits.end(), out);
        return std::fill_n(out, whole - k, '0');
    }
    out = std::copy(digits.begin(), digits.begin() + whole, out);
    *out++ = '.';
    return std::copy(digits.begin() + whole, digits.end(), out);
}

// Whether the 16 digits of x (positive) rounded are the k digits (at most 15) of the integer m
// standing for m times 10^-p, and zeros: true where the shortest decimal is nearer to x
// than half a unit of the 16th digit, told with the product of x and 10^p split exactly in two
// doubles. False where that cannot be told so (the slow print decides).
bool ShortestIsNearest16(double x, double m, int k, int p) {
    static const double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                    1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    if (p < 0) {
        // An integer of more digits than its shortest text: exact when m * 10^-p is x itself.
        if (-p > 22)
            return false;
        const double product = m * kPow10[-p];
        return product == x && std::fma(m, kPow10[-p], -product) == 0;
    }
    if (p > 22)
        return false;
    const double hi = x * kPow10[p];
    const double lo = std::fma(x, kPow10[p], -hi);
    const double error = std::abs((hi - m) + lo);  // hi - m is exact: the two are within an ulp
    // Half a unit of the 16th digit of the shortest decimal's decade; a tenth of it for a power of
    // ten, which x may lie below, where the digits are finer.
    double half = 0.5 / kPow10[16 - k];
    if (m == kPow10[k - 1])
        half /= 10;
    // The error is exact but for the rounding of its last sum: a margin far beyond that.
    return hi / 2 <= m && m <= hi * 2 && error < half * (1 - 1e-9);
}

}  // namespace

namespace {

constexpr double kExactPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                  1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// The 16 digits "%.16G" rounds x (positive, finite) to: the integer m from 10^15 to 10^16 - 1 nearest to x
// times 10^p, told from that product split exactly in two doubles (10^p is exact up to 10^22). False where
// x is too large or too small for that, or the product too near a half to be rounded so.
bool SixteenDigits(double x, int64_t& m, int& p) {
    uint64_t bits = 0;
    std::memcpy(&bits, &x, sizeof x);
    const int binary = static_cast<int>((bits >> 52) & 0x7FF) - 1023;  // floor(log2 x), x normal
    // floor(log10 x) or one less: 78913 / 2^18 is just below log10 2.
    p = 15 - ((binary * 78913) >> 18);
    for (int tries = 0; tries < 3; ++tries) {
        if (p < 0 || p > 22)
            return false;
        const double hi = x * kExactPow10[p];
        const double lo = std::fma(x, kExactPow10[p], -hi);
        if (hi >= 1e17)
            return false;
        const auto whole = static_cast<int64_t>(hi);
        // hi - whole is exact (hi is at least 10^15 or below 1, where it is 0 or exact too); the sum
        // rounds once, far within the margin.
        const double fraction = (hi - static_cast<double>(whole)) + lo;
        if (std::abs(std::abs(fraction) - 0.5) < 1e-6 || std::abs(fraction - 1.5) < 1e-6 || fraction < -1 ||
            fraction >= 2)
            return false;
        m = whole + (fraction > 1.5 ? 2 : fraction > 0.5 ? 1 : fraction < -0.5 ? -1 : 0);
        if (m < 1'000'000'000'000'000)
            ++p;
        else if (m >= 10'000'000'000'000'000)
            --p;
        else
            return true;
    }
    return false;
}

// m (not 0, at most 15 trailing zeros) without its trailing zeros; p less by as many. The divisors
// are constants, which the compiler turns into multiplications.
void DropTrailingZeros(int64_t& m, int& p) {
    auto value = static_cast<uint64_t>(m);
    if (value % 100000000 == 0) {
        value /= 100000000;
        p -= 8;
    }
    if (value % 10000 == 0) {
        value /= 10000;
        p -= 4;
    }
    if (value % 100 == 0) {
        value /= 100;
        p -= 2;
    }
    if (value % 10 == 0) {
        value /= 10;
        p -= 1;
    }
    m = static_cast<int64_t>(value);
}

// Whether the decimal m * 10^-p (m at most 16 digits) is seen quickly to read back as x: 1 yes, 0 no,
// -1 not told so. A quotient or product of exact doubles, rounded once, is what strtod reads.
int ReadsBackAs(int64_t m, int p, double x) {
    if (m >= (int64_t{1} << 53))
        return -1;
    const auto whole = static_cast<double>(m);
    if (p >= 0 && p <= 22)
        return whole / kExactPow10[p] == x ? 1 : 0;
    if (p < 0 && p >= -22) {
        const double product = whole * kExactPow10[-p];
        if (std::fma(whole, kExactPow10[-p], -product) == 0)
            return product == x ? 1 : 0;
    }
    return -1;
}

}  // namespace

namespace {

// The digits of a decimal of at most 15 digits m * 10^-p (p from 0 to 15) whose 16 rounded digits are
// those of x (positive), found by trying p = 0, 1, ... as most numbers of a sheet have few decimals;
// false where none is found so.
bool FewDecimals(double x, char* digits, int& k, int& exponent, bool* readsBack = nullptr) {
    static const double kPow10[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                    1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    // 2^52: from there on a double is a whole number; below it adding and taking it away again rounds
    // to the nearest whole number, ties to even, as nearbyint does (without a call to the library).
    constexpr double kWhole = 4503599627370496.0;
    int n = 1;
    for (int p = 0; p <= 15; ++p) {
        const double scaled = x * kPow10[p];
        if (scaled >= kWhole)
            return false;
        const double m = (scaled + kWhole) - kWhole;
        if (m >= 1e15)
            return false;
        if (m < 1)
            continue;
        // m has at least the digits it had for the p before (it is about ten times that m).
        while (n < 15 && m >= kPow10[n])
            ++n;
        // Far from m times 10^-p (beyond what the exact check could take): more decimals.
        if (std::abs(x * kPow10[p] - m) * kPow10[16 - n] > 1 || !ShortestIsNearest16(x, m, n, p))
            continue;
        // The decimal reads back as x where the quotient of the two exact doubles, rounded once, is x.
        if (readsBack)
            *readsBack = m / kPow10[p] == x;
        auto value = static_cast<int64_t>(m);
        while (value % 10 == 0) {
            value /= 10;
            --n;
            --p;
        }
        k = static_cast<int>(std::to_chars(digits, digits + 16, value).ptr - digits);
        exponent = k - 1 - p;
        return true;
    }
    return false;
}

}  // namespace

namespace {

// Whether a decimal of at most four decimals and 15 digits reads back as x (positive, finite), which
// tells that "%.16G" of x reads back too where x is no power of two: that decimal lies on the grid of
// x's 16 digits, so the 16-digit decimal nearest to x is no farther from it, on either side alike (a
// power of two has its lower neighbour twice as near). A quotient of exact doubles, rounded once, is
// what strtod reads; only a multiple of 10^-k near enough to x is divided.
bool FewDecimalsReadBack(double x) {
    uint64_t bits = 0;
    std::memcpy(&bits, &x, sizeof x);
    if ((bits & ((uint64_t{1} << 52) - 1)) == 0)
        return false;
    constexpr double kWhole = 4503599627370496.0;  // 2^52: adding and taking it away rounds to whole
    for (int k = 0; k <= 4; ++k) {
        const double scaled = x * kExactPow10[k];
        if (scaled >= 1e15)
            return false;
        const double whole = (scaled + kWhole) - kWhole;
        // x is within a few units of 10^-16 of a decimal that reads back as it: so is scaled of whole.
        if (whole >= 1 && std::abs(scaled - whole) <= whole * 0x1p-50 && whole / kExactPow10[k] == x)
            return true;
    }
    return false;
}

// "%.16G" of number (finite, not 0) where its 16 rounded digits are a decimal of at most four decimals
// and 15 digits, as most numbers of a sheet are: written from that decimal's integer and fraction
// (the text is not in exponent form: the decimal is from 10^-4 to below 10^15). nullptr for any other.
char* PrintFewDecimals(double number, char* out) {
    static constexpr uint64_t kScale[] = {1, 10, 100, 1000, 10000};
    const double x = std::abs(number);
    constexpr double kWhole = 4503599627370496.0;  // 2^52: adding and taking it away rounds to whole
    for (int k = 0; k <= 4; ++k) {
        const double scaled = x * kExactPow10[k];
        if (scaled >= 1e15)
            return nullptr;
        const double whole = (scaled + kWhole) - kWhole;
        // Only a decimal within a few units of 10^-16 of x can be its 16 digits.
        if (whole < 1 || std::abs(scaled - whole) > whole * 0x1p-50)
            continue;
        // The digits of whole (below 10^15), told by halves.
        int digits = whole >= 1e8 ? 9 : 1;
        digits += whole >= kExactPow10[digits + 3] ? 4 : 0;
        digits += whole >= kExactPow10[digits + 1] ? 2 : 0;
        digits += whole >= kExactPow10[digits] ? 1 : 0;
        if (!ShortestIsNearest16(x, whole, digits, k))
            continue;
        const auto m = static_cast<uint64_t>(whole);
        uint64_t fraction = m % kScale[k];
        int decimals = k;
        while (decimals > 0 && fraction % 10 == 0) {
            fraction /= 10;
            --decimals;
        }
        if (number < 0)
            *out++ = '-';
        out = std::to_chars(out, out + 16, m / kScale[k]).ptr;
        if (decimals > 0) {
            *out++ = '.';
            for (int i = decimals - 1; i >= 0; --i, fraction /= 10)
                out[i] = static_cast<char>('0' + fraction % 10);
            out += decimals;
        }
        return out;
    }
    return nullptr;
}

}  // namespace

bool SixteenDigitsReadBackQuickly(double number) {
    if (!std::isfinite(number) || number == 0)
        return false;
    if (FewDecimalsReadBack(std::abs(number)))
        return true;
    int64_t m = 0;
    int p = 0;
    if (SixteenDigits(std::abs(number), m, p)) {
        // The trailing zeros change nothing of the decimal's value: they are dropped only where m or p
        // is out of the quotient's reach with them.
        if (m >= (int64_t{1} << 53) || p < 0 || p > 22)
            DropTrailingZeros(m, p);
        if (const int back = ReadsBackAs(m, p, std::abs(number)); back >= 0)
            return back == 1;
    }
    char digits[20];
    int k = 0, exponent = 0;
    bool readsBack = false;
    return std::isfinite(number) && number != 0 &&
           FewDecimals(std::abs(number), digits, k, exponent, &readsBack) && readsBack;
}

char* PrintNumber16G(double number, char* buffer) {
    if (std::isfinite(number) && number != 0) {
        if (char* end = PrintFewDecimals(number, buffer))
            return end;
        int64_t m = 0;
        int p = 0;
        if (SixteenDigits(std::abs(number), m, p)) {
            const int exponent = 15 - p;
            DropTrailingZeros(m, p);
            char digits[20];
            char* end = std::to_chars(digits, digits + sizeof digits, m).ptr;
            return LayOut16G(number < 0, std::string_view(digits, static_cast<size_t>(end - digits)),
                             exponent, buffer);
        }
        char digits[20];
        int k = 0, exponent = 0;
        if (FewDecimals(std::abs(number), digits, k, exponent))
            return LayOut16G(number < 0, std::string_view(digits, static_cast<size_t>(k)), exponent, buffer);
    }
    // The shortest digits serve where they are the 16 rounded digits without trailing zeros.
    char sci[40];
    char* sciEnd = std::to_chars(sci, sci + sizeof sci, number, std::chars_format::scientific).ptr;
    const char* e = std::find(sci, sciEnd, 'e');
    if (std::isfinite(number) && e != sciEnd) {
        const bool negative = sci[0] == '-';
        char digits[20];
        int k = 0;
        for (const char* c = sci + (negative ? 1 : 0); c != e; ++c)
            if (*c != '.' && k < 20)
                digits[k++] = *c;
        int exponent = 0;
        std::from_chars(e + (e[1] == '+' ? 2 : 1), sciEnd, exponent);
        if (k <= 15) {
            int64_t m = 0;
            for (int i = 0; i < k; ++i)
                m = m * 10 + (digits[i] - '0');
            if (number == 0 ||
                ShortestIsNearest16(std::abs(number), static_cast<double>(m), k, k - 1 - exponent))
                return LayOut16G(negative, std::string_view(digits, static_cast<size_t>(k)), exponent,
                                 buffer);
        }
    }
    char* end = std::to_chars(buffer, buffer + 32, number, std::chars_format::general, 16).ptr;
    for (char* p = buffer; p != end; ++p)
        if (*p == 'e')
            *p = 'E';
        else if (*p == 'i' || *p == 'n' || *p == 'f' || *p == 'a')
            *p = static_cast<char>(*p - 'a' + 'A');  // INF, NAN (never written: no such cell is plain)
    return end;
}

namespace {

// A unit of text becomes at most seven bytes of its XML (an escape, or _x005F before an underscore).
constexpr size_t kMostBytesPerUnit = 7;

// The cell text as AppendXlsxCellText writes it, at p (with room for kMostBytesPerUnit bytes a unit);
// returns its end, and adds its characters to characters.
char* PutCellText(std::u16string_view text, char* p, size_t& characters) {
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (c < 0x80) {
            switch (c) {
                case u'&':
                    p = PutText(p, "&amp;");
                    break;
                case u'<':
                    p = PutText(p, "&lt;");
                    break;
                case u'>':
                    p = PutText(p, "&gt;");
                    break;
                case u'_':
                    if (EscapeStartsAt(text, i)) {
                        p = PutText(p, "_x005F");
                        characters += 6;
                    }
                    *p++ = '_';
                    break;
                default:
                    // U+0000 is escaped with what XML cannot hold (EscapeXlsxText); the other controls
                    // but tab and line feed are escaped by libxlsxwriter, after it measured the text.
                    if (c == 0 || (c < 0x20 && c != u'\t' && c != u'\n')) {
                        p = PutEscape(p, c);
                        if (c == 0)
                            characters += 6;
                    } else {
                        *p++ = static_cast<char>(c);
                    }
            }
            ++characters;
            continue;
        }
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            char32_t full = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
            *p++ = static_cast<char>(0xF0 | (full >> 18));
            *p++ = static_cast<char>(0x80 | ((full >> 12) & 0x3F));
            *p++ = static_cast<char>(0x80 | ((full >> 6) & 0x3F));
            *p++ = static_cast<char>(0x80 | (full & 0x3F));
        } else if ((c >= 0xD800 && c <= 0xDFFF) || c == 0xFFFE || c == 0xFFFF) {
            p = PutEscape(p, c);
            characters += 6;
        } else if (c < 0x800) {
            *p++ = static_cast<char>(0xC0 | (c >> 6));
            *p++ = static_cast<char>(0x80 | (c & 0x3F));
        } else {
            *p++ = static_cast<char>(0xE0 | (c >> 12));
            *p++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            *p++ = static_cast<char>(0x80 | (c & 0x3F));
        }
        ++characters;
    }
    return p;
}

}  // namespace

size_t AppendXlsxCellText(std::u16string_view text, std::string& out) {
    size_t characters = 0;
    // A short text is made on the stack, a longer one in place, cut back to what it became.
    constexpr size_t kShort = 64;
    if (text.size() <= kShort) {
        char buffer[kMostBytesPerUnit * kShort];
        out.append(buffer, PutCellText(text, buffer, characters));
        return characters;
    }
    const size_t start = out.size();
    out.resize(start + kMostBytesPerUnit * text.size());
    char* end = PutCellText(text, out.data() + start, characters);
    out.resize(static_cast<size_t>(end - out.data()));
    return characters;
}

const TRowXml::TLetters& TRowXml::Letters(int col) {
    if (static_cast<size_t>(col) >= letters_.size()) {
        size_t from = letters_.size();
        letters_.resize(static_cast<size_t>(col) + 1);
        for (size_t c = from; c < letters_.size(); ++c) {
            const std::string letters = ColumnLettersOf<char>(static_cast<int64_t>(c) + 1);
            letters_[c].size = std::min(letters.size(), sizeof letters_[c].text);
            std::memcpy(letters_[c].text, letters.data(), letters_[c].size);
        }
    }
    return letters_[static_cast<size_t>(col)];
}

void TRowXml::OpenRow(int row, bool hasFormat, int style, double heightPoints, bool hidden, bool hasCells) {
    cellsSize_ = 0;
    rowDigitsSize_ = static_cast<size_t>(
        std::to_chars(rowDigits_, rowDigits_ + sizeof rowDigits_, row + 1).ptr - rowDigits_);
    out_.append("<row r=\"").append(rowDigits_, rowDigitsSize_).push_back('"');
    if (style) {
        out_.append(" s=\"");
        AppendInt(out_, style);
        out_.push_back('"');
    }
    if (hasFormat)
        out_.append(" customFormat=\"1\"");
    const bool customHeight = heightPoints != 15;
    if (customHeight) {
        char text[32];
        out_.append(" ht=\"").append(text, PrintNumber16G(heightPoints, text)).push_back('"');
    }
    if (hidden)
        out_.append(" hidden=\"1\"");
    if (customHeight)
        out_.append(" customHeight=\"1\"");
    out_.append(hasCells ? ">" : "/>");
}

namespace {

template <size_t N>
char* Put(char* p, const char (&literal)[N]) {
    std::memcpy(p, literal, N - 1);
    return p + N - 1;
}

}  // namespace

// Cells are made in place in the row's buffer: kCellHead bytes hold the longest start of a cell
// (letters and row digits copied whole, a style number and the longest type attribute).
char* TRowXml::CellStart(char* p, int col, int style) {
    const TLetters& letters = Letters(col);
    p = Put(p, "<c r=\"");
    std::memcpy(p, letters.text, 8);
    p += letters.size;
    std::memcpy(p, rowDigits_, sizeof rowDigits_);
    p += rowDigitsSize_;
    *p++ = '"';
    if (style) {
        p = Put(p, " s=\"");
        p = std::to_chars(p, p + 12, style).ptr;
        *p++ = '"';
    }
    return p;
}

void TRowXml::CloseRow() {
    char* p = Put(Room(8), "</row>");
    out_.append(cells_.data(), static_cast<size_t>(p - cells_.data()));
    cellsSize_ = 0;
}

void TRowXml::Number(int col, int style, double number, bool shortest) {
    char* p = Put(CellStart(Room(kCellHead + 48), col, style), "><v>");
    p = shortest ? std::to_chars(p, p + 40, number).ptr : PrintNumber16G(number, p);
    Wrote(Put(p, "</v></c>"));
}

size_t TRowXml::Text(int col, int style, std::u16string_view text) {
    // White space at either end of the XML text is kept with xml:space: of the white space, only tab,
    // line feed and space stay as they are (the other controls become escapes).
    auto space = [](char16_t c) { return c == u' ' || c == u'\t' || c == u'\n'; };
    char* p = CellStart(Room(kCellHead + kMostBytesPerUnit * text.size() + 16), col, style);
    p = space(text.front()) || space(text.back()) ? Put(p, " t=\"inlineStr\"><is><t xml:space=\"preserve\">")
                                                  : Put(p, " t=\"inlineStr\"><is><t>");
    size_t characters = 0;
    p = PutCellText(text, p, characters);
    Wrote(Put(p, "</t></is></c>"));
    return characters;
}

void TRowXml::Boolean(int col, int style, bool value) {
    char* p = CellStart(Room(kCellHead), col, style);
    Wrote(value ? Put(p, " t=\"b\"><v>1</v></c>") : Put(p, " t=\"b\"><v>0</v></c>"));
}

void TRowXml::Blank(int col, int style) {
    Wrote(Put(CellStart(Room(kCellHead), col, style), "/>"));
}

}  // namespace pelsora
