#pragma once
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/message_text.h"

namespace pelsora {

// A worksheet of file 1 and its partner in file 2, by their 0-based numbers among the worksheets.
struct TSheetPair {
    int Sheet1 = 0, Sheet2 = 0;
    bool operator==(const TSheetPair&) const = default;
};

// How the worksheets of two workbooks pair: the pairs in file 1 order, and the worksheets of each file
// left without a partner, in their own order.
struct TSheetPairing {
    std::vector<TSheetPair> Pairs;
    std::vector<int> OnlyIn1, OnlyIn2;
    bool operator==(const TSheetPairing&) const = default;
};

// Pairs the worksheets of two workbooks by name (exactly: letter case and spaces count), then the
// leftover ones the person pairs by name (file 1 name, file 2 name). Throws ESheetPairs with the
// message for the person when a named sheet does not exist or already has a partner. Names are UTF-8.
TSheetPairing PairSheets(const std::vector<std::string>& names1, const std::vector<std::string>& names2,
                         const std::vector<std::pair<std::string, std::string>>& chosen = {});

// "旧=新,…" as pairs of names; nullopt when an item has no "=" or an empty side.
std::optional<std::vector<std::pair<std::string, std::string>>> ParseSheetPairs(const std::string& text);

class ESheetPairs : public std::runtime_error {
  public:
    explicit ESheetPairs(const TText& text)
        : std::runtime_error(text.Chinese()), text_(std::make_shared<const TText>(text)) {}
    const TText& Text() const { return *text_; }

  private:
    std::shared_ptr<const TText> text_;  // shared: an exception is copied without throwing
};

}  // namespace pelsora
