// The line window's note of the chapter file it reads: one fstat when asked,
// and for a chapter that could not be opened, one look at its name.
#include "shell/window/chapter_stamp.h"

#include "shell/state.h"
#include "shell/window/line_anchors.h"

namespace shell {
namespace {

struct ChapterStampRecord {
  bool open = false;  // ChapterFile was open, with this stamp
  platform::FileStamp stamp;
};
ChapterStampRecord Noted;

}  // namespace

void NoteChapterStamp() {
  Noted.open = platform::StampOf(ChapterFile, Noted.stamp);
}

void NoteChapterStamp(const platform::FileStamp& stamp) {
  Noted.open = platform::IsOpen(ChapterFile);
  Noted.stamp = stamp;
}

void ForgetChapterStamp() {
  Noted = {};
}

bool ChapterStampChanged(platform::FileStamp& now) {
  now = {};
  if (platform::IsOpen(ChapterFile)) {
    if (platform::StampOf(ChapterFile, now) && Noted.open && now == Noted.stamp) return false;
    platform::SeekFile(ChapterFile, platform::FilePosition(ChapterFile));
  } else if (!Noted.open && !platform::StampOfName(ChapterFile.name, now)) {
    return false;  // still nothing to read
  }
  ForgetLineAnchors();
  return true;
}

bool ChapterNameNamesAnotherFile() {
  platform::FileStamp open, named;
  if (!platform::StampOfName(ChapterFile.name, named)) return false;
  return !platform::StampOf(ChapterFile, open) || open.device != named.device ||
         open.inode != named.inode;
}

}  // namespace shell
