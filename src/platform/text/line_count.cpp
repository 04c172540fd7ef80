// The line count: the file split into parts counted in order of position,
// the first by the calling thread a step at a time, the others by helper
// threads, each part counted in place through a guarded mapping (or with
// pread where the file cannot be mapped) and its line ends marked now and
// then. Each part is written by its own thread only; the calling thread
// reads a helper's part once the helper has been joined.
#include "platform/text/line_count.h"

#include <fcntl.h>
#include <pthread.h>
#include <sched.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

#include "platform/text/file_map.h"
#include "platform/text/line_stop.h"
#include "platform/text/text_scan.h"

namespace platform {
namespace {

constexpr std::size_t kMarksPerPart = 2048;
constexpr std::uint64_t kHelperWindow = 1 << 20;  // between two looks at the stop
constexpr std::size_t kReadBytes = 64 << 10;      // a span counted at once; a read of a copy
constexpr std::size_t kHelperStack = 256 << 10;
constexpr int kHelperNice = 10;
// The mapped pages counted are given back this many at a time, so that the
// count keeps little of the file resident. Each time costs every processor
// that runs a thread of the program a flush of its address cache, and with
// helpers running that costs more than reading copies of the file saves:
// once the count is spread, every part reads copies.
constexpr std::uint64_t kReleaseBytes = 1 << 20;
constexpr auto kHelperWait = std::chrono::milliseconds(2);

LineCountReads countReads = LineCountReads::InPlace;

struct Part {
  std::uint64_t begin = 0, end = 0;
  std::uint64_t cursor = 0;               // the next byte to count
  std::atomic<std::uint64_t> counted{0};  // cursor - begin, for the calling thread to see
  std::uint64_t ends = 0;                 // line ends in [begin, cursor)
  bool afterCr = false;                   // the byte before cursor is a CR
  bool ctrlZ = false;
  std::uint64_t ctrlZAt = 0;
  bool failed = false;
  bool started = false;
  std::uint64_t every = 1, phase = 0;  // ends numbered phase + k * every are marked
  std::vector<LineMark> marks;         // numbered from the part's start
  FileMapping map;
  std::uint64_t released = 0;  // the mapped pages before this are given back
  bool mapTried = false;       // or, reading copies, never to be
  std::vector<std::uint8_t> buffer;
};

bool PartLeft(const Part& p) {
  return p.cursor < p.end && !p.ctrlZ && !p.failed;
}

// The number of the next line end to mark after p.ends.
std::uint64_t NextMark(const Part& p) {
  const std::uint64_t next = p.ends + 1;
  return next + (p.phase % p.every + p.every - next % p.every) % p.every;
}

// When the marks fill their room, every other one goes and the spacing
// doubles; the ones kept are those the doubled spacing would have made.
void Mark(Part& p, std::uint64_t position) {
  if (p.marks.size() >= kMarksPerPart) {
    std::size_t kept = 0;
    for (const LineMark& m : p.marks)
      if ((m.line - p.phase) / p.every % 2 == 0) p.marks[kept++] = m;
    p.marks.resize(kept);
    p.every *= 2;
    if ((p.ends - p.phase) % p.every != 0) return;
  }
  p.marks.push_back({position, p.ends});
}

struct Span {
  Part* part;
  const std::uint8_t* data;
  std::size_t n;
  std::uint64_t position;  // of data[0] in the file
};

// Counts a span of the part's bytes, which start at its cursor.
void CountSpan(void* context) {
  const Span& s = *static_cast<Span*>(context);
  Part& p = *s.part;
  std::size_t i = 0;
  while (i < s.n) {
    const LineEndCount r = CountLineEnds(s.data + i, s.n - i, NextMark(p) - p.ends, p.afterCr);
    p.ends += r.ends;
    if (r.ctrlZ) {
      p.ctrlZ = true;
      p.ctrlZAt = s.position + i + r.at;
      return;
    }
    if (!r.full) {
      p.afterCr = r.endsWithCr;
      return;
    }
    Mark(p, s.position + i + r.at);
    p.afterCr = s.data[i + r.at] == line_stop::kCr;
    i += r.at + 1;
  }
}

bool ReadByteAt(int fd, std::uint64_t position, std::uint8_t& byte) {
  return ::pread(fd, &byte, 1, static_cast<off_t>(position)) == 1;
}

// The part's next `n` bytes counted where they are mapped, the pages
// counted given back now and then.
void CountMapped(Part& p, std::size_t n) {
  Span s{&p, p.map.data + (p.cursor - p.begin), n, p.cursor};
  p.failed = !ScanGuarded(p.map, &CountSpan, &s);
  if (p.cursor + n - p.released >= kReleaseBytes)
    p.released = ReleaseMappedPages(p.map, p.released, p.cursor + n);
}

// The part's next `n` bytes read into its buffer and counted there.
void CountCopied(Part& p, int fd, std::size_t n) {
  if (p.buffer.empty()) p.buffer.resize(kReadBytes);
  const ssize_t got = ::pread(fd, p.buffer.data(), n, static_cast<off_t>(p.cursor));
  p.failed = got != static_cast<ssize_t>(n);  // the file is shorter now
  Span s{&p, p.buffer.data(), n, p.cursor};
  if (!p.failed) CountSpan(&s);
}

// Counts up to `bytes` more of the part: in its mapping, else by reading.
void StepPart(Part& p, int fd, std::uint64_t bytes) {
  if (!p.started) {
    p.started = true;
    std::uint8_t before = 0;
    // A CR LF across the border: the part before counts it at its CR.
    if (p.begin > 0 && ReadByteAt(fd, p.begin - 1, before)) p.afterCr = before == line_stop::kCr;
  }
  if (!p.mapTried) {
    p.mapTried = true;
    MapFileRange(fd, p.begin, static_cast<std::size_t>(p.end - p.begin), p.map);
    p.released = p.begin;
  }
  while (bytes > 0 && PartLeft(p)) {
    const auto n = static_cast<std::size_t>(
        std::min({bytes, p.end - p.cursor, static_cast<std::uint64_t>(kReadBytes)}));
    p.map.data != nullptr ? CountMapped(p, n) : CountCopied(p, fd, n);
    CountBytesRead(n);
    p.cursor += n;
    p.counted.store(p.cursor - p.begin, std::memory_order_relaxed);
    bytes -= n;
  }
  if (!PartLeft(p)) UnmapFileRange(p.map);
}

}  // namespace

struct LineCount::Job {
  int fd = -1;
  void (*busyTick)() = nullptr;  // the reader's
  std::uint64_t size = 0;
  LineCountState state = LineCountState::Running;
  LineCountResult result;
  Part first;  // the calling thread's
  std::vector<std::unique_ptr<Part>> helpers;
  std::vector<pthread_t> threads;
  std::atomic<bool> stop{false};
  std::mutex lock;
  std::condition_variable changed;
  int running = 0;  // helpers not yet done, under the lock
};

namespace {

struct HelperStart {
  LineCount::Job* job;
  Part* part;
};

// A helper gives way to anything else that wants a processor: the terminal
// that draws what the reader waits for, and the rest of the machine.
void GiveWay() {
  sched_param batch{};
  ::pthread_setschedparam(::pthread_self(), SCHED_BATCH, &batch);
  ::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), kHelperNice);
}

