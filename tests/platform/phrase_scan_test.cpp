// The phrase scans against their plain references: lines tested where they
// are held (in 80 bytes), runs of text of every length with every copy of
// the run scan, and upper-casing, on random mixed-case text with code page
// 437 bytes among it.
#include "platform/text/phrase_scan.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

using platform::PhraseScanCopy;

std::vector<const PhraseScanCopy*> Copies() {
  const PhraseScanCopy* copies[4];
  const std::size_t n = platform::PhraseScanCopies(copies, 4);
  return {copies, copies + n};
}

// A small alphabet in both cases, so that phrases often match, with bytes
// whose 0x20 bit also folds them onto letters ('@' and '`', '[' and '{',
// 0xC1 and 0xE1) and line ends.
std::string RandomText(std::mt19937& random, std::size_t n) {
  static const std::string kChars = "abcABC  @`[{\xC1\xE1\x82\r\n.";
  std::string text;
  for (std::size_t i = 0; i < n; ++i) text += kChars[random() % kChars.size()];
  return text;
}

std::string Upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

// A phrase cut from the text (so that it is often there) or made up, in
// upper case, as the search holds it.
std::string RandomPhrase(std::mt19937& random, const std::string& text, std::size_t maxLength) {
  const std::size_t m = 1 + random() % maxLength;
  if (random() % 2 == 0 && text.size() >= m)
    return Upper(text.substr(random() % (text.size() - m + 1), m));
  return Upper(RandomText(random, m));
}

TEST(PhraseScan, LinesAgreeWithTheReference) {
  std::mt19937 random(3);
  for (int round = 0; round < 20000; ++round) {
    char held[platform::kPhraseLineBytes];
    const std::string line = RandomText(random, random() % 81);
    std::fill(std::begin(held), std::end(held), 'a');  // what lies after the line matches nothing
    std::copy(line.begin(), line.end(), held);
    const std::string phrase = RandomPhrase(random, line, 12);
    char scratch[platform::kPhraseLineBytes];
    const bool got =
        platform::LineHoldsPhrase(held, line.size(), platform::PhraseOf(phrase), scratch);
    ASSERT_EQ(got, platform::LineHoldsPhraseReference(line, phrase))
        << "round " << round << ": \"" << line << "\", phrase \"" << phrase << "\"";
  }
}

TEST(PhraseScan, RunsAgreeWithTheReferenceInEveryCopy) {
  std::mt19937 random(7);
  for (int round = 0; round < 4000; ++round) {
    const std::string text = RandomText(random, random() % 600);
    const std::string phrase = round % 50 == 0 ? "" : RandomPhrase(random, text, 45);
    const bool want = platform::BytesHoldPhraseReference(text, phrase);
    for (const PhraseScanCopy* copy : Copies())
      ASSERT_EQ(copy->bytesHold(text, platform::PhraseOf(phrase)), want)
          << copy->name << ", round " << round << ", phrase \"" << phrase << "\"";
  }
}

TEST(PhraseScan, UpperCasingChangesOnlyAToZ) {
  std::string all;
  for (int c = 0; c < 256; ++c) all += static_cast<char>(c);
  for (std::size_t n : {std::size_t{0}, std::size_t{7}, std::size_t{15}, std::size_t{16},
                        std::size_t{33}, std::size_t{80}, all.size()}) {
    std::string text = all.substr(0, n);
    platform::UpperCaseText(text.data(), text.size());
    EXPECT_EQ(text, Upper(all.substr(0, n))) << n << " characters in place";
    if (n > platform::kPhraseLineBytes) continue;
    char held[platform::kPhraseLineBytes] = {};
    char out[platform::kPhraseLineBytes] = {};
    std::copy(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(n), held);
    platform::UpperCaseLine(held, n, out);
    EXPECT_EQ(std::string(out, n), Upper(all.substr(0, n))) << n << " characters of a line";
  }
}

}  // namespace
