// Deflate pieces joined into one stream, checked against zlib: it inflates them into the bytes they
// were made of, and its CRC-32 of those bytes is theirs.
#include "xlsx/deflate_pieces.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <random>
#include <string>

namespace pelsora {
namespace {

// zlib's inflate of raw deflate data that must end the stream exactly at its last byte.
std::string Inflate(const std::string& deflated) {
    z_stream z{};
    EXPECT_EQ(inflateInit2(&z, -MAX_WBITS), Z_OK);
    std::string out;
    char buffer[1 << 16];
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(deflated.data()));
    z.avail_in = static_cast<uInt>(deflated.size());
    int rc = Z_OK;
    while (rc == Z_OK) {
        z.next_out = reinterpret_cast<Bytef*>(buffer);
        z.avail_out = sizeof buffer;
        rc = inflate(&z, Z_NO_FLUSH);
        out.append(buffer, sizeof buffer - z.avail_out);
    }
    EXPECT_EQ(rc, Z_STREAM_END);
    EXPECT_EQ(z.avail_in, 0u) << "bytes after the end of the stream";
    inflateEnd(&z);
    return out;
}

uint32_t ZlibCrc(const std::string& data) {
    return static_cast<uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size())));
}

// Rows as libxlsxwriter writes them: what compresses well.
std::string SheetRows(int rows, std::mt19937& random) {
    std::string xml;
    for (int r = 1; r <= rows; ++r) {
        xml += "<row r=\"" + std::to_string(r) + "\">";
        xml += "<c r=\"A" + std::to_string(r) + "\" t=\"inlineStr\"><is><t>K" + std::to_string(r) +
               "</t></is></c>";
        xml +=
            "<c r=\"B" + std::to_string(r) + "\"><v>" + std::to_string(random() % 1000000) + "</v></c></row>";
    }
    return xml;
}

// Bytes that do not compress: they go into stored blocks, which hold at most 64 KB each.
std::string Noise(size_t size, std::mt19937& random) {
    std::string data(size, '\0');
    for (char& c : data)
        c = static_cast<char>(random());
    return data;
}

// The bytes deflated by TDeflatePieces, written to it in runs of random sizes, and closed with the
// piece that ends the stream.
std::string DeflateInPieces(const std::string& data, size_t pieceSize, unsigned threads, bool blockSpans,
                            std::mt19937& random, uint32_t& crc, uint64_t& size) {
    std::string deflated;
    TDeflatePieces pieces([&](std::string_view bytes) { deflated.append(bytes); }, pieceSize, threads,
                          blockSpans);
    for (size_t at = 0; at < data.size();) {
        size_t n = std::min<size_t>(data.size() - at, 1 + random() % (2 * pieceSize));
        pieces.Write(std::string_view(data).substr(at, n));
        at += n;
    }
    pieces.Finish();
    deflated += DeflatePiece({}, true);
    crc = pieces.Crc();
    size = pieces.Size();
    return deflated;
}

struct Case {
    const char* name;
    std::string (*make)(std::mt19937&);
    size_t pieceSize;
    unsigned threads;
    bool blockSpans = true;  // libdeflate's spans among igzip's
};

const Case kCases[] = {
    {"nothing at all", [](std::mt19937&) { return std::string(); }, 1 << 20, 2},
    {"less than one piece", [](std::mt19937& r) { return SheetRows(3, r); }, 1 << 20, 2},
    {"sheet rows over many pieces on four threads", [](std::mt19937& r) { return SheetRows(5000, r); }, 4096,
     4},
    {"sheet rows on one thread", [](std::mt19937& r) { return SheetRows(2000, r); }, 1000, 1},
    {"noise in pieces larger than a stored block", [](std::mt19937& r) { return Noise(300000, r); }, 65537,
     3},
    {"noise in pieces of one byte", [](std::mt19937& r) { return Noise(3000, r); }, 1, 2},
    {"sheet rows over spans of both compressors, in whole spans",
     [](std::mt19937& r) { return SheetRows(25000, r); }, kBlockPeriod* kBlockSpan, 2},
    {"sheet rows over spans of both compressors, in pieces across them",
     [](std::mt19937& r) { return SheetRows(25000, r); }, kBlockSpan / 3 + 7, 3},
    {"noise over spans of both compressors", [](std::mt19937& r) { return Noise(3 * kBlockSpan + 5, r); },
     kBlockSpan, 2},
    {"sheet rows by igzip alone, each piece after the 32 KB before it",
     [](std::mt19937& r) { return SheetRows(25000, r); }, kBlockSpan / 3 + 7, 2, false},
};

TEST(DeflatePieces, JoinedTheyInflateToTheBytesAndCarryTheirCrc) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        std::mt19937 random(7);
        std::string data = c.make(random);
        uint32_t crc = 0;
        uint64_t size = 0;
        std::string deflated = DeflateInPieces(data, c.pieceSize, c.threads, c.blockSpans, random, crc, size);
        EXPECT_EQ(Inflate(deflated), data);
        EXPECT_EQ(crc, ZlibCrc(data));
        EXPECT_EQ(size, data.size());
    }
}

