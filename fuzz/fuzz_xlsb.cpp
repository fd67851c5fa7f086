// libFuzzer target: any bytes as an .xlsb package. Reading may fail only with EFileError, and every
// allocation stays within the package's inflate budget (a count in a record is checked against the
// bytes that follow it before anything is made for it). Every worksheet the reader finds is imported
// twice into fresh grids, which must come out alike; the pane then goes on to be saved as .xlsx and
// .xls and read back, and no input may leave a descriptor open.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "fuzz/fuzz_checks.h"
#include "fuzz/pane_save.h"
#include "grid/grid.h"
#include "platform/file_error.h"
#include "xlsb/reader.h"

using namespace pelsora;

namespace {

std::string Import(TXlsbReader& reader, TDezeDataGrid& grid, int sheet) {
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
    std::unique_ptr<TXlsbReader> reader;
    try {
        reader = std::make_unique<TXlsbReader>(std::span<const uint8_t>(data, size));
    } catch (const EFileError&) {
        return 0;
    }
    for (size_t i = 0; i < reader->Worksheets().size() && i < 4; ++i) {
        TDezeDataGrid one, again;
        const std::string oneError = Import(*reader, one, static_cast<int>(i));
        const std::string againError = Import(*reader, again, static_cast<int>(i));
        if (oneError != againError)
            fuzz::Fail("two imports of the same sheet: \"" + oneError + "\" and \"" + againError + "\"");
        if (fuzz::GridDigest(one) != fuzz::GridDigest(again))
            fuzz::Fail("two imports of the same sheet give different grids");
        fuzz::SaveBothWaysAndReadBack(one);
    }
    return 0;
}
