#pragma once
#include <stdexcept>
#include <string>

namespace pelsora {

// The one error type of the file layers. what() is the message the user sees (UTF-8).
class EFileError : public std::runtime_error {
  public:
    explicit EFileError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace pelsora
