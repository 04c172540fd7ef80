// Test fixtures: a fake host installed and every program-wide variable back
// at zero, plus helpers that read the screen buffer.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/fake_host.h"
#include "support/reset.h"

namespace support {

// Screen row (1-25) as 80 characters; columns from..to (1-based, inclusive).
std::string RowText(int row);
std::string RowText(int row, int from, int to);
std::uint8_t CharAt(int column, int row);
std::uint8_t AttrAt(int column, int row);
// The whole screen, rows separated by '\n' with trailing blanks removed.
std::string ScreenText();

// Total length in ms of the recorded tones, and their frequencies in order.
std::uint64_t TonesLength(const std::vector<ToneRecord>& tones);
std::vector<int> ToneFrequencies(const std::vector<ToneRecord>& tones);

// A chapter of `count` lines "Line N" of every kind: ends CR LF, LF and CR,
// empty lines, lines of over 300 characters, and every `decodedEvery`-th
// line framed in tabs with a UTF-8 word (not plain: it is decoded).
std::string MixedChapter(int count, int decodedEvery);

// A temporary directory, made the working directory while it lives.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  // Writes a file (relative to the directory) with exactly these bytes.
  void Write(const std::string& name, std::string_view bytes) const;
  // A chapter of `count` lines "Line 1" ... "Line N", each ended by CR LF.
  void WriteNumberedLines(const std::string& name, int count) const;

 private:
  std::filesystem::path path_;
  std::filesystem::path previous_;
};

// Runs body() and swallows the ScriptEnded of a used-up script; returns true
// when the script ended (the program was still waiting for input).
template <typename F>
bool RunUntilScriptEnds(F&& body) {
  try {
    body();
  } catch (const ScriptEnded&) {
    return true;
  }
  return false;
}

// Runs the whole program from its entry: its exit code, or none when it was
// still waiting for input at the end of the script.
std::optional<int> RunProgramEntry();

// The fixture: a FakeHost installed as the host, all state reset.
class HostTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  FakeHost host;
};

}  // namespace support
