#pragma once
#include <string>
#include <string_view>

#include "platform/codepage.h"
#include "xlsx/attr_values.h"

namespace pelsora {

// Collects the text of <t> elements below each <si> (or <is>), leaving out phonetic runs (rPh).
class TRichTextCollector {
  public:
    void Start(std::string_view name) {
        if (name == "rPh")
            ++phonetic_;
        else if (name == "t" && phonetic_ == 0)
            inText_ = true;
    }
    void End(std::string_view name) {
        if (name == "rPh")
            --phonetic_;
        else if (name == "t")
            inText_ = false;
    }
    void Text(std::string_view s) {
        if (inText_)
            text_.append(s);
    }
    std::u16string Take() {
        std::u16string out = Utf8ToUtf16(text_);
        UnescapeXlsxText(out);
        text_.clear();
        return out;
    }

  private:
    std::string text_;
    int phonetic_ = 0;
    bool inText_ = false;
};

}  // namespace pelsora
