#pragma once
// The handlers of the workbook's own parts: the workbook part (its sheets and date system) and the
// shared-string table, which is parsed in fragments like a sheet.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "xlsx/package.h"
#include "xlsx/rich_text.h"
#include "xlsx/xml_stream.h"

namespace pelsora {

class TWorkbookHandler : public TXmlHandler {
  public:
    struct Sheet {
        std::string Name, RelId;
    };
    std::vector<Sheet> Sheets;
    bool Date1904 = false;

    void Start(std::string_view name, const TXmlAttrs& a) override {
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
    void End(std::string_view) override {}
};

class TSharedStringsHandler : public TXmlHandler {
  public:
    explicit TSharedStringsHandler(std::vector<std::u16string>& out) : out_(out) {}
    void Start(std::string_view name, const TXmlAttrs&) override {
        if (name == "si")
            inItem_ = true;
        else if (inItem_)
            text_.Start(name);
    }
    void End(std::string_view name) override {
        if (name == "si") {
            out_.push_back(text_.Take());
            inItem_ = false;
        } else if (inItem_) {
            text_.End(name);
        }
    }
    void Text(std::string_view s) override { text_.Text(s); }

  private:
    std::vector<std::u16string>& out_;
    TRichTextCollector text_;
    bool inItem_ = false;
};

class TStringsFragment : public TXmlFragment {
  public:
    TXmlHandler& Handler() override { return handler; }
    std::vector<std::u16string> strings;
    TSharedStringsHandler handler{strings};
};

}  // namespace pelsora