void* HelperMain(void* argument) {
  const HelperStart start = *static_cast<HelperStart*>(argument);
  delete static_cast<HelperStart*>(argument);
  GiveWay();
  LineCount::Job& j = *start.job;
  while (!j.stop.load(std::memory_order_relaxed) && PartLeft(*start.part))
    StepPart(*start.part, j.fd, kHelperWindow);
  UnmapFileRange(start.part->map);
  {
    const std::lock_guard<std::mutex> hold(j.lock);
    --j.running;
  }
  j.changed.notify_all();
  return nullptr;
}

// A helper thread with every signal blocked, so that they all go to the
// program's own thread; false when none could be made.
bool StartHelper(LineCount::Job& j, Part& part, pthread_t& thread) {
  sigset_t all, before;
  sigfillset(&all);
  for (int fault : {SIGBUS, SIGSEGV, SIGFPE, SIGILL}) sigdelset(&all, fault);
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setstacksize(&attributes, kHelperStack);
  auto* start = new HelperStart{&j, &part};
  ::pthread_sigmask(SIG_BLOCK, &all, &before);
  const int made = ::pthread_create(&thread, &attributes, &HelperMain, start);
  ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
  pthread_attr_destroy(&attributes);
  if (made != 0) delete start;
  return made == 0;
}

