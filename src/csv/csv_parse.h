#pragma once
#include <string>
#include <string_view>

#include "platform/number_grammar.h"

namespace pelsora {

// One field of delimited text. Text points into the parsed text, or into the parser for a quoted
// field with doubled quotes; either stays valid until the next call of Next.
struct TCsvField {
    int Row = 0;  // 0-based record
    int Col = 0;  // 0-based field within its record
    std::u16string_view Text;
    bool Quoted = false;
};

// Splits text into records and fields as RFC 4180 has it, and as spreadsheet programs read what real
// files hold beyond it: line ends CR LF, LF or CR; a quoted field may hold delimiters, line breaks and
// doubled quotes; text after a closing quote belongs to the same field ("a"b is ab); a quote inside an
// unquoted field is an ordinary character; a quote left open runs to the end of the text. An empty
// line is a record of one empty field; the line end after the last record starts none.
class TCsvParser {
  public:
    TCsvParser(std::u16string_view text, char16_t delimiter) : text_(text), delimiter_(delimiter) {}

    // The next field in order, or false at the end of the text.
    bool Next(TCsvField& field);

  private:
    std::u16string_view text_;
    char16_t delimiter_;
    size_t pos_ = 0;
    int row_ = 0, col_ = 0;
    bool done_ = false;
    std::u16string buffer_;
};

// The one of , ; TAB | that splits the first records into the most consistent number of fields: the
// most records with the commonest count of two or more less the records of other counts, then the
// larger count, then the order above. Quotes count alike for every candidate: a quote at the start of
// a record or right after any candidate opens a field that runs to its closing quote, and a candidate
// inside it splits nothing; a candidate that never occurs outside quotes is never chosen, nor one
// whose own split of those records gives a pane more fields or longer fields than it takes while
// another does not. When no candidate occurs outside quotes in the first records, the first record
// where one does decides. A comma when none occurs at all.
char16_t DetectCsvDelimiter(std::u16string_view text);

// The typing rule of every delimited file: a field that reads whole as a number of the delimited-file
// dialect (number_grammar.h) is a number; every other field is text as written.
inline bool CsvFieldNumber(std::u16string_view field, double& value) {
    return ReadCsvFieldNumber(field, value);
}

}  // namespace pelsora
