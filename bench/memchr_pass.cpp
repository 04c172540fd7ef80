// The limit for opening a chapter whose first line is long: a fresh process
// maps the file as it is in the page cache and looks for its first LF with
// memchr, as little as finding where the first line ends can cost. It prints
// the seconds from before the open to after the memchr (the mapping's page
// faults included, the process's start and end not) and the line end's
// offset. bench/compare.py runs it between the programs' starts.
//   memchr_pass FILE
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <ctime>

namespace {

double Now() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: memchr_pass FILE\n");
    return 2;
  }
  const double t0 = Now();
  const int fd = open(argv[1], O_RDONLY);
  struct stat st {};
  if (fd < 0 || fstat(fd, &st) != 0 || st.st_size == 0) {
    std::perror(argv[1]);
    return 1;
  }
  const auto size = static_cast<std::size_t>(st.st_size);
  void* map = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
  if (map == MAP_FAILED) {
    std::perror("mmap");
    return 1;
  }
  const void* end = std::memchr(map, '\n', size);
  const double t1 = Now();
  const long offset = end ? static_cast<const char*>(end) - static_cast<const char*>(map) : -1;
  std::printf("%.9f %ld\n", t1 - t0, offset);
  munmap(map, size);
  close(fd);
  return 0;
}
