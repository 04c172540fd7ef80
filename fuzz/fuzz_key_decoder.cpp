// Fuzzes the terminal key decoder and the mouse reports read beside it: any
// character, key with modifiers and capability name gives nothing, one byte
// or the two bytes of an extended key; any run of report texts and driver
// calls keeps the pointer on its 640 x 200 grid.
//
// Input: a 4-byte code (a character; its low byte a key, the rest its
// modifiers), a flags byte, then the capability's name or, with flags bit 1,
// a stream of operations: 0 an extended report (its text up to M or m),
// 1 a classic report (three bytes), 2 set the position (two 16-bit values),
// 3 read the driver.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "host/terminal/key_decoder.h"
#include "host/terminal/mouse_reports.h"
#include "platform/pointer.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

void CheckDriver(const platform::PointerDriver& d) {
  Check(d.x >= 0 && d.x <= platform::kPointerMaxX && d.y >= 0 && d.y <= platform::kPointerMaxY);
  Check(d.pendingNotches >= -platform::kMaxPendingNotches &&
        d.pendingNotches <= platform::kMaxPendingNotches);
}

void CheckCode(const host::KeyCode& code) {
  Check(code.Length() <= 2 && code.Known() == (code.Length() != 0));
  if (code.Length() == 2) Check(code.Bytes()[0] == 0);
}

void CheckReport(const host::MouseReport& r) {
  Check(r.column >= 0 && r.row >= 0);
  Check(r.button >= -1 && r.button <= 2);
}

// The next report text: up to and including the first M or m, at most 24.
std::string_view SgrTail(std::string_view& stream) {
  std::size_t n = 0;
  while (n < stream.size() && n < 24) {
    const char c = stream[n++];
    if (c == 'M' || c == 'm') break;
  }
  const std::string_view tail = stream.substr(0, n);
  stream.remove_prefix(n);
  return tail;
}

void Report(platform::PointerDriver& driver, host::MouseTracker& tracker, bool parsed,
            const host::MouseReport& report) {
  if (!parsed) return;
  CheckReport(report);
  std::vector<platform::PointerEvent> events;
  tracker.Report(report, host::Viewport{}, events);
  for (const platform::PointerEvent& e : events) {
    Check(e.column >= -1 && e.column < 80 && e.row >= -1 && e.row < 25);
    platform::ApplyPointerEvent(driver, e);
  }
}

void DriverCall(platform::PointerDriver& driver, std::string_view& stream, bool set) {
  std::uint16_t regs[4] = {3, 0, 0, 0};
  if (set) {
    regs[0] = 4;
    const std::size_t n = std::min<std::size_t>(stream.size(), 4);
    std::memcpy(&regs[2], stream.data(), n);
    stream.remove_prefix(n);
  }
  platform::PointerDriverCall(driver, regs);
  if (set) return;
  Check(regs[1] <= 3 && regs[2] <= platform::kPointerMaxX && regs[3] <= platform::kPointerMaxY);
}

void RunMouseStream(std::string_view stream) {
  platform::PointerDriver driver;
  host::MouseTracker tracker;
  while (!stream.empty()) {
    const int op = static_cast<unsigned char>(stream.front()) % 4;
    stream.remove_prefix(1);
    host::MouseReport report;
    if (op == 0) {
      Report(driver, tracker, host::ParseSgrMouse(SgrTail(stream), report), report);
    } else if (op == 1) {
      const std::string_view bytes = stream.substr(0, 3);
      stream.remove_prefix(bytes.size());
      Report(driver, tracker, host::ParseX10Mouse(bytes, report), report);
    } else {
      DriverCall(driver, stream, op == 2);
    }
    CheckDriver(driver);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 5) return 0;
  std::uint32_t code;
  std::memcpy(&code, data, 4);
  const std::string_view rest(reinterpret_cast<const char*>(data + 5), size - 5);
  if ((data[4] & 2) != 0) {
    RunMouseStream(rest);
    return 0;
  }
  const host::KeyCode character = host::DecodeCharacter(code);
  CheckCode(character);
  if (code < 128) Check(character.Known());
  constexpr std::uint32_t kKeys = static_cast<std::uint32_t>(host::Key::F12) + 1;
  CheckCode(
      host::DecodeKey({static_cast<host::Key>(code % 256 % kKeys), static_cast<int>(code >> 8)}));
  if (const std::optional<host::TerminalKey> key = host::KeyOfCapability(rest)) {
    Check(key->key <= host::Key::F12 && key->modifiers >= 0);
    CheckCode(host::DecodeKey(*key));
  }
  return 0;
}
