#pragma once
#include <cstddef>

namespace pelsora {

enum class Pane { File1, File2 };

// The index of a pane in the workbench's per-pane arrays: 0 for Excel1, 1 for Excel2.
constexpr size_t PaneIndex(Pane p) {
    return p == Pane::File1 ? 0 : 1;
}

}  // namespace pelsora
