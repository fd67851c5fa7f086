/*
 * Opens .xlsx worksheets in a grid and tells whether a file is a password-protected package.
 * LoadFromXlsx builds the reader, which reads package, workbook, styles and shared strings, before
 * it clears the grid, so a file that fails there throws with the grid untouched; it then imports
 * one sheet and takes the workbook's date system. OpenXlsxSheetAsPane puts that load between
 * clearing the pane and styling it. IsEncryptedPackage opens the file as an OLE compound file
 * through libgsf and looks for an "EncryptedPackage" stream.
 */
#include "xlsx/grid_entry.h"

#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-stdio.h>

#include "grid/pane_look.h"
#include "platform/libgsf_init.h"
#include "xlsx/reader.h"

namespace pelsora {

void LoadFromXlsx(TDezeDataGrid& grid, const std::string& fileNameUtf8, int sheetIndex,
                  std::vector<std::u16string>* sheetNames) {
    TXlsxReader reader(fileNameUtf8);
    if (sheetNames) {
        sheetNames->clear();
        for (const TXlsxSheetInfo& s : reader.Worksheets())
            sheetNames->push_back(s.Name);
    }
    grid.ClearGrid();
    reader.ImportSheet(grid, sheetIndex);
    grid.SetDate1904(reader.Date1904());
}

void OpenXlsxSheetAsPane(TDezeDataGrid& grid, const std::string& fileNameUtf8, int sheetIndex,
                         std::vector<std::u16string>* sheetNames) {
    ClearPane(grid);
    LoadFromXlsx(grid, fileNameUtf8, sheetIndex, sheetNames);
    ApplyPaneLook(grid);
}

bool IsEncryptedPackage(const std::string& fileNameUtf8) {
    InitLibgsf();
    GError* err = nullptr;
    GsfInput* input = gsf_input_stdio_new(fileNameUtf8.c_str(), &err);
    if (err)
        g_error_free(err);
    // A file that cannot be opened counts as not encrypted rather than raising.
    if (!input)
        return false;
    err = nullptr;
    GsfInfile* storage = gsf_infile_msole_new(input, &err);
    if (err)
        g_error_free(err);
    bool encrypted = false;
    // A file that is no compound file (a plain zip .xlsx) gives no storage and stays unencrypted.
    if (storage) {
        if (GsfInput* stream = gsf_infile_child_by_name(storage, "EncryptedPackage")) {
            encrypted = true;
            g_object_unref(stream);
        }
        g_object_unref(storage);
    }
    g_object_unref(input);
    return encrypted;
}

}  // namespace pelsora
