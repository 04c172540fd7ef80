// The terminal's bytes taken apart: key strings whole or split over reads
// and over the wait, a lone Esc once no more comes, strings that name no
// key dropped whole, Alt and a letter dropped, mouse reports, bracketed
// pastes, characters of several bytes, bad bytes dropped; and every key the
// viewer and the menus use, as each kind of terminal sends it (by its own
// description, and as tmux and xterm-like terminals send it whatever TERM
// says), down to the keyboard codes.
#include "host/terminal/key_reader.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "host/terminal/description.h"

namespace {
using host::KeyReader;
using host::TerminalEvent;

// An event as a word: the keyboard bytes it gives ("0,72", "113"),
// "text:8364" for a character the keyboard never had, "mouse:press 9 4",
// "paste:text", and "more" where the reader waits for the rest.
std::string Word(const TerminalEvent& e) {
  switch (e.kind) {
    case TerminalEvent::Kind::Key: {
      std::string word;
      for (std::size_t i = 0; i < e.key.Length(); ++i) {
        if (!word.empty()) word += ',';
        word += std::to_string(e.key.Bytes()[i]);
      }
      return word.empty() ? "no code" : word;
    }
    case TerminalEvent::Kind::Text:
      return "text:" + std::to_string(static_cast<std::uint32_t>(e.text));
    case TerminalEvent::Kind::Mouse: {
      static const char* kinds[] = {"press", "release", "motion", "up", "down", "ignored"};
      return std::string("mouse:") + kinds[static_cast<int>(e.mouse.kind)] + " " +
             std::to_string(e.mouse.column) + " " + std::to_string(e.mouse.row);
    }
    case TerminalEvent::Kind::Paste: {
      std::string text;
      for (char32_t c : e.paste) text.push_back(c < 128 ? static_cast<char>(c) : '?');
      return "paste:" + text;
    }
  }
  return "?";
}

// Feeds each read, takes what is ready after it, then takes the rest with
// the wait over; a read of kWait is the wait running out in between.
const std::string kWait = "<wait>";

// The result shows the order of events and also each point where the reader had to wait, so a case
// can tell a key given at once from one given only after the wait. The reader must be empty at the
// end.
std::vector<std::string> Read(KeyReader& reader, const std::vector<std::string>& reads) {
  std::vector<std::string> got;
  // Takes events until the reader has none or wants more bytes. `expired` tells the reader whether
  // the wait for the rest is over.
  auto take = [&](bool expired) {
    TerminalEvent e;
    for (;;) {
      const KeyReader::Result r = reader.Take(expired, e);
      if (r == KeyReader::Result::Empty) return;
      // The loop has to end here as well as on Empty: no new bytes come while it runs, so asking
      // again would bring the same answer without end.
      if (r == KeyReader::Result::NeedMore) {
        got.push_back("more");
        return;
      }
      got.push_back(Word(e));
    }
  };
  for (const std::string& bytes : reads) {
    // The marker is never fed to the reader; it only takes with the wait over. That is how Esc,
    // the wait and then "[A" become 27, 91, 65 instead of an arrow.
    if (bytes == kWait) {
      take(true);
      continue;
    }
    reader.Feed(bytes);
    // Done even after an empty read, which is why the case with "" in the middle expects "more"
    // twice before its arrow.
    take(false);
  }
  take(true);
  // Whatever the input was, broken strings included, no bytes may be left that could join on to
  // the next key.
  EXPECT_FALSE(reader.Holding());
  return got;
}

// `reads` are the pieces as they arrive, and `events` are the words expected from all of them
// together, with "more" in its place among them.
struct ReaderCase {
  const char* what;
  std::vector<std::string> reads;
  std::vector<std::string> events;
};

const std::vector<host::KeyString> kKeys = {
    {"\x1bOA", "kcuu1"},
    {"\x1b[2$", "kIC2"},  // rxvt's Shift-Insert
    {"\x1b"
     "A",
     "kcuu1"},            // a description's own odd form
    {"\x1b[1~", "kfnd"},  // Find, which the keyboard never had; terminals send it for Home
};

const std::vector<ReaderCase> kCases = {
    {"a letter", {"a"}, {"97"}},
    {"a key string", {"\x1bOA"}, {"0,72"}},
    {"two in one read", {"\x1bOA\x1b[B"}, {"0,72", "0,80"}},
    {"split over reads", {"\x1b", "[", "6", "~"}, {"more", "more", "more", "0,81"}},
    {"a lone Esc waits, then is the Esc key", {"\x1b"}, {"more", "27"}},
    {"Esc, Esc", {"\x1b\x1b"}, {"more", "27", "27"}},
    {"Esc, then a key string", {"\x1b\x1b[A"}, {"0,152"}},  // Alt-Up, as rxvt sends it
    {"Esc and a key string a wait apart", {"\x1b", kWait, "[A"}, {"more", "27", "91", "65"}},
    {"a key string whose rest comes before the wait is over",
     {"\x1b", "", "[A"},
     {"more", "more", "0,72"}},
    {"Alt and a letter is dropped", {"\x1bx", "q"}, {"113"}},
    {"Alt and a character of two bytes is dropped", {"\x1b\xc3\xa9q"}, {"113"}},
    {"Alt and a control is dropped", {"\x1b\x7fq"}, {"113"}},
    {"a description's own form",
     {"\x1b"
      "A"},
     {"0,72"}},
    {"an unknown CSI is dropped whole", {"\x1b[99;1xq"}, {"113"}},
    {"focus reports are dropped", {"\x1b[I\x1b[Oq"}, {"113"}},
    {"a private CSI is dropped", {"\x1b[?1;2cq"}, {"113"}},
    {"an unknown SS3 is dropped", {"\x1bOzq"}, {"113"}},
    {"an OSC is dropped, to BEL", {"\x1b]11;rgb:0/0/0\aq"}, {"113"}},
    {"an OSC is dropped, to ST", {"\x1b]11;rgb:0/0/0\x1b\\q"}, {"113"}},
    {"a DCS split over reads is dropped", {"\x1bP1$r0", "m\x1b\\q"}, {"more", "113"}},
    {"a CSI broken by a control", {"\x1b[1;\rq"}, {"13", "113"}},
    {"a CSI never finished", {"\x1b[1;5"}, {"more"}},
    {"xterm's modified arrow", {"\x1b[1;5A"}, {"0,141"}},
    {"Ctrl-Alt with an arrow had no code", {"\x1b[1;7A\x1b[1;8Aq"}, {"113"}},
    {"Meta with an arrow had no code", {"\x1b[1;9A\x1b[1;2147483647Aq"}, {"113"}},
    {"Esc, then Alt and an arrow is Alt and the arrow", {"\x1b\x1b[1;3A"}, {"0,152"}},
    {"Esc, then Alt-Shift and a page key is Alt and the key", {"\x1b\x1b[5;4~"}, {"0,153"}},
    {"Esc, then Ctrl and an arrow had no code", {"\x1b\x1b[1;5Aq"}, {"113"}},
    {"Esc, then a key string with a huge modifier", {"\x1b\x1b[1;2147483647Aq"}, {"113"}},
    {"Esc, then a function key is Alt and the key",
     {"\x1b\x1bOP\x1b\x1b[[A\x1b\x1b[15~"},
     {"0,104", "0,104", "0,108"}},
    {"shift with an arrow is the arrow", {"\x1b[1;2B"}, {"0,80"}},
    {"old xterm's SS3 with a modifier", {"\x1bO5C"}, {"0,116"}},
    {"the editing keys",
     {"\x1b[1~\x1b[4~\x1b[5~\x1b[6~\x1b[2~\x1b[3~"},
     {"0,71", "0,79", "0,73", "0,81", "0,82", "0,83"}},
    {"a description's string for a key the keyboard lacks is read by its form",
     {"\x1b[1~"},
     {"0,71"}},
    {"rxvt's home and end", {"\x1b[7~\x1b[8~"}, {"0,71", "0,79"}},
    {"rxvt's shifted keys", {"\x1b[5$\x1b[2$"}, {"0,73", "0,82"}},
    {"rxvt's controlled page key", {"\x1b[6^"}, {"0,118"}},
    {"rxvt's shifted and controlled arrows", {"\x1b[a\x1bOd"}, {"0,72", "0,115"}},
    {"function keys",
     {"\x1bOP\x1b[13~\x1b[15~\x1b[21~\x1b[24~"},
     {"0,59", "0,61", "0,63", "0,68", "0,134"}},
    {"the Linux console's function keys", {"\x1b[[A\x1b[[E"}, {"0,59", "0,63"}},
    {"shifted function keys", {"\x1b[1;2P\x1b[15;2~\x1b[25~"}, {"0,84", "0,88", "0,84"}},
    {"keypad digits as the keys without Num Lock",
     {"\x1bOx\x1bOr\x1bOt\x1bOv\x1bOw\x1bOq\x1bOy\x1bOs\x1bOu\x1bOp\x1bOn"},
     {"0,72", "0,80", "0,75", "0,77", "0,71", "0,79", "0,73", "0,81", "0,76", "0,82", "0,83"}},
    {"keypad Enter and operators",
     {"\x1bOM\x1bOk\x1bOm\x1bOj\x1bOo"},
     {"13", "43", "45", "42", "47"}},
    {"xterm's keypad 5 and Shift-Tab", {"\x1b[E\x1b[Z"}, {"0,76", "0,15"}},
    {"an extended mouse report",
     {"\x1b[<0;10;5M\x1b[<0;10;5m"},
     {"mouse:press 9 4", "mouse:release 9 4"}},
    {"an extended report split", {"\x1b[<35;1", "2;3M"}, {"more", "mouse:motion 11 2"}},
    {"a classic mouse report", {"\x1b[M !%"}, {"mouse:press 0 4"}},
    {"a classic report with bytes past 127", {"\x1b[M\x20\xff\xff"}, {"mouse:press 222 222"}},
    {"a paste", {"\x1b[200~hello\x1b[201~q"}, {"paste:hello", "113"}},
    {"a paste of keys is no keys",
     {"\x1b[200~\x1b[A\x1bOPq\r\x1b[201~"},
     {"paste:\x1b[A\x1bOPq\r"}},
    {"a paste split everywhere",
     {"\x1b[20", "0~ab", "c\x1b[2", "01~"},
     {"more", "more", "more", "paste:abc"}},
    {"a paste whose end never comes", {"\x1b[200~abc"}, {"more", "paste:abc"}},
    {"an end of paste alone is dropped", {"\x1b[201~q"}, {"113"}},
    {"two bytes of one character", {"\xc3\xa9"}, {"130"}},
    {"a character split over reads", {"\xe2\x94", "\x80"}, {"more", "196"}},
    {"a character never finished", {"a\xc3"}, {"97", "more"}},
    {"a bad byte is dropped alone",
     {"\xff"
      "a\x80"
      "b"},
     {"97", "98"}},
    {"a bad byte before a key string", {"\xff\x1bOA"}, {"0,72"}},
    {"a character the keyboard lacks", {"\xe2\x82\xac"}, {"text:8364"}},
    {"a zero byte", {std::string(1, '\0')}, {"0,3"}},
    {"DEL is Backspace", {"\x7f"}, {"8"}},
};

TEST(KeyReader, TakesTheBytesApart) {
  for (const ReaderCase& c : kCases) {
    // A new reader for each case, so bytes held or a paste left open in one cannot reach the next.
    KeyReader reader(kKeys, true, true);
    EXPECT_EQ(Read(reader, c.reads), c.events) << c.what;
  }
}

// The paste is three times what the reader keeps. The rest must be thrown away without losing
// sight of the end mark, or the q after it would be taken for pasted text.
TEST(KeyReader, AHugePasteKeepsItsStartAndEndsWhereItEnds) {
  KeyReader reader({}, true, true);
  const std::string body(3 * KeyReader::kMaxPaste, 'x');
  std::vector<std::string> reads = {"\x1b[200~"};
  // Fed in pieces, as a terminal would deliver it, so the limit has to hold over many reads;
  // substr cuts the last piece short if fewer bytes are left.
  for (std::size_t i = 0; i < body.size(); i += 4096) reads.push_back(body.substr(i, 4096));
  reads.push_back("\x1b[201~q");
  const std::vector<std::string> got = Read(reader, reads);
  // Guards the index from the end two lines below. The number of "more" words before the paste
  // depends on the number of reads, so only the last two events are looked at.
  ASSERT_GE(got.size(), 2u);
  // The 6 is the length of "paste:", which Word puts in front of the text.
  EXPECT_EQ(got[got.size() - 2].size(), 6 + KeyReader::kMaxPaste);
  EXPECT_EQ(got.back(), "113");
}

// The keys as a real description names them: each kind of terminal as its
// own strings send them, and as tmux sends them to a program of any TERM.
struct TerminalKey {
  const char* name;
  const char* capability;  // the description's string for it, or nullptr
  const char* tmux;        // what tmux sends in the program's modes
  // The one word expected, in the form Word writes, whichever of the strings was sent.
  const char* want;
};

// Enter has no capability here and is tried only with its carriage return. Ctrl-Up is listed by
// its extended name, kUP5, which is also the name its key string goes by.
const std::vector<TerminalKey> kViewerKeys = {
    {"Up", "kcuu1", "\x1bOA", "0,72"},     {"Down", "kcud1", "\x1bOB", "0,80"},
    {"Left", "kcub1", "\x1bOD", "0,75"},   {"Right", "kcuf1", "\x1bOC", "0,77"},
    {"Page Up", "kpp", "\x1b[5~", "0,73"}, {"Page Down", "knp", "\x1b[6~", "0,81"},
    {"Home", "khome", "\x1b[1~", "0,71"},  {"End", "kend", "\x1b[4~", "0,79"},
    {"F1", "kf1", "\x1bOP", "0,59"},       {"F3", "kf3", "\x1bOR", "0,61"},
    {"F4", "kf4", "\x1bOS", "0,62"},       {"F5", "kf5", "\x1b[15~", "0,63"},
    {"F6", "kf6", "\x1b[17~", "0,64"},     {"F7", "kf7", "\x1b[18~", "0,65"},
    {"F8", "kf8", "\x1b[19~", "0,66"},     {"F9", "kf9", "\x1b[20~", "0,67"},
    {"F10", "kf10", "\x1b[21~", "0,68"},   {"Enter", nullptr, "\r", "13"},
    {"Backspace", "kbs", "\x7f", "8"},     {"Ctrl-Up", "kUP5", "\x1b[1;5A", "0,141"},
};

std::string CapabilityOf(const host::Description& d, const char* capability) {
  for (const host::KeyString& k : d.keys)
    if (k.capability == capability) return k.bytes;
  return {};
}

class TerminalKeysTest : public ::testing::TestWithParam<const char*> {};

TEST_P(TerminalKeysTest, EveryKeyOfTheViewerAndTheMenus) {
  // /dev/null serves as the descriptor, so the test can read the descriptions of terminals it does
  // not run on.
  const int fd = ::open("/dev/null", O_RDWR);
  host::Description d;
  std::string error;
  // Stops this terminal's test at once, since without a description there are no keys to check.
  ASSERT_TRUE(host::ReadDescription(GetParam(), fd, d, error)) << error;
  ::close(fd);
  for (const TerminalKey& key : kViewerKeys) {
    // The tmux string is tried under every description, even where the description names another
    // one: a key has to work whichever of the two forms arrives.
    std::vector<std::string> sent = {key.tmux};
    if (key.capability != nullptr) {
      const std::string own = CapabilityOf(d, key.capability);
      // A key the description lacks is skipped; an empty read would give no event and fail the
      // comparison.
      if (!own.empty()) sent.push_back(own);
    }
    for (const std::string& bytes : sent) {
      KeyReader reader(d.keys, true, true);
      // The whole list is compared, so a right key followed by stray bytes fails, and so does a
      // "more" before it.
      EXPECT_EQ(Read(reader, {bytes}), std::vector<std::string>{key.want})
          << GetParam() << ": " << key.name;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Terminals, TerminalKeysTest,
                         ::testing::Values("xterm-256color", "xterm", "screen", "linux", "vt100",
                                           "rxvt-unicode", "tmux-256color"),
                         [](const auto& info) {
                           // Test names may hold only letters, digits and underscores, so
                           // xterm-256color becomes xterm_256color.
                           std::string n = info.param;
                           // The cast below is needed because isalnum is undefined for negative
                           // values, which a plain char can have.
                           for (char& c : n)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return n;
                         });

}  // namespace
