// Presenting the screen on a real terminal: the terminal host drives a
// pseudo-terminal of 80 x 25 (TERM xterm-256color, so 16 colours), whose
// other end a thread reads and counts. Measures a page drawn and presented as
// after a Down key, the same screen presented again, and a whole new screen.
// The report goes to the benchmark's own standard output.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <pty.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "host/terminal_host.h"
#include "kit/state.h"
#include "platform/console.h"
#include "platform/host.h"
#include "platform/pool.h"
#include "shell/state.h"
#include "shell/viewer.h"
#include "shell/window/line_window.h"

namespace {

std::atomic<std::uint64_t> terminalBytes{0};
std::string chapterPath;

// Reads the terminal's other end until it closes, counting what was written.
void DrainTerminal(int master) {
  char buffer[1 << 16];
  for (;;) {
    const ssize_t n = ::read(master, buffer, sizeof buffer);
    if (n <= 0) return;
    terminalBytes += static_cast<std::uint64_t>(n);
  }
}

// Bytes written since `from`, once the reading thread has caught up.
std::uint64_t BytesSince(std::uint64_t from) {
  std::uint64_t seen = terminalBytes;
  for (;;) {
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    const std::uint64_t now = terminalBytes;
    if (now == seen) return now - from;
    seen = now;
  }
}

void WriteChapter() {
  chapterPath = (std::filesystem::temp_directory_path() / "folio-bench-screen.txt").string();
  std::ofstream out(chapterPath, std::ios::binary);
  static const char* const kWords[] = {"the", "reader", "turns", "a", "page", "and", "then"};
  for (int i = 1; i <= 1000; ++i) {
    out << "Line " << i;
    for (int k = 0; k < 6 + i % 5; ++k) out << ' ' << kWords[(i + k) % 7];
    out << "\r\n";
  }
}

// The chapter open in the window, the page window in the text colours.
void OpenChapter() {
  kit::KitStartup();
  kit::SoundOn = 0;
  platform::AssignFile(shell::ChapterFile, chapterPath);
  platform::ResetFile(shell::ChapterFile);
  platform::IoResult();
  if (shell::LineWindow.lines == nullptr)
    shell::LineWindow.lines =
        static_cast<shell::LineSlot*>(platform::GetMem(shell::kLineBlockBytes));
  shell::FirstScreenPending = 0;
  shell::LoadChapterStart();
  shell::ShowStatusLine();
}

void SetBytesCounter(benchmark::State& state, std::uint64_t from) {
  state.counters["bytes_per_present"] =
      static_cast<double>(BytesSince(from)) / static_cast<double>(state.iterations());
}

// A Down key's page: the page one line further drawn into the screen buffer
// and presented, the terminal scrolled in its scroll region.
void DrawAndPresentDownKey(benchmark::State& state) {
  OpenChapter();
  shell::LineWindow.current = 24;
  shell::DrawPage();
  platform::PresentScreen();
  const std::uint64_t from = BytesSince(0);
  for (auto _ : state) {
    shell::LineWindow.current = static_cast<std::int16_t>(
        shell::LineWindow.current >= 399 ? 24 : shell::LineWindow.current + 1);
    shell::DrawPage();
    platform::PresentScreen();
  }
  SetBytesCounter(state, from);
}

// The page drawn again unchanged, as after a key that moves nothing.
void DrawAndPresentSamePage(benchmark::State& state) {
  OpenChapter();
  shell::LineWindow.current = 100;
  shell::DrawPage();
  platform::PresentScreen();
  const std::uint64_t from = BytesSince(0);
  for (auto _ : state) {
    shell::DrawPage();
    platform::PresentScreen();
  }
  SetBytesCounter(state, from);
}

// Two pages with no line in common, one after the other: every row changes.
void PresentWholeNewScreen(benchmark::State& state) {
  OpenChapter();
  const std::uint64_t from = BytesSince(0);
  bool far = false;
  for (auto _ : state) {
    far = !far;
    shell::LineWindow.current = far ? 300 : 40;
    shell::DrawPage();
    platform::PresentScreen();
  }
  SetBytesCounter(state, from);
}

BENCHMARK(DrawAndPresentDownKey)->Unit(benchmark::kMicrosecond);
BENCHMARK(DrawAndPresentSamePage)->Unit(benchmark::kMicrosecond);
BENCHMARK(PresentWholeNewScreen)->Unit(benchmark::kMicrosecond);

// Puts a pseudo-terminal in place of standard input and output and starts
// the terminal host on it; the old standard output is returned for the report.
int TakePseudoTerminal(std::unique_ptr<platform::Host>& host) {
  int master = -1, slave = -1;
  winsize size{};
  size.ws_row = platform::kScreenRows;
  size.ws_col = platform::kScreenColumns;
  if (::openpty(&master, &slave, nullptr, nullptr, &size) != 0) return -1;
  const int report = ::dup(STDOUT_FILENO);
  std::fflush(stdout);
  ::dup2(slave, STDIN_FILENO);
  ::dup2(slave, STDOUT_FILENO);
  ::close(slave);
  std::thread(DrainTerminal, master).detach();
  ::setenv("TERM", "xterm-256color", 1);
  std::string error;
  host = host::CreateTerminalHost(error);
  if (!host) {
    ::dprintf(report, "cannot start the terminal host: %s\n", error.c_str());
    std::exit(1);
  }
  platform::SetHost(host.get());
  platform::ConsoleStartup();
  return report;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  WriteChapter();
  std::unique_ptr<platform::Host> host;
  const int report = TakePseudoTerminal(host);
  if (report < 0) {
    std::fprintf(stderr, "no pseudo-terminal\n");
    return 1;
  }
  std::ofstream out("/proc/self/fd/" + std::to_string(report));
  benchmark::ConsoleReporter reporter(benchmark::ConsoleReporter::OO_Tabular);
  reporter.SetOutputStream(&out);
  reporter.SetErrorStream(&out);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  std::filesystem::remove(chapterPath);
  out.flush();
  // The host keeps the pseudo-terminal; the process ends without handing it back.
  std::_Exit(0);
}
