// DOS file names on Linux: '\' taken as '/', names matched case-blind where
// they do not exist as written, and the search of a file along a list.
#include "platform/dos_names.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <vector>

namespace platform {
namespace {

bool Exists(const std::string& path, bool wantDirectory) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return false;
  return !wantDirectory || S_ISDIR(st.st_mode);
}

bool IsRegularFile(const std::string& path) {
  struct stat st;
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

char Lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool SameCaseBlind(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [](char x, char y) { return Lower(x) == Lower(y); });
}

std::string Join(const std::string& dir, std::string_view name) {
  if (dir.empty()) return std::string(name);
  return dir.back() == '/' ? dir + std::string(name) : dir + "/" + std::string(name);
}

// The entry of `dir` that equals `name` but for case; the first in byte order
// when several do, so the choice does not depend on the directory's order.
std::string MatchInDirectory(const std::string& dir, std::string_view name, bool wantDirectory) {
  DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
  if (d == nullptr) return "";
  std::vector<std::string> matches;
  while (const dirent* e = ::readdir(d)) {
    if (SameCaseBlind(e->d_name, name)) matches.emplace_back(e->d_name);
  }
  ::closedir(d);
  std::sort(matches.begin(), matches.end());
  for (const std::string& m : matches) {
    if (Exists(Join(dir, m), wantDirectory)) return m;
  }
  return "";
}

std::vector<std::string_view> Split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  std::size_t from = 0;
  for (std::size_t at; (at = text.find(separator, from)) != std::string_view::npos; from = at + 1)
    parts.push_back(text.substr(from, at - from));
  parts.push_back(text.substr(from));
  return parts;
}

}  // namespace

std::string ResolveDosName(std::string_view name) {
  std::string path(name);
  std::replace(path.begin(), path.end(), '\\', '/');
  if (path.empty() || Exists(path, false)) return path;
  std::string resolved = path.front() == '/' ? "/" : "";
  const std::vector<std::string_view> parts = Split(path, '/');
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (parts[i].empty()) continue;
    const bool last = i + 1 == parts.size();
    std::string candidate = Join(resolved, parts[i]);
    if (!Exists(candidate, !last)) {
      const std::string match = MatchInDirectory(resolved, parts[i], !last);
      if (match.empty()) return path;
      candidate = Join(resolved, match);
    }
    resolved = std::move(candidate);
  }
  return resolved;
}

std::string FSearch(std::string_view name, std::string_view list) {
  // A name with a NUL in it names no file (the system would read it cut short).
  if (name.empty() || name.find('\0') != std::string_view::npos) return "";
  std::string found = ResolveDosName(name);
  if (IsRegularFile(found)) return found;
  if (found.front() == '/') return "";  // an absolute name is not looked for elsewhere
  for (std::string_view dir : Split(list, ':')) {
    if (dir.empty()) continue;
    found = ResolveDosName(Join(std::string(dir), name));
    if (IsRegularFile(found)) return found;
  }
  return "";
}

}  // namespace platform
