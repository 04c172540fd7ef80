// Names and lines as they may stand in a message on a terminal: every byte
// that a terminal could take as a control written as an escape.
#pragma once

#include <string>
#include <string_view>

namespace shell {

// The bytes with a backslash as "\\", tab, line feed and carriage return as
// "\t", "\n" and "\r", every other control (C0, DEL, and the C1 controls
// written in UTF-8) and every byte that begins no UTF-8 character as "\xHH";
// the rest of a UTF-8 name stays as it is.
std::string EscapedName(std::string_view name);

}  // namespace shell
