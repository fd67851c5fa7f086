#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

namespace pelsora {

// Every way a text is read as a number, each a dialect of its own. They differ on purpose: a cell a
// person typed may have blanks around it, a delimited file's field is a number only when a reader of
// the file sees the same number in it, an option may group thousands, an XML attribute may have XML
// whitespace and a "+". All of them read "." as the decimal point whatever the user's locale says (no
// strtod, no printf: both follow the locale that the window system sets), and none reads hex, "inf",
// "nan", a percent sign or a number beyond a double. tests/platform/number_grammar_test.cpp holds the
// dialects side by side.

// General: an optional sign, digits with an optional "." and an optional exponent, nothing else
// ("-1.5E3", "+.5", "5."; not " 1", "1,234", "++1").
bool ReadGeneralNumber(std::string_view text, double& value);

// A cell's text: General with any character up to the space around it.
bool ReadCellNumber(std::u16string_view text, double& value);

// A field of a delimited file: an optional "-", digits without a leading zero before another digit,
// an optional "." followed by digits, an optional exponent, at most 15 significant digits. So "007",
// an 18-digit account number, ".5", "5.", "+5", "1,234" and full-width digits are no numbers, and the
// shown text of a number is the field again, or the same number in General form.
bool ReadCsvFieldNumber(std::u16string_view field, double& value);

// A number the comparison options take: an optional sign, digits (optionally with "," between groups
// of three after a first group of one to three), an optional "." with digits, an optional exponent,
// and at least one digit ("1,234.50", "-0", ".5", "1E-3"). nullopt for anything else ("1.2.3", ",123",
// "1,23", "inf", " 1", an exponent beyond double).
std::optional<double> ReadOptionNumber(std::u16string_view text);

// A number in an XML attribute or value of a workbook part (xsd:double without INF and NaN): XML
// whitespace around it allowed, then an optional "+" that from_chars' grammar follows (so "+-1" is
// -1). A plain decimal of at most 15 digits takes a shortcut with the same result.
bool ReadXmlNumber(std::string_view text, double& value);

// A date or date-time written as text, as the serial number of the 1900 date system with the time of
// day as its fraction (the number a date cell holds): year first, so that no day/month order is
// guessed — "2024-01-05", "2024/1/5", "2024.01.05" (one separator throughout), "2024年1月5日" — then
// optionally a time "13:45" or "13:45:30" (seconds may have a fraction) after a space, or after "T"
// in the ISO form. Years 1900 to 9999, real calendar days (2023-02-29 is no date), hours below 24.
// nullopt for anything else ("05/01/2024", "2024-1", "2024-01-05 25:00", " 2024-01-05").
std::optional<double> ReadDateSerial(std::u16string_view text);

// Whole numbers.

// A cell's text: blanks (up to the space) around, an optional sign, decimal digits, within int32_t.
bool ReadCellInteger(std::u16string_view text, int32_t& value);

// An ID or counter: an optional sign and decimal digits, nothing else, within int64_t.
std::optional<int64_t> ReadWholeNumber(std::string_view text);

// An XML attribute: as ReadXmlNumber, with digits only, within int64_t.
bool ReadXmlInteger(std::string_view text, int64_t& value);

}  // namespace pelsora
