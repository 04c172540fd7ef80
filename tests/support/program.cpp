// Test fixtures and screen helpers.
#include "support/program.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <numeric>

#include "kit/state.h"
#include "platform/console.h"
#include "shell/main_menu.h"
#include "shell/state.h"

namespace support {

// Reads the text screen back for checks and gives a test its surroundings. The screen helpers take
// 1-based columns and rows and find two bytes a cell, character then attribute, so column 1 of row
// 2 starts at byte 160. HostTest installs its fake host before it resets the program state, and
// RunProgramEntry turns the fake host's exceptions into a result.
std::uint8_t CharAt(int column, int row) {
  return platform::ScreenMemory(platform::kColorSegment)[((row - 1) * 80 + column - 1) * 2];
}

std::uint8_t AttrAt(int column, int row) {
  return platform::ScreenMemory(platform::kColorSegment)[((row - 1) * 80 + column - 1) * 2 + 1];
}

std::string RowText(int row, int from, int to) {
  std::string s;
  for (int c = from; c <= to; ++c) s.push_back(static_cast<char>(CharAt(c, row)));
  return s;
}

std::string RowText(int row) {
  return RowText(row, 1, 80);
}

std::string MixedChapter(int count, int decodedEvery) {
  std::string text;
  const char* ends[] = {"\r\n", "\n", "\r"};
  for (int i = 1; i <= count; ++i) {
    std::string line = "Line " + std::to_string(i);
    if (i % 11 == 0) line.clear();
    if (i % 7 == 0) line += std::string(300, 'x');
    // decodedEvery must not be 0, as it divides here.
    if (i % decodedEvery == 0) line = "\t" + line + "\tcaf\xC3\xA9";
    // An empty line always ends in CR LF: after a lone CR, a lone LF would join it.
    text += line + (line.empty() ? "\r\n" : ends[i % 3]);
  }
  return text;
}

std::string ScreenText() {
  std::string all;
  for (int r = 1; r <= 25; ++r) {
    std::string row = RowText(r);
    // For a blank row the search gives npos, and npos + 1 is 0, so the whole row goes.
    row.erase(row.find_last_not_of(' ') + 1);
    all += row;
    if (r < 25) all += '\n';
  }
  return all;
}

std::uint64_t TonesLength(const std::vector<ToneRecord>& tones) {
  return std::accumulate(tones.begin(), tones.end(), std::uint64_t{0},
                         [](std::uint64_t sum, const ToneRecord& t) { return sum + t.lengthMs; });
}

std::vector<int> ToneFrequencies(const std::vector<ToneRecord>& tones) {
  std::vector<int> hz;
  for (const auto& t : tones) hz.push_back(t.hz);
  return hz;
}

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "folio-test-XXXXXX").string();
  // mkdtemp writes the final name over the X's, so it needs a writable buffer.
  path_ = mkdtemp(pattern.data());
  previous_ = std::filesystem::current_path();
  std::filesystem::current_path(path_);
}

TempDir::~TempDir() {
  std::error_code ec;
  // Leaves the directory before removing it; the error_code forms report failure without throwing
  // from a destructor.
  std::filesystem::current_path(previous_, ec);
  std::filesystem::remove_all(path_, ec);
}

void TempDir::Write(const std::string& name, std::string_view bytes) const {
  std::ofstream out(path_ / name, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void TempDir::WriteNumberedLines(const std::string& name, int count) const {
  std::string text;
  for (int i = 1; i <= count; ++i) text += "Line " + std::to_string(i) + "\r\n";
  Write(name, text);
}

std::optional<int> RunProgramEntry() {
  try {
    shell::ProgramEntry();
  } catch (const ExitCalled& e) {
    return e.code;
  } catch (const ScriptEnded&) {
    return std::nullopt;
  }
  // The entry returned by itself, with neither Exit nor the end of the script.
  return -1;
}

void HostTest::SetUp() {
  platform::SetHost(&host);
  ResetProgramState();
}

void HostTest::TearDown() {
  shell::ResetShellState();
  platform::SetHost(nullptr);
}

}  // namespace support
