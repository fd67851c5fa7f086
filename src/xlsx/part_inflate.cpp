/*
 * Inflates one deflated zip entry with igzip. TInflatedPart::Open uses minizip over libgsf
 * callbacks only to locate the entry's deflate bytes and check its header, then seeks a duplicate
 * of the input to them. TRawInflate pulls those bytes through a source function bounded to the
 * entry's compressed size. TInflatedPart::Read hands out inflated bytes while keeping a CRC-32,
 * which is compared with the entry's once the last byte is read.
 */
#include "xlsx/part_inflate.h"

#include <gsf/gsf-input.h>
#include <isa-l/igzip_lib.h>
#include <minizip/unzip.h>

#include <algorithm>
#include <cstring>
#include <string_view>

#include "xlsx/deflate_pieces.h"

namespace pelsora {

namespace {

constexpr size_t kInputBytes = 64 * 1024;

}  // namespace

TRawInflate::TRawInflate(TSource source)
    : source_(std::move(source)),
      state_(std::make_unique<inflate_state>()),
      input_(std::make_unique<uint8_t[]>(kInputBytes)) {
    isal_inflate_init(state_.get());
    // ISAL_DEFLATE selects raw deflate with no zlib or gzip wrapper, as zip entries hold it.
    state_->crc_flag = ISAL_DEFLATE;
}

TRawInflate::~TRawInflate() = default;

bool TRawInflate::Read(uint8_t* out, size_t size) {
    inflate_state& s = *state_;
    // igzip counts output in 32 bits.
    while (size > 0) {
        // Each step is at most 1 GiB so it fits avail_out, so a 3 GiB read takes three steps.
        auto step = static_cast<uint32_t>(std::min<size_t>(size, uint32_t{1} << 30));
        s.next_out = out;
        s.avail_out = step;
        // A call that neither takes input nor gives output, with no input left to give it, ends a
        // stream that stopped short.
        int idle = 0;
        while (s.avail_out > 0) {
            // A finished stream that still owes output means the data ended before size bytes.
            if (s.block_state == ISAL_BLOCK_FINISH)
                return false;
            // Input is refilled only when used up. Once source returns 0, it is not called again.
            if (s.avail_in == 0 && !inputEnded_) {
                size_t n = source_(input_.get(), kInputBytes);
                inputEnded_ = n == 0;
                s.next_in = input_.get();
                s.avail_in = static_cast<uint32_t>(n);
            }
            uint32_t in = s.avail_in, left = s.avail_out;
            if (isal_inflate(&s) != ISAL_DECOMP_OK)
                return false;
            // A call that changes neither counter makes no progress. The third such call after the
            // input has ended gives up rather than looping forever.
            if (s.avail_in == in && s.avail_out == left && inputEnded_ && ++idle > 2)
                return false;
        }
        out += step;
        size -= step;
    }
    return true;
}

namespace {

// minizip reads the archive through libgsf's input, so that a package held in memory is read alike.
voidpf OpenInput(voidpf opaque, const void*, int) {
    // The opaque pointer is the GsfInput, so it becomes the stream that minizip passes to the
    // other callbacks.
    return opaque;
}

uLong ReadInput(voidpf, voidpf stream, void* buffer, uLong size) {
    auto* input = static_cast<GsfInput*>(stream);
    auto n = static_cast<uLong>(std::min<gsf_off_t>(static_cast<gsf_off_t>(size),
                                                    std::max<gsf_off_t>(gsf_input_remaining(input), 0)));
    // Reads are clamped to what remains in the input, and a failed read reports 0 bytes.
    return n == 0 || gsf_input_read(input, n, static_cast<guint8*>(buffer)) ? n : 0;
}

// The archive is only read, so a write reports nothing written.
uLong WriteInput(voidpf, voidpf, const void*, uLong) {
    return 0;
}

ZPOS64_T TellInput(voidpf, voidpf stream) {
    return static_cast<ZPOS64_T>(gsf_input_tell(static_cast<GsfInput*>(stream)));
}

long SeekInput(voidpf, voidpf stream, ZPOS64_T offset, int origin) {
    GSeekType whence = origin == ZLIB_FILEFUNC_SEEK_CUR   ? G_SEEK_CUR
                       : origin == ZLIB_FILEFUNC_SEEK_END ? G_SEEK_END
                                                          : G_SEEK_SET;
    // A true result of gsf_input_seek is taken as failure and becomes minizip's -1.
    return gsf_input_seek(static_cast<GsfInput*>(stream), static_cast<gsf_off_t>(offset), whence) ? -1 : 0;
}

// Nothing is released here, because the input belongs to Impl, which unrefs it.
int CloseInput(voidpf, voidpf) {
    return 0;
}

int InputError(voidpf, voidpf) {
    return 0;
}

}  // namespace

struct TInflatedPart::Impl {
    GsfInput* input = nullptr;  // a reference of its own
    // read counts the inflated bytes handed out, never more than size. compressedLeft bounds what
    // the source may still read.
    uint64_t size = 0, read = 0;
    uint64_t compressedLeft = 0;
    uint32_t crc = 0, expectedCrc = 0;
    std::unique_ptr<TRawInflate> inflate;

