#pragma once
// The compiled form of a number format, shared by the compiler (number_format_compile.cpp) and the
// renderer (number_format_render.cpp); nothing else includes it.
#include <cstdint>
#include <string>
#include <vector>

#include "grid/number_format.h"

namespace pelsora {
namespace detail {

enum class K : uint8_t {
    Literal,
    Digit,  // '0', '#' or '?' in Part
    Point,
    Comma,  // resolved after parsing: grouping, scaling or a literal
    ExpMark,
    Slash,  // fraction bar
    Den,    // fraction denominator: a fixed number (Width 0) or Width placeholders
    Text,   // '@'
    General,
    Year,
    Month,
    MonthAbbr,
    MonthName,
    MonthLetter,
    Minute,
    Day,
    DayAbbr,
    DayName,
    WeekdayCn,  // "aaa" / "aaaa"
    Hour,
    Second,
    SubSecond,
    ElapsedH,
    ElapsedM,
    ElapsedS,
    AmPm,
};

enum Part : uint8_t { kInt, kFrac, kExp, kNum, kFracInt };

struct Token {
    K Kind = K::Literal;
    uint8_t Width = 0;
    uint8_t Part = kInt;
    char16_t Ch = 0;
    std::u16string Text, Text2;  // literal text; AM and PM texts
};

inline bool IsDateKind(K k) {
    return k >= K::Year;
}

}  // namespace detail

struct TNumberFormat::Section {
    std::vector<detail::Token> Tokens;
    TColor Color = kColorNone;
    bool HasCond = false;
    char16_t Op = 0;  // '<' '>' '=' 'l' (<=) 'g' (>=) 'n' (<>)
    double CondValue = 0;
    bool Date = false;
    bool HasText = false;
    bool HasGeneral = false;
    bool ShowsNumber = false;  // has digit placeholders or General
    int IntDigits = 0, FracDigits = 0;
    bool Grouping = false;
    int Scale = 0;    // trailing commas: divide by 1000 each
    int Percent = 0;  // multiply by 100 each
    bool Exp = false, Engineering = false;
    bool Fraction = false, FractionInt = false;
    int DenFixed = 0, DenDigits = 0;
    int SubSecDigits = 0;
    bool AmPm = false;
    bool Chinese = false;  // [$-804] and the like: Chinese month and day names

    bool Matches(double v) const {
        switch (Op) {
            case u'<':
                return v < CondValue;
            case u'>':
                return v > CondValue;
            case u'=':
                return v == CondValue;
            case u'l':
                return v <= CondValue;
            case u'g':
                return v >= CondValue;
            case u'n':
                return v != CondValue;
            default:
                return true;
        }
    }
};

}  // namespace pelsora
