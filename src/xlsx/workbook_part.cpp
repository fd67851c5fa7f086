#include "xlsx/workbook_part.h"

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

void TSharedStringsHandler::Start(std::string_view name, const TXmlAttrs&) {
    if (name == "si")
        inItem_ = true;
    else if (inItem_)
        text_.Start(name);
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
