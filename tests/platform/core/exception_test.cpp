/*
 * Checks that an exception keeps its message and class name and records the call stack at the
 * point where it is made.
 */
#include "platform/core/exception.h"

#include <gtest/gtest.h>

namespace {

// Kept out of line so that this function has a frame of its own; the test expects at least two.
[[gnu::noinline]] void RaiseFromHere() { throw zor::Exception("Error interno"); }

TEST(Exception, CarriesMessageAndTheStackWhereItWasMade) {
    try {
        RaiseFromHere();
        FAIL() << "no exception";
    } catch (const zor::Exception& e) {
        EXPECT_EQ(e.Message(), "Error interno");
        EXPECT_STREQ(e.what(), "Error interno");
        EXPECT_STREQ(e.ClassName(), "Exception");
        EXPECT_GE(e.StackFrames().size(), 2u);
    }
}

}  // namespace
