#pragma once
#include <string>

namespace pelsora {

// A difference made only of a space at an end, a full-width space or a character that shows as nothing
// would look like no difference at all: such characters are written so that they are seen, a space at
// an end as "␣", the others by their code ("⟨U+3000⟩"). Spaces between words stay as they are. UTF-8;
// a text without such characters comes back as it is.
std::string ShowInvisibles(const std::string& text);

}  // namespace pelsora
