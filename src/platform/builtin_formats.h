#pragma once
#include <cstdint>
#include <string_view>

namespace pelsora {

// The built-in number formats of spreadsheet files, 0 ("General") to 58; indexes without a fixed
// text (23 to 26) and indexes beyond give the empty text.
std::u16string_view BuiltInNumberFormat(uint32_t index);

}  // namespace pelsora
