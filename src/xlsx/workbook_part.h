#pragma once
// The handlers of the workbook's own parts: the workbook part (its sheets and date system) and the
// shared-string table, which is parsed in fragments like a sheet. Each shared string becomes a TZcText
// that the cells holding it share.
#include <string>
#include <string_view>
#include <vector>

#include "grid/cell_text.h"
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

    void Start(std::string_view name, const TXmlAttrs& a) override;
    void End(std::string_view) override {}
};

class TSharedStringsHandler : public TXmlHandler {
  public:
    explicit TSharedStringsHandler(std::vector<TZcText>& out) : out_(out) {}
    void Start(std::string_view name, const TXmlAttrs&) override;
    void End(std::string_view name) override;
    void Text(std::string_view s) override;

  private:
    std::vector<TZcText>& out_;
    TRichTextCollector text_;
    bool inItem_ = false;
};

class TStringsFragment : public TXmlFragment {
  public:
    TXmlHandler& Handler() override { return handler; }
    std::vector<TZcText> strings;
    TSharedStringsHandler handler{strings};
};

}  // namespace pelsora
