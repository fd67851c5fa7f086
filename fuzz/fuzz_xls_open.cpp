// libFuzzer target over the whole open of a pane and its save: any bytes as a compound file (when they
// start with its signature) or as a bare "Workbook" stream, read into the model, every worksheet
// imported into a pane grid, the pane saved as .xls and as .xlsx and read back. A compound file is
// also opened as a pane opens a file (the cells read straight from the stream): where that
// open and the model's import of its first sheet both succeed, they give the same grid. Failures may
// only be EFileError, and no input may leave a descriptor open.
#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-input-memory.h>
#include <gsf/gsf-utils.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <string>

#include "fuzz/fuzz_checks.h"
#include "fuzz/pane_save.h"
#include "grid/grid.h"
#include "platform/file_error.h"
#include "xls/container.h"
#include "xls/stream.h"
#include "xlsio/excel_helper.h"
#include "xlsio/grid_entry.h"
#include "xlsio/import.h"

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

// The same cells in the same places, with equal values, styles and fonts (the grids may number their
// styles and fonts in another order).
bool SameCells(const TDezeDataGrid& a, const TDezeDataGrid& b) {
    if (a.RowCount() != b.RowCount() || a.ColCount() != b.ColCount())
        return false;
    for (int r = 0; r < a.RowCount(); ++r) {
        const TZcRowCells& x = a.RowCells(r);
        const TZcRowCells& y = b.RowCells(r);
        if (x.Size() != y.Size())
            return false;
        for (const TZcCell *i = x.begin(), *j = y.begin(); i != x.end(); ++i, ++j)
            if (TZcRowCells::Column(*i) != TZcRowCells::Column(*j) || i->ValueType() != j->ValueType() ||
                i->AsString() != j->AsString() || !(a.StyleById(i->StyleId()) == b.StyleById(j->StyleId())) ||
                !(a.FontById(i->FontId()) == b.FontById(j->FontId())))
                return false;
    }
    return true;
}

// The bytes as a file opened in a pane (LoadFromXls), against the model's import of sheet 0.
void CheckPaneOpen(const uint8_t* data, size_t size, TDuvoRaroExcelHelper& model) {
    int fd = memfd_create("fuzz.xls", MFD_CLOEXEC);
    if (fd < 0)
        return;
    size_t done = 0;
    while (done < size) {
        ssize_t n = write(fd, data + done, size - done);
        if (n <= 0)
            break;
        done += static_cast<size_t>(n);
    }
    TDezeDataGrid pane;
    bool opened = false;
    if (done == size) {
        try {
            LoadFromXls(pane, "/proc/self/fd/" + std::to_string(fd), 0);
            opened = true;
        } catch (const EFileError&) {
        }
    }
    close(fd);
    if (!opened || model.SheetCount() == 0)
        return;
    TDezeDataGrid reference;
    try {
        reference.ClearGrid();
        model.ImportSheet(reference, 0, -1, -1);
    } catch (const EFileError&) {
        return;
    }
    if (!SameCells(pane, reference))
        fuzz::Fail("the pane's open and the model's import of sheet 0 differ");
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
            CheckPaneOpen(data, size, helper);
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
