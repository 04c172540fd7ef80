// The test host: a virtual clock, scripted keys and pointer events (each due
// at a virtual time), a recorded speaker, printer and program runs, and an
// exit that throws. Waiting for input after the script is used up throws
// ScriptEnded, so a test can then look at the state.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host.h"

namespace support {

struct ExitCalled {
  int code;
};
struct ScriptEnded {};

struct ToneRecord {
  int hz;
  std::uint64_t startMs;
  std::uint64_t lengthMs;
  bool operator==(const ToneRecord&) const = default;
};

struct RunRecord {
  std::string path;
  std::string tail;
};

class FakeHost : public platform::Host {
 public:
  // --- script ---
  // Key bytes due at virtual time `atMs` (default: now).
  void Key(std::uint8_t byte);
  void KeyAt(std::uint64_t atMs, std::uint8_t byte);
  void Keys(std::string_view bytes);
  void KeysAt(std::uint64_t atMs, std::string_view bytes);
  // An extended key: 0 and its scan code.
  void Extended(std::uint8_t scan);
  void ExtendedAt(std::uint64_t atMs, std::uint8_t scan);
  // Pointer driver events.
  void PointerTo(std::uint64_t atMs, int x, int y);
  void PointerBy(std::uint64_t atMs, int dx, int dy);
  void PointerButtons(std::uint64_t atMs, bool left, bool right);

  // --- settings ---
  // From now on the virtual clock also moves on by the bytes that the calling
  // thread reads from text files, at this many a millisecond (0: it does not).
  void ModelReadingTime(std::uint64_t bytesPerMs);
  bool driverPresent = false;
  int runResult = 0;
  bool printerOpens = true;
  long printerAcceptsBytes = -1;  // refuse data after this many bytes; -1 never
  bool printerJobFails = false;

  // --- records ---
  std::uint64_t now = 0;
  std::vector<ToneRecord> tones;
  bool toneSounding = false;
  std::vector<std::string> printJobs;
  std::vector<RunRecord> runs;
  std::vector<int> pointerServices;  // service numbers in call order
  int presents = 0;
  std::vector<std::uint8_t> shown;  // the cells last presented
  // Row 1 to 25 of the screen last presented, as text.
  std::string ShownRow(int row) const;
  std::uint16_t pointerX = 0, pointerY = 0;
  bool leftDown = false, rightDown = false;
  std::size_t pendingKeys() const;

  // --- Host ---
  void Present(const platform::ScreenView& screen) override;
  void PollInput(std::deque<std::uint8_t>& keys, int timeoutMs) override;
  std::uint64_t NowMs() override;
  void SleepMs(int ms) override;
  void ToneOn(int hz) override;
  void ToneOff() override;
  bool PointerDriverPresent() override { return driverPresent; }
  void PointerService(std::uint16_t regs[4]) override;
  bool PrinterBegin() override;
  bool PrinterWrite(std::string_view bytes) override;
  bool PrinterEnd(std::string& reason) override;
  int RunProgram(const std::string& path, const std::string& tail) override;
  [[noreturn]] void Exit(int code) override;

 private:
  struct KeyEvent {
    std::uint64_t at;
    std::uint8_t byte;
  };
  enum class PointerKind { To, By, Buttons };
  struct PointerEvent {
    std::uint64_t at;
    PointerKind kind;
    int a, b;
  };
  bool ApplyDuePointerEvents();
  bool NextEventAfterNow(std::uint64_t& at) const;
  void CloseTone();

  void AccountReading();

  std::deque<KeyEvent> keyScript_;
  std::uint64_t readingBytesPerMs_ = 0;
  std::uint64_t readingSeen_ = 0;     // bytes read when last accounted
  std::uint64_t readingCarried_ = 0;  // bytes not yet a whole millisecond
  std::deque<PointerEvent> pointerScript_;
  std::uint64_t idleReadAt_ = UINT64_MAX;  // last reading that returned at once for a due key
  std::uint64_t toneStart_ = 0;
  int toneHz_ = 0;
  bool inJob_ = false;
  long jobBytes_ = 0;
};

}  // namespace support
