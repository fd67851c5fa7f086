#pragma once
// OpenDocument data styles (number:number-style, number:date-style, ...) and the cell styles that name
// them, as the number format texts the grid shows values with.
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "xlsx/xml_stream.h"

namespace pelsora {

// Collects the styles of styles.xml and of content.xml (or of a flat document) from the parser's
// events, and answers which number format a cell style gives.
class TOdsStyles {
  public:
    // Events inside office:styles or office:automatic-styles; false for an element that is not a
    // style's (the caller's own).
    bool Start(std::string_view name, const TXmlAttrs& a);
    void End(std::string_view name);
    void Text(std::string_view s);

    // The format text of a cell style ("yyyy-mm-dd", "0.00%"); empty for General or an unknown name.
    std::u16string FormatOf(std::string_view cellStyle) const;

  private:
    struct TDataStyle {
        std::string Code;                                       // UTF-8
        std::vector<std::pair<std::string, std::string>> Maps;  // condition, style applied
    };
    struct TCellStyle {
        std::string Parent, DataStyle;
    };
    std::string DataCode(const std::string& name, int depth) const;

    std::unordered_map<std::string, TDataStyle> data_;
    std::unordered_map<std::string, TCellStyle> cells_;
    // The data style being read.
    std::string current_;
    bool inData_ = false, timeStyle_ = false, inLiteral_ = false, hasNumber_ = false;
    std::string literal_;
};

}  // namespace pelsora
