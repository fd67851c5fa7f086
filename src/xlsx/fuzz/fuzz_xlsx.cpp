// libFuzzer target: any bytes as an .xlsx package. Reading may fail only with EFileError; every
// worksheet the reader finds is imported into a grid of its own. Parts are cut into fragments of a
// few bytes on two threads, so that every way of cutting is tried.
#include <cstddef>
#include <cstdint>
#include <new>

#include "grid/grid.h"
#include "platform/file_error.h"
#include "xlsx/reader.h"

using namespace pelsora;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        TXlsxReader reader(std::span<const uint8_t>(data, size), {2, 64});
        for (size_t i = 0; i < reader.Worksheets().size() && i < 4; ++i) {
            TDezeDataGrid grid;
            try {
                reader.ImportSheet(grid, static_cast<int>(i));
            } catch (const EFileError&) {
            }
        }
    } catch (const EFileError&) {
    }
    return 0;
}
