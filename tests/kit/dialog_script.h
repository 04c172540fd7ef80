// Shared by the box and menu tests: timed input scripts, a painted screen to
// restore, and screen snapshots.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "kit/state.h"
#include "platform/console.h"
#include "support/program.h"
#include "support/screen_picture.h"

namespace dialog_test {

// One thing the user does; each step is due kGap ms after the one before, so
// every read, and the click that may follow it, is over before the next step.
struct Step {
  enum class Kind { Keys, Extended, Move, Buttons, Click, Paste };
  Kind kind;
  std::string keys;  // Keys: each byte is its own step; Paste: UTF-8 text
  int a = 0;         // Extended: scan code; Move: dx; Buttons: left; Click: column
  int b = 0;         // Move: dy; Buttons: right; Click: row
};

inline Step Keys(std::string keys) {
  return {Step::Kind::Keys, std::move(keys)};
}
inline Step Key(int code) {
  return Keys(std::string(1, static_cast<char>(code)));
}
inline Step Extended(int scan) {
  return {Step::Kind::Extended, "", scan};
}
inline Step Move(int dx, int dy) {
  return {Step::Kind::Move, "", dx, dy};
}
inline Step LeftButton() {
  return {Step::Kind::Buttons, "", 1, 0};
}
inline Step RightButton() {
  return {Step::Kind::Buttons, "", 0, 1};
}
// A bracketed paste of this UTF-8 text, at one moment.
inline Step Paste(std::string text) {
  return {Step::Kind::Paste, std::move(text)};
}
// The left button pressed on a screen cell (1-based).
inline Step Click(int column, int row) {
  return {Step::Kind::Click, "", column, row};
}

constexpr std::uint64_t kGap = 100;
constexpr int kUp = 72, kDown = 80, kLeft = 75, kRight = 77, kHome = 71, kF1 = 59;

// UTF-8 as code points (the test texts are valid).
inline std::u32string Utf32(const std::string& text) {
  std::u32string out;
  for (std::size_t i = 0; i < text.size();) {
    const auto b = static_cast<unsigned char>(text[i]);
    const int n = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    char32_t c = n == 1 ? b : b & (0x3F >> (n - 1));
    for (int k = 1; k < n; ++k) c = (c << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    out.push_back(c);
    i += static_cast<std::size_t>(n);
  }
  return out;
}

inline bool UsesPointer(const std::vector<Step>& steps) {
  for (const Step& s : steps)
    if (s.kind == Step::Kind::Move || s.kind == Step::Kind::Buttons || s.kind == Step::Kind::Click)
      return true;
  return false;
}

// Schedules the steps after the host's present time; a button is released
// 5 ms after it is pressed. Installs the pointer driver when a step needs it.
inline void Schedule(support::FakeHost& host, const std::vector<Step>& steps) {
  if (UsesPointer(steps)) host.driverPresent = true;
  std::uint64_t t = host.now;
  for (const Step& s : steps) {
    switch (s.kind) {
      case Step::Kind::Keys:
        for (char c : s.keys) host.KeyAt(t += kGap, static_cast<std::uint8_t>(c));
        break;
      case Step::Kind::Extended:
        host.ExtendedAt(t += kGap, static_cast<std::uint8_t>(s.a));
        break;
      case Step::Kind::Move:
        host.PointerBy(t += kGap, s.a, s.b);
        break;
      case Step::Kind::Buttons:
        host.PointerButtons(t += kGap, s.a != 0, s.b != 0);
        host.PointerButtons(t + 5, false, false);
        break;
      case Step::Kind::Paste:
        host.Paste(t += kGap, Utf32(s.keys));
        break;
      case Step::Kind::Click:
        host.PointerButtons(t += kGap, true, false, s.a, s.b);
        host.PointerButtons(t + 5, false, false, s.a, s.b);
        break;
    }
  }
}

inline std::vector<std::uint8_t> Snapshot() {
  const std::uint8_t* cells = platform::ScreenMemory(platform::kColorSegment);
  return {cells, cells + platform::kScreenBytes};
}

// Every row but the last cell of the screen gets its own letter and colour,
// so a restore that misses a cell shows.
inline void PaintBackground() {
  for (int row = 1; row <= 25; ++row) {
    platform::SetTextAttr(row % 2 == 0 ? 0x1E : 0x47);
    platform::GotoXY(1, row);
    platform::Write(std::string(row == 25 ? 79 : 80, static_cast<char>('a' + row % 26)));
  }
  platform::TextColor(kit::ColorScheme.textFg);
  platform::TextBackground(kit::ColorScheme.textBg);
  platform::GotoXY(1, 1);
}

inline void SetLines(const std::vector<std::string>& lines) {
  for (std::size_t i = 0; i < lines.size(); ++i)
    kit::TextList.lines[static_cast<int>(i + 1)] = lines[i];
}

inline bool ListIsEmpty() {
  for (int i = 1; i <= 46; ++i)
    if (!kit::TextList.lines[i].empty()) return false;
  return true;
}

// The kit started as the program starts it, over a painted screen.
class KitTest : public support::HostTest {
 protected:
  void SetUp() override {
    support::HostTest::SetUp();
    kit::KitStartup();
    PaintBackground();
    before = Snapshot();
  }
  // The cell holds what it held before the test drew anything.
  bool Unchanged(int column, int row) const {
    const std::size_t at = static_cast<std::size_t>(((row - 1) * 80 + column - 1) * 2);
    return support::CharAt(column, row) == before[at] &&
           support::AttrAt(column, row) == before[at + 1];
  }
  std::vector<std::uint8_t> before;
};

// The attributes of the kit's screens in a picture: the painted background's
// rows (even and odd), and the start-up colours.
inline const support::AttrLegend kLegend = [] {
  support::AttrLegend legend = {{'-', 0x1E}, {'=', 0x47}};
  legend.insert(legend.end(), support::kStartLegend.begin(), support::kStartLegend.end());
  return legend;
}();

// Attributes in the start-up colours.
constexpr std::uint8_t kFrameAttr = 0x2E;   // 14 on 2
constexpr std::uint8_t kBoxAttr = 0x2F;     // 15 on 2
constexpr std::uint8_t kShadowAttr = 0x0F;  // 0 behind, the foreground left as it was
constexpr std::uint8_t kBarAttr = 0x70;     // 0 on 15, which the background shows as 7
}  // namespace dialog_test
