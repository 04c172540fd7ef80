// The chapter file as the line window last read it: its stamp (which file,
// its size and the times of its last change), against which the window
// tells whether the chapter has changed under it since.
#pragma once

#include "platform/text_file.h"

namespace shell {

// ChapterFile as it is now noted as what the window reads: called right
// after the window opens the chapter, before it reads. A chapter that could
// not be opened is noted as none.
void NoteChapterStamp();
// The same with a stamp taken a moment before, once the window agrees with it.
void NoteChapterStamp(const platform::FileStamp& stamp);
// Tests: nothing noted.
void ForgetChapterStamp();

// Whether the chapter is other than noted: its stamp changed, or a chapter
// that could not be opened has a file under its name again. `now` is the
// stamp it has now. On a change the line starts remembered are forgotten and
// what ChapterFile has buffered is dropped, so that what is read next is the
// file as it is now; the count of the chapter tells its own stamp apart.
bool ChapterStampChanged(platform::FileStamp& now);

// Whether the chapter's name names a regular file other than the one
// ChapterFile has open: another file put in its place. A name that names
// nothing (the chapter removed) leaves the file open to be read.
bool ChapterNameNamesAnotherFile();

}  // namespace shell
