/*
 * Helpers for the xlsx tests: XlsxPath joins a file name onto the xlsx folder of the test data
 * tree, and TRecorder turns TXmlHandler callbacks into strings so that events from different
 * parsers can be compared with ==.
 */
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "grid/grid.h"
#include "xlsio/grid_entry.h"
#include "xlsx/grid_entry.h"
#include "xlsx/xml_stream.h"

namespace pelsora::test {

inline std::string XlsxPath(const std::string& name) {
    return std::string(PELSORA_TEST_DATA) + "/xlsx/" + name;
}

// Every event as text; character data joined however the parser cut it.
class TRecorder : public TXmlHandler {
  public:
    std::vector<std::string> Events;
    void Start(std::string_view name, const TXmlAttrs& a) override {
        std::string e = "<" + std::string(name);
        a.ForEach([&](std::string_view n, std::string_view v) {
            e += " " + std::string(n) + "=" + std::string(v);
        });
        Events.push_back(e);
    }
    void End(std::string_view name) override { Events.push_back("</" + std::string(name)); }
    void Text(std::string_view s) override {
        // Start entries begin with '<' and end entries with '</', so only a text entry begins with
        // '"'; consecutive text callbacks therefore merge into one entry however the parser split
        // them.
        if (!Events.empty() && Events.back()[0] == '"')
            Events.back() += s;
        else
            Events.push_back("\"" + std::string(s));
    }
    void Append(const std::vector<std::string>& more) {
        for (const std::string& e : more) {
            if (e[0] == '"')
                Text(std::string_view(e).substr(1));
            else
                Events.push_back(e);
        }
    }
};

}  // namespace pelsora::test
