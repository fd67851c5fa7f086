#pragma once

namespace pelsora {

// Lets the heap grow in 2 MiB pages where the system hands them out on request: opening a large
// workbook then touches a few dozen pages instead of tens of thousands, each of which the kernel
// would otherwise fill in on first use. Does nothing without tcmalloc (the sanitizer builds) or when
// the address space cannot be set aside; memory beyond the part set aside comes as before.
void GrowHeapInLargePages();

}  // namespace pelsora
