// The phrase scan against a plain model: on random chapters of mixed-case
// lines of every length and random phrases, the scan stops at exactly the
// lines in which the model finds the phrase, whatever the case of a to z.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "kit/state.h"
#include "platform/console.h"
#include "platform/dos.h"
#include "shell/line_window.h"
#include "shell/search.h"
#include "shell/state.h"
#include "support/program.h"

namespace {

using shell::LineWindow;

constexpr int kLines = 1000;
// The first of the three tones before each hit screen; the sweeps pass
// through the same frequency, but for 2 or 3 ms only.
constexpr int kFoundFirstHz = 1000;
constexpr std::uint64_t kFoundToneMs = 80;

// The host notes the chapter line at the scan position whenever a tone
// begins; the hits are the lines noted at the hit tones.
class HitRecordingHost : public support::FakeHost {
 public:
  struct Start {
    int hz;
    std::uint64_t at;
    std::int64_t line;
  };
  std::vector<Start> starts;
  void ToneOn(int hz) override {
    starts.push_back({hz, now, LineWindow.fileLineAtEnd - 400 + LineWindow.current});
    FakeHost::ToneOn(hz);
  }
  std::vector<std::int64_t> Hits() const {
    std::vector<std::int64_t> hits;
    for (const Start& s : starts)
      for (const support::ToneRecord& t : tones)
        if (s.hz == kFoundFirstHz && t.hz == s.hz && t.startMs == s.at &&
            t.lengthMs == kFoundToneMs)
          hits.push_back(s.line);
    return hits;
  }
};

std::string Upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

// Letters from a small alphabet in both cases, so phrases often match, with
// blanks, punctuation and code page 437 bytes (never valid UTF-8 here).
std::string RandomLine(std::mt19937& random) {
  static const std::string kChars = "abcxyzABCXYZ  .,\x84\x82\xE1{}`@[";
  const int length = std::uniform_int_distribution<int>(0, 120)(random);
  std::string line;
  for (int i = 0; i < length; ++i) line += kChars[random() % kChars.size()];
  return line;
}

// A phrase from a random line's stored text, its case changed here and
// there; now and then a random one, or one longer than any line.
std::string RandomPhrase(std::mt19937& random, const std::vector<std::string>& stored) {
  const int kind = std::uniform_int_distribution<int>(0, 9)(random);
  if (kind == 0) return RandomLine(random).substr(0, 45);
  if (kind == 1) return std::string(80, 'a');
  const std::string& line = stored[random() % stored.size()];
  if (line.empty()) return "";
  const std::size_t from = random() % line.size();
  const std::size_t length = 1 + random() % std::min<std::size_t>(45, line.size() - from);
  std::string phrase = line.substr(from, length);
  for (char& c : phrase)
    if (random() % 3 == 0 && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) c ^= 0x20;
  return phrase;
}

class SearchScanModelTest : public support::HostTest {
 protected:
  void SetUp() override {
    platform::SetHost(&recorder);
    support::ResetProgramState();
    kit::KitStartup();
    LineWindow.lines = static_cast<shell::LineSlot*>(platform::GetMem(shell::kLineBlockBytes));
  }
  void TearDown() override {
    shell::ResetShellState();
    platform::SetHost(nullptr);
  }
  HitRecordingHost recorder;
  support::TempDir dir;
};

TEST_F(SearchScanModelTest, StopsAtTheLinesTheModelFinds) {
  std::mt19937 random(20261220);
  for (int chapter = 0; chapter < 4; ++chapter) {
    std::string text;
    for (int i = 0; i < kLines; ++i) text += RandomLine(random) + "\r\n";
    dir.Write("c.txt", text);
    platform::AssignFile(shell::ChapterFile, "c.txt");
    std::vector<std::string> stored;
    platform::ResetFile(shell::ChapterFile);
    std::string line;
    while (!platform::AtEof(shell::ChapterFile)) {
      platform::ReadLine(shell::ChapterFile, 255, line);
      stored.push_back(Upper(line.substr(0, 79)));
    }
    for (int round = 0; round < 40; ++round) {
      const std::string phrase = RandomPhrase(random, stored);
      std::vector<std::int64_t> expected;
      for (int i = 0; i < kLines; ++i)
        if (!stored[i].empty() && stored[i].find(Upper(phrase)) != std::string::npos)
          expected.push_back(i + 1);
      // An Enter for every hit and one for the closing message, each long
      // after the one before, so none is due while the window slides.
      for (std::size_t k = 0; k <= expected.size() + 1; ++k)
        recorder.KeyAt(recorder.now + 1'000'000 * (k + 1), 13);
      recorder.starts.clear();
      recorder.tones.clear();
      shell::LoadChapterStart();
      kit::AnswerText = Upper(phrase);
      const bool waiting = support::RunUntilScriptEnds([] { shell::ScanForPhrase(); });
      ASSERT_FALSE(waiting) << "more hits than the model finds for \"" << phrase << "\"";
      ASSERT_EQ(recorder.Hits(), expected) << "phrase \"" << phrase << "\", chapter " << chapter;
      // The answers left over are read, so the next round starts with none.
      while (recorder.pendingKeys() > 0 || platform::QueuedKeys() > 0) platform::ReadKey();
    }
  }
}

}  // namespace