    ~Impl() {
        if (input)
            g_object_unref(input);
    }
};

TInflatedPart::TInflatedPart(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

TInflatedPart::~TInflatedPart() = default;

std::unique_ptr<TInflatedPart> TInflatedPart::Open(GsfInput* source, const std::string& name, uint64_t size) {
    auto impl = std::make_unique<Impl>();
    // Working on a duplicate leaves the caller's input position unchanged, since this one is
    // seeked and read.
    impl->input = gsf_input_dup(source, nullptr);
    if (!impl->input)
        return nullptr;
    // minizip finds the entry's data; the data itself is read straight from the input, without the
    // CRC-32 of the deflate bytes that minizip's raw reading computes.
    zlib_filefunc64_def io{OpenInput, ReadInput,  WriteInput, TellInput,
                           SeekInput, CloseInput, InputError, impl->input};
    // The path is unused, because OpenInput returns the input taken from io.
    unzFile zip = unzOpen2_64("", &io);
    if (!zip)
        return nullptr;
    unz_file_info64 info{};
    int method = 0, level = 0;
    bool found = unzLocateFile(zip, name.c_str(), 1) == UNZ_OK &&
                 unzGetCurrentFileInfo64(zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) == UNZ_OK &&
                 info.compression_method == Z_DEFLATED && (info.flag & 1) == 0 &&
                 info.uncompressed_size == size && unzOpenCurrentFile2(zip, &method, &level, 1) == UNZ_OK;
    // With the entry opened raw, its stream position is where the deflate bytes begin, past the
    // local header.
    ZPOS64_T start = found ? unzGetCurrentFileZStreamPos64(zip) : 0;
    if (found)
        unzCloseCurrentFile(zip);
    unzClose(zip);
    auto inputSize = static_cast<uint64_t>(gsf_input_size(impl->input));
    // The deflate bytes must lie within the input: start no further than its size, and
    // compressed_size within what follows.
    if (!found || start > inputSize || info.compressed_size > inputSize - start ||
        gsf_input_seek(impl->input, static_cast<gsf_off_t>(start), G_SEEK_SET))
        return nullptr;
    impl->size = size;
    impl->compressedLeft = info.compressed_size;
    impl->expectedCrc = static_cast<uint32_t>(info.crc);
    Impl* p = impl.get();
    // The lambda holds a raw pointer to Impl, which owns the inflater and so outlives it.
    impl->inflate = std::make_unique<TRawInflate>([p](uint8_t* buffer, size_t room) -> size_t {
        // Capping n by compressedLeft keeps the inflater from reading past the entry's deflate
        // bytes.
        auto n = static_cast<size_t>(std::min<uint64_t>(room, p->compressedLeft));
        if (n == 0 || !gsf_input_read(p->input, n, buffer))
            return 0;
        p->compressedLeft -= n;
        return n;
    });
    return std::unique_ptr<TInflatedPart>(new TInflatedPart(std::move(impl)));
}

bool TInflatedPart::Read(char* out, size_t size) {
    Impl& p = *impl_;
    // Asking for more than the part has left fails before any inflating.
    if (size > p.size - p.read || !p.inflate->Read(reinterpret_cast<uint8_t*>(out), size))
        return false;
    p.crc = Crc32(p.crc, std::string_view(out, size));
    p.read += size;
    // The CRC is judged only on the call that reaches size. For example, with size 10, reads of 6
    // and then 4 bytes check it on the second.
    return p.read < p.size || p.crc == p.expectedCrc;
}

}  // namespace pelsora
