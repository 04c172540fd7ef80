// The DOS face of text files: names resolved the DOS way, the system's
// errors turned into the old I/O codes.
#include "platform/text_file.h"

#include <errno.h>

#include "platform/console.h"
#include "platform/dos_names.h"

namespace platform {
namespace {

void NoteNotOpen() {
  RestoreIoResult(kIoFileNotOpen);
}

int IoCode(int error) {
  if (error == 0) return 0;
  return error == EACCES || error == EPERM ? kIoAccessDenied : kIoFileNotFound;
}

}  // namespace

TextFile::TextFile() {
  hooks = ReaderHooks{&BusyTick, &NoteNotOpen, &ShowsCharacter};
}

void AssignFile(TextFile& f, std::string_view name) {
  CloseReader(f);
  f.name = std::string(name);
}

void ResetFile(TextFile& f) {
  RestoreIoResult(IoCode(OpenReader(f, ResolveDosName(f.name))));
}

void OpenCopy(const TextFile& f, TextFile& copy) {
  copy.name = f.name;
  if (!IsOpen(f)) {
    CloseReader(copy);
    RestoreIoResult(kIoFileNotOpen);
    return;
  }
  RestoreIoResult(OpenReaderCopy(f, copy) != 0 ? kIoTooManyFiles : 0);
}

void CloseFile(TextFile& f) {
  RestoreIoResult(IsOpen(f) ? 0 : kIoFileNotOpen);
  CloseReader(f);
}

bool StampOfName(std::string_view name, FileStamp& stamp) {
  return StampOfPath(ResolveDosName(name), stamp);
}

}  // namespace platform
