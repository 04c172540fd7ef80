// The last I/O result, kept until IoResult takes it.
#include "platform/io_result.h"

namespace platform {
namespace {
int lastIoResult = 0;
}  // namespace

int IoResult() {
  const int result = lastIoResult;
  lastIoResult = 0;
  return result;
}

void RestoreIoResult(int code) {
  lastIoResult = code;
}

}  // namespace platform
