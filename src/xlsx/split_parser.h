#pragma once
#include <cstddef>
#include <functional>
#include <string_view>

#include "xlsx/package.h"

namespace pelsora {

class TXmlHandler;

// Parses one part with the children of split.Container on worker threads of its own, as
// TXlsxPackage::ParsePart with a split describes (the outcome is that of parsing in one go).
class TSplitParser {
  public:
    // Fills the buffer into(size) gives with the part's next bytes (at most a chunk); returns how many,
    // and in last whether the part is read to its end.
    using TRead = std::function<size_t(const std::function<char*(size_t)>& into, bool& last)>;

    // threads >= 2 workers; fragmentBytes: about how many bytes of XML a fragment holds.
    TSplitParser(const TXmlSplit& split, std::string_view partName, int threads, size_t fragmentBytes)
        : split_(split),
          name_(partName),
          threads_(threads),
          fragmentBytes_(fragmentBytes),
          inFlight_(2 * static_cast<size_t>(threads) + 2) {}

    // Fails with EFileError as parsing the part in one go would.
    void Parse(TXmlHandler& handler, const TRead& read);

  private:
    const TXmlSplit& split_;
    std::string_view name_;
    int threads_;
    size_t fragmentBytes_;
    size_t inFlight_;
};

}  // namespace pelsora
