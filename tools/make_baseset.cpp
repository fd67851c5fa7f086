// Builds the settings sheet's template layout and saves it as a grid document (fixed cells included),
// the file the settings reset loads.
//   make_baseset OUTPUT
#include <cstdio>
#include <exception>

#include "grid/grid.h"
#include "griddoc/grid_file.h"
#include "griddoc/settings_template.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_baseset OUTPUT\n");
        return 2;
    }
    try {
        pelsora::TDezeDataGrid grid;
        pelsora::BuildSettingsTemplate(grid);
        pelsora::SaveToFile(grid, argv[1], 1);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make_baseset: %s\n", e.what());
        return 1;
    }
    return 0;
}
