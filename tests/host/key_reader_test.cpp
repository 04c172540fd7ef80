// The terminal's bytes taken apart into keys: key strings whole or split
// over reads, a lone Esc once no more comes, characters of several bytes,
// bad bytes dropped; and the key strings read from a real description.
#include "host/terminal/key_reader.h"

#include <curses.h>
#include <gtest/gtest.h>
#include <term.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "host/terminal/direct_terminal.h"
#include "support/ctype_locale.h"

namespace {
using host::KeyReader;
using host::TakenKey;

struct ReaderCase {
  const char* what;
  std::vector<std::string> reads;  // each fed and taken from until nothing is ready
  std::vector<std::string> keys;   // "c:N" a character, "k:NAME" a key string, "more" a wait
};

const std::vector<host::KeyString> kKeys = {
    {"\x1bOA", "KEY_UP"},      {"\x1b[1;5A", "kUP5"}, {"\x1b[2~", "KEY_IC"},
    {"\x7f", "KEY_BACKSPACE"}, {"\x1b[<", "mouse"},   {"", "never matched"},
};

const std::vector<ReaderCase> kCases = {
    {"a letter", {"a"}, {"c:97"}},
    {"a key string", {"\x1bOA"}, {"k:KEY_UP"}},
    {"two in one read", {"\x1bOA\x1bOA"}, {"k:KEY_UP", "k:KEY_UP"}},
    {"split over reads", {"\x1b", "O", "A"}, {"more", "more", "k:KEY_UP"}},
    {"a lone Esc waits, then is the Esc key", {"\x1b"}, {"more", "c:27"}},
    {"Esc and a letter (Alt)", {"\x1bx"}, {"c:27", "c:120"}},
    {"the longest string that matches", {"\x1b[1;5A"}, {"k:kUP5"}},
    {"a string cut off is characters",
     {"\x1b[1;5"},
     {"more", "c:27", "c:91", "c:49", "c:59", "c:53"}},
    {"a key string, then a letter", {"\x1b[2~x"}, {"k:KEY_IC", "c:120"}},
    {"a single-byte key string", {"\x7f"}, {"k:KEY_BACKSPACE"}},
    {"two bytes of one character", {"\xc3\xa9"}, {"c:233"}},
    {"a character split over reads", {"\xe2\x94", "\x80"}, {"more", "c:9472"}},
    {"a character never finished", {"a\xc3"}, {"c:97", "more"}},
    {"a bad byte is dropped alone",
     {"\xff"
      "a\x80"
      "b"},
     {"c:97", "c:98"}},
    {"a bad byte before a key string", {"\xff\x1bOA"}, {"k:KEY_UP"}},
    {"a zero byte", {std::string(1, '\0')}, {"c:0"}},
};

std::vector<std::string> Read(const ReaderCase& c) {
  KeyReader reader(kKeys);
  std::vector<std::string> got;
  auto take = [&](bool final) {
    TakenKey key;
    for (;;) {
      const KeyReader::Result r = reader.Take(final, key);
      if (r == KeyReader::Result::Empty) return;
      if (r == KeyReader::Result::NeedMore) {
        got.push_back("more");
        return;
      }
      got.push_back(key.kind == TakenKey::Kind::Character ? "c:" + std::to_string(key.code)
                                                          : "k:" + key.name);
    }
  };
  for (const std::string& bytes : c.reads) {
    reader.Feed(bytes);
    take(false);
  }
  take(true);
  EXPECT_FALSE(reader.Holding());
  return got;
}

class KeyReaderTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(utf8_.ok()); }
  ScopedCtypeLocale utf8_{"C.UTF-8"};
};

TEST_F(KeyReaderTest, BytesBecomeKeys) {
  for (const ReaderCase& c : kCases) {
    EXPECT_EQ(Read(c), c.keys) << c.what;
  }
}

TEST_F(KeyReaderTest, AMouseReportsRestIsTakenAsBytes) {
  KeyReader reader(kKeys);
  reader.Feed("\x1b[<0;5;6M\x1bOA");
  TakenKey key;
  ASSERT_EQ(reader.Take(false, key), KeyReader::Result::Key);
  EXPECT_EQ(key.name, "mouse");
  std::string tail;
  std::uint8_t byte = 0;
  while (tail.size() < 6 && reader.TakeByte(byte)) tail.push_back(static_cast<char>(byte));
  EXPECT_EQ(tail, "0;5;6M");
  ASSERT_EQ(reader.Take(false, key), KeyReader::Result::Key);
  EXPECT_EQ(key.name, "KEY_UP");
  EXPECT_FALSE(reader.TakeByte(byte));
}

const host::KeyString* Find(const std::vector<host::KeyString>& keys, const std::string& bytes) {
  for (const host::KeyString& k : keys) {
    if (k.bytes == bytes) return &k;
  }
  return nullptr;
}

// xterm's description: the arrows in keypad mode, a modified arrow from its
// extended names, a function key, Backspace; a string that a standard and an
// extended name share (Shift-Down, "kind" and "kDN") keeps the standard one;
// the mouse's report is not one.
TEST(DescriptionKeys, NamesTheKeysAsTheDecoderKnowsThem) {
  int found = 0;
  ASSERT_EQ(setupterm("xterm-256color", STDERR_FILENO, &found), OK);
  const std::vector<host::KeyString> keys = host::DescriptionKeys();
  const std::vector<std::pair<std::string, std::string>> want = {
      {"\x1bOA", "KEY_UP"},      {"\x1bOF", "KEY_END"},  {"\x1b[1;5A", "kUP5"},
      {"\x1b[1;2B", "KEY_SF"},   {"\x1bOP", "KEY_F(1)"}, {"\x1b[24~", "KEY_F(12)"},
      {"\x7f", "KEY_BACKSPACE"}, {"\x1b[3;3~", "kDC3"},  {"\x1b[1;2H", "KEY_SHOME"},
  };
  for (const auto& [bytes, name] : want) {
    const host::KeyString* k = Find(keys, bytes);
    ASSERT_NE(k, nullptr) << name;
    EXPECT_EQ(k->name, name);
  }
  EXPECT_EQ(Find(keys, "\x1b[<"), nullptr);
  EXPECT_EQ(Find(keys, "\x1b[M"), nullptr);
  for (const host::KeyString& k : keys) {
    EXPECT_FALSE(k.bytes.empty()) << k.name;
    if (k.name.starts_with("KEY_F(")) {
      EXPECT_EQ(k.name.find_first_not_of("0123456789", 6), k.name.size() - 1) << k.name;
    }
  }
  del_curterm(cur_term);
}

TEST(ProgramModes, RawWithoutEchoOrTranslation) {
  termios shell{};
  shell.c_iflag = ICRNL | IXON | BRKINT | IUTF8;
  shell.c_oflag = OPOST | ONLCR;
  shell.c_lflag = ISIG | ICANON | ECHO | ECHOE | IEXTEN;
  shell.c_cc[VMIN] = 0;
  shell.c_cc[VTIME] = 5;
  const termios modes = host::ProgramModes(shell);
  EXPECT_EQ(modes.c_iflag, static_cast<tcflag_t>(IUTF8));
  EXPECT_EQ(modes.c_oflag, static_cast<tcflag_t>(OPOST));
  EXPECT_EQ(modes.c_lflag, static_cast<tcflag_t>(ECHOE | NOFLSH));
  EXPECT_EQ(modes.c_cc[VMIN], 1);
  EXPECT_EQ(modes.c_cc[VTIME], 0);
}

}  // namespace
