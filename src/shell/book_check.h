// Checking a book: what in its bbok.cfg will not work as its maker meant,
// one line each in the form of a compiler's messages, "FILE:LINE: what".
#pragma once

#include <string>
#include <vector>

namespace shell {

struct BookCheck {
  std::vector<std::string> lines;  // in the order of the file's lines
  bool fine = true;                // nothing but notes found
};

// Checks the bbok.cfg of the current directory, found as folio finds it,
// and the files and programs that its entries name. `shownDirectory` is the
// directory as the lines name it ("" or ending in '/'). A book that is fine
// ends with a line that says so.
BookCheck CheckBook(const std::string& shownDirectory);

}  // namespace shell
