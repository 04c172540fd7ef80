// Names written into messages with their control bytes escaped, so that a
// name made to look like a terminal's command shows as its bytes.
#include "shell/escaped_name.h"

#include <cstdint>

#include "platform/text/utf8.h"

namespace shell {
namespace {

void AppendHex(std::uint8_t byte, std::string& out) {
  constexpr char kDigits[] = "0123456789abcdef";
  out += "\\x";
  out.push_back(kDigits[byte >> 4]);
  out.push_back(kDigits[byte & 15]);
}

// One ASCII byte, escaped where it is a control or the backslash.
void AppendAscii(char c, std::string& out) {
  switch (c) {
    case '\\':
      out += "\\\\";
      return;
    case '\t':
      out += "\\t";
      return;
    case '\n':
      out += "\\n";
      return;
    case '\r':
      out += "\\r";
      return;
    default:
      break;
  }
  const auto byte = static_cast<std::uint8_t>(c);
  if (byte < 0x20 || byte == 0x7F) {
    AppendHex(byte, out);
  } else {
    out.push_back(c);
  }
}

}  // namespace

std::string EscapedName(std::string_view name) {
  std::string out;
  while (!name.empty()) {
    if (static_cast<std::uint8_t>(name.front()) < 0x80) {
      AppendAscii(name.front(), out);
      name.remove_prefix(1);
      continue;
    }
    char32_t c = 0;
    const int length = platform::DecodeUtf8Char(name, c);
    if (length <= 0 || c < 0xA0) {
      // No character, or a C1 control: its bytes escaped one by one.
      const std::size_t n = length > 0 ? static_cast<std::size_t>(length) : 1;
      for (std::size_t i = 0; i < n; ++i) AppendHex(static_cast<std::uint8_t>(name[i]), out);
      name.remove_prefix(n);
      continue;
    }
    out.append(name.substr(0, static_cast<std::size_t>(length)));
    name.remove_prefix(static_cast<std::size_t>(length));
  }
  return out;
}

}  // namespace shell
