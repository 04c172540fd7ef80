/*
 * Checks that screen row 1 holds eighty blanks when a test begins.
 */
#include <gtest/gtest.h>

#include "platform/console.h"
#include "support/program.h"

namespace {
using support::HostTest;

TEST_F(HostTest, StartupScreenIsBlank) {
  EXPECT_EQ(support::RowText(1), std::string(80, ' '));
}
}  // namespace
