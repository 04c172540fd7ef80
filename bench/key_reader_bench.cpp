// A key's way from the terminal's bytes to the keyboard codes the program
// queues: one read fed to the key reader, its event taken and turned into
// codes, as the terminal does for every key. Keys as xterm-256color's
// description has them, and the same keys read by their form alone (a
// description that lacks them).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "host/terminal/description.h"
#include "host/terminal/key_reader.h"

namespace {

const std::vector<host::KeyString>& XtermKeys() {
  static const std::vector<host::KeyString> keys = [] {
    host::Description d;
    std::string error;
    const int fd = ::open("/dev/null", O_RDWR);
    if (!host::ReadDescription("xterm-256color", fd, d, error)) {
      std::fprintf(stderr, "%s\n", error.c_str());
      std::exit(1);
    }
    ::close(fd);
    return d.keys;
  }();
  return keys;
}

// The keyboard bytes of an event, as the terminal queues them.
std::size_t Codes(const host::TerminalEvent& e) {
  return e.kind == host::TerminalEvent::Kind::Key ? e.key.Length() : 0;
}

struct Key {
  const char* name;
  const char* bytes;
};
constexpr Key kKeys[] = {{"a", "a"},         {"e acute", "\xc3\xa9"},
                         {"Up", "\x1bOA"},   {"Ctrl-Up", "\x1b[1;5A"},
                         {"F5", "\x1b[15~"}, {"Page Down", "\x1b[6~"}};

// range(0): the key in kKeys; range(1): 1 with xterm's description.

void ReadKey(benchmark::State& state) {
  const Key& k = kKeys[state.range(0)];
  const std::string key = k.bytes;
  host::KeyReader reader(state.range(1) != 0 ? XtermKeys() : std::vector<host::KeyString>{}, true,
                         true);
  std::size_t codes = 0;
  for (auto _ : state) {
    reader.Feed(key);
    host::TerminalEvent event;
    while (reader.Take(false, event) == host::KeyReader::Result::Event) codes += Codes(event);
    benchmark::DoNotOptimize(codes);
  }
  if (codes == 0) state.SkipWithError("the key gave no codes");
  state.SetLabel(std::string(k.name) +
                 (state.range(1) != 0 ? ", by the description" : ", by its form"));
}

BENCHMARK(ReadKey)->ArgsProduct({{0, 1, 2, 3, 4, 5}, {1, 0}});

}  // namespace

BENCHMARK_MAIN();
