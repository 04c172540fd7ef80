// Key input with the pointer: typed-ahead keys dropped, pointer moves and
// buttons as pseudo-keys with their priorities and dead zone, the key wait
// and the drain, and no driver call at all without a driver.
#include "kit/keys.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "kit/state.h"
#include "platform/console.h"
#include "platform/pointer.h"
#include "support/program.h"

namespace {

using support::HostTest;

// Fixture for the tests that need a pointer driver. The base SetUp runs first because it prepares
// the host whose flag is then raised. The tests put input on the host's timeline, call the kit,
// and compare the key returned, the time reached or the list of driver services asked for.
class PointerTest : public HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    host.driverPresent = true;
  }
};

struct DriverCase {
  std::string name;
  bool driver;
};

// Runs one body with and without a driver, so plain key handling has to give the same result on
// both paths through the kit.
class EitherDriverTest : public HostTest, public ::testing::WithParamInterface<DriverCase> {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    host.driverPresent = GetParam().driver;
  }
};

const auto kEitherDriver =
    ::testing::Values(DriverCase{"Keyboard", false}, DriverCase{"Pointer", true});
// A generic lambda, so it serves each case struct here that has a name member. gtest needs these
// names to be unique within a suite and made of letters, digits or underscores.
auto CaseName = [](const auto& info) { return info.param.name; };

// Keys typed during work before the read: taken in order where the work
// took 16 ms or less since the last wait, dropped where it took longer.
TEST_P(EitherDriverTest, KeysTypedDuringWorkBeforeTheReadStayUnlessItWasLong) {
  for (const std::uint64_t workMs : {0, 5, 16, 17, 20}) {
    support::ResetProgramState();
    const std::uint64_t waitEnded = host.now;
    host.Keys("ab");
    host.Extended(72);
    host.KeyAt(waitEnded + workMs + 5, 'c');
    host.now = waitEnded + workMs;  // the work, done
    const bool dropped = workMs > 16;
    EXPECT_EQ(kit::ReadKeyOrPointer(), dropped ? 'c' : 'a') << workMs << " ms";
    EXPECT_EQ(platform::QueuedKeys(), dropped ? 0u : 3u) << workMs << " ms";
    while (platform::KeyPressed() || host.pendingKeys() > 0) platform::ReadKey();
  }
}

// Keys read in one wait are all taken, however long the work on the first.
TEST_P(EitherDriverTest, KeysOfOneReadAreTakenWhateverTheWorkBetween) {
  host.KeysAt(5, "ab");
  host.ExtendedAt(5, 80);
  host.KeyAt(5, 'c');
  EXPECT_EQ(kit::ReadKeyOrPointer(), 'a');
  platform::Delay(300);  // a long cue
  EXPECT_EQ(kit::ReadKeyOrPointer(), 'b');
  kit::DrainKeys();
  EXPECT_EQ(kit::ReadKeyOrPointer(), 0);
  EXPECT_EQ(kit::ReadKeyOrPointer(), 'c') << "the arrow's scan code went with the drain";
  EXPECT_EQ(host.now, 305u);
}

// No backlog: keys of one read that are still waiting after a second of
// work, on the keys before them or anything else, go with the next drain.
TEST_P(EitherDriverTest, KeysWaitingLongerThanASecondAreDropped) {
  host.KeysAt(5, "abcd");
  host.KeyAt(2000, 'e');
  EXPECT_EQ(kit::ReadKeyOrPointer(), 'a');
  platform::Delay(600);
  EXPECT_EQ(kit::ReadKeyOrPointer(), 'b');
  platform::Delay(400);
  EXPECT_EQ(kit::ReadKeyOrPointer(), 'c') << "after 1000 ms";
  platform::Delay(1);
  EXPECT_EQ(kit::ReadKeyOrPointer(), 'e');
}

// The read hands over only the 0. The caller has to fetch the scan code itself with
// platform::ReadKey, or the next read would meet it.
TEST_P(EitherDriverTest, AnArrowGivesZeroThenItsScanCode) {
  host.ExtendedAt(5, 72);
  EXPECT_EQ(kit::ReadKeyOrPointer(), 0);
  EXPECT_EQ(platform::ReadKey(), 72);
}

TEST_P(EitherDriverTest, WaitForKeyEndsOnAKey) {
  host.KeyAt(5, 'x');
  kit::WaitForKey();
  EXPECT_EQ(kit::AnswerText.str(), "x");
  EXPECT_EQ(kit::LastKey, kit::NoKeyMark);
}

