// The process: its environment's variables, and its end.
#pragma once

#include <string>
#include <string_view>

namespace platform {

std::string GetEnv(std::string_view name);
// Ends the program with the exit code; the terminal is restored first.
[[noreturn]] void Halt(int code);

}  // namespace platform
