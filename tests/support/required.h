#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace pelsora::test {

// True on the continuous-integration machine (CI=true), which installs every tool and locale the tests
// use: there a missing one is a fault of the set-up, not a reason to skip.
inline bool InCi() {
    const char* ci = std::getenv("CI");
    return ci && std::strcmp(ci, "true") == 0;
}

}  // namespace pelsora::test

// Skips the test when `available` is false (a tool or locale this machine lacks), naming `what`;
// fails it instead on the CI machine, so that no check silently stops running there.
#define PELSORA_REQUIRE(available, what)                                               \
    do {                                                                               \
        if (!(available)) {                                                            \
            if (::pelsora::test::InCi())                                               \
                FAIL() << what << " is missing on the CI machine (scripts/setup)";     \
            else                                                                       \
                GTEST_SKIP() << what << " is missing on this machine (scripts/setup)"; \
        }                                                                              \
    } while (0)