// The answer is one character long and holds a zero byte, which is not the same as an empty
// answer. The expected string is built with a length because a literal "\0" would be taken as
// empty.
TEST_P(EitherDriverTest, WaitForKeyOnAnExtendedKeyLeavesItsScanCodeWaiting) {
  host.ExtendedAt(5, 80);
  kit::WaitForKey();
  EXPECT_EQ(kit::AnswerText.str(), std::string(1, '\0'));
  EXPECT_EQ(platform::ReadKey(), 80);
}

// The same keys stay through 16 ms of work and go once it has lasted longer.
TEST_P(EitherDriverTest, DrainKeysDropsKeysOfLongWorkAndMarksNoKey) {
  kit::LastKey = 'A';
  host.Keys("xyz");
  host.now += 16;
  kit::DrainKeys();
  EXPECT_EQ(kit::LastKey, kit::NoKeyMark);
  EXPECT_EQ(platform::QueuedKeys(), 3u);
  host.now += 1;
  kit::DrainKeys();
  EXPECT_EQ(kit::LastKey, kit::NoKeyMark);
  EXPECT_FALSE(platform::KeyPressed());
}

// The literal 126 pins the value of NoKeyMark, which the other tests use only by name. Starting
// from 13 shows that the mark is written even when there was nothing to drop.
TEST_P(EitherDriverTest, DrainKeysWithNothingWaitingStillMarksNoKey) {
  kit::LastKey = 13;
  kit::DrainKeys();
  EXPECT_EQ(kit::LastKey, 126);
}

INSTANTIATE_TEST_SUITE_P(Input, EitherDriverTest, kEitherDriver, CaseName);

// A pointer reading, then a key at 10 ms that ends the poll if the reading
// gave nothing.
struct MoveCase {
  int x, y;
  std::uint8_t expected;
};

class DeadZoneTest : public PointerTest, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(DeadZoneTest, MoveOutsideTheDeadZoneGivesItsDirection) {
  host.PointerTo(0, GetParam().x, GetParam().y);
  host.KeyAt(10, 'k');
  EXPECT_EQ(kit::ReadKeyOrPointer(), GetParam().expected)
      << "at (" << GetParam().x << ", " << GetParam().y << ")";
}

// The middle is (320, 100) and the dead zone reaches 8 units each way, its edges included: 328
// gives nothing, 329 gives right. As unsigned 16-bit words -8 becomes 65528 and -1 becomes 65535,
// both far beyond the upper edges, hence right and down.
INSTANTIATE_TEST_SUITE_P(Positions, DeadZoneTest,
                         ::testing::ValuesIn(std::vector<MoveCase>{
                             {320, 100, 'k'},
                             {312, 100, 'k'},
                             {328, 100, 'k'},
                             {320, 92, 'k'},
                             {320, 108, 'k'},
                             {312, 92, 'k'},
                             {328, 108, 'k'},
                             {329, 100, 170},
                             {311, 100, 171},
                             {320, 109, 172},
                             {320, 91, 173},
                             // a diagonal: up or down wins
                             {340, 120, 172},
                             {300, 80, 173},
                             {340, 80, 173},
                             {300, 120, 172},
                             // positions are unsigned: just left of 0 is far to the right
                             {-8, 100, 170},
                             {320, -1, 172},
                             {-8, -1, 172}}));

struct ButtonCase {
  std::string name;
  bool left, right;
  int x, y;
  std::uint8_t expected;
};

class ButtonTest : public PointerTest, public ::testing::WithParamInterface<ButtonCase> {};

