#include "host/terminal/terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <cwchar>

#include "host/system/clock.h"
#include "host/terminal/charset.h"
#include "host/terminal/modes.h"
#include "host/terminal/signals.h"
#include "platform/text/unicode.h"

namespace host {
namespace {

constexpr std::size_t kMaxQueuedKeys = 65536;
constexpr std::size_t kOutputReserve = 1 << 16;

int EnvironmentNumber(const char* name, int high) {
  const char* value = std::getenv(name);
  if (value == nullptr || *value == '\0') return 0;
  char* end = nullptr;
  const long n = std::strtol(value, &end, 10);
  return *end == '\0' && n > 0 && n <= high ? static_cast<int>(n) : 0;
}

std::string NoticeText(int height, int width) {
  return " folio needs a terminal of 80 x 24; this one is " + std::to_string(width) + " x " +
         std::to_string(height) + " ";
}

// A stop from outside or a request to end gives a full terminal this long
// to take the give-back; then what it has not read is thrown away and the
// give-back sent again, with this much longer to go: the stop or the end
// comes within a second.
constexpr int kLeavingGraceMs = 250;
constexpr int kLeavingResendMs = 500;

}  // namespace

bool Terminal::Open(std::string& error) {
  if (!::isatty(inFd_) || !::isatty(outFd_)) {
    error = "standard input and output must be a terminal; folio is a full-screen program";
    return false;
  }
  const char* term = std::getenv("TERM");
  if (term == nullptr || *term == '\0') {
    error = "TERM is not set; folio needs a full-screen terminal";
    return false;
  }
  // The key strings are gathered when the terminal first sends something.
  if (!ReadDescription(term, outFd_, description_, error, false)) return false;
  ::tcgetattr(inFd_, &shellModes_);
  programModes_ = ProgramModes(shellModes_);
  shellFlags_ = ::fcntl(outFd_, F_GETFL);
  utf8_ = ChooseCharset();
  mouse_ = !description_.kmous.empty() && description_.Ansi();
  const Description& d = description_;
  depth_ = DepthOf(d);
  writer_.emplace(d, Looks(d, depth_), Cp437Glyphs(utf8_), utf8_ ? AppendUtf8 : AppendInLocale);
  out_.reserve(kOutputReserve);
  LearnSize();
  // At the start LINES and COLUMNS, where set, come first, as with curses.
  if (const int n = EnvironmentNumber("LINES", 32767)) height_ = n;
  if (const int n = EnvironmentNumber("COLUMNS", 32767)) width_ = n;
  return true;
}

// The size may have changed while the terminal was away, with no resize seen.
void Terminal::LearnSize() {
  winsize size{};
  if (::ioctl(outFd_, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
    height_ = size.ws_row;
    width_ = size.ws_col;
  } else {
    height_ = std::max(description_.lines, 1);
    width_ = std::max(description_.columns, 1);
  }
  UpdateRestoreRecord();
}

void Terminal::UpdateRestoreRecord() {
  SetRestoreRecord(outFd_, GiveBackBytes(description_, mouse_, height_), shellModes_);
}

// What it sends goes out with the first screen, in the same write.
void Terminal::Take() {
  ::tcsetattr(inFd_, TCSADRAIN, &programModes_);
  // A program run before may have left the descriptor not blocking.
  for (int fd : {inFd_, outFd_}) {
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0 && (flags & O_NONBLOCK)) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    if (fd == outFd_) heldFlags_ = flags < 0 ? -1 : flags & ~O_NONBLOCK;
  }
  Send(TakeBytes(description_, mouse_, height_));
  writer_->Forget();
  held_ = true;
  UpdateRestoreRecord();
  SetTerminalHeld(true);
}

// A stop does not wait for the terminal to drain before the shell's modes
// come back: it may not drain until the stop is over.
void Terminal::GiveBack(bool stopping) {
  if (!held_) return;
  SetTerminalHeld(false);
  if (stopping) out_.clear();
  const std::string bytes = GiveBackBytes(description_, mouse_, height_);
  Send(bytes);
  const bool whole = Flush(Output::Whole, stopping ? MonotonicMs() + kLeavingGraceMs : -1);
  if (!whole && !lost_) ResendGiveBack(bytes);
  ::tcsetattr(inFd_, stopping || !whole ? TCSANOW : TCSADRAIN, &shellModes_);
  if (shellFlags_ >= 0) ::fcntl(outFd_, F_SETFL, shellFlags_);
  held_ = false;
}

// The screen output the terminal has not read is thrown away, so that the
// give-back fits; a reader that reads again finds the give-back after
// whatever of the screen it had not read by then (its first byte, an Esc,
// ends any sequence cut short).
void Terminal::ResendGiveBack(const std::string& bytes) {
  ::tcflush(outFd_, TCOFLUSH);
  out_.assign(bytes);
  Flush(Output::Whole, MonotonicMs() + kLeavingResendMs);
}

// In UTF-8 every printable character; else one that the locale's set has,
// in the columns the program counts for it.
bool Terminal::Shows(char32_t c) const {
  if (utf8_) return true;
  if (::wcwidth(static_cast<wchar_t>(c)) != platform::unicode::Width(c)) return false;
  std::string bytes;
  AppendInLocale(c, bytes);
  return bytes != "?";
}

void Terminal::Show(const platform::ScreenView& screen) {
  std::memcpy(cells_.data(), screen.cells, platform::kScreenBytes);
  hasPlane_ = screen.plane != nullptr;
  if (hasPlane_) std::copy(screen.plane, screen.plane + plane_.size(), plane_.begin());
  cursorRow_ = screen.cursorRow;
  cursorColumn_ = screen.cursorColumn;
  haveScreen_ = true;
  if (!held_) return;
  const bool rowLine = RowHoldsLine(cells_.data(), platform::kScreenRows - 1);
  const Viewport view = ChooseViewport(height_, width_, rowLine);
  if (!(view == view_)) tracker_.Forget();
  view_ = view;
  writer_->Update(cells_.data(), hasPlane_ ? plane_.data() : nullptr, cursorRow_, cursorColumn_,
                  view_, view_.notice ? NoticeText(height_, width_) : std::string(), out_);
  if (!Flush(Output::Screen)) writer_->Forget();  // the terminal shows less than was drawn
}

void Terminal::Redraw() {
  writer_->Forget();
  if (haveScreen_) {
    Show({cells_.data(), cursorColumn_, cursorRow_, hasPlane_ ? plane_.data() : nullptr});
  }
}

void Terminal::Send(std::string_view bytes) {
  out_.append(bytes);
}

// Waits until the terminal takes more or a signal comes, at most `waitMs`
// (-1: no limit): 1, or 0 when the time is over, -1 when the terminal has
// gone.
int Terminal::WaitWritable(int waitMs) {
  pollfd fds[2] = {{outFd_, POLLOUT, 0}, {WakeFd(), POLLIN, 0}};
  const int n = ::poll(fds, 2, waitMs);
  if (n < 0) return errno == EINTR ? 1 : -1;
  if (n == 0) return 0;
  if (fds[0].revents & (POLLERR | POLLHUP | POLLNVAL)) return -1;
  if (fds[1].revents != 0) DrainWake();
  return 1;
}

// A write that does not block, so that a full terminal is waited for in a
// wait that a signal's wake ends. The descriptor is shared with the shell:
// it is not left non-blocking meanwhile.
ssize_t Terminal::WriteSome(std::string_view bytes) {
  if (heldFlags_ >= 0) ::fcntl(outFd_, F_SETFL, heldFlags_ | O_NONBLOCK);
  const ssize_t n = ::write(outFd_, bytes.data(), bytes.size());
  const int saved = errno;
  if (heldFlags_ >= 0) ::fcntl(outFd_, F_SETFL, heldFlags_);
  errno = saved;
  return n;
}

// The terminal takes no more for now: waits until it does. A stop from
// outside or a request to end does not wait for it long: a screen is cut
// short at once (the continue draws it whole), other output at `until`, a
// grace from now when none is set. False when the writing ends here.
bool Terminal::AwaitRoom(Output what, std::int64_t& until) {
  const bool leaving = StopAsked() || PendingTermination() != 0;
  if (leaving && what == Output::Screen) return false;
  if (leaving && until < 0) until = MonotonicMs() + kLeavingGraceMs;
  const std::int64_t left = until < 0 ? -1 : std::max<std::int64_t>(until - MonotonicMs(), 0);
  const int waited = left == 0 ? 0 : WaitWritable(static_cast<int>(left));
  if (waited < 0) lost_ = true;
  return waited > 0;
}

// Nothing is dropped in the ordinary course: a short write goes on and a
// full terminal is waited for; only a terminal that has gone, a stop or a
// request to end ends the writing. True when everything was written.
bool Terminal::Flush(Output what, std::int64_t until) {
  std::size_t done = 0;
  bool going = true;
  while (done < out_.size() && going && !lost_) {
    const ssize_t n = WriteSome(std::string_view(out_).substr(done));
    if (n > 0) {
      done += static_cast<std::size_t>(n);
    } else if (n < 0 && (errno == EINTR || errno == EAGAIN)) {
      going = AwaitRoom(what, until);
    } else {
      lost_ = true;
    }
  }
  const bool whole = done == out_.size();
  out_.clear();
  return whole;
}

KeyReader& Terminal::Reader() {
  if (!reader_) reader_.emplace(DescriptionKeys(), utf8_, mouse_);
  return *reader_;
}

int Terminal::KeyWaitMs() const {
  if (reader_ && reader_->Pasting()) return kPasteWaitMs;
  static const int wait = [] {
    const int n = EnvironmentNumber("ESCDELAY", 10000);
    return n > 0 ? n : kKeyWaitMs;
  }();
  return wait;
}

void Terminal::Deliver(const TerminalEvent& event, platform::Input& input) {
  switch (event.kind) {
    case TerminalEvent::Kind::Key: {
      // Both bytes of an extended key, or neither.
      const std::size_t length = event.key.Length();
      if (input.keys.size() + length > kMaxQueuedKeys) return;
      const std::array<std::uint8_t, 2> bytes = event.key.Bytes();
      input.keys.insert(input.keys.end(), bytes.begin(), bytes.begin() + length);
      return;
    }
    case TerminalEvent::Kind::Text:
      // A character the keyboard never had keeps its place among the keys,
      // as a key of its own with its text beside it.
      if (platform::unicode::Width(event.text) < 0) return;
      if (input.keys.size() + 2 > kMaxQueuedKeys) return;
      input.keys.push_back(0);
      input.keys.push_back(platform::kTypedCharScan);
      input.typed.push_back(event.text);
      return;
    case TerminalEvent::Kind::Mouse:
      tracker_.Report(event.mouse, view_, input.pointer);
      return;
    case TerminalEvent::Kind::Paste:
      input.paste += event.paste;
      input.pasted = true;
      return;
  }
}

// A held string waits from its last byte on; once that wait is over it is
// decided on what came.
bool Terminal::Read(platform::Input& input) {
  moreWaiting_ = false;
  std::size_t taken = 0;
  char buffer[4096];
  bool fresh = false;
  while (taken < kReadBudget && !lost_) {
    pollfd fd{inFd_, POLLIN, 0};
    if (::poll(&fd, 1, 0) <= 0) break;
    if (fd.revents & (POLLERR | POLLNVAL)) lost_ = true;
    if (!(fd.revents & (POLLIN | POLLHUP))) break;
    const ssize_t n = ::read(inFd_, buffer, sizeof buffer);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) break;
    if (n <= 0) {  // end of input: the terminal hung up
      lost_ = true;
      break;
    }
    Reader().Feed(std::string_view(buffer, static_cast<std::size_t>(n)));
    taken += static_cast<std::size_t>(n);
    fresh = true;
    if (static_cast<std::size_t>(n) < sizeof buffer) break;
  }
  moreWaiting_ = taken >= kReadBudget;
  if (!reader_) return false;
  KeyReader& reader = *reader_;
  const std::int64_t now = MonotonicMs();
  if (fresh) heldDeadline_ = -1;
  const bool expired = heldDeadline_ >= 0 && now >= heldDeadline_;
  bool made = false;
  for (;;) {
    TerminalEvent event;
    const KeyReader::Result r = reader.Take(expired && !moreWaiting_, event);
    if (r == KeyReader::Result::Empty) break;
    if (r == KeyReader::Result::NeedMore) {
      if (heldDeadline_ < 0) heldDeadline_ = now + KeyWaitMs();
      break;
    }
    Deliver(event, input);
    made = true;
  }
  if (!reader.Holding()) heldDeadline_ = -1;
  return made;
}

}  // namespace host
