// PLACEHOLDER: the operating-system services; the text-file reader is being
// written (see tests/platform). Printer, programs and halting go to the host.
#include "platform/dos.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/host.h"

namespace platform {

struct TextFile::Buffer {
  std::string data;
  std::size_t pos = 0;
};

TextFile::TextFile() = default;
TextFile::~TextFile() { CloseFile(*this); }

namespace {
int lastIoResult = 0;
int swapCount = 0;
}  // namespace

void AssignFile(TextFile& f, std::string_view name) {
  CloseFile(f);
  f.name = std::string(name);
}

void ResetFile(TextFile& f) {
  CloseFile(f);
  int fd = ::open(f.name.c_str(), O_RDONLY);
  if (fd < 0) {
    lastIoResult = kIoFileNotFound;
    return;
  }
  f.fd = fd;
  f.buffer = std::make_unique<TextFile::Buffer>();
  char chunk[65536];
  ssize_t n;
  while ((n = ::read(fd, chunk, sizeof chunk)) > 0) f.buffer->data.append(chunk, static_cast<std::size_t>(n));
  lastIoResult = 0;
}

bool IsOpen(const TextFile& f) { return f.fd >= 0; }

int IoResult() {
  int r = lastIoResult;
  lastIoResult = 0;
  return r;
}

void ReadLineBytes(TextFile& f, std::size_t max, std::string& out) {
  out.clear();
  if (!f.buffer) return;
  auto& b = *f.buffer;
  while (b.pos < b.data.size()) {
    char c = b.data[b.pos];
    if (c == 26) return;
    ++b.pos;
    if (c == '\n') return;
    if (c == '\r') {
      if (b.pos < b.data.size() && b.data[b.pos] == '\n') ++b.pos;
      return;
    }
    if (out.size() < max) out.push_back(c);
  }
}

void ReadLine(TextFile& f, std::size_t max, std::string& out) { ReadLineBytes(f, max, out); }

void SkipLine(TextFile& f) {
  std::string ignored;
  ReadLineBytes(f, 0, ignored);
}

bool AtEof(TextFile& f) {
  if (!f.buffer) return true;
  auto& b = *f.buffer;
  return b.pos >= b.data.size() || b.data[b.pos] == 26;
}

std::uint64_t FilePosition(const TextFile& f) { return f.buffer ? f.buffer->pos : 0; }
void SeekFile(TextFile& f, std::uint64_t position) {
  if (f.buffer) f.buffer->pos = position;
}

void CloseFile(TextFile& f) {
  if (f.fd < 0) {
    lastIoResult = kIoFileNotOpen;
    return;
  }
  ::close(f.fd);
  f.fd = -1;
  f.buffer.reset();
  lastIoResult = 0;
}

std::string ResolveDosName(std::string_view name) { return std::string(name); }

void PrinterStartup() {}
bool PrinterBeginJob() { return CurrentHost().PrinterBegin(); }
bool PrinterWrite(std::string_view text) { return CurrentHost().PrinterWrite(text); }
bool PrinterWriteLn() { return CurrentHost().PrinterWrite("\r\n"); }
bool PrinterEndJob(std::string& reason) { return CurrentHost().PrinterEnd(reason); }

void SwapVectors() { ++swapCount; }
int SwapVectorsCount() { return swapCount; }
int Exec(const std::string& path, const std::string& tail) { return CurrentHost().RunProgram(path, tail); }

std::string GetEnv(std::string_view name) {
  const char* v = std::getenv(std::string(name).c_str());
  return v ? v : "";
}

std::string FSearch(std::string_view name, std::string_view) { return std::string(name); }

void Halt(int code) {
  CurrentHost().Exit(code);
  std::abort();  // Exit never returns
}

}  // namespace platform
