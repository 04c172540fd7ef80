// The reader's places for this run: read once at start from the state file
// ($XDG_STATE_HOME/folio/places), looked up and changed in memory, and saved
// when the reader leaves a chapter and when folio ends; each save merges
// what another folio wrote meanwhile, under the file's lock. Where the
// state directory cannot be made, read or written, or the file is a newer
// folio's, there are no places: every call does nothing and says so, and
// nothing is shown on the screen. Without LoadPlaces (folio -n) nothing is
// read or written.
#pragma once

#include <cstdint>
#include <string>

#include "shell/places.h"

namespace shell {

struct PlacesStoreRecord {
  bool usable = false;
  std::string file;  // the state file's path
  PlacesRecord kept;
  std::int64_t lastReadAt = 0;  // the latest READ given in this run
};

extern PlacesStoreRecord PlacesStore;

// Finds the state directory, makes it where it is missing, and reads the
// file. False when there are no places this run.
bool LoadPlaces();

// The place kept for a chapter's real path, or a book's key; null when
// there is none. Valid until the next Keep, Save or Load.
const ChapterPlace* FindChapterPlace(const std::string& realPath);
const BookPlace* FindBookPlace(const std::string& key);

// Keeps a place in memory as read now (its readAt is set here). False when
// there are no places, or the place could not be written and read back
// (a path that is not absolute, a number out of range).
bool KeepChapterPlace(const std::string& realPath, ChapterPlace place);
bool KeepBookPlace(const std::string& key, BookPlace place);

// Writes the file anew under its lock: the places kept here merged with the
// file as it is now, which then become the places kept. False when there
// are no places or the file could not be written; the old file is then as
// it was.
bool SavePlaces();

}  // namespace shell
