// The test host: a virtual clock, scripted keys, pointer events and pastes
// (each due at a virtual time), a recorded speaker, printer and program
// runs, and an exit that throws. Waiting for input after the script is used
// up throws ScriptEnded, so a test can then look at the state. The pointer
// driver is the console's; the fake reports what the pointer does.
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
  std::vector<std::string> argv;
  bool outputKept = false;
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
  // A character typed that the keyboard never had, as the terminal gives it.
  void TypedCharAt(std::uint64_t atMs, char32_t c);
  // Pointer events: placed at (x, y) in the driver's units, moved by
  // (dx, dy), buttons changed (on screen cell column, row, 1-based, when
  // given), a wheel notch (positive down).
  void PointerTo(std::uint64_t atMs, int x, int y);
  void PointerBy(std::uint64_t atMs, int dx, int dy);
  void PointerButtons(std::uint64_t atMs, bool left, bool right, int column = 0, int row = 0);
  void Wheel(std::uint64_t atMs, int notches);
  // A bracketed paste of these characters.
  void Paste(std::uint64_t atMs, std::u32string text);

  // --- settings ---
  // From now on the virtual clock also moves on by the bytes that the calling
  // thread reads from text files, at this many a millisecond (0: it does not).
  void ModelReadingTime(std::uint64_t bytesPerMs);
  bool driverPresent = false;
  bool showsUnicode = true;  // the screen shows every character
  int runResult = 0;
  std::uint64_t runMs = 0;  // the virtual time a program run takes
  std::string runOutput;    // what a run whose output is kept wrote
  bool printerOpens = true;
  long printerAcceptsBytes = -1;  // the job fails at data past this many bytes; -1 never
  bool printerJobFails = false;   // the job fails at its end
  // A slow printer: it takes at most printerTakesBytes each printerTakesEveryMs
  // of virtual time (0 bytes: all at once), from a queue that holds up to
  // printerQueueBytes written but not yet taken (0: none, each write waits
  // for the printer); a job takes printerEndMs from its end, once the queue
  // is empty, until the printer has it.
  std::size_t printerTakesBytes = 0;
  std::uint64_t printerTakesEveryMs = 0;
  std::size_t printerQueueBytes = 0;
  std::uint64_t printerEndMs = 0;

  // --- records ---
  std::uint64_t now = 0;
  std::vector<ToneRecord> tones;
  bool toneSounding = false;
  // Every job begun: its bytes and how it stands. Only a Printed job reached
  // the printer.
  enum class JobState { Open, Ending, Printed, Cancelled, Failed };
  struct PrintJob {
    std::string bytes;
    JobState state = JobState::Open;
  };
  std::vector<PrintJob> printJobs;
  int printerWrites = 0;  // PrinterWrite calls that took bytes
  // The bytes of each job that was printed.
  std::vector<std::string> PrintedJobs() const;
  std::vector<RunRecord> runs;
  std::vector<int> pointerServices;  // the driver's service numbers in call order
  int presents = 0;
  // Every wait on the clock: a sleep, or a wait for input with a limit
  // (above 0 ms): when it began, when it ended, its limit.
  struct WaitRecord {
    std::uint64_t fromMs, toMs;
    int limitMs;
    bool forInput;
    bool operator==(const WaitRecord&) const = default;
  };
  std::vector<WaitRecord> waits;
  std::vector<std::uint8_t> shown;  // the cells last presented
  // Row 1 to 25 of the screen last presented, as text.
  std::string ShownRow(int row) const;
  bool leftDown = false, rightDown = false;  // the buttons as scripted so far
  std::size_t pendingKeys() const;

  FakeHost();
  ~FakeHost() override;

  // --- Host ---
  void Present(const platform::ScreenView& screen) override;
  void PollInput(platform::Input& input, int timeoutMs) override;
  std::uint64_t NowMs() override;
  void SleepMs(int ms) override;
  void ToneOn(int hz) override;
  void ToneOff() override;
  bool PointerDriverPresent() override { return driverPresent; }
  bool ShowsCharacter(char32_t) override { return showsUnicode; }
  bool PrinterBegin(std::string& reason) override;
  platform::PrinterStatus PrinterWrite(std::string_view& bytes, int waitMs,
                                       std::string& reason) override;
  platform::PrinterStatus PrinterEnd(int waitMs, std::string& reason) override;
  void PrinterCancel() override;
  std::uint64_t PrinterHeld() override;
  int RunProgram(const std::vector<std::string>& argv, std::string* output) override;
  [[noreturn]] void Exit(int code) override;

 private:
  struct KeyEvent {
    std::uint64_t at;
    std::uint8_t byte;
    char32_t typed = 0;  // the character of a typed character's key
  };
  struct PointerEntry {
    std::uint64_t at;
    platform::PointerEvent event;
  };
  struct PasteEntry {
    std::uint64_t at;
    std::u32string text;
  };
  bool TakeDue(platform::Input& input);
  bool NextEventAfterNow(std::uint64_t& at) const;
  void AddPointer(std::uint64_t atMs, const platform::PointerEvent& event);
  void CloseTone();
  // Lets virtual time run on to `at`, waiting at most waitMs; whether it got there.
  bool WaitUntil(std::uint64_t at, int waitMs);
  PrintJob* OpenJob();
  // The takes from the queue due by now.
  void TakeFromQueue();
  // How much of `size` bytes the printer accepts now: into its queue, or by
  // taking it (waiting at most waitMs for its next take).
  std::size_t Accept(std::size_t size, int waitMs);

  void AccountReading();

  std::deque<KeyEvent> keyScript_;
  std::deque<PointerEntry> pointerScript_;
  std::deque<PasteEntry> pasteScript_;
  std::uint64_t readingBytesPerMs_ = 0;
  std::uint64_t readingSeen_ = 0;     // bytes read when last accounted
  std::uint64_t readingCarried_ = 0;  // bytes not yet a whole millisecond
  std::uint64_t toneStart_ = 0;
  int toneHz_ = 0;
  std::uint64_t nextTakeAt_ = 0;
  std::size_t queued_ = 0;
  std::uint64_t jobEndsAt_ = 0;
};

}  // namespace support
