// libFuzzer target over the grid document reader: bytes -> LoadFromStream into a grid, then the grid
// is saved again so the writer meets whatever the reader let through. No input may leave a descriptor
// open.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "fuzz/fuzz_checks.h"
#include "grid/grid.h"
#include "griddoc/grid_file.h"
#include "platform/file_error.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    pelsora::fuzz::TDescriptorCheck descriptors;
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    pelsora::TDezeDataGrid grid;
    grid.OnMessage = [](const pelsora::TText&) {};
    try {
        pelsora::LoadFromStream(grid, in);
    } catch (const pelsora::EFileError&) {
        // a data record for a cell of another kind: the grid's own error
    }
    // Documents may size the grid up to a million rows; saving those again adds nothing but time.
    if (grid.RowCount() <= 4096) {
        std::ostringstream out;
        pelsora::SaveToStream(grid, out, 1);
    }
    return 0;
}
