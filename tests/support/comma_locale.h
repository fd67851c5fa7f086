#pragma once
#include <clocale>
#include <string>

// Switches the C library to a comma-decimal locale (de_DE.UTF-8) for one test, as the window system
// does with the desktop's locale, and back afterwards. Active() is false when the machine has no
// such locale (scripts/setup makes it).
namespace pelsora::test {

class TCommaLocale {
  public:
    TCommaLocale() {
        const char* now = std::setlocale(LC_ALL, nullptr);
        previous_ = now ? now : "C";
        for (const char* name : {"de_DE.UTF-8", "de_DE.utf8"})
            if (std::setlocale(LC_ALL, name)) {
                active_ = true;
                break;
            }
    }
    ~TCommaLocale() { std::setlocale(LC_ALL, previous_.c_str()); }
    TCommaLocale(const TCommaLocale&) = delete;
    TCommaLocale& operator=(const TCommaLocale&) = delete;

    bool Active() const { return active_; }

  private:
    std::string previous_;
    bool active_ = false;
};

}  // namespace pelsora::test
