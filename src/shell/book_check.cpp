// Checking a book's bbok.cfg line by line: titles and entries wider than
// they show, option lines that nearly match, entries without a file name,
// file names written among the entries, long names, and the files and
// programs that the entries name, each looked at as folio would open or run
// it, without opening anything but regular files and running nothing.
#include "shell/book_check.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <unordered_set>

#include "platform/dos_names.h"
#include "platform/dos_programs.h"
#include "platform/io_result.h"
#include "platform/process.h"
#include "platform/text/utf8.h"
#include "platform/text_file.h"
#include "shell/book_directory.h"
#include "shell/config.h"
#include "shell/escaped_name.h"
#include "shell/main_menu.h"
#include "shell/state.h"

namespace shell {
namespace {

constexpr std::size_t kLongestLine = 64 * 1024;
constexpr int kLastSlotLine = 5 + kMostChapters;  // the entry slots are lines 6 to 50
constexpr int kMostLines = kLastSlotLine + kMostChapters;

struct Finding {
  int line;
  std::string text;
  bool note = false;  // worth knowing, but works in folio
};

// The names of the book's directory folded to small letters, read once: a
// name that is not among them names nothing there, which spares the
// case-blind search of the directory for every missing name (10^5 files
// take a good part of a second each time).
class BookNames {
 public:
  BookNames() {
    if (DIR* d = ::opendir(".")) {
      while (const dirent* e = ::readdir(d)) names_.insert(Folded(e->d_name));
      ::closedir(d);
    } else {
      unread_ = true;
    }
  }
  // False only where the name, one of the directory's own, is not there.
  bool MayName(std::string_view name) const {
    if (unread_ || name.find_first_of("/\\") != std::string_view::npos) return true;
    return names_.contains(Folded(name));
  }

