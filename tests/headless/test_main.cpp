// The main of every headless test binary: GoogleTest's, with the machine reset
// before each test and the test's input checked after it.
#include <gtest/gtest.h>

#include "tests/headless/machine.h"

namespace {

class MachineBetweenTests : public testing::EmptyTestEventListener {
    // Before the fixture is made, so that its set-up already runs on a fresh machine.
    void OnTestStart(const testing::TestInfo&) override { headless::reset_machine(); }
    // Still inside the test: a failure here is the test's.
    void OnTestEnd(const testing::TestInfo&) override { headless::expect_all_input_used(); }
};

}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append(new MachineBetweenTests);
    return RUN_ALL_TESTS();
}
