// Making a book: the bbok.cfg of a directory's text files, its entries
// taken from the files' first lines, written to a temporary file beside it
// and renamed into place only where no bbok.cfg is, so that a reader never
// sees half a file and nothing is overwritten.
#include "shell/make_book.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

#include "platform/dos_names.h"
#include "platform/text/utf8.h"
#include "shell/config.h"
#include "shell/escaped_name.h"
#include "shell/file_book.h"
#include "shell/main_menu.h"
#include "shell/state.h"

namespace shell {
namespace {

// A column's character takes at most this many bytes with its marks, so no
// more of a line is looked at for an entry of `width` columns.
constexpr std::size_t kBytesPerColumn = 12;
constexpr std::string_view kLineEnd = "\r\n";

bool IsContinuation(char c) {
  return (static_cast<std::uint8_t>(c) & 0xC0) == 0x80;
}

// Controls as blanks, a run of blanks as one, and a backspace taking back
// the character before it (as an overstruck man page prints); blanks at
// either end left out.
std::string Cleaned(std::string_view raw) {
  std::string s;
  for (char c : raw) {
    const auto byte = static_cast<std::uint8_t>(c);
    if (c == '\b') {
      while (!s.empty() && IsContinuation(s.back())) s.pop_back();
      if (!s.empty()) s.pop_back();
    } else if (byte <= 32 || byte == 127) {
      if (s.empty() || s.back() != ' ') s.push_back(' ');
    } else {
      s.push_back(c);
    }
  }
  const std::size_t first = s.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

// A UTF-8 character cut at the end of the block left out.
std::string_view WithoutPartialCharacter(std::string_view line) {
  for (std::size_t back = 1; back <= 3 && back <= line.size(); ++back) {
    const auto c = static_cast<std::uint8_t>(line[line.size() - back]);
    if (c < 0x80) return line;
    if (c >= 0xC0) {
      const std::size_t need = c >= 0xF0 ? 4 : (c >= 0xE0 ? 3 : 2);
      return need > back ? line.substr(0, line.size() - back) : line;
    }
  }
  return line;
}

// The first `width` characters as the menu counts them: a UTF-8 text by its
// decoded characters, cut between characters, any other by its bytes.
std::string CutToWidth(std::string_view text, std::size_t width) {
  text = text.substr(0, width * kBytesPerColumn);
  platform::Utf8Scan scan;
  for (char c : text) scan.Feed(static_cast<std::uint8_t>(c));
  scan.Finish();
  if (!scan.Decodes()) return std::string(text.substr(0, width));
  std::size_t kept = 0;
  std::string shown;
  for (std::size_t at = 0; at < text.size();) {
    char32_t c = 0;
    const int length = platform::DecodeUtf8Char(text.substr(at), c);
    at += length > 0 ? static_cast<std::size_t>(length) : 1;
    platform::DecodeLine(text.substr(0, at), true, width + 1, shown);
    if (shown.size() > width) break;
    kept = at;
  }
  return std::string(text.substr(0, kept));
}

// The first line of the block with text in it, cleaned; empty when none.
// A block as long as kFirstBlockBytes may end inside a character.
std::string FirstTextLine(std::string_view block) {
  const bool cut = block.size() == kFirstBlockBytes;
  if (block.starts_with("\xEF\xBB\xBF")) block.remove_prefix(3);
  block = block.substr(0, block.find('\x1a'));  // Ctrl-Z ends the text
  while (!block.empty()) {
    const std::size_t stop = block.find_first_of("\r\n");
    std::string_view line = block.substr(0, stop);
    if (stop == std::string_view::npos && cut) line = WithoutPartialCharacter(line);
    if (std::string text = Cleaned(line); !text.empty()) return text;
    if (stop == std::string_view::npos) break;
    block.remove_prefix(stop + 1);
  }
  return "";
}

std::string Chapters(std::size_t count) {
  return "a book of " + std::to_string(count) + (count == 1 ? " chapter" : " chapters");
}

bool WriteAll(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t n = ::write(fd, text.data(), text.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    text.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// The mode a new file gets: read and write for all, less the umask.
mode_t NewFileMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

bool Exists(const char* name) {
  struct stat st;
  return ::lstat(name, &st) == 0;
}

// Renames the temporary file to bbok.cfg unless one is there: atomically
// where the file system can, else by a hard link, else (a file system
// without links) by a rename after a last look.
bool PutInPlace(const char* temp, int& error, bool& existed) {
  if (::renameat2(AT_FDCWD, temp, AT_FDCWD, "bbok.cfg", RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) {
    error = errno;
    existed = errno == EEXIST;
    return false;
  }
  if (::link(temp, "bbok.cfg") == 0) {
    ::unlink(temp);
    return true;
  }
  existed = errno == EEXIST || Exists("bbok.cfg");
  if (existed || ::rename(temp, "bbok.cfg") != 0) {
    error = existed ? EEXIST : errno;
    return false;
  }
  return true;
}

// Writes the text to bbok.cfg by way of a hidden temporary file, which is
// gone again whatever happens.
bool WriteConfig(const std::string& text, int& error, bool& existed) {
  char temp[] = ".bbok.cfg.XXXXXX";
  const int fd = ::mkostemp(temp, O_CLOEXEC);
  if (fd < 0) {
    error = errno;
    return false;
  }
  bool written = WriteAll(fd, text) && ::fchmod(fd, NewFileMode()) == 0 && ::fsync(fd) == 0;
  error = errno;
  if (::close(fd) != 0 && written) {
    written = false;
    error = errno;
  }
  if (written && PutInPlace(temp, error, existed)) {
    if (const int dir = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
      ::fsync(dir);
      ::close(dir);
    }
    return true;
  }
  ::unlink(temp);
  return false;
}

// Every file left out, one line each; those that hold no text in one line.
void SayLeftOut(const TextFileList& list, const std::string& shown, std::string& err) {
  std::vector<std::string> notText;
  for (const LeftOutFile& f : list.leftOut) {
    if (f.notText) {
      notText.push_back(shown + EscapedName(f.name));
    } else {
      err += "folio: " + shown + EscapedName(f.name) + ": left out: " + f.why + "\n";
    }
  }
  if (notText.empty()) return;
  std::string names;
  for (std::size_t i = 0; i < notText.size() && i < 3; ++i) names += (i ? ", " : "") + notText[i];
  if (notText.size() > 3) names += " and " + std::to_string(notText.size() - 3) + " more";
  err += "folio: left out as not text (" + std::to_string(notText.size()) + "): " + names + "\n";
}

// What a reader of the book should know of the files written: more than a
// book holds, and names that only folio opens.
void SayNotes(const TextFileList& list, const std::string& shown, std::string& err) {
  if (list.more)
    err += "folio: " + shown + "bbok.cfg: more than 45 text files; it names the first 45 by name\n";
  std::size_t longNames = 0;
  for (const FoundTextFile& f : list.files) longNames += f.name.size() > kFileNameLength ? 1 : 0;
  if (longNames > 0) {
    err += "folio: " + shown + "bbok.cfg: " + std::to_string(longNames) +
           (longNames == 1 ? " file name is" : " file names are") +
           " longer than 12 characters: folio opens them whole, a reader of DOS names does "
           "not find them\n";
  }
}

MadeBook Refused(std::string message) {
  MadeBook made;
  made.status = 1;
  made.err = "folio: " + message + "\n";
  return made;
}

}  // namespace

std::string EntryOfFile(const FoundTextFile& file, std::size_t width) {
  std::string text = FirstTextLine(file.firstBlock);
  if (text.empty()) text = Cleaned(file.name);
  return CutToWidth(text, width);
}

std::string BookConfigText(std::string_view directoryName,
                           const std::vector<FoundTextFile>& files) {
  std::string title = CutToWidth(Cleaned(directoryName), kWidestTitle);
  std::string text;
  auto line = [&text](std::string_view s) { (text += s) += kLineEnd; };
  line(title.empty() ? "a book" : title);
  line(Chapters(files.size()));
  line("");
  line("sound on");
  line("not centred");
  const std::size_t width = WidestEntry(MenuColumns(static_cast<int>(files.size()) + 1));
  for (const FoundTextFile& f : files) line(EntryOfFile(f, width));
  for (std::size_t slot = files.size(); slot < static_cast<std::size_t>(kMostChapters); ++slot)
    line("");
  for (const FoundTextFile& f : files) line(f.name);
  return text;
}

MadeBook MakeBook(const std::string& shownDirectory) {
  std::string shownHere = shownDirectory.empty() ? "." : shownDirectory;
  if (shownHere.size() > 1 && shownHere.back() == '/') shownHere.pop_back();
  const std::string existing = platform::ResolveDosName("bbok.cfg");
  if (Exists(existing.c_str()))
    return Refused(shownDirectory + EscapedName(existing) +
                   ": already there; --make-book "
                   "leaves it as it is");
  const TextFileList list = FindTextFiles(static_cast<std::size_t>(kMostChapters), ListFor::Config);
  if (!list.error.empty()) return Refused(shownHere + ": " + list.error);
  MadeBook made;
  SayLeftOut(list, shownDirectory, made.err);
  if (list.files.empty()) {
    made.status = 1;
    made.err += "folio: " + shownHere + ": no text file to make a book of\n";
    return made;
  }
  int error = 0;
  bool existed = false;
  if (!WriteConfig(BookConfigText(CurrentDirectoryName(), list.files), error, existed)) {
    made.status = 1;
    made.err += "folio: " + shownDirectory + "bbok.cfg: " +
                (existed ? std::string("already there; --make-book leaves it as it is")
                         : "cannot be written: " + std::string(std::strerror(error))) +
                "\n";
    return made;
  }
  SayNotes(list, shownDirectory, made.err);
  made.out = "wrote " + shownDirectory + "bbok.cfg: " + Chapters(list.files.size()) + "\n";
  return made;
}

}  // namespace shell
