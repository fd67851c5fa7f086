#pragma once
#include <ctime>
#include <functional>

namespace pelsora {

// Local date and time; injectable so that date-based IDs can be tested across a change of day.
class Clock {
  public:
    virtual ~Clock() = default;
    virtual std::tm Now() const = 0;
};

class SystemClock : public Clock {
  public:
    std::tm Now() const override {
        std::time_t t = std::time(nullptr);
        std::tm out{};
        localtime_r(&t, &out);
        return out;
    }
};

}  // namespace pelsora