 private:
  static std::string Folded(std::string_view name) {
    std::string folded(name);
    for (char& c : folded) c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    return folded;
  }
  std::unordered_set<std::string> names_;
  bool unread_ = false;
};

bool NamesAFile(const BookNames& names, std::string_view name) {
  return names.MayName(name) && shell::NamesAFile(name);
}

struct EntryLine {
  int line;  // where it stands in bbok.cfg
  std::string raw;
};

// bbok.cfg as read: the bytes of its first kMostLines lines (each up to
// kLongestLine), and its entries.
struct ConfigText {
  std::vector<std::string> lines;  // line n at [n - 1]
  std::vector<EntryLine> entries;
  BookNames names;
  bool Has(int line) const { return line <= static_cast<int>(lines.size()); }
  const std::string& Line(int line) const { return lines[static_cast<std::size_t>(line - 1)]; }
};

// A line as the screen shows it, as folio reads a title, an option or an
// entry: UTF-8 decoded where the line is UTF-8, tabs widened.
std::string Decoded(std::string_view raw) {
  platform::Utf8Scan scan;
  for (char c : raw) scan.Feed(static_cast<std::uint8_t>(c));
  scan.Finish();
  std::string out;
  platform::DecodeLine(raw, scan.Decodes(), raw.size(), out);
  return out;
}

std::string Quoted(std::string_view raw) {
  return "\"" + EscapedName(raw) + "\"";
}

// Why a file cannot be opened as a chapter, or empty when it can: found as
// folio finds it, looked at with lstat and stat, opened only when regular.
std::string TextProblem(const BookNames& names, const std::string& name) {
  if (name.find('\0') != std::string::npos) return "a name with a NUL byte names no file";
  if (!names.MayName(name)) return "missing";
  const std::string found = platform::ResolveDosName(name);
  struct stat st;
  if (::lstat(found.c_str(), &st) != 0) return errno == ENOENT ? "missing" : std::strerror(errno);
  if (S_ISLNK(st.st_mode) && ::stat(found.c_str(), &st) != 0) {
    if (errno == ELOOP) return "a symbolic link that leads round in a loop";
    return errno == ENOENT ? "missing: a symbolic link to nothing" : std::strerror(errno);
  }
  if (!S_ISREG(st.st_mode)) return NotRegularWhy(st.st_mode);
  if (::access(found.c_str(), R_OK) != 0)
    return std::string("cannot be read: ") + std::strerror(errno);
  return "";
}

// `what` is "a DOS program" or "a batch file".
std::string DosBoxProblem(std::string_view name, const std::string& what) {
  switch (platform::DosBoxReadinessOf(name)) {
    case platform::DosBoxReadiness::Ready:
      return "";
    case platform::DosBoxReadiness::NotInBook:
      return what + " outside the book's directory, which DOSBox does not run";
    case platform::DosBoxReadiness::NoDosName:
      return what + " whose name is no DOS name (8 characters, a dot and 3), which DOSBox " +
             "cannot start";
    case platform::DosBoxReadiness::NoDosBox:
      return what + " for DOSBox, and no dosbox is found along PATH";
    case platform::DosBoxReadiness::NoDisplay:
      return what + " for DOSBox, which has no display (DISPLAY, WAYLAND_DISPLAY and " +
             "SDL_VIDEODRIVER are not set)";
  }
  return "";
}

// A program found as the menu finds it: in the book's directory, then
// along PATH.
std::string FindProgram(const BookNames& names, const std::string& name) {
  const std::string list = platform::GetEnv("PATH");
  if (names.MayName(name)) return platform::FSearch(name, list);
  for (std::size_t from = 0; from <= list.size();) {
    const std::size_t colon = std::min(list.find(':', from), list.size());
    const std::string dir = list.substr(from, colon - from);
    from = colon + 1;
    if (dir.empty()) continue;
    const std::string found = platform::FSearch(dir + (dir.back() == '/' ? "" : "/") + name, "");
    if (!found.empty()) return found;
  }
  return "";
}

// An .EXE or .COM entry.
std::string ProgramProblem(const BookNames& names, const std::string& name) {
  const std::string path = FindProgram(names, name);
  if (path.empty()) {
    const std::string problem = TextProblem(names, name);
    return problem == "missing" ? "missing, in the book's directory and along PATH" : problem;
  }
  if (platform::IsDosProgram(path)) return DosBoxProblem(name, "a DOS program");
  if (::access(path.c_str(), X_OK) != 0) return "not executable (chmod +x makes it so)";
  if (::access(path.c_str(), R_OK) == 0 && !platform::IsLinuxProgram(path))
    return "neither a Linux program (ELF or #!) nor a DOS one (MZ)";
  return "";
}

// A .BAT entry: through command.com where one is found along PATH, else in
// DOSBox.
std::string BatchProblem(const BookNames& names, const std::string& name) {
  if (std::string problem = TextProblem(names, name); !problem.empty()) return problem;
  const std::string interpreter = platform::FSearch("command.com", platform::GetEnv("PATH"));
  if (interpreter.empty()) return DosBoxProblem(name, "a batch file");
  if (::access(interpreter.c_str(), X_OK) != 0)
    return "a batch file for " + EscapedName(interpreter) + ", which is not executable";
  return "";
}

// Why the entry's file will not open or run, or empty.
std::string EntryFileProblem(const BookNames& names, const std::string& name) {
  std::string problem;
  switch (KindOf(name)) {
    case EntryKind::Text:
      problem = TextProblem(names, name);
      break;
    case EntryKind::Program:
      problem = ProgramProblem(names, name);
      break;
    case EntryKind::Batch:
      problem = BatchProblem(names, name);
      break;
  }
  const std::size_t end = name.find_last_not_of(' ');
  if (problem.starts_with("missing") && end + 1 < name.size() &&
      NamesAFile(names, name.substr(0, end + 1)))
    problem += " (the name ends in blanks; without them it names a file)";
  return problem;
}

bool ReadConfig(const std::string& found, ConfigText& config) {
  platform::TextFile f;
  platform::AssignFile(f, found);
  platform::ResetFile(f);
  if (platform::IoResult() != 0) return false;
  std::string line;
  while (static_cast<int>(config.lines.size()) < kMostLines && !platform::AtEof(f)) {
    platform::ReadLineBytes(f, kLongestLine, line);
    config.lines.push_back(line);
  }
  platform::CloseFile(f);
  platform::IoResult();
  for (int n = 6; n <= kLastSlotLine && config.Has(n); ++n) {
    if (!Decoded(config.Line(n)).empty()) config.entries.push_back({n, config.Line(n)});
  }
  return true;
}

void CheckTitles(const ConfigText& config, std::vector<Finding>& out) {
  for (int n = 1; n <= 3 && config.Has(n); ++n) {
    const std::size_t width = Decoded(config.Line(n)).size();
    if (width > kWidestTitle) {
      out.push_back({n, "title " + std::to_string(n) + " is " + std::to_string(width) +
                            " characters wide; only the first 76 show"});
    }
  }
}

// A line that differs from an option's literal only in case, blanks,
// hyphens or underscores, or by the other spelling of "centre".
bool Almost(std::string_view line, std::initializer_list<std::string_view> forms) {
  std::string bare;
  for (char c : line) {
    if (c == ' ' || c == '\t' || c == '-' || c == '_') continue;
    bare.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
  }
  return std::find(forms.begin(), forms.end(), bare) != forms.end();
}

void CheckOptions(const ConfigText& config, std::vector<Finding>& out) {
  if (config.Has(4)) {
    const std::string line = Decoded(config.Line(4));
    if (line != "no sound" && Almost(line, {"nosound"})) {
      out.push_back({4, Quoted(config.Line(4)) +
                            " leaves the sound on: only \"no sound\", exactly, turns it off"});
    }
  }
  if (config.Has(5)) {
    const std::string line = Decoded(config.Line(5));
    if (line != "center" && Almost(line, {"center", "centre"})) {
      out.push_back({5, Quoted(config.Line(5)) +
                            " leaves the entries at the left: only \"center\", exactly, "
                            "centres them"});
    }
  }
}

void CheckEntryWidths(const ConfigText& config, std::vector<Finding>& out) {
  const int columns = MenuColumns(static_cast<int>(config.entries.size()) + 1);
  const std::size_t widest = WidestEntry(columns);
  const char* const inColumns[] = {"", "one column", "two columns", "three columns"};
  for (std::size_t k = 0; k < config.entries.size(); ++k) {
    const std::size_t width = Decoded(config.entries[k].raw).size();
    if (width <= widest) continue;
    out.push_back(
        {config.entries[k].line, "entry " + std::to_string(k + 1) + " is " + std::to_string(width) +
                                     " characters wide; only the first " + std::to_string(widest) +
                                     " show in a menu of " + inColumns[columns]});
  }
}

// A bbok.cfg whose entries were written without the empty slots up to line
// 50: the file names stand among the entries.
void CheckPadding(const ConfigText& config, std::vector<Finding>& out) {
  if (config.Has(kLastSlotLine + 1)) return;
  for (const EntryLine& e : config.entries) {
    if (!NamesAFile(config.names, e.raw)) continue;
    out.push_back({e.line, EscapedName(e.raw) +
                               ": a file name among the entries; this file ends at line " +
                               std::to_string(config.lines.size()) +
                               ", and file names begin at line 51 (pad lines 6 to 50 with empty "
                               "lines)"});
  }
}

// A file-name line longer than 12 characters: which of its names opens.
// False when neither does, which says all there is to say.
bool CheckLongName(const BookNames& names, int line, const std::string& cut,
                   const std::string& whole, std::vector<Finding>& out) {
  const std::string shown = EscapedName(whole);
  const std::string what = whole.size() > kFileNameLength
                               ? "longer than 12 characters"
                               : "blanks after it make the line longer than 12 characters";
  if (NamesAFile(names, cut)) {
    out.push_back({line, shown + ": " + what + "; its first 12, " + Quoted(cut) +
                             ", name another file, which opens instead"});
  } else if (NamesAFile(names, whole)) {
    out.push_back({line,
                   shown + ": " + what +
                       "; the whole name opens (a reader of DOS names looks for " + Quoted(cut) +
                       ")",
                   true});
  } else {
    out.push_back({line, shown + ": " + what + ", and neither it nor its first 12 (" + Quoted(cut) +
                             ") name a file"});
    return false;
  }
  return true;
}

void CheckEntryFile(const ConfigText& config, int k, std::vector<Finding>& out) {
  const EntryLine& e = config.entries[static_cast<std::size_t>(k - 1)];
  const int nameLine = kLastSlotLine + k;
  const std::string entry = "entry " + std::to_string(k) + ", " + Quoted(e.raw) + ",";
  if (!config.Has(nameLine)) {
    out.push_back({e.line, entry + " has no file name: the file ends before line " +
                               std::to_string(nameLine)});
    return;
  }
  const std::string& raw = config.Line(nameLine);
  if (raw.empty()) {
    out.push_back(
        {e.line, entry + " has no file name: line " + std::to_string(nameLine) + " is empty"});
    return;
  }
  const std::string cut = raw.substr(0, kFileNameLength);
  if (cut == "bbok.cfg") return;  // the menu comes straight back
  const std::string whole = WholeFileName(raw);
  if (!whole.empty() && !CheckLongName(config.names, nameLine, cut, whole, out)) return;
  // As ChosenFileName, the directory's names looked at once.
  const std::string name = whole.empty() || NamesAFile(config.names, cut) ? cut : whole;
  if (std::string problem = EntryFileProblem(config.names, name); !problem.empty())
    out.push_back({nameLine, EscapedName(name) + ": " + problem});
}

std::vector<Finding> Findings(const ConfigText& config) {
  std::vector<Finding> out;
  CheckTitles(config, out);
  CheckOptions(config, out);
  CheckEntryWidths(config, out);
  CheckPadding(config, out);
  for (int k = 1; k <= static_cast<int>(config.entries.size()); ++k) CheckEntryFile(config, k, out);
  std::stable_sort(out.begin(), out.end(),
                   [](const Finding& a, const Finding& b) { return a.line < b.line; });
  return out;
}

std::string Entries(std::size_t count) {
  return std::to_string(count) + (count == 1 ? " entry" : " entries");
}

}  // namespace

BookCheck CheckBook(const std::string& shownDirectory) {
  BookCheck check;
  const std::string found = platform::ResolveDosName("bbok.cfg");
  const std::string label = shownDirectory + EscapedName(found);
  ConfigText config;
  const std::string problem = TextProblem(config.names, found);
  if (!problem.empty() || !ReadConfig(found, config)) {
    std::string line = label + ": " + (problem.empty() ? "cannot be read" : problem);
    if (problem == "missing") {
      const std::string dir = shownDirectory.empty() ? "." : shownDirectory;
      line += "; folio --make-book " + dir + " writes one";
    }
    check.lines.push_back(line);
    check.fine = false;
    return check;
  }
  for (const Finding& f : Findings(config)) {
    check.lines.push_back(label + ":" + std::to_string(f.line) + ": " + (f.note ? "note: " : "") +
                          f.text);
    if (!f.note) check.fine = false;
  }
  if (check.fine)
    check.lines.push_back(label + ": the book is fine (" + Entries(config.entries.size()) + ")");
  return check;
}

}  // namespace shell
