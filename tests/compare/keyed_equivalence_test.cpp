/*
 * Runs the engine's indexed keyed comparison and the row-by-row scan on identical random cases
 * built from the same seed, once without and once with comparison options. Both panes and the
 * recorded progress positions must match exactly. More than half the seeds must also change a
 * pane, so the two versions cannot agree merely by doing nothing.
 */
#include <gtest/gtest.h>

#include "compare/keyed_compare.h"
#include "compare_fixture.h"
#include "keyed_literal.h"
#include "keyed_random_case.h"

using namespace pelsora;
using namespace pelsora::testing;

namespace {

// Without options, and with random comparison options over texts full of the noise they remove.
class KeyedComparisonIndex : public ::testing::TestWithParam<bool> {};

TEST_P(KeyedComparisonIndex, IndexedRunEqualsTheRowByRowScan) {
    int changed = 0;
    const int runs = 4000;
    for (int seed = 0; seed < runs; ++seed) {
        // Two cases are built from one seed because each comparison rewrites its own panes in
        // place.
        RandomCase indexed(static_cast<unsigned>(seed), GetParam());
        RandomCase scanned(static_cast<unsigned>(seed), GetParam());
        const std::string before = Dump(indexed.e1) + Dump(indexed.e2);
        TProgressRecorder p1, p2;
        RunKeyedComparison(indexed.e1, indexed.e2, indexed.s, p1);
        literal::KeyedComparison(scanned.e1, scanned.e2, scanned.s, p2);
        const std::string after = Dump(indexed.e1) + Dump(indexed.e2);
        ASSERT_EQ(after, Dump(scanned.e1) + Dump(scanned.e2)) << "seed " << seed;
        ASSERT_EQ(p1.Positions, p2.Positions) << "seed " << seed;
        changed += after != before;
    }
    EXPECT_GT(changed, runs / 2);  // the cases do exercise the comparison
}

INSTANTIATE_TEST_SUITE_P(KeyedComparison, KeyedComparisonIndex, ::testing::Values(false, true),
                         [](const auto& instance) {
                             return instance.param ? "WithOptions" : "WithoutOptions";
                         });

}  // namespace
