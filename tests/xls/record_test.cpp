#include <gtest/gtest.h>

#include "xls/record.h"

namespace pelsora {
namespace {

TEST(Record, BodyAccessIsBoundsChecked) {
    auto r = CreateRecord(0x1234, 3);
    EXPECT_EQ(r->GetWord(1), 0);
    EXPECT_THROW(r->GetWord(2), std::exception);
}

}  // namespace
}  // namespace pelsora
