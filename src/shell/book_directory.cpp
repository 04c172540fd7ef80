// Finding the text files of a directory: its names read and sorted, then
// each file looked at in that order, by lstat and stat before it is opened
// (a FIFO or a device is never opened), and opened without blocking and,
// where it is no link, without following one, for its first block only.
#include "shell/book_directory.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <unordered_set>
#include <utility>

#include "shell/config.h"
#include "shell/main_menu.h"
#include "shell/state.h"

namespace shell {
namespace {

struct Entry {
  std::string name;
  unsigned char type;  // d_type: DT_UNKNOWN where the file system does not say
};

enum class Look { Text, Passed, LeftOut, NotText };

struct Verdict {
  Look look;
  std::string why;
};

bool IsTextControl(std::uint8_t c) {
  return (c >= 8 && c <= 13) || c == 26 || c == 27;
}

char Lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string Folded(std::string_view name) {
  std::string folded(name);
  std::transform(folded.begin(), folded.end(), folded.begin(), Lower);
  return folded;
}

// Names passed over without a word: hidden files, backups, the book's own
// configuration.
bool PassedByName(const std::string& name) {
  return name.front() == '.' || name.back() == '~' || Folded(name) == "bbok.cfg";
}

bool ReadDirectory(std::vector<Entry>& entries, std::string& error) {
  DIR* d = ::opendir(".");
  if (d == nullptr) {
    error = std::strerror(errno);
    return false;
  }
  while (const dirent* e = ::readdir(d)) {
    const std::string_view name = e->d_name;
    if (name != "." && name != "..") entries.push_back({std::string(name), e->d_type});
  }
  ::closedir(d);
  std::sort(entries.begin(), entries.end(),
            [](const Entry& a, const Entry& b) { return a.name < b.name; });
  return true;
}

// A regular file that a read would make wait (a file of the kernel's that
// gives what is not there yet) is no chapter.
bool ReadsWithoutWaiting(int fd) {
  pollfd p{fd, POLLIN, 0};
  return ::poll(&p, 1, 0) == 1 && (p.revents & POLLIN) != 0;
}

std::string CannotRead(int error) {
  return std::string("cannot be read: ") + std::strerror(error);
}

// Reads the first block of a file that stat found regular. A link is
// followed only where lstat found one, so a file swapped for a link
// meanwhile is not; a FIFO swapped in does not block the open, and fstat
// then refuses it.
Verdict ReadFirstBlock(const std::string& name, bool link, std::string& block) {
  const int flags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | (link ? 0 : O_NOFOLLOW);
  const int fd = ::open(name.c_str(), flags);
  if (fd < 0) return {Look::LeftOut, CannotRead(errno)};
  struct stat st;
  Verdict verdict{Look::Text, ""};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    verdict = {Look::LeftOut, "not a regular file"};
  } else if (!ReadsWithoutWaiting(fd)) {
    verdict = {Look::LeftOut, "a file whose reading would wait"};
  } else {
    block.resize(kFirstBlockBytes);
    ssize_t got;
    do {
      got = ::read(fd, block.data(), block.size());
    } while (got < 0 && errno == EINTR);
    if (got < 0) verdict = {Look::LeftOut, CannotRead(errno)};
    block.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    if (verdict.look == Look::Text && !IsTextBlock(block)) verdict = {Look::NotText, "not text"};
  }
  ::close(fd);
  return verdict;
}

// What one entry of the directory is: a text file (its first block read),
// passed over, or left out for a reason.
Verdict LookAt(const Entry& e, std::string& block) {
  if (e.type == DT_DIR) return {Look::Passed, ""};
  struct stat st;
  if (::lstat(e.name.c_str(), &st) != 0) return {Look::LeftOut, std::strerror(errno)};
  const bool link = S_ISLNK(st.st_mode);
  if (link && ::stat(e.name.c_str(), &st) != 0) {
    if (errno == ELOOP) return {Look::LeftOut, "a symbolic link that leads round in a loop"};
    if (errno == ENOENT) return {Look::LeftOut, "a symbolic link to nothing"};
    return {Look::LeftOut, std::strerror(errno)};
  }
  if (S_ISDIR(st.st_mode)) return {Look::Passed, ""};
  if (!S_ISREG(st.st_mode)) return {Look::LeftOut, NotRegularWhy(st.st_mode)};
  return ReadFirstBlock(e.name, link, block);
}

// The names of the directory folded to small letters, as the case-blind
// search of a name sees them; made at the first long name.
class FoldedNames {
 public:
  explicit FoldedNames(const std::vector<Entry>& entries) : entries_(entries) {}
  bool Holds(std::string_view name) {
    if (names_.empty()) {
      for (const Entry& e : entries_) names_.insert(Folded(e.name));
    }
    return names_.contains(Folded(name));
  }

 private:
  const std::vector<Entry>& entries_;
  std::unordered_set<std::string> names_;
};

// Why a name cannot stand on a file-name line of bbok.cfg and open its
// file, or empty when it can.
std::string ConfigNameProblem(const std::string& name, FoldedNames& names) {
  if (name.find_first_of("\r\n\x1a") != std::string::npos)
    return "a line end or Ctrl-Z in its name, which a line of bbok.cfg cannot hold";
  if (name.find('\\') != std::string::npos) return "a backslash in its name, read as '/'";
  if (KindOf(name) != EntryKind::Text) return "an entry of that name would run as a program";
  if (name.size() <= kFileNameLength) return "";
  if (WholeFileName(name) != name) return "longer than 12 characters and ending in a blank";
  if (names.Holds(name.substr(0, kFileNameLength)))
    return "longer than 12 characters, and its first 12 name another file";
  return "";
}

}  // namespace

bool IsTextBlock(std::string_view block) {
  return std::none_of(block.begin(), block.end(), [](char ch) {
    const auto c = static_cast<std::uint8_t>(ch);
    return c < 32 && !IsTextControl(c);
  });
}

std::string NotRegularWhy(unsigned mode) {
  if (S_ISDIR(mode)) return "a directory, not a file";
  if (S_ISFIFO(mode)) return "a FIFO, not a regular file";
  if (S_ISSOCK(mode)) return "a socket, not a regular file";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device, not a regular file";
  return "not a regular file";
}

TextFileList FindTextFiles(std::size_t most, ListFor purpose) {
  TextFileList list;
  std::vector<Entry> entries;
  if (!ReadDirectory(entries, list.error)) return list;
  FoldedNames names(entries);
  for (const Entry& e : entries) {
    if (PassedByName(e.name)) continue;
    std::string block;
    Verdict v = LookAt(e, block);
    if (v.look == Look::Text && purpose == ListFor::Config) {
      if (std::string why = ConfigNameProblem(e.name, names); !why.empty())
        v = {Look::LeftOut, std::move(why)};
    }
    if (v.look == Look::LeftOut || v.look == Look::NotText) {
      list.leftOut.push_back({e.name, std::move(v.why), v.look == Look::NotText});
    } else if (v.look == Look::Text) {
      if (list.files.size() == most) {
        list.more = true;
        break;
      }
      list.files.push_back({e.name, std::move(block)});
    }
  }
  return list;
}

std::string CurrentDirectoryName() {
  std::error_code ec;
  const std::filesystem::path here = std::filesystem::current_path(ec);
  const std::string name = here.filename().string();
  return name.empty() ? here.string() : name;
}

}  // namespace shell
