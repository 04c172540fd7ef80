// Reading the command line before anything is shown: options, a book's
// directory or its bbok.cfg, or text files read as a book, or a book to
// check or make; and going to the book it names.
#include "shell/command_line.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/dos_names.h"
#include "shell/book_directory.h"
#include "shell/escaped_name.h"
#include "shell/file_book.h"
#include "shell/state.h"

namespace shell {
namespace {

constexpr std::string_view kUsage =
    "Usage: folio [DIRECTORY | DIRECTORY/bbok.cfg]\n"
    "       folio FILE...\n"
    "       folio --check [DIRECTORY | DIRECTORY/bbok.cfg]\n"
    "       folio --make-book DIRECTORY\n"
    "Reads a book on a full-screen terminal: a directory of text files with a\n"
    "bbok.cfg that names them (the current directory when none is given; a\n"
    "directory named without one is read as a book of its first 45 text files),\n"
    "or up to 45 text files given as the chapters of a book.\n"
    "\n"
    "  --check        say, a line each, what in the book's bbok.cfg will not\n"
    "                 work (status 0 when nothing, 1 otherwise), and end\n"
    "  --make-book    write DIRECTORY/bbok.cfg for the text files in it, and end\n"
    "  -h, --help     show this help and end\n"
    "  -V, --version  show folio's version and end\n"
    "\n"
    "The keys are on the help page, F1 in a chapter; man folio tells the rest.\n";

// A name as it may stand in a message: no control codes.
std::string Shown(std::string_view name) {
  std::string shown(name);
  for (char& c : shown) {
    if (static_cast<unsigned char>(c) < 32 || c == 127) c = '?';
  }
  return shown;
}

StartRequest Only(StartAction action) {
  StartRequest r;
  r.action = action;
  return r;
}

StartRequest Refusal(std::string message, int status) {
  StartRequest r = Only(StartAction::Refuse);
  r.message = std::move(message);
  r.status = status;
  return r;
}

bool IsConfigName(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  std::string base(slash == std::string_view::npos ? path : path.substr(slash + 1));
  std::transform(base.begin(), base.end(), base.begin(), [](char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  });
  return base == "bbok.cfg";
}

std::string DirectoryOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

constexpr std::string_view kDirectoryAmongFiles =
    "a directory, given among files (a book's directory goes alone)";

// Why a path cannot be read as a text file, or empty when it can. Only a
// regular file is opened, so a FIFO cannot hold the start up.
std::string ReadProblem(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return std::strerror(errno);
  if (!S_ISREG(st.st_mode)) return "not a regular file";
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return std::strerror(errno);
  ::close(fd);
  return "";
}

bool IsDirectory(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Whether anything stands under the name, a link to nothing included.
bool Exists(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

// A directory as messages name what is in it: "" for the current one,
// else the directory as given with one '/' after it.
std::string ShownDirectoryOf(std::string_view directory) {
  while (directory.size() > 1 && directory.back() == '/') directory.remove_suffix(1);
  if (directory.empty()) return "";
  std::string shown = EscapedName(directory);
  if (shown.back() != '/') shown.push_back('/');
  return shown;
}

StartRequest ToolRequest(StartAction action, std::string directory, std::string shown) {
  StartRequest r = Only(action);
  r.directory = std::move(directory);
  r.shownDirectory = std::move(shown);
  return r;
}

// --check: the current directory, a book's directory or its bbok.cfg (which
// need not be readable: the check says what is wrong with it).
StartRequest CheckRequest(const std::vector<std::string>& paths) {
  if (paths.size() > 1)
    return Refusal("--check takes one book: a directory or its bbok.cfg", kUsageStatus);
  if (paths.empty()) return ToolRequest(StartAction::Check, "", "");
  const std::string& path = paths[0];
  if (IsDirectory(path)) return ToolRequest(StartAction::Check, path, ShownDirectoryOf(path));
  if (!Exists(path)) return Refusal(Shown(path) + ": " + std::strerror(ENOENT), kUsageStatus);
  if (!IsConfigName(path))
    return Refusal(Shown(path) + ": --check takes a book's directory or its bbok.cfg",
                   kUsageStatus);
  const std::size_t slash = path.rfind('/');
  const std::string shown = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  return ToolRequest(StartAction::Check, DirectoryOf(path), EscapedName(shown));
}

StartRequest MakeBookRequest(const std::vector<std::string>& paths) {
  if (paths.size() != 1)
    return Refusal("--make-book takes one directory, the book's", kUsageStatus);
  const std::string& path = paths[0];
  if (!IsDirectory(path)) {
    const std::string why = Exists(path) ? "not a directory" : std::strerror(ENOENT);
    return Refusal(Shown(path) + ": " + why, kUsageStatus);
  }
  return ToolRequest(StartAction::MakeBook, path, ShownDirectoryOf(path));
}

// One path: a book's directory, its bbok.cfg (which EnterBook checks), or a
// text file.
StartRequest OnePath(const std::string& path) {
  StartRequest r;
  if (IsDirectory(path)) {
    r.directory = path;
  } else if (IsConfigName(path) && ReadProblem(path).empty()) {
    r.directory = DirectoryOf(path);
  } else if (const std::string problem = ReadProblem(path); !problem.empty()) {
    return Refusal(Shown(path) + ": " + problem, kUsageStatus);
  } else {
    r.files.push_back(path);
  }
  return r;
}

StartRequest FilesAsBook(const std::vector<std::string>& paths) {
  if (paths.size() > static_cast<std::size_t>(kMostChapters)) {
    return Refusal(std::to_string(paths.size()) + " files given; a book holds at most " +
                       std::to_string(kMostChapters) + " chapters",
                   kUsageStatus);
  }
  StartRequest r;
  for (const std::string& path : paths) {
    const std::string problem =
        IsDirectory(path) ? std::string(kDirectoryAmongFiles) : ReadProblem(path);
    if (!problem.empty()) return Refusal(Shown(path) + ": " + problem, kUsageStatus);
    r.files.push_back(path);
  }
  return r;
}

// The text files of the book's directory become BookFiles; false when it
// holds none.
bool ReadDirectoryAsBook(const std::string& shown, std::string& notice) {
  const TextFileList list =
      FindTextFiles(static_cast<std::size_t>(kMostChapters), ListFor::Reading);
  if (list.files.empty()) return false;
  BookFiles.clear();
  for (const FoundTextFile& f : list.files) BookFiles.push_back(f.name);
  BookFilesDirectory = CurrentDirectoryName();
  if (list.more) {
    notice = shown + ": more than " + std::to_string(kMostChapters) +
             " text files; the book holds the first " + std::to_string(kMostChapters) + " by name";
  }
  return true;
}

}  // namespace

StartRequest ReadCommandLine(const std::vector<std::string>& args) {
  std::vector<std::string> paths;
  StartAction tool = StartAction::Read;  // or Check, MakeBook
  bool optionsEnd = false;
  for (const std::string& arg : args) {
    if (optionsEnd || arg.size() < 2 || arg[0] != '-') {
      paths.push_back(arg);
    } else if (arg == "--") {
      optionsEnd = true;
    } else if (arg == "-h" || arg == "--help") {
      return Only(StartAction::Help);
    } else if (arg == "-V" || arg == "--version") {
      return Only(StartAction::Version);
    } else if (arg == "--check" || arg == "--make-book") {
      if (tool != StartAction::Read)
        return Refusal("--check and --make-book go one at a time", kUsageStatus);
      tool = arg == "--check" ? StartAction::Check : StartAction::MakeBook;
    } else {
      return Refusal("unknown option '" + Shown(arg) + "' (folio --help lists the options)",
                     kUsageStatus);
    }
  }
  if (tool == StartAction::Check) return CheckRequest(paths);
  if (tool == StartAction::MakeBook) return MakeBookRequest(paths);
  if (paths.empty()) return StartRequest{};
  return paths.size() == 1 ? OnePath(paths[0]) : FilesAsBook(paths);
}

std::string_view UsageText() {
  return kUsage;
}

bool EnterBook(const StartRequest& request, std::string& message, std::string& notice) {
  BookFiles = request.files;
  BookFilesDirectory.clear();
  if (request.directory.empty()) return true;
  if (::chdir(request.directory.c_str()) != 0) {
    message = Shown(request.directory) + ": " + std::strerror(errno);
    return false;
  }
  // Found as folio finds it, whatever the case of its letters.
  const std::string config = platform::ResolveDosName("bbok.cfg");
  const std::string problem = ReadProblem(config);
  if (problem.empty()) return true;
  std::string shown = Shown(request.directory);
  if (shown.back() != '/') shown.push_back('/');
  // Only a directory with no bbok.cfg at all is read as a book of its files.
  if (!Exists(config) && ReadDirectoryAsBook(shown, notice)) return true;
  message = "cannot read " + shown + "bbok.cfg: " + problem;
  return false;
}

}  // namespace shell
