// igzip's inflate of zip entries against zlib's: the same bytes from every deflate stream zlib makes,
// whatever sizes the data comes and is asked for in; damaged streams fail, never give other bytes than
// zlib gives for them.
#include "xlsx/part_inflate.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace pelsora {
namespace {

// Raw deflate data (no zlib header) of data at a level and strategy, with a full flush every
// flushEvery bytes (0: none), as writers that deflate in pieces leave it.
std::string ZlibDeflate(const std::string& data, int level, int strategy, size_t flushEvery) {
    z_stream z{};
    EXPECT_EQ(deflateInit2(&z, level, Z_DEFLATED, -15, 8, strategy), Z_OK);
    // A full flush adds an empty stored block, and a new block header after it.
    std::string out(deflateBound(&z, data.size()) + 64 + (flushEvery ? data.size() / flushEvery * 16 : 0),
                    '\0');
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    size_t at = 0;
    do {
        size_t step = flushEvery ? std::min(flushEvery, data.size() - at) : data.size() - at;
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data() + at));
        z.avail_in = static_cast<uInt>(step);
        at += step;
        int flush = at == data.size() ? Z_FINISH : Z_FULL_FLUSH;
        int rc = deflate(&z, flush);
        EXPECT_EQ(rc, flush == Z_FINISH ? Z_STREAM_END : Z_OK);
        EXPECT_EQ(z.avail_in, 0u);
    } while (at < data.size());
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

// zlib's inflate of the first `size` bytes of a raw stream; nullopt when it fails or ends first.
std::optional<std::string> ZlibInflate(const std::string& deflated, size_t size) {
    z_stream z{};
    inflateInit2(&z, -15);
    std::string out(size, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(deflated.data()));
    z.avail_in = static_cast<uInt>(deflated.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    int rc = Z_OK;
    while (z.avail_out > 0 && rc == Z_OK)
        rc = inflate(&z, Z_NO_FLUSH);
    bool ok = z.avail_out == 0 && (rc == Z_OK || rc == Z_STREAM_END);
    inflateEnd(&z);
    return ok ? std::optional<std::string>(out) : std::nullopt;
}

// igzip's inflate of the first `size` bytes, fed and asked for in random pieces.
std::optional<std::string> IgzipInflate(const std::string& deflated, size_t size, std::mt19937& random) {
    size_t fed = 0;
    TRawInflate inflate([&](uint8_t* buffer, size_t room) {
        size_t n =
            std::min({room, deflated.size() - fed, std::uniform_int_distribution<size_t>(1, 70000)(random)});
        std::copy_n(deflated.data() + fed, n, buffer);
        fed += n;
        return n;
    });
    std::string out(size, '\0');
    for (size_t at = 0; at < size;) {
        size_t n = std::min(size - at, std::uniform_int_distribution<size_t>(1, 300000)(random));
        if (!inflate.Read(reinterpret_cast<uint8_t*>(out.data() + at), n))
            return std::nullopt;
        at += n;
    }
    return out;
}

// Sheet-like XML, words and numbers, or noise that does not compress.
std::string Data(int kind, size_t size, std::mt19937& random) {
    std::string out;
    out.reserve(size);
    std::uniform_int_distribution<int> byte(0, 255), digit(0, 9);
    while (out.size() < size) {
        if (kind == 0)
            out += "<c r=\"B" + std::to_string(out.size()) + "\" s=\"1\"><v>" +
                   std::to_string(digit(random)) + "." + std::to_string(digit(random)) + "</v></c>";
        else if (kind == 1)
            out += byte(random) < 128 ? "alpha " : "签字笔 ";
        else
            out += static_cast<char>(byte(random));
    }
    out.resize(size);
    return out;
}

TEST(RawInflate, GivesZlibsBytesForEveryLevelStrategyAndSize) {
    std::mt19937 random(25);
    struct Case {
        const char* name;
        int level, strategy;
        size_t flushEvery;
    };
    const Case cases[] = {
        {"stored blocks only", 0, Z_DEFAULT_STRATEGY, 0},
        {"fastest level", 1, Z_DEFAULT_STRATEGY, 0},
        {"default level", 6, Z_DEFAULT_STRATEGY, 0},
        {"best level", 9, Z_DEFAULT_STRATEGY, 0},
        {"fixed Huffman codes", 6, Z_FIXED, 0},
        {"Huffman codes without matches", 6, Z_HUFFMAN_ONLY, 0},
        {"runs only", 6, Z_RLE, 0},
        {"full flushes between pieces", 6, Z_DEFAULT_STRATEGY, 100000},
        {"stored pieces with flushes", 0, Z_DEFAULT_STRATEGY, 5000},
    };
    for (const Case& c : cases) {
        for (size_t size : {size_t{0}, size_t{1}, size_t{300}, size_t{70000}, size_t{3} << 20}) {
            for (int kind = 0; kind < 3; ++kind) {
                std::string data = Data(kind, size, random);
                std::string deflated = ZlibDeflate(data, c.level, c.strategy, c.flushEvery);
                std::optional<std::string> out = IgzipInflate(deflated, size, random);
                ASSERT_TRUE(out) << c.name << ", " << size << " bytes of kind " << kind;
                EXPECT_TRUE(*out == data) << c.name << ", " << size << " bytes of kind " << kind;
            }
        }
    }
}

TEST(RawInflate, DamagedStreamsFailOrGiveWhatZlibGives) {
    std::mt19937 random(2025);
    for (int round = 0; round < 400; ++round) {
        size_t size = std::uniform_int_distribution<size_t>(1, 200000)(random);
        std::string data = Data(round % 3, size, random);
        std::string deflated = ZlibDeflate(data, round % 10, Z_DEFAULT_STRATEGY, round % 4 ? 0 : 20000);
        std::string damaged = deflated;
        if (round % 2 == 0) {
            damaged.resize(std::uniform_int_distribution<size_t>(0, deflated.size() / 2)(random));
        } else {
            for (int flips = 1 + round % 3; flips > 0; --flips)
                damaged[std::uniform_int_distribution<size_t>(0, damaged.size() - 1)(random)] ^=
                    static_cast<char>(1 << (round % 8));
        }
        std::optional<std::string> zlib = ZlibInflate(damaged, size);
        std::optional<std::string> igzip = IgzipInflate(damaged, size, random);
        if (igzip) {
            ASSERT_TRUE(zlib) << "round " << round << ": igzip gives bytes where zlib fails";
            EXPECT_TRUE(*igzip == *zlib) << "round " << round;
        }
        if (round % 2 == 0) {
            EXPECT_FALSE(igzip) << "round " << round << ": half a stream gives all the bytes";
        }
    }
}

}  // namespace
}  // namespace pelsora
