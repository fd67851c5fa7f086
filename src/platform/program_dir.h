#pragma once
#include <string>

namespace pelsora {

// The directory of the running executable, without a trailing "/".
std::string ProgramDirectory();

}  // namespace pelsora