// Bytes appended to the run's buffer, as rows are written there, some of them taken back before they
// are written: the pieces hold what was left there, in pieces that cross what each append brought.
TEST(DeflatePieces, BytesAppendedToTheBufferAndTakenBackInPart) {
    for (const bool blockSpans : {false, true}) {
        SCOPED_TRACE(blockSpans ? "with libdeflate's spans" : "igzip alone");
        std::mt19937 random(13);
        const std::string rows = SheetRows(40000, random);
        std::string deflated, data;
        TDeflatePieces pieces([&](std::string_view bytes) { deflated.append(bytes); }, kBlockSpan / 2 + 3, 2,
                              blockSpans);
        for (size_t at = 0; at < rows.size();) {
            const size_t n = std::min<size_t>(rows.size() - at, 1 + random() % 5000);
            std::string& buffer = pieces.Buffer();
            const size_t before = buffer.size();
            buffer.append(rows, at, n);
            if (random() % 4 == 0) {
                // Taken back but for its start, which the next call writes.
                const size_t kept = random() % n;
                buffer.resize(before + kept);
                data.append(rows, at, kept);
            } else {
                data.append(rows, at, n);
                pieces.Written();
            }
            // Now and then a run through Write between them.
            if (random() % 8 == 0) {
                const std::string_view more = std::string_view(rows).substr(0, random() % 3000);
                pieces.Write(more);
                data.append(more);
            }
            at += n;
        }
        pieces.Finish();
        deflated += DeflatePiece({}, true);
        EXPECT_EQ(Inflate(deflated), data);
        EXPECT_EQ(pieces.Crc(), ZlibCrc(data));
        EXPECT_EQ(pieces.Size(), data.size());
    }
}

// Pieces made apart at random cuts, joined, and their CRC-32s combined: the whole, as zlib sees it.
TEST(DeflatePieces, PiecesCutAnywhereJoinIntoTheWhole) {
    std::mt19937 random(11);
    for (int round = 0; round < 200; ++round) {
        std::string data = round % 2 ? SheetRows(1 + static_cast<int>(random() % 400), random)
                                     : Noise(random() % 100000, random);
        std::string deflated;
        uint32_t crc = 0;
        for (size_t at = 0; at < data.size();) {
            size_t n = std::min<size_t>(data.size() - at, random() % 20000);
            std::string_view piece = std::string_view(data).substr(at, n);
            deflated += DeflatePiece(piece, false);
            crc = Crc32Combine(crc, Crc32(0, piece), n);
            at += n;
        }
        deflated += DeflatePiece({}, true);
        ASSERT_EQ(Inflate(deflated), data) << "round " << round;
        ASSERT_EQ(crc, ZlibCrc(data)) << "round " << round;
        ASSERT_EQ(Crc32(0, data), ZlibCrc(data)) << "round " << round;
    }
}

// Blocks of libdeflate made pieces, between pieces of igzip, at random cuts (so at every bit the block
// can end at in its last byte): joined, the whole; sheet rows are made a block, noise is left to igzip.
TEST(DeflatePieces, LibdeflateBlocksJoinWithIgzipPieces) {
    std::mt19937 random(5);
    const std::string rows = SheetRows(3000, random);
    std::string data, deflated;
    int blocks = 0, rounds = 0;
    for (size_t at = 0; at + 1000 < rows.size(); at += 1 + random() % 3000, ++rounds) {
        const size_t n = std::min<size_t>(rows.size() - at, 1000 + random() % 60000);
        const std::string_view piece = std::string_view(rows).substr(at, n);
        std::string block = DeflateBlockPiece(piece);
        blocks += !block.empty();
        deflated += block.empty() ? DeflatePiece(piece, false) : block;
        data += piece;
        const std::string_view between = std::string_view(rows).substr(0, random() % 50);
        deflated += DeflatePiece(between, false);
        data += between;
    }
    deflated += DeflatePiece({}, true);
    EXPECT_EQ(Inflate(deflated), data);
    EXPECT_GT(blocks, rounds * 9 / 10);
    EXPECT_EQ(DeflateBlockPiece(Noise(100000, random)), "");
    EXPECT_EQ(DeflateBlockPiece({}), "");
}

// A failure of the sink reaches the writer, and the pieces still in flight are waited for.
TEST(DeflatePieces, AFailingSinkIsRaisedByWriteOrFinish) {
    std::mt19937 random(3);
    std::string data = SheetRows(3000, random);
    bool raised = false;
    try {
        TDeflatePieces pieces([](std::string_view) { throw std::runtime_error("disk full"); }, 4096, 2);
        pieces.Write(data);
        pieces.Finish();
    } catch (const std::runtime_error& e) {
        raised = std::string(e.what()) == "disk full";
    }
    EXPECT_TRUE(raised);
}

}  // namespace
}  // namespace pelsora
