// Running --check and --make-book in the book's directory.
#include "shell/book_tools.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "shell/book_check.h"
#include "shell/escaped_name.h"
#include "shell/make_book.h"

namespace shell {

// Moves the process into the book's directory first, because CheckBook and MakeBook are handed
// just the name to show, then turns their result into a status and text.
ToolOutcome RunBookTool(const StartRequest& request) {
  ToolOutcome outcome;
  // An empty directory means staying put; chdir("") would fail with ENOENT.
  if (!request.directory.empty() && ::chdir(request.directory.c_str()) != 0) {
    outcome.status = 1;
    outcome.err = "folio: " + EscapedName(request.directory) + ": " + std::strerror(errno) + "\n";
    return outcome;
  }
  if (request.action == StartAction::Check) {
    const BookCheck check = CheckBook(request.shownDirectory);
    for (const std::string& line : check.lines) outcome.out += line + "\n";
    outcome.status = check.fine ? 0 : 1;
    return outcome;
  }
  // Every action but Check ends up here, Read and Help included, so callers must filter first.
  const MadeBook made = MakeBook(request.shownDirectory);
  return {made.status, made.out, made.err};
}

}  // namespace shell