// A part for a helper: counted from its own start, read as copies.
std::unique_ptr<Part> HelperPart(const Part& first, std::uint64_t begin, std::uint64_t end) {
  auto part = std::make_unique<Part>();
  part->begin = part->cursor = begin;
  part->end = end;
  part->every = first.every;
  part->mapTried = true;  // see kReleaseBytes
  part->marks.reserve(kMarksPerPart + 1);
  return part;
}

// A helper that could not be started leaves its part to this thread.
void StartHelpers(LineCount::Job& j) {
  PrepareGuardedScans();
  for (const std::unique_ptr<Part>& part : j.helpers) {
    {
      const std::lock_guard<std::mutex> hold(j.lock);
      ++j.running;
    }
    pthread_t thread;
    if (StartHelper(j, *part, thread)) {
      j.threads.push_back(thread);
      continue;
    }
    {
      const std::lock_guard<std::mutex> hold(j.lock);
      --j.running;
    }
    while (PartLeft(*part)) StepPart(*part, j.fd, kHelperWindow);
  }
}

void JoinHelpers(LineCount::Job& j) {
  for (pthread_t t : j.threads) ::pthread_join(t, nullptr);
  j.threads.clear();
}

// The parts in order, joined into the result: a Ctrl-Z ends the count, and
// the parts after it do not count. False when a part failed.
bool JoinParts(LineCount::Job& j) {
  LineCountResult& r = j.result;
  r.end = j.size;
  std::vector<Part*> parts{&j.first};
  for (const auto& h : j.helpers) parts.push_back(h.get());
  for (Part* p : parts) {
    if (p->failed || (!p->ctrlZ && p->cursor < p->end)) return false;
    for (const LineMark& m : p->marks) r.marks.push_back({m.position, r.ends + m.line});
    r.ends += p->ends;
    if (p->ctrlZ) {
      r.end = p->ctrlZAt;
      break;
    }
  }
  return true;
}

// The count's outcome once every helper is done; the parts are then freed.
void Combine(LineCount::Job& j) {
  JoinHelpers(j);
  LineCountResult& r = j.result;
  std::uint8_t last = line_stop::kLf;
  if (!JoinParts(j) || (r.end > r.from && !ReadByteAt(j.fd, r.end - 1, last))) {
    j.state = LineCountState::Failed;
    return;
  }
  // A last line without a line end of its own counts too.
  r.lines = r.ends + (r.end > r.from && !line_stop::IsLineEnd(last) ? 1 : 0);
  while (r.marks.size() > kMaxLineMarks) {
    std::size_t kept = 0;
    for (std::size_t i = 0; i < r.marks.size(); i += 2) r.marks[kept++] = r.marks[i];
    r.marks.resize(kept);
  }
  r.marks.shrink_to_fit();
  j.helpers.clear();
  j.first.marks = {};
  j.first.buffer = {};
  j.state = LineCountState::Done;
}

bool HelpersRunning(LineCount::Job& j, bool wait) {
  std::unique_lock<std::mutex> hold(j.lock);
  if (wait) {
    j.changed.wait(hold, [&] { return j.running == 0; });
  } else if (j.running > 0) {
    j.changed.wait_for(hold, kHelperWait, [&] { return j.running == 0; });
  }
  return j.running > 0;
}

}  // namespace

LineCount::LineCount() = default;

LineCount::~LineCount() {
  EndLineCount(*this);
}

