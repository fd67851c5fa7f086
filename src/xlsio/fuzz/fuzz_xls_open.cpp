// libFuzzer target over the whole open of a pane and its save: any bytes as a compound file (when they
// start with its signature) or as a bare "Workbook" stream, read into the model, every worksheet
// imported into a pane grid, the pane saved as .xls and as .xlsx and read back. Failures may only be
// EFileError, and no input may leave a descriptor open.
#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-input-memory.h>
#include <gsf/gsf-utils.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <mutex>

#include "grid/grid.h"
#include "platform/file_error.h"
#include "xls/container.h"
#include "xls/stream.h"
#include "xlsio/excel_helper.h"
#include "xlsio/import.h"
#include "xlsx/fuzz/fuzz_checks.h"
#include "xlsx/fuzz/pane_save.h"

using namespace pelsora;

// libgsf leaks a few bytes of its directory tree when it gives up on a damaged compound file (inside
// gsf_infile_msole_new, before anything is handed to us). glib is built without frame pointers, so the
// leak's stack ends in glib's allocator: the suppression names that. Our own allocations stay checked.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libglib-2.0.so\n";
}

namespace {

constexpr uint8_t kCompoundSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};

bool LoadCompound(TDuvoRaroExcelHelper& helper, const uint8_t* data, size_t size) {
    static std::once_flag once;
    std::call_once(once, [] { gsf_init(); });
    GsfInput* input = gsf_input_memory_new(data, static_cast<gsf_off_t>(size), FALSE);
    GsfInfile* storage = gsf_infile_msole_new(input, nullptr);
    g_object_unref(input);
    if (!storage)
        return false;
    try {
        TMemoryStream stream(ReadWorkbookStream(storage, "fuzz input"));
        helper.LoadWorkbookFromStream(stream);
    } catch (const EFileError&) {
        g_object_unref(storage);
        return false;
    }
    g_object_unref(storage);
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::TDescriptorCheck descriptors;
    TDuvoRaroExcelHelper helper;
    bool compound = size >= sizeof kCompoundSignature && std::memcmp(data, kCompoundSignature, 8) == 0;
    try {
        if (compound) {
            if (!LoadCompound(helper, data, size))
                return 0;
        } else {
            TBytesStream input({data, size});
            helper.LoadWorkbookFromStream(input);
        }
    } catch (const EFileError&) {
        return 0;  // a workbook that fails to read is dropped, as the panes do
    }
    int sheets = helper.SheetCount();
    for (int s = 0; s < sheets && s < 4; ++s) {
        TDezeDataGrid grid;
        grid.SetRowCount(1);
        try {
            helper.ImportSheet(grid, s, -1, -1);
            grid.SetColor(kColorWhite);
            fuzz::SaveBothWaysAndReadBack(grid);
        } catch (const EFileError&) {
        }
    }
    return 0;
}
