// The state directory and the files in it, through POSIX calls: mkdir,
// flock on a lock file, reads of a regular file only, and replacement by a
// temporary file, fsync and rename.
#include "platform/state_file.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace platform {
namespace {

// The longest wait for the lock, and the pause between two tries: a save
// holds it for a few milliseconds, and a program asked to end must not
// hang on one that stopped while holding it.
constexpr std::int64_t kLockWaitNs = 1'000'000'000;
constexpr long kLockRetryNs = 1'000'000;

std::string AbsoluteEnv(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && value[0] == '/' ? value : "";
}

std::int64_t MonotonicNs() {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// Writes the whole temporary file and flushes it to the disk; the
// descriptor is closed either way.
bool WriteFlushed(int fd, std::string_view bytes) {
  bool ok = WriteAll(fd, bytes);
  ok = ok && ::fsync(fd) == 0;
  return ::close(fd) == 0 && ok;
}

// The rename itself made durable: best effort, the new file is in place.
void FlushDirectoryOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  const std::string dir = slash == 0 ? "/" : path.substr(0, slash);
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

bool PassBytes(int fd, std::uint64_t limit, void (*take)(void*, std::string_view), void* context) {
  char buffer[64 * 1024];
  while (limit > 0) {
    const std::size_t want =
        limit < sizeof buffer ? static_cast<std::size_t>(limit) : sizeof buffer;
    const ssize_t n = ::read(fd, buffer, want);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) break;
    take(context, std::string_view(buffer, static_cast<std::size_t>(n)));
    limit -= static_cast<std::uint64_t>(n);
  }
  return true;
}

}  // namespace

std::string StateDirectoryPath() {
  std::string base = AbsoluteEnv("XDG_STATE_HOME");
  if (base.empty()) {
    const std::string home = AbsoluteEnv("HOME");
    if (home.empty()) return "";
    base = home + "/.local/state";
  }
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  return base == "/" ? "/folio" : base + "/folio";
}

bool MakeStateDirectory(const std::string& dir) {
  if (dir.empty() || dir[0] != '/') return false;
  for (std::size_t slash = dir.find('/', 1); slash != std::string::npos;
       slash = dir.find('/', slash + 1))
    ::mkdir(dir.substr(0, slash).c_str(), 0700);  // an error shows in the checks below
  ::mkdir(dir.c_str(), 0700);
  struct stat st {};
  if (::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
  return ::access(dir.c_str(), W_OK | X_OK) == 0;
}

std::int64_t WallClockNanoseconds() {
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

StateRead ReadStateFile(const std::string& path, std::uint64_t limit,
                        void (*take)(void* context, std::string_view piece), void* context) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0)
    return errno == ENOENT ? StateRead::Missing : StateRead::Refused;
  if (!S_ISREG(st.st_mode)) return StateRead::Refused;
  // Checked again on the descriptor: the name may have been replaced since.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return errno == ENOENT ? StateRead::Missing : StateRead::Refused;
  const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  const bool read = regular && PassBytes(fd, limit, take, context);
  ::close(fd);
  return read ? StateRead::Read : StateRead::Refused;
}

int LockStateFile(const std::string& path) {
  const std::string name = path + ".lock";
  const int fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY, 0600);
  if (fd < 0) return -1;
  const std::int64_t deadline = MonotonicNs() + kLockWaitNs;
  while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const bool held = errno == EWOULDBLOCK || errno == EINTR;
    if (!held || MonotonicNs() >= deadline) {
      ::close(fd);
      return -1;
    }
    const timespec pause{0, kLockRetryNs};
    ::nanosleep(&pause, nullptr);
  }
  return fd;
}

void UnlockStateFile(int lock) {
  if (lock >= 0) ::close(lock);  // closing the only descriptor lets the lock go
}

bool ReplaceStateFile(const std::string& path, std::string_view bytes) {
  const std::string temporary = path + ".tmp";
  ::unlink(temporary.c_str());  // left by a process killed while it wrote
  const int fd = ::open(temporary.c_str(),
                        O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY, 0600);
  if (fd < 0) return false;
  if (!WriteFlushed(fd, bytes) || ::rename(temporary.c_str(), path.c_str()) != 0) {
    ::unlink(temporary.c_str());
    return false;
  }
  FlushDirectoryOf(path);
  return true;
}

}  // namespace platform
