// The phrase scan against a plain model: on random chapters of mixed-case
// lines of every length and random phrases, the scan stops at exactly the
// lines in which the model finds the phrase, whatever the case of a to z,
// also where it passes stretches of plain lines without storing them.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "kit/state.h"
#include "platform/console.h"
#include "platform/pool.h"
#include "platform/text_file.h"
#include "shell/search.h"
#include "shell/state.h"
#include "shell/window/line_window.h"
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

// Plain text: letters of both cases and a few marks; one line in eight runs
// past the 79 characters a slot holds.
std::string RandomPlainLine(std::mt19937& random) {
  static const std::string kChars = "abcdefghijKLMNOP  .,";
  const int length =
      random() % 8 == 0 ? 80 + static_cast<int>(random() % 40) : static_cast<int>(random() % 70);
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
  void ExpectScanStopsAt(const std::string& phrase, const std::vector<std::int64_t>& expected);
  void ExpectScansMatchTheModel(std::mt19937& random, int rounds,
                                std::size_t maxHits = static_cast<std::size_t>(-1));
  HitRecordingHost recorder;
  support::TempDir dir;
};

// The lines of the chapter in c.txt as the window stores them, upper-cased.
std::vector<std::string> StoredUpper() {
  platform::AssignFile(shell::ChapterFile, "c.txt");
  std::vector<std::string> stored;
  platform::ResetFile(shell::ChapterFile);
  std::string line;
  while (!platform::AtEof(shell::ChapterFile)) {
    platform::ReadLine(shell::ChapterFile, 255, line);
    stored.push_back(Upper(line.substr(0, 79)));
  }
  return stored;
}

// The lines in which the model finds the phrase.
std::vector<std::int64_t> ModelHits(const std::vector<std::string>& stored,
                                    const std::string& phrase) {
  std::vector<std::int64_t> hits;
  for (std::size_t i = 0; i < stored.size(); ++i)
    if (!stored[i].empty() && stored[i].find(Upper(phrase)) != std::string::npos)
      hits.push_back(static_cast<std::int64_t>(i) + 1);
  return hits;
}

// The chapter in c.txt scanned for the phrase must stop at exactly `expected`.
void SearchScanModelTest::ExpectScanStopsAt(const std::string& phrase,
                                            const std::vector<std::int64_t>& expected) {
  // An Enter for every hit and one for the closing message, each long after
  // the one before, so none is due while the window slides.
  for (std::size_t k = 0; k <= expected.size() + 1; ++k)
    recorder.KeyAt(recorder.now + 1'000'000 * (k + 1), 13);
  recorder.starts.clear();
  recorder.tones.clear();
  shell::LoadChapterStart();
  kit::AnswerText = Upper(phrase);
  const bool waiting = support::RunUntilScriptEnds([] { shell::ScanForPhrase(); });
  ASSERT_FALSE(waiting) << "more hits than the model finds for \"" << phrase << "\"";
  ASSERT_EQ(recorder.Hits(), expected) << "phrase \"" << phrase << "\"";
  // The answers left over are read, so the next scan starts with none.
  while (recorder.pendingKeys() > 0 || platform::QueuedKeys() > 0) platform::ReadKey();
}

// The chapter in c.txt is scanned for `rounds` random phrases; phrases with
// more than `maxHits` hits are drawn again.
void SearchScanModelTest::ExpectScansMatchTheModel(std::mt19937& random, int rounds,
                                                   std::size_t maxHits) {
  const std::vector<std::string> stored = StoredUpper();
  for (int round = 0; round < rounds; ++round) {
    const std::string phrase = RandomPhrase(random, stored);
    const std::vector<std::int64_t> expected = ModelHits(stored, phrase);
    if (expected.size() > maxHits) {
      --round;
      continue;
    }
    ExpectScanStopsAt(phrase, expected);
    if (HasFatalFailure()) return;
  }
}

TEST_F(SearchScanModelTest, StopsAtTheLinesTheModelFinds) {
  std::mt19937 random(20261220);
  for (int chapter = 0; chapter < 4; ++chapter) {
    std::string text;
    for (int i = 0; i < kLines; ++i) text += RandomLine(random) + "\r\n";
    dir.Write("c.txt", text);
    SCOPED_TRACE("chapter " + std::to_string(chapter));
    ExpectScansMatchTheModel(random, 40);
  }
}

// Long stretches of plain lines, which the scan passes without storing them
// where they cannot hold the phrase: a tab or code page 437 line now and then,
// lines past 79 characters (whose tails the window never holds), line ends
// CR LF, LF and CR, and sometimes a Ctrl-Z before the file's end.
TEST_F(SearchScanModelTest, StopsAtTheLinesTheModelFindsInLongPlainChapters) {
  std::mt19937 random(1220);
  const char* ends[] = {"\r\n", "\n", "\r\n", "\r"};
  for (int chapter = 0; chapter < 4; ++chapter) {
    std::string text;
    for (int i = 0; i < 8000; ++i) {
      std::string line = RandomPlainLine(random);
      if (random() % 900 == 0) line.insert(line.size() / 2, 1, '\t');
      if (random() % 900 == 0) line += "\x84";
      text += line + (line.empty() ? "\r\n" : ends[random() % 4]);
    }
    if (chapter % 2 == 1) text.insert(text.size() * 3 / 4, 1, '\x1A');
    dir.Write("c.txt", text);
    SCOPED_TRACE("chapter " + std::to_string(chapter));
    ExpectScansMatchTheModel(random, 60, 20);
  }
}

// One line holds the phrase, at its very end or start, where the window's
// shifts and the runs of lines passed at once begin and end; or only once its
// tab is expanded or its UTF-8 decoded, which its bytes in the file do not show.
TEST_F(SearchScanModelTest, FindsTheOneLineWhereverItStands) {
  struct Placing {
    const char* name;
    const char* before;
    const char* after;
    const char* phrase;
  };
  const Placing placings[] = {{"at its end", "", " NeedLE", "nEEdle"},
                              {"at its start", "needle ", "", "nEEdle"},
                              {"after a tab", "\tneedle ", "", "   nEEdle"},
                              {"in UTF-8", "", " caf\xC3\xA9", "CAF\x82"}};
  for (const int marked : {1, 375, 376, 400, 401, 464, 465, 676, 700, 701, 1000, 2999, 3000}) {
    for (const Placing& p : placings) {
      std::string text;
      for (int i = 1; i <= 3000; ++i) {
        const std::string line = "Line " + std::to_string(i);
        text += (i == marked ? p.before + line + p.after : line) + "\r\n";
      }
      dir.Write("c.txt", text);
      SCOPED_TRACE("line " + std::to_string(marked) + ", " + p.name);
      platform::AssignFile(shell::ChapterFile, "c.txt");
      ExpectScanStopsAt(p.phrase, {marked});
    }
  }
}

}  // namespace
