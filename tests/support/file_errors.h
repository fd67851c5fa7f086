#pragma once
#include <string>

#include "platform/file_error.h"

namespace pelsora::test {

// The message of the EFileError that f throws; empty when it throws none.
template <typename F>
std::string ErrorOf(F&& f) {
    try {
        f();
    } catch (const EFileError& e) {
        return e.what();
    }
    return "";
}

}  // namespace pelsora::test
