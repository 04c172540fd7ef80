// The terminal, owned by one object: its descriptor, the shell's modes and
// the program's, its size, its description, the screen writer, the key
// reader and the output not yet written. Every byte the program sends to the
// terminal goes through here (the signal handlers' restore record aside).
#pragma once

#include <termios.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "host/terminal/description.h"
#include "host/terminal/key_reader.h"
#include "host/terminal/mouse_reports.h"
#include "host/terminal/screen_writer.h"
#include "platform/host.h"

namespace host {

// How long the rest of a key string may take to follow its Esc before the
// Esc is a key of its own; ESCDELAY (milliseconds) chooses another.
constexpr int kKeyWaitMs = 100;
// How long a bracketed paste may pause before its end is taken as lost.
constexpr int kPasteWaitMs = 1000;
// What one read takes at most; the rest waits for the next.
constexpr std::size_t kReadBudget = 65536;

class Terminal {
 public:
  // Standard input and output must be a terminal of a known type that can
  // address the cursor. False, with a message for the user; nothing has
  // been written to the terminal then.
  bool Open(std::string& error);

  // The program's modes, and the terminal's modes set from scratch; the next
  // Show draws everything.
  void Take();
  // All of it undone: the shell's screen and modes back. For a stop from
  // outside (and on a request to end) within a second, whatever the
  // terminal is doing: screen output it has not taken is dropped, since the
  // continue draws the screen whole.
  void GiveBack(bool stopping = false);
  bool Held() const { return held_; }
  // The size asked of the system again; a change draws everything.
  void LearnSize();

  // Writes what changed since the last screen shown, and sends it.
  void Show(const platform::ScreenView& screen);
  // Shows the last screen again whole (the terminal's contents were lost).
  void Redraw();

  bool HasMouse() const { return mouse_; }
  // Whether a character that code page 437 lacks can be drawn as itself.
  bool Shows(char32_t c) const;
  // The terminal shows no colours: attributes as renditions only.
  bool Monochrome() const { return depth_ == ColorDepth::None; }
  int InputFd() const { return inFd_; }
  // Reads what the terminal has sent, without waiting and at most a
  // budget's worth, and appends what it makes: keyboard bytes, pointer
  // events, pasted text. True when anything was made.
  bool Read(platform::Input& input);
  // When a held key string or paste must be decided: the monotonic clock's
  // millisecond, or -1 when nothing is held.
  std::int64_t HeldDeadline() const { return reader_ && reader_->Holding() ? heldDeadline_ : -1; }
  // The last read stopped at its budget: more is waiting.
  bool MoreWaiting() const { return moreWaiting_; }
  // The terminal has gone (hang-up, an error on its descriptor).
  bool Lost() const { return lost_; }

 private:
  // What a flush writes: a screen, which a stop may cut short, or output
  // that must reach the terminal whenever it can.
  enum class Output { Screen, Whole };
  void Send(std::string_view bytes);
  bool Flush(Output what, std::int64_t until = -1);
  bool AwaitRoom(Output what, std::int64_t& until);
  int WaitWritable(int waitMs);
  ssize_t WriteSome(std::string_view bytes);
  void ResendGiveBack(const std::string& bytes);
  KeyReader& Reader();
  void Deliver(const TerminalEvent& event, platform::Input& input);
  void UpdateRestoreRecord();
  int KeyWaitMs() const;

  int inFd_ = 0, outFd_ = 1;
  termios shellModes_{}, programModes_{};
  int shellFlags_ = 0;  // the descriptor's status flags as the shell left them
  int heldFlags_ = 0;   // and as the program holds it: blocking
  Description description_;
  bool utf8_ = true;
  ColorDepth depth_ = ColorDepth::None;
  bool mouse_ = false;
  int height_ = platform::kScreenRows, width_ = platform::kScreenColumns;
  std::optional<ScreenWriter> writer_;
  std::optional<KeyReader> reader_;
  std::string out_;
  std::array<std::uint8_t, platform::kScreenBytes> cells_{};
  std::array<platform::CellText, platform::kScreenColumns * platform::kScreenRows> plane_{};
  bool hasPlane_ = false;
  int cursorRow_ = -1, cursorColumn_ = -1;
  bool haveScreen_ = false;
  bool held_ = false;
  bool lost_ = false;
  bool moreWaiting_ = false;
  std::int64_t heldDeadline_ = -1;
  MouseTracker tracker_;
  Viewport view_;
};

}  // namespace host
