/*
 * Helpers for tests that build and parse BIFF record streams. Bytes, Le16, Le32 and Cat assemble
 * little-endian bodies and whole records, each with a 4-byte header of id then body size.
 * SplitRecords parses written bytes back into records, each with the offset of its header. WordAt
 * and LongAt read little-endian values out of a body.
 */
#pragma once
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/test_files.h"
#include "xls/record.h"
#include "xls/stream.h"
#include "xls/writer.h"

namespace pelsora::test {

inline std::string DataPath(const std::string& name) {
    // An empty name yields the xls fixture directory itself, ending in a slash.
    return std::string(PELSORA_TEST_DATA) + "/xls/" + name;
}

// Builds record streams byte by byte for reader tests.
class Bytes {
  public:
    // Writes the header as the id, then the body size, both as little-endian words, followed by
    // the body; it returns *this so calls can be chained.
    Bytes& Record(uint16_t id, std::vector<uint8_t> body) {
        Word(id);
        Word(static_cast<uint16_t>(body.size()));
        data.insert(data.end(), body.begin(), body.end());
        return *this;
    }
    Bytes& Word(uint16_t v) {
        // Low byte first: 0x1234 is pushed as 34 12.
        data.push_back(static_cast<uint8_t>(v));
        data.push_back(static_cast<uint8_t>(v >> 8));
        return *this;
    }
    std::vector<uint8_t> data;
};

inline std::vector<uint8_t> Le16(uint16_t v) {
    return {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)};
}

inline std::vector<uint8_t> Le32(uint32_t v) {
    return {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
            static_cast<uint8_t>(v >> 24)};
}

inline std::vector<uint8_t> Cat(std::initializer_list<std::vector<uint8_t>> parts) {
    std::vector<uint8_t> out;
    for (const auto& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// A record of the stream: where its header starts, its id and its body.
struct StreamRecord {
    size_t offset;
    uint16_t id;
    std::vector<uint8_t> body;
};

inline std::vector<StreamRecord> SplitRecords(const std::vector<uint8_t>& s) {
    std::vector<StreamRecord> out;
    size_t pos = 0;
    // Stops once fewer than 4 bytes remain, so a trailing partial header is dropped; offset is
    // where the header starts and the body begins 4 bytes later.
    while (pos + 4 <= s.size()) {
        uint16_t id = static_cast<uint16_t>(s[pos] | (s[pos + 1] << 8));
        uint16_t size = static_cast<uint16_t>(s[pos + 2] | (s[pos + 3] << 8));
        out.push_back({pos, id, std::vector<uint8_t>(s.begin() + pos + 4, s.begin() + pos + 4 + size)});
        pos += 4 + size;
    }
    return out;
}

inline uint16_t WordAt(const std::vector<uint8_t>& b, size_t at) {
    // at() throws std::out_of_range when a read runs past the body instead of reading beyond it.
    return static_cast<uint16_t>(b.at(at) | (b.at(at + 1) << 8));
}

inline uint32_t LongAt(const std::vector<uint8_t>& b, size_t at) {
    // Low word first: bytes 01 02 03 04 read as 0x04030201.
    return WordAt(b, at) | (static_cast<uint32_t>(WordAt(b, at + 2)) << 16);
}

}  // namespace pelsora::test
