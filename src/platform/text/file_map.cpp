// Guarded reads of mapped files: the SIGBUS of a read past a file cut short
// while mapped jumps back out of the scan that made it, on the thread that
// made it. The handler is the program's only one for SIGBUS; it hands every
// other SIGBUS to the one that was there before it.
#include "platform/text/file_map.h"

#include <pthread.h>
#include <setjmp.h>
#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>

namespace platform {
namespace {

struct Guard {
  sigjmp_buf jump;
  const char* from;
  const char* to;
};

// Read by the handler, so of the model that needs no call to reach.
__attribute__((tls_model("initial-exec"))) thread_local Guard* activeGuard = nullptr;
struct sigaction previousBus;

void PassOn(int signo, siginfo_t* info, void* context) {
  const struct sigaction& before = previousBus;
  if ((before.sa_flags & SA_SIGINFO) != 0 && before.sa_sigaction != nullptr) {
    before.sa_sigaction(signo, info, context);
    return;
  }
  if (before.sa_handler != SIG_DFL && before.sa_handler != SIG_IGN) {
    before.sa_handler(signo);
    return;
  }
  // The default: a fault repeats on return and ends the program as it
  // would have; a signal sent is sent again.
  ::signal(SIGBUS, SIG_DFL);
  if (info == nullptr || info->si_code <= 0) ::raise(SIGBUS);
}

void OnBus(int signo, siginfo_t* info, void* context) {
  Guard* g = activeGuard;
  const auto* at = info != nullptr ? static_cast<const char*>(info->si_addr) : nullptr;
  if (g != nullptr && info != nullptr && info->si_code > 0 && at >= g->from && at < g->to)
    siglongjmp(g->jump, 1);
  PassOn(signo, info, context);
}

bool GuardInstalled() {
  struct sigaction now;
  if (::sigaction(SIGBUS, nullptr, &now) != 0) return false;
  return (now.sa_flags & SA_SIGINFO) != 0 && now.sa_sigaction == &OnBus;
}

std::size_t PageBytes() {
  static const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
  return page;
}

}  // namespace

// Done again whenever another handler has taken SIGBUS since (the terminal's
// crash handler is set at start): that one is then the one passed on to.
bool PrepareGuardedScans() {
  if (GuardInstalled()) return true;
  struct sigaction mine {};
  mine.sa_sigaction = &OnBus;
  sigemptyset(&mine.sa_mask);
  // Not blocked while handled, so the jump out leaves no signal blocked.
  mine.sa_flags = SA_SIGINFO | SA_NODEFER;
  return ::sigaction(SIGBUS, &mine, &previousBus) == 0;
}

bool MapFileRange(int fd, std::uint64_t offset, std::size_t length, FileMapping& m) {
  m = FileMapping{};
  if (length == 0 || !GuardInstalled()) return false;
  const std::uint64_t start = offset - offset % PageBytes();
  const std::size_t mapped = length + static_cast<std::size_t>(offset - start);
  void* base = ::mmap(nullptr, mapped, PROT_READ, MAP_SHARED, fd, static_cast<off_t>(start));
  if (base == MAP_FAILED) return false;
  ::madvise(base, mapped, MADV_SEQUENTIAL);
  m.base = base;
  m.mapped = mapped;
  m.offset = offset;
  m.length = length;
  m.data = static_cast<const std::uint8_t*>(base) + (offset - start);
  return true;
}

void UnmapFileRange(FileMapping& m) {
  if (m.base != nullptr) ::munmap(m.base, m.mapped);
  m = FileMapping{};
}

std::uint64_t ReleaseMappedPages(const FileMapping& m, std::uint64_t from, std::uint64_t to) {
  if (m.base == nullptr || to <= from) return from;
  const std::uint64_t page = PageBytes();
  const std::uint64_t mapStart = m.offset - m.offset % page;
  const std::uint64_t first = std::max(mapStart, (from + page - 1) / page * page);
  const std::uint64_t last = std::min<std::uint64_t>(to, mapStart + m.mapped) / page * page;
  if (last <= first) return from;
  ::madvise(static_cast<char*>(m.base) + (first - mapStart), last - first, MADV_DONTNEED);
  return last;
}

bool ScanGuarded(const FileMapping& m, void (*scan)(void*), void* context) {
  Guard g;
  g.from = static_cast<const char*>(m.base);
  g.to = g.from + m.mapped;
  Guard* const outer = activeGuard;
  if (sigsetjmp(g.jump, 0) != 0) {
    // Where the handler ran with SIGBUS blocked after all (under a tool that
    // wraps handlers), the jump out left it so.
    sigset_t bus;
    sigemptyset(&bus);
    sigaddset(&bus, SIGBUS);
    ::pthread_sigmask(SIG_UNBLOCK, &bus, nullptr);
    activeGuard = outer;
    return false;
  }
  activeGuard = &g;
  scan(context);
  activeGuard = outer;
  return true;
}

}  // namespace platform
