// Running --check in the book's directory.
#include "shell/book_tools.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "shell/book_check.h"
#include "shell/escaped_name.h"

namespace shell {

ToolOutcome RunBookTool(const StartRequest& request) {
  ToolOutcome outcome;
  if (!request.directory.empty() && ::chdir(request.directory.c_str()) != 0) {
    outcome.status = 1;
    outcome.err = "folio: " + EscapedName(request.directory) + ": " + std::strerror(errno) + "\n";
    return outcome;
  }
  const BookCheck check = CheckBook(request.shownDirectory);
  for (const std::string& line : check.lines) outcome.out += line + "\n";
  outcome.status = check.fine ? 0 : 1;
  return outcome;
}

}  // namespace shell
