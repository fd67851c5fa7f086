#include "xlsx/workbook_part.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace pelsora {

void TWorkbookHandler::Start(std::string_view name, const TXmlAttrs& a) {
    if (name == "sheet") {
        Sheet s;
        if (const char* v = a.Get("name"))
            s.Name = v;
        if (const char* v = a.Get("id"))  // r:id
            s.RelId = v;
        Sheets.push_back(std::move(s));
    } else if (name == "workbookPr") {
        Date1904 = AttrTrue(a.Get("date1904"));
    }
}

void TSharedStringsHandler::Start(std::string_view name, const TXmlAttrs& a) {
    if (name == "si") {
        inItem_ = true;
    } else if (inItem_) {
        text_.Start(name);
    } else if (name == "sst" && out_.empty()) {
        // Room for the strings the table says it holds, up to a few million: a table read string by
        // string would be copied every time it grows.
        constexpr int64_t kMostReserved = int64_t{1} << 22;
        out_.reserve(
            static_cast<size_t>(std::clamp<int64_t>(AttrInt(a.Get("uniqueCount"), 0), 0, kMostReserved)));
    }
}

void TSharedStringsHandler::End(std::string_view name) {
    if (name == "si") {
        out_.emplace_back(text_.Take());
        inItem_ = false;
    } else if (inItem_) {
        text_.End(name);
    }
}

void TSharedStringsHandler::Text(std::string_view s) {
    text_.Text(s);
}

}  // namespace pelsora
