#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pelsora {

// The column number of a column reference: the whole number before the first hyphen (3-C gives 3), or
// the whole text when it has no hyphen. nullopt when that part is not a whole number.
std::optional<int32_t> ColumnNumber(std::u16string_view reference);
// The column reference of a column: its number, a hyphen and its letters (3 gives "3-C").
std::u16string ColumnReference(int32_t col);

}  // namespace pelsora
