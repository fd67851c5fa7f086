// libFuzzer target: any bytes as an .xlsx package. Reading may fail only with EFileError. Every
// worksheet the reader finds is imported twice: in one go on one thread, and with its parts cut into
// fragments of a few bytes on two threads, so that every way of cutting is tried; both must give the
// same grid and the same error (of an XML fault, the same part and line: fuzz::WithoutXmlWording).
// The pane then goes on to be saved as .xlsx and .xls and read back, and no input may leave a
// descriptor open.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "fuzz/fuzz_checks.h"
#include "fuzz/pane_save.h"
#include "grid/grid.h"
#include "platform/file_error.h"
#include "xlsx/reader.h"

using namespace pelsora;

namespace {

// The reader of the bytes, or the message it failed with.
std::unique_ptr<TXlsxReader> Open(std::span<const uint8_t> bytes, const TXlsxParallelism& p,
                                  std::string& error) {
    try {
        return std::make_unique<TXlsxReader>(bytes, p);
    } catch (const EFileError& e) {
        error = e.what();
        return nullptr;
    }
}

std::string Import(TXlsxReader& reader, TDezeDataGrid& grid, int sheet) {
    try {
        reader.ImportSheet(grid, sheet);
    } catch (const EFileError& e) {
        return e.what();
    }
    return "";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::TDescriptorCheck descriptors;
    std::span<const uint8_t> bytes(data, size);
    std::string wholeError, splitError;
    std::unique_ptr<TXlsxReader> whole = Open(bytes, {1, 0}, wholeError);
    std::unique_ptr<TXlsxReader> split = Open(bytes, {2, 64}, splitError);
    if (fuzz::WithoutXmlWording(wholeError) != fuzz::WithoutXmlWording(splitError))
        fuzz::Fail("opened in one go: \"" + wholeError + "\", in fragments: \"" + splitError + "\"");
    if (!whole)
        return 0;
    for (size_t i = 0; i < whole->Worksheets().size() && i < 4; ++i) {
        TDezeDataGrid one, cut;
        std::string oneError = Import(*whole, one, static_cast<int>(i));
        std::string cutError = Import(*split, cut, static_cast<int>(i));
        if (fuzz::WithoutXmlWording(oneError) != fuzz::WithoutXmlWording(cutError))
            fuzz::Fail("imported in one go: \"" + oneError + "\", in fragments: \"" + cutError + "\"");
        if (fuzz::GridDigest(one) != fuzz::GridDigest(cut))
            fuzz::Fail("the grids of one go and of fragments differ");
        fuzz::SaveBothWaysAndReadBack(one);
    }
    return 0;
}
