// Fuzzes the key reader: any bytes, fed in any pieces, with the wait for a
// key string's rest running out at any point, give only events the program
// can take (a key of one byte or an extended key's two, a character that is
// no key, a mouse report on a cell, a paste no longer than its bound), and
// nothing is held once the last wait has run out.
//
// Input: a flags byte (bit 0: UTF-8 characters, bit 1: mouse reports), then
// operations: 0 feed the next 1 to 32 bytes, 1 take what is ready, 2 take
// with the wait over.
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "host/terminal/key_reader.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

const std::vector<host::KeyString> kKeys = {{"\x1bOA", "kcuu1"},
                                            {"\x1b[2$", "kIC2"},
                                            {"\x1b"
                                             "A",
                                             "kcuu1"},
                                            {"\x1b[1;5A", "kUP5"},
                                            {"\x1b[11~", "kf1"},
                                            {"\x1b[[A", "kf1"},
                                            {"\x1bOq", "kc1"},
                                            {"\x1b[1~", "kfnd"}};

void Take(host::KeyReader& reader, bool expired) {
  for (int guard = 0; guard < 1 << 20; ++guard) {
    host::TerminalEvent e;
    const host::KeyReader::Result r = reader.Take(expired, e);
    if (r != host::KeyReader::Result::Event) {
      Check(!(expired && r == host::KeyReader::Result::NeedMore));
      return;
    }
    switch (e.kind) {
      case host::TerminalEvent::Kind::Key:
        Check(e.key.Length() == 1 || (e.key.Length() == 2 && e.key.Bytes()[0] == 0));
        break;
      case host::TerminalEvent::Kind::Text:
        Check(e.text >= 0x80 && e.text <= 0x10FFFF);
        break;
      case host::TerminalEvent::Kind::Mouse:
        Check(e.mouse.column >= 0 && e.mouse.row >= 0);
        break;
      case host::TerminalEvent::Kind::Paste:
        Check(e.paste.size() <= host::KeyReader::kMaxPaste);
        break;
    }
  }
  Check(false);  // a read that never ends
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  host::KeyReader reader(kKeys, (data[0] & 1) != 0, (data[0] & 2) != 0);
  std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
  while (!rest.empty()) {
    const int op = static_cast<unsigned char>(rest.front()) % 3;
    rest.remove_prefix(1);
    if (op == 0 && !rest.empty()) {
      const std::size_t n =
          std::min<std::size_t>(rest.size(), 1 + static_cast<unsigned char>(rest.front()) % 32);
      rest.remove_prefix(1);
      reader.Feed(rest.substr(0, n));
      rest.remove_prefix(std::min(n, rest.size()));
    } else {
      Take(reader, op == 2);
    }
  }
  Take(reader, true);
  Check(!reader.Holding());
  return 0;
}