// The position and the buttons change at the same moment, so one reading carries both and the
// order of the tests inside the kit decides. At (400, 200) the move alone would give 172, at (200,
// 20) it would give 173.
TEST_P(ButtonTest, ButtonsBeatMovesAndRightBeatsLeft) {
  const ButtonCase& c = GetParam();
  host.PointerTo(5, c.x, c.y);
  host.PointerButtons(5, c.left, c.right);
  EXPECT_EQ(kit::ReadKeyOrPointer(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Buttons, ButtonTest,
                         ::testing::ValuesIn(std::vector<ButtonCase>{
                             {"Left", true, false, 320, 100, 174},
                             {"Right", false, true, 320, 100, 175},
                             {"Both", true, true, 320, 100, 175},
                             {"LeftWhileMoving", true, false, 400, 200, 174},
                             {"RightWhileMoving", false, true, 200, 20, 175},
                         }),
                         CaseName);

TEST_F(PointerTest, AKeyWaitingBeatsAButton) {
  host.PointerButtons(5, true, true);
  host.KeyAt(5, 'q');
  EXPECT_EQ(kit::ReadKeyOrPointer(), 'q');
}

// The first move ends at 340. If the pointer stayed there, the second would bring it to 320,
// inside the dead zone, and the read would find nothing. Put back to 320 first, it goes to 300 and
// gives left.
TEST_F(PointerTest, EachReadStartsFromTheMiddle) {
  host.PointerBy(0, 20, 0);
  EXPECT_EQ(kit::ReadKeyOrPointer(), kit::KeyPointerRight);
  host.PointerBy(5, -20, 0);  // from the middle again: left, not back to the middle
  EXPECT_EQ(kit::ReadKeyOrPointer(), kit::KeyPointerLeft);
  // Service 4 sets the position. It has to come before the first reading, or an old position would
  // count as a move.
  EXPECT_EQ(host.pointerServices.front(), 4);
}

// Without the wait the second read would see the left button still down and give Select again. It
// passes the release at 10 ms and returns on the right button at 20 ms.
TEST_F(PointerTest, AHeldButtonGivesOneKeyAndTheNextReadWaitsForItsRelease) {
  host.PointerButtons(0, true, false);
  host.PointerButtons(10, false, false);
  host.PointerButtons(20, false, true);
  EXPECT_EQ(kit::ReadKeyOrPointer(), kit::KeyPointerSelect);
  EXPECT_EQ(kit::ReadKeyOrPointer(), kit::KeyPointerCancel);
  EXPECT_EQ(host.now, 20u);
}

// While the release is awaited keys are not looked at; one typed meanwhile
// is what the read returns once the button is up.
TEST_F(PointerTest, KeysAreNotLookedAtUntilTheHeldButtonIsUp) {
  host.PointerButtons(0, true, false);
  host.KeyAt(5, 'z');
  host.PointerButtons(10, false, false);
  EXPECT_EQ(kit::ReadKeyOrPointer(), kit::KeyPointerSelect);
  // Typed-ahead keys are dropped before the wait for the release. In the other order 'z', typed at
  // 5 ms during that wait, would be lost.
  EXPECT_EQ(kit::ReadKeyOrPointer(), 'z');
  EXPECT_EQ(host.now, 10u);
}

// Keys of the read that held the button down: the next read waits for the
// release (a reading for the keys, then a wait in the host, no spinning),
// and then takes them without waiting again.
TEST_F(PointerTest, KeysKeptWhileAButtonIsHeldAreTakenAfterItsRelease) {
  host.KeysAt(5, "ab");
  host.PointerButtons(5, true, false);
  host.PointerButtons(50, false, false);
  EXPECT_EQ(kit::ReadKeyOrPointer(), 'a') << "a key waiting beats the button";
  EXPECT_EQ(kit::ReadKeyOrPointer(), 'b');
  EXPECT_EQ(host.now, 50u);
  EXPECT_LE(std::count(host.pointerServices.begin(), host.pointerServices.end(), 3), 4);
}

// A key typed while the drain waits for the button came in a wait: it stays.
TEST_F(PointerTest, DrainKeysWaitsForAHeldButtonFirst) {
  host.PointerButtons(0, false, true);
  EXPECT_EQ(kit::ReadKeyOrPointer(), kit::KeyPointerCancel);
  host.KeyAt(5, 'z');
  host.PointerButtons(10, false, false);
  kit::DrainKeys();
  EXPECT_EQ(host.now, 10u);
  EXPECT_EQ(kit::PointerState.rightDown, 0);
  EXPECT_EQ(kit::LastKey, kit::NoKeyMark);
  EXPECT_EQ(kit::ReadKeyOrPointer(), 'z');
}

// The moves would give right at 5 ms and up at 10 ms, but only the button at 15 ms ends the wait.
// Its pseudo-key 174 is the byte 0xAE in the answer.
TEST_F(PointerTest, WaitForKeyIgnoresMovesAndEndsOnAButton) {
  host.PointerTo(5, 400, 100);
  host.PointerTo(10, 320, 30);
  host.PointerButtons(15, true, false);
  kit::WaitForKey();
  EXPECT_EQ(kit::AnswerText.str(), "\xAE");
  EXPECT_EQ(kit::LastKey, kit::NoKeyMark);
  EXPECT_EQ(host.now, 15u);
}

TEST_F(PointerTest, WaitButtonsUpAsksNothingWhenTheLastReadingWasUp) {
  kit::WaitButtonsUp();
  EXPECT_TRUE(host.pointerServices.empty());
}

// The reading at 5 ms finds the right button up and the left still down, so one more is needed.
// Each reading is one call of service 3.
TEST_F(PointerTest, WaitButtonsUpReadsUntilBothAreUp) {
  kit::PointerState.leftDown = 1;
  kit::PointerState.rightDown = 1;
  host.PointerButtons(5, true, false);
  host.PointerButtons(9, false, false);
  kit::WaitButtonsUp();
  EXPECT_EQ(host.pointerServices, (std::vector<int>{3, 3}));
  EXPECT_EQ(host.now, 9u);
}

TEST_F(PointerTest, ServicesPassTheirWordsThroughTheRegisters) {
  kit::HidePointer();
  kit::SetPointerPosition(123, 45);
  EXPECT_EQ(platform::CurrentPointer().x, 123);
  EXPECT_EQ(platform::CurrentPointer().y, 45);
  host.PointerTo(0, 600, 190);
  host.PointerButtons(0, false, true);
  std::uint16_t x = 0, y = 0;
  // Neither 0 nor 1, so a value that ReadPointer failed to write would show.
  std::uint8_t left = 9, right = 9;
  kit::ReadPointer(x, y, left, right);
  EXPECT_EQ(host.pointerServices, (std::vector<int>{2, 4, 3}));
  EXPECT_EQ(x, 600);
  EXPECT_EQ(y, 190);
  EXPECT_EQ(left, 0);
  EXPECT_EQ(right, 1);
  EXPECT_EQ(kit::PointerRegisters[0], 3);
  // The button word has the left button in bit 0 and the right in bit 1, so right alone is 2.
  EXPECT_EQ(kit::PointerRegisters[1], 2);
  EXPECT_EQ(kit::PointerRegisters[2], 600);
  EXPECT_EQ(kit::PointerRegisters[3], 190);
}

// The answer changes with the vector and with the host between calls, so a remembered result would
// fail here.
TEST_F(PointerTest, PresenceIsAskedAfreshEveryTime) {
  EXPECT_TRUE(kit::PointerPresent());
  platform::SetPointerVector(platform::PointerVector::InterruptReturn);
  EXPECT_FALSE(kit::PointerPresent());
  platform::SetPointerVector(platform::PointerVector::FromHost);
  EXPECT_TRUE(kit::PointerPresent());
  host.driverPresent = false;
  EXPECT_FALSE(kit::PointerPresent());
}

struct NoDriverCase {
  std::string name;
  bool driverPresent;
  platform::PointerVector vector;
};

// The vector is set after the base SetUp, so that the case has the last word on it.
class NoDriverTest : public HostTest, public ::testing::WithParamInterface<NoDriverCase> {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    host.driverPresent = GetParam().driverPresent;
    platform::SetPointerVector(GetParam().vector);
  }
};

// With leftDown set and no driver to report a release, a wait for the button would never end. The
// reads have to skip it and return plain keys, though the host has both buttons down.
TEST_P(NoDriverTest, NoPointerServiceIsEverCalled) {
  EXPECT_FALSE(kit::PointerPresent());
  kit::PointerState.leftDown = 1;  // not even a held button is waited for
  host.PointerButtons(0, true, true);
  host.KeyAt(5, 'a');
  host.KeyAt(10, 'b');
  host.KeyAt(15, 'c');
  EXPECT_EQ(kit::ReadKeyOrPointer(), 'a');
  kit::WaitForKey();
  EXPECT_EQ(kit::AnswerText.str(), "b");
  host.KeyAt(20, 'd');
  kit::DrainKeys();
  EXPECT_TRUE(host.pointerServices.empty());
}

INSTANTIATE_TEST_SUITE_P(Vectors, NoDriverTest,
                         ::testing::ValuesIn(std::vector<NoDriverCase>{
                             {"NullVector", true, platform::PointerVector::Null},
                             {"InterruptReturn", true, platform::PointerVector::InterruptReturn},
                             {"NoMouseOnTheTerminal", false, platform::PointerVector::FromHost},
                         }),
                         CaseName);

}  // namespace
