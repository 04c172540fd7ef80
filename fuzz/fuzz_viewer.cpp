// Fuzzes the chapter viewer as a whole: random chapter bytes, a random key
// script that reaches the search, printing, help, autoscroll and shifts both
// ways, and a chapter file that may be cut, grown, deleted or swapped for a
// FIFO, a directory or a device while it is open. The line window's
// invariants are checked every time the program looks for input; while the
// file is unchanged every slot is also checked against the chapter's lines
// read from the top in one go. One input in three leaves the count of the
// chapter to End, which shows the page from the end first and counts on
// helper threads.
//
// Input: a flags byte, a token count n, n key tokens, then the chapter text;
// one input in five (by its size) keeps only a few line starts for the back
// shifts.
//   flags bit 0 sound on, bit 1 pointer driver, bits 2-3 the printer (works,
//   refuses data after a while, does not open, refuses the job), bits 4-7 how
//   many times the chapter text is repeated.
//   A token below 0x80 is that key byte; from 0x80 it is one of kActions.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_common.h"
#include "kit/state.h"
#include "platform/host.h"
#include "platform/pool.h"
#include "shell/state.h"
#include "shell/viewer.h"
#include "shell/window/end_walk.h"
#include "shell/window/line_anchors.h"
#include "shell/window/line_window.h"
#include "shell/window/look_ahead.h"
#include "shell/window/slot_text.h"
#include "support/fake_host.h"
#include "support/reset.h"

