// --check and --make-book: work on a book's directory that ends without
// taking the terminal, its outcome printed by the program's entry.
#pragma once

#include <string>

#include "shell/command_line.h"

namespace shell {

struct ToolOutcome {
  int status = 0;
  std::string out;  // for standard output
  std::string err;  // for standard error
};

// Goes into the request's directory and checks its book, or makes one. The
// status: for --check 0 when nothing is wrong, else 1; for --make-book 0
// when bbok.cfg was written, else 1.
ToolOutcome RunBookTool(const StartRequest& request);

}  // namespace shell
