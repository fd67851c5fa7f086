/*
 * Bytes keeps only the low 8 bits of each int. DocBytes appends framed records to one
 * ostringstream, building a new TZcWriter for each call, so records land in call order and the
 * calls chain. FrameOf gives one record's framed bytes, and BodyOf gives its body alone.
 */
#pragma once
// Helpers that assemble grid documents byte by byte for the tests.
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "griddoc/document.h"

namespace pelsora::test {

inline std::vector<uint8_t> Bytes(std::initializer_list<int> list) {
    std::vector<uint8_t> out;
    for (int b : list)
        out.push_back(static_cast<uint8_t>(b));
    return out;
}

// A framed record stream built record by record.
class DocBytes {
  public:
    DocBytes& Add(const TZcDataRecord& record) {
        TZcWriter(out_).WriteRecord(record);
        return *this;
    }
    DocBytes& Raw(uint16_t id, const std::vector<uint8_t>& body) {
        TZcWriter(out_).WriteRecord(id, body.data(), body.size());
        return *this;
    }
    DocBytes& Bof(uint16_t version, uint16_t type) { return Add(TZcBOFRecord(version, type)); }
    DocBytes& Eof() { return Add(TZcEOFRecord()); }
    // A globals substream with nothing between its BOF and its EOF.
    DocBytes& EmptyGlobals() { return Bof(0x0600, kZcBofGlobals).Eof(); }
    DocBytes& End() { return Raw(kZcEnd, {}); }
    std::string Str() const { return out_.str(); }

  private:
    std::ostringstream out_;
};

inline std::string FrameOf(const TZcDataRecord& record) {
    return DocBytes().Add(record).Str();
}

inline std::vector<uint8_t> BodyOf(const TZcDataRecord& record) {
    return record.Body().ToVector();
}

}  // namespace pelsora::test
