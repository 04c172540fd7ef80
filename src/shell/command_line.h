// The command line: the options, the book's directory (or its bbok.cfg), or
// text files read as a book. It is read before the terminal is taken, so the
// help, the version and every refusal go to the standard streams.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace shell {

// Check and MakeBook are --check and --make-book: they work on a book's
// directory and end without taking the terminal.
enum class StartAction { Read, Help, Version, Check, MakeBook, Refuse };

// Exit statuses of a start refused: a command line that cannot be followed,
// and a book that cannot be opened.
constexpr int kUsageStatus = 2;
constexpr int kNoBookStatus = 1;

struct StartRequest {
  StartAction action = StartAction::Read;
  std::string directory;           // the book's directory; empty: the current one
  std::string shownDirectory;      // for Check, MakeBook: the directory as messages
                                   // name it, "" or ending in '/'
  std::vector<std::string> files;  // text files read as a book of their own
  std::string message;             // for Refuse: what failed
  int status = 0;                  // for Refuse: the exit status
};

// Reads the arguments after the program's name and looks at the paths they
// name: options first come first served, then none, one or more paths.
StartRequest ReadCommandLine(const std::vector<std::string>& args);

// What --help prints.
std::string_view UsageText();

// Goes to the book the request names: into its directory (as if folio had
// been started there, where its bbok.cfg must be readable), or the files
// become BookFiles. A directory without a bbok.cfg is read as a book of its
// text files, the first kMostChapters by name; `notice` then says when there
// were more. False, with what failed in `message`, when it cannot.
bool EnterBook(const StartRequest& request, std::string& message, std::string& notice);

}  // namespace shell
