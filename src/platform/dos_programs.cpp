// Running programs: a program file started through the host, with the
// vectors swapped around it; and DOS programs on Linux: telling a DOS
// program from a Linux one by its first bytes, and running a DOS program or
// batch file of the book in DOSBox, with the book's directory as drive C:.
// DOSBox gets its commands as arguments (no shell), and its command line
// gets no name but a short DOS name checked here and found in the book's
// directory.
#include "platform/dos_programs.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos_names.h"
#include "platform/host.h"
#include "platform/io_result.h"
#include "platform/process.h"

namespace platform {
namespace {

int swapCount = 0;

// Letters a to z only, whatever the locale.
char Upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool EndsCaseBlind(std::string_view name, std::string_view ending) {
  if (name.size() < ending.size()) return false;
  const std::string_view tail = name.substr(name.size() - ending.size());
  return std::equal(tail.begin(), tail.end(), ending.begin(),
                    [](char a, char b) { return Upper(a) == b; });
}

// The first bytes of a file, fewer when it is shorter; empty when it cannot
// be read.
std::string FirstBytes(const std::string& path, std::size_t count) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return "";
  std::string bytes(count, '\0');
  const ssize_t got = ::read(fd, bytes.data(), count);
  ::close(fd);
  bytes.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
  return bytes;
}

bool IsLinuxExecutable(std::string_view start) {
  return start.starts_with(
             "\x7f"
             "ELF") ||
         start.starts_with("#!");
}

// Characters of a DOS name that DOSBox's command line takes as they are.
bool IsShortNameChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) ||
         std::string_view("_-~!#@$").find(c) != std::string_view::npos;
}

// A DOS name of the 8.3 form: one to eight characters, then optionally a dot
// and one to three more.
bool IsShortName(std::string_view part) {
  const std::size_t dot = part.find('.');
  const std::string_view base = part.substr(0, dot);
  const std::string_view ext = dot == std::string_view::npos ? "" : part.substr(dot + 1);
  if (base.empty() || base.size() > 8 || ext.size() > 3) return false;
  if (dot != std::string_view::npos && ext.empty()) return false;
  return std::all_of(base.begin(), base.end(), IsShortNameChar) &&
         std::all_of(ext.begin(), ext.end(), IsShortNameChar);
}

// The name of a file of the book's directory as DOS spells it: every part a
// short name, in capitals, joined by '\'. Empty for an absolute name or a
// part that is not a short name ("." and ".." included).
std::string DosSpelling(std::string_view found) {
  if (found.empty() || found.front() == '/') return "";
  std::string dos;
  std::size_t from = 0;
  while (from <= found.size()) {
    const std::size_t slash = std::min(found.find('/', from), found.size());
    const std::string_view part = found.substr(from, slash - from);
    if (!IsShortName(part)) return "";
    if (!dos.empty()) dos.push_back('\\');
    for (char c : part)
      dos.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
    from = slash + 1;
  }
  return dos;
}

// An executable file of that name in a directory of PATH; the current
// directory is not tried, so a book cannot bring its own emulator.
std::string FindAlongPath(std::string_view program) {
  const std::string list = GetEnv("PATH");
  std::size_t from = 0;
  while (from <= list.size()) {
    const std::size_t colon = std::min(list.find(':', from), list.size());
    const std::string dir = list.substr(from, colon - from);
    from = colon + 1;
    if (dir.empty()) continue;
    const std::string path = dir + (dir.back() == '/' ? "" : "/") + std::string(program);
    struct stat st;
    if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0)
      return path;
  }
  return "";
}

// DOSBox shows its window through SDL, which needs a display, or a video
// driver the user chose.
bool DisplayAvailable() {
  return !GetEnv("DISPLAY").empty() || !GetEnv("WAYLAND_DISPLAY").empty() ||
         !GetEnv("SDL_VIDEODRIVER").empty();
}

// The user's own DOSBox settings hold, but not the commands of their
// [autoexec]; "." is the book's directory, where folio runs.
std::vector<std::string> DosBoxArguments(const std::string& dosbox, const std::string& dosName) {
  const std::string start = EndsCaseBlind(dosName, ".BAT") ? "CALL " + dosName : dosName;
  return {dosbox, "-noautoexec", "-c", "MOUNT C .", "-c", "C:", "-c", start, "-c", "EXIT"};
}

}  // namespace

void SwapVectors() {
  ++swapCount;
}
int SwapVectorsCount() {
  return swapCount;
}

int Exec(const std::string& path, const std::string& tail) {
  std::vector<std::string> argv{path};
  if (!tail.empty()) argv.push_back(tail);
  return CurrentHost().RunProgram(argv, nullptr);
}

bool IsDosProgram(const std::string& path) {
  if (EndsCaseBlind(path, ".EXE")) {
    const std::string start = FirstBytes(path, 2);
    return start == "MZ" || start == "ZM";
  }
  if (!EndsCaseBlind(path, ".COM") || ::access(path.c_str(), R_OK) != 0) return false;
  return !IsLinuxExecutable(FirstBytes(path, 4));
}

bool IsLinuxProgram(const std::string& path) {
  return IsLinuxExecutable(FirstBytes(path, 4));
}

DosBoxReadiness DosBoxReadinessOf(std::string_view name) {
  if (name.find('\0') != std::string_view::npos) return DosBoxReadiness::NotInBook;
  const std::string found = ResolveDosName(name);
  struct stat st;
  if (::stat(found.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return DosBoxReadiness::NotInBook;
  if (DosSpelling(found).empty()) return DosBoxReadiness::NoDosName;
  if (FindAlongPath("dosbox").empty()) return DosBoxReadiness::NoDosBox;
  if (!DisplayAvailable()) return DosBoxReadiness::NoDisplay;
  return DosBoxReadiness::Ready;
}

int ExecInDosBox(std::string_view name) {
  if (DosBoxReadinessOf(name) != DosBoxReadiness::Ready) return kIoFileNotFound;
  const std::string dosName = DosSpelling(ResolveDosName(name));
  std::string log;
  const int rc = CurrentHost().RunProgram(DosBoxArguments(FindAlongPath("dosbox"), dosName), &log);
  // DOSBox ends with status 0 even when it could not open its window; it
  // says so in its log.
  if (rc != 0 || log.find("Exit to error:") != std::string::npos) return kIoFileNotFound;
  return 0;
}

}  // namespace platform
