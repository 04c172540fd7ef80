// Terminal input that once misbehaved, kept as cases: mouse reports with
// cell numbers no terminal has.
#include <gtest/gtest.h>

#include <cstdint>
#include <string_view>
#include <vector>

#include "host/terminal/mouse_reports.h"
#include "platform/pointer.h"

namespace {

struct Position {
  int x, y;
  bool operator==(const Position&) const = default;
};

// Applies extended reports one after another and reads the driver.
Position AfterReports(std::initializer_list<const char*> tails) {
  platform::PointerDriver driver;
  host::MouseTracker tracker;
  for (const char* tail : tails) {
    host::MouseReport report;
    std::vector<platform::PointerEvent> events;
    if (host::ParseSgrMouse(tail, report)) tracker.Report(report, host::Viewport{}, events);
    for (const auto& e : events) platform::ApplyPointerEvent(driver, e);
  }
  std::uint16_t regs[4] = {3, 0, 0, 0};
  platform::PointerDriverCall(driver, regs);
  return {regs[2], regs[3]};
}

// The step from one cell to the next was reckoned in int and overflowed.
TEST(HostileMouseReports, HugeCellNumbersMoveThePointerToTheEdge) {
  EXPECT_EQ(AfterReports({"35;1;1M", "35;2000000000;5M"}), (Position{639, 100 + 4 * 8}));
  EXPECT_EQ(AfterReports({"35;1;1M", "35;1;2147483647M"}), (Position{320, 199}));
  EXPECT_EQ(AfterReports({"35;2147483647;2147483647M", "35;1;1M"}), (Position{0, 0}));
  EXPECT_EQ(AfterReports({"35;2147483647;1M", "35;1;1M", "35;2147483647;1M"}),
            (Position{639, 100}));
}

TEST(HostileMouseReports, NumbersPastAnIntAreNotReports) {
  host::MouseReport report;
  EXPECT_FALSE(host::ParseSgrMouse("0;2147483648;1M", report));
  EXPECT_FALSE(host::ParseSgrMouse("0;1;99999999999999999999M", report));
  EXPECT_FALSE(host::ParseSgrMouse("99999999999;1;1M", report));
}

}  // namespace