namespace {

constexpr std::uint64_t kKeyGapMs = 1000;
constexpr std::uint64_t kTypingGapMs = 300;  // past a sweep that opens a box
constexpr std::uint64_t kWaitMs = 10000;
// Autoscroll runs until a key comes; this long after the script's last event
// the run is over.
constexpr std::uint64_t kAfterScriptMs = 3000;
constexpr std::size_t kMaxChapterBytes = 128 * 1024;

enum class FileChange { None, Truncate, Empty, Append, Delete, Restore, Directory, Fifo, Device };

struct Action {
  std::string_view keys;  // typed one after another
  FileChange change = FileChange::None;
  bool wait = false;
  int pointer = 0;  // 1 left click, 2 right click, 3 a move down
};

// Token 0x80 + i is action i (modulo the count).
constexpr Action kActions[] = {
    {{"\0P", 2}},                      // Down
    {{"\0H", 2}},                      // Up
    {{"\0Q", 2}},                      // Page Down
    {{"\0I", 2}},                      // Page Up
    {{"\0G", 2}},                      // Home
    {{"\0O", 2}},                      // End
    {{"\0;", 2}},                      // F1, help
    {{"\0K", 2}},                      // Left, a page colour
    {{"\0M", 2}},                      // Right
    {{"\0=", 2}},                      // F3
    {{"\0@", 2}},                      // F6
    {{"\0A", 2}},                      // F7, a status-line colour
    {{"\0D", 2}},                      // F10
    {"Sline\r"},                       // search, hit screens
    {"S\r"},                           // the empty phrase
    {"Se\r\r\r"},                      // several hits
    {"PY"},                            // print
    {"PN"},                            // print refused
    {"9"},                             // autoscroll, fastest
    {"1"},                             // autoscroll, slowest
    {"\021F"},                         // Ctrl-Q F, search
    {"\021C"},                         // Ctrl-Q C, end
    {"\021R"},                         // Ctrl-Q R, start
    {"\013X"},                         // Ctrl-K X, leave
    {"T"},                             // sound switch
    {"", FileChange::Truncate},        // the file cut to a third
    {"", FileChange::Empty},           // cut to nothing
    {"", FileChange::Append},          // grown by its own text
    {"", FileChange::Delete},          // removed
    {"", FileChange::Restore},         // the first text written back
    {"", FileChange::Directory},       // replaced by a directory
    {"", FileChange::Fifo},            // by a FIFO
    {"", FileChange::Device},          // by a link to /dev/zero
    {"", FileChange::None, true},      // ten seconds without a key
    {"", FileChange::None, false, 1},  // left button
    {"", FileChange::None, false, 2},  // right button
    {"", FileChange::None, false, 3},  // pointer moved down
};
constexpr std::size_t kActionCount = sizeof kActions / sizeof kActions[0];

struct ScheduledChange {
  std::uint64_t at;
  FileChange change;
};

struct Run {
  std::string path;
  std::string text;                // the chapter as written first
  std::vector<std::string> lines;  // its lines as the window stores them
  std::vector<std::string> texts;  // and the UTF-8 text beside each
  std::uint64_t printBytes = 0;    // what a print of it sends: the bytes and their hash
  std::uint64_t printHash = 0;
  std::vector<ScheduledChange> changes;
  std::size_t nextChange = 0;
  bool changed = false;
  std::uint64_t scriptEnd = 0;
};
Run run;

// Names the broken check before the abort, so a crash report says which.
#define Check(ok) CheckAt((ok), #ok, __LINE__)
void CheckAt(bool ok, const char* what, int line) {
  if (ok) return;
  std::fprintf(stderr, "fuzz_viewer.cpp:%d: check failed: %s\n", line, what);
  std::abort();
}

// The chapter's lines as slots hold them: read one after another from the
// top as the window reads a line, cut to 79, with their text.
void ReadSlotLines(const std::string& path) {
  run.lines.clear();
  run.texts.clear();
  platform::TextFile f;
  platform::AssignFile(f, path);
  platform::ResetFile(f);
  Check(platform::IoResult() == 0);
  std::string shown, text;
  while (!platform::AtEof(f)) {
    shell::ReadWindowLine(f, shown, text);
    run.lines.push_back(shown.substr(0, 79));
    run.texts.push_back(text);
  }
}

std::uint64_t Hashed(std::uint64_t hash, std::string_view bytes) {
  for (char c : bytes) hash = (hash ^ static_cast<std::uint8_t>(c)) * 0x100000001B3ULL;
  return hash;
}
constexpr std::uint64_t kHashStart = 0xCBF29CE484222325ULL;

// A print of the chapter: each line's own bytes, cut at 255, then CR LF.
void ExpectedPrint(const std::string& path) {
  platform::TextFile f;
  platform::AssignFile(f, path);
  platform::ResetFile(f);
  Check(platform::IoResult() == 0);
  std::string line;
  run.printHash = kHashStart;
  while (!platform::AtEof(f)) {
    platform::ReadLineBytes(f, 255, line);
    line += "\r\n";
    run.printBytes += line.size();
    run.printHash = Hashed(run.printHash, line);
  }
}

// While the file is unchanged: every slot held is the chapter line it stands
// for, and a window that has met the end ends where the chapter does.
void CheckSlotsAgainstChapter() {
  const auto& w = shell::LineWindow;
  const std::int64_t total = static_cast<std::int64_t>(run.lines.size());
  const int filled = w.moreAfter != 0 ? 400 : w.last;
  const std::int64_t before = w.moreBefore != 0 ? w.fileLineAtEnd - 400 : 0;
  if (w.moreAfter == 0 && before + w.last != total) {
    std::fprintf(stderr, "window: fileLineAtEnd %lld last %d current %d flags %d %d; lines %lld\n",
                 static_cast<long long>(w.fileLineAtEnd), w.last, w.current, w.moreBefore,
                 w.moreAfter, static_cast<long long>(total));
  }
  if (w.moreAfter == 0) Check(before + w.last == total);
  for (int i = 1; i <= filled; ++i) {
    const std::int64_t line = before + i;
    Check(line <= total && w.lines[i - 1].view() == run.lines[line - 1]);
    Check(shell::SlotText(i) == run.texts[line - 1]);
  }
}

// With `full`, the slots are also compared with the chapter's lines. While
// End shows the page from the end and waits for its count, the window holds
// that page at slot 100, and the walk is checked once it is made.
void CheckWindow(bool full) {
  const auto& w = shell::LineWindow;
  if (shell::EndWalkWaiting()) {
    Check(w.current == 100 && w.last == 100 && w.moreAfter == 0);
    return;
  }
  Check((w.moreAfter != 0) == (w.last == shell::OpenEndMark));
  Check((w.moreBefore != 0) == (w.fileLineAtEnd > 400));
  if (w.moreBefore != 0) Check((w.fileLineAtEnd - 400) % 300 == 0);
  if (w.moreAfter == 0) Check(w.last >= (w.moreBefore != 0 ? 100 : 0) && w.last < 400);
  Check(w.current >= 0 && w.current <= 401);
  const int filled = w.moreAfter != 0 ? 400 : w.last;
  for (int i = 1; i <= filled; ++i) Check(w.lines[i - 1].length <= 79);
  Check(kit::ScreenSaveStack.depth <= 1);  // at most one box over a chapter
  // No pool block but the line block outlives the box that took it.
  if (kit::ScreenSaveStack.depth == 0) Check(platform::PoolBytesInUse() == shell::kLineBlockBytes);
  if (full && !run.changed) CheckSlotsAgainstChapter();
}

void WriteChapter(const std::string& text) {
  std::filesystem::remove_all(run.path);
  fuzz::WriteFile(run.path, reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

bool IsRegular() {
  struct stat st;
  return ::lstat(run.path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Writes into the file the viewer has open (same inode): appended, or the
// first text again from the start.
void WriteInPlace(const char* mode, const std::string& text) {
  std::FILE* f = std::fopen(run.path.c_str(), mode);
  if (f == nullptr) return;
  std::fwrite(text.data(), 1, text.size(), f);
  std::fclose(f);
}

// Puts something other than a regular file where the chapter was.
void ReplaceWith(FileChange change) {
  std::error_code ignored;
  std::filesystem::remove_all(run.path, ignored);
  if (change == FileChange::Directory) std::filesystem::create_directory(run.path, ignored);
  if (change == FileChange::Fifo) ::mkfifo(run.path.c_str(), 0600);
  if (change == FileChange::Device) std::filesystem::create_symlink("/dev/zero", run.path, ignored);
}

// Changes the chapter file under the open viewer.
void ApplyChange(FileChange change) {
  run.changed = true;
  struct stat st {};
  const bool regular = IsRegular() && ::stat(run.path.c_str(), &st) == 0;
  switch (change) {
    case FileChange::Truncate:
    case FileChange::Empty:
      if (regular && ::truncate(run.path.c_str(), change == FileChange::Empty ? 0 : st.st_size / 3))
        std::abort();
      break;
    case FileChange::Append:  // up to four times the first size, to keep each input quick
      if (regular && st.st_size < 4 * static_cast<off_t>(kMaxChapterBytes))
        WriteInPlace("ab", run.text);
      break;
    case FileChange::Restore:
      if (regular) WriteInPlace("r+b", run.text);
      if (!regular) WriteChapter(run.text);
      break;
    case FileChange::Delete:
    case FileChange::Directory:
    case FileChange::Fifo:
    case FileChange::Device:
      ReplaceWith(change);
      break;
    case FileChange::None:
      break;
  }
}

// Applies the file changes that are due, checks the window each time the
// program looks for input, and ends a run that only polls after the script.
class CheckingHost : public support::FakeHost {
 public:
  void PollInput(platform::Input& input, int timeoutMs) override {
    while (run.nextChange < run.changes.size() && run.changes[run.nextChange].at <= now)
      ApplyChange(run.changes[run.nextChange++].change);
    CheckWindow(timeoutMs != 0);
    if (pendingKeys() == 0 && now > run.scriptEnd + kAfterScriptMs) throw support::ScriptEnded{};
    support::FakeHost::PollInput(input, timeoutMs);
  }

  // The printer keeps a count and a hash of each job instead of its bytes,
  // and a whole job of the unchanged chapter must be the chapter.
  bool PrinterBegin(std::string& reason) override {
    if (!printerOpens) {
      reason = "no printer is connected";
      return false;
    }
    job_ = Job{true, 0, kHashStart};
    return true;
  }
  platform::PrinterStatus PrinterWrite(std::string_view& bytes, int, std::string& reason) override {
    if (!job_.open) return platform::PrinterStatus::Failed;
    if (printerAcceptsBytes >= 0 &&
        job_.bytes + bytes.size() > std::uint64_t(printerAcceptsBytes)) {
      job_.open = false;
      reason = "the printer refused the data";
      return platform::PrinterStatus::Failed;
    }
    job_.bytes += bytes.size();
    job_.hash = Hashed(job_.hash, bytes);
    bytes = {};
    return platform::PrinterStatus::Done;
  }
  platform::PrinterStatus PrinterEnd(int, std::string& reason) override {
    const Job job = job_;
    job_.open = false;
    if (job.open && !run.changed) Check(job.bytes == run.printBytes && job.hash == run.printHash);
    if (job.open && !printerJobFails) return platform::PrinterStatus::Done;
    reason = "the printer refused the job";
    return platform::PrinterStatus::Failed;
  }
  void PrinterCancel() override { job_.open = false; }
  std::uint64_t PrinterHeld() override { return 0; }

 private:
  struct Job {
    bool open;
    std::uint64_t bytes;
    std::uint64_t hash;
  };
  Job job_{false, 0, 0};
};

// Puts the tokens into the host's script, a second or more apart.
void ScriptTokens(CheckingHost& host, const std::uint8_t* tokens, std::size_t n) {
  std::uint64_t at = kKeyGapMs;
  for (std::size_t i = 0; i < n; ++i) {
    if (tokens[i] < 0x80) {
      host.KeyAt(at, tokens[i]);
      at += kKeyGapMs;
      continue;
    }
    const Action& a = kActions[(tokens[i] - 0x80) % kActionCount];
    for (std::size_t k = 0; k < a.keys.size(); ++k) {
      // The two bytes of an extended key come together.
      const std::uint64_t gap = a.keys[0] == '\0' ? 0 : kTypingGapMs;
      host.KeyAt(at + k * gap, static_cast<std::uint8_t>(a.keys[k]));
    }
    if (a.change != FileChange::None) run.changes.push_back({at, a.change});
    if (a.wait) at += kWaitMs;
    if (a.pointer == 1 || a.pointer == 2) {
      host.PointerButtons(at, a.pointer == 1, a.pointer == 2);
      host.PointerButtons(at + 5, false, false);
    }
    if (a.pointer == 3) host.PointerBy(at, 0, 40);
    at += std::max<std::uint64_t>(kKeyGapMs, kTypingGapMs * (a.keys.size() + 1));
  }
  run.scriptEnd = at;
}

void SetUpHost(CheckingHost& host, std::uint8_t flags, std::size_t size) {
  host.driverPresent = (flags & 2) != 0;
  switch ((flags >> 2) & 3) {
    case 1:
      host.printerAcceptsBytes = static_cast<long>(size % 97) * 13;
      break;
    case 2:
      host.printerOpens = false;
      break;
    case 3:
      host.printerJobFails = true;
      break;
    default:
      break;
  }
}

std::string ChapterText(const std::uint8_t* data, std::size_t size, std::uint8_t flags) {
  const std::string piece(reinterpret_cast<const char*>(data), size);
  const int repeat = flags >> 4;
  const std::size_t times = 1 + static_cast<std::size_t>(repeat * repeat) * 8;
  std::string text;
  for (std::size_t i = 0; i < times && text.size() + piece.size() <= kMaxChapterBytes; ++i)
    text += piece;
  return text.empty() ? piece.substr(0, kMaxChapterBytes) : text;
}

// The viewer as OpenEntry starts it: the file open, the block from the pool.
void ViewOnce() {
  platform::AssignFile(shell::ChapterFile, run.path);
  platform::ResetFile(shell::ChapterFile);
  Check(platform::IoResult() == 0);
  shell::LineWindow.lines = static_cast<shell::LineSlot*>(platform::GetMem(shell::kLineBlockBytes));
  Check(shell::LineWindow.lines != nullptr);
  shell::FirstScreenPending = 1;
  kit::LastKey = kit::NoKeyMark;
  bool scriptEnded = false;
  try {
    shell::ViewChapter();
  } catch (const support::ScriptEnded&) {
    scriptEnded = true;
  }
  CheckWindow(true);
  if (!scriptEnded) Check(!platform::IsOpen(shell::ChapterFile));  // Esc or Q closed it
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::uint8_t flags = data[0];
  const std::size_t n = std::min<std::size_t>(data[1], size - 2);
  run = Run{};
  run.path = fuzz::ScratchFile("chapter.txt");
  run.text = ChapterText(data + 2 + n, size - 2 - n, flags);
  WriteChapter(run.text);
  ExpectedPrint(run.path);

  CheckingHost host;
  SetUpHost(host, flags, size);
  ScriptTokens(host, data + 2, n);
  platform::SetHost(&host);
  ReadSlotLines(run.path);  // as this host shows the characters
  support::ResetProgramState();
  kit::KitStartup();
  kit::SoundOn = (flags & 1) != 0 ? 1 : 0;
  // One input in five remembers only a few window starts, so that the table
  // is thinned and back shifts read on from far before their start.
  if (size % 5 == 0) shell::SetLineAnchorLimit(static_cast<int>(1 + size % 4));
  // One input in three counts nothing in the waits before End, which then
  // shows the page from the end while two helper threads count the rest.
  if (size % 3 == 0) {
    shell::LookAheadLimits limits;
    limits.waitBudgetBytes = 0;
    limits.helpers = 2;
    limits.minPartBytes = 1;
    limits.evenIfBusy = true;
    shell::SetLookAheadLimits(limits);
    shell::SetEndWalkAtOnceBytes(0);
  }
  ViewOnce();
  shell::SetLineAnchorLimit(1 << 30);
  shell::SetLookAheadLimits({});
  shell::SetEndWalkAtOnceBytes(4 << 20);
  support::ResetProgramState();
  platform::SetHost(nullptr);
  run = Run{};  // nothing of this input stays allocated, so no leak is suspected
  return 0;
}