bool BeginLineCount(LineCount& c, const LineReader& f, std::uint64_t from, std::uint64_t every,
                    std::uint64_t phase) {
  EndLineCount(c);
  FileStamp stamp;
  if (!IsOpen(f) || every == 0 || !StampOf(f, stamp) || stamp.size < from) return false;
  const int fd = ::fcntl(f.fd, F_DUPFD_CLOEXEC, 0);
  if (fd < 0) return false;
  PrepareGuardedScans();
  auto job = std::make_unique<LineCount::Job>();
  job->fd = fd;
  job->busyTick = f.hooks.busyTick;
  job->size = stamp.size;
  job->result.stamp = stamp;
  job->result.from = from;
  Part& p = job->first;
  p.begin = p.cursor = from;
  p.end = stamp.size;
  p.every = every;
  p.phase = phase % every;
  p.started = true;  // `from` is a line start: no CR before it counts
  p.mapTried = countReads == LineCountReads::Copied;
  p.marks.reserve(kMarksPerPart + 1);
  c.job = std::move(job);
  return true;
}

bool StepLineCount(LineCount& c, std::uint64_t bytes) {
  if (!c.job || c.job->state != LineCountState::Running) return false;
  LineCount::Job& j = *c.job;
  if (PartLeft(j.first)) {
    StepPart(j.first, j.fd, bytes);
    return true;
  }
  if (HelpersRunning(j, false)) return true;
  Combine(j);
  return false;
}

void SpreadLineCount(LineCount& c, int helpers, std::uint64_t minPartBytes, bool keepAPart) {
  if (!c.job || c.job->state != LineCountState::Running || !c.job->helpers.empty()) return;
  LineCount::Job& j = *c.job;
  Part& first = j.first;
  const std::uint64_t left = first.end - first.cursor;
  const std::uint64_t worth = left / std::max<std::uint64_t>(minPartBytes, 1);
  const std::uint64_t own = keepAPart ? 1 : 0;
  const auto n = static_cast<int>(
      std::min<std::uint64_t>(std::max(helpers, 0), worth > own ? worth - own : 0));
  if (n <= 0 || !PartLeft(first)) return;
  const std::uint64_t share = left / (static_cast<std::uint64_t>(n) + own);
  const std::uint64_t end = first.end;
  first.end = first.cursor + (keepAPart ? share : 0);
  UnmapFileRange(first.map);
  first.mapTried = true;
  for (int i = 0; i < n; ++i) {
    const std::uint64_t begin = first.end + static_cast<std::uint64_t>(i) * share;
    j.helpers.push_back(HelperPart(first, begin, i + 1 == n ? end : begin + share));
  }
  StartHelpers(j);
}

void FinishLineCount(LineCount& c) {
  if (!c.job || c.job->state != LineCountState::Running) return;
  LineCount::Job& j = *c.job;
  while (PartLeft(j.first)) {
    StepPart(j.first, j.fd, kHelperWindow);
    if (j.busyTick != nullptr) j.busyTick();
  }
  HelpersRunning(j, true);
  Combine(j);
}

void EndLineCount(LineCount& c) {
  if (!c.job) return;
  LineCount::Job& j = *c.job;
  j.stop.store(true, std::memory_order_relaxed);
  JoinHelpers(j);
  UnmapFileRange(j.first.map);
  ::close(j.fd);
  c.job.reset();
}

LineCountState StateOf(const LineCount& c) {
  return c.job ? c.job->state : LineCountState::None;
}

const LineCountResult& ResultOf(const LineCount& c) {
  static const LineCountResult none;
  return c.job ? c.job->result : none;
}

std::uint64_t BytesLeftToCount(const LineCount& c) {
  if (!c.job || c.job->state != LineCountState::Running) return 0;
  const LineCount::Job& j = *c.job;
  std::uint64_t left = PartLeft(j.first) ? j.first.end - j.first.cursor : 0;
  for (const auto& h : j.helpers)
    left += h->end - h->begin - h->counted.load(std::memory_order_relaxed);
  return left;
}

void SetLineCountReads(LineCountReads reads) {
  countReads = reads;
}

int HelpersOf(const LineCount& c) {
  return c.job ? static_cast<int>(c.job->helpers.size()) : 0;
}

}  // namespace platform
