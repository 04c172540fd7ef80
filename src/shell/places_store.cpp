// The store of the reader's places: the state file read at start, the
// records in memory, and the save that merges under the lock.
#include "shell/places_store.h"

#include <algorithm>
#include <limits>
#include <string>
#include <string_view>
#include <utility>

#include "platform/state_file.h"

namespace shell {

PlacesStoreRecord PlacesStore;

namespace {

// Reads the state file into `reading`; false when it cannot be read or is
// a newer folio's.
bool ReadPlacesFile(const std::string& file, PlacesReading& reading) {
  const auto take = [](void* context, std::string_view piece) {
    ReadPlacesPart(*static_cast<PlacesReading*>(context), piece);
  };
  const platform::StateRead read =
      platform::ReadStateFile(file, kLargestPlacesFile, take, &reading);
  EndPlacesReading(reading);
  return read != platform::StateRead::Refused && reading.version != PlacesVersion::Newer;
}

// Now, but after every READ given in this run and after the record's own,
// so a change wins over what it replaces even when the clock went back.
std::int64_t NextReadAt(std::int64_t previous) {
  const std::int64_t after = std::max(previous, PlacesStore.lastReadAt);
  std::int64_t now = platform::WallClockNanoseconds();
  if (now <= after) now = after < std::numeric_limits<std::int64_t>::max() ? after + 1 : after;
  PlacesStore.lastReadAt = now;
  return now;
}

template <typename Place>
std::int64_t ReadAtOf(const std::unordered_map<std::string, Place>& places,
                      const std::string& key) {
  const auto found = places.find(key);
  return found == places.end() ? 0 : found->second.readAt;
}

}  // namespace

bool LoadPlaces() {
  PlacesStore = PlacesStoreRecord{};
  const std::string dir = platform::StateDirectoryPath();
  if (!platform::MakeStateDirectory(dir)) return false;
  const std::string file = dir + "/places";
  // Taking the lock makes its file: the directory can be written in.
  const int lock = platform::LockStateFile(file);
  if (lock < 0) return false;
  PlacesReading reading;
  const bool read = ReadPlacesFile(file, reading);
  platform::UnlockStateFile(lock);
  if (!read) return false;
  PlacesStore.usable = true;
  PlacesStore.file = file;
  PlacesStore.kept = std::move(reading.places);
  return true;
}

const ChapterPlace* FindChapterPlace(const std::string& realPath) {
  if (!PlacesStore.usable) return nullptr;
  const auto found = PlacesStore.kept.chapters.find(realPath);
  return found == PlacesStore.kept.chapters.end() ? nullptr : &found->second;
}

const BookPlace* FindBookPlace(const std::string& key) {
  if (!PlacesStore.usable) return nullptr;
  const auto found = PlacesStore.kept.books.find(key);
  return found == PlacesStore.kept.books.end() ? nullptr : &found->second;
}

bool KeepChapterPlace(const std::string& realPath, ChapterPlace place) {
  if (!PlacesStore.usable) return false;
  place.readAt = NextReadAt(ReadAtOf(PlacesStore.kept.chapters, realPath));
  if (!UsableChapterPlace(realPath, place)) return false;
  PlacesStore.kept.chapters.insert_or_assign(realPath, std::move(place));
  BoundPlaces(PlacesStore.kept);
  return true;
}

bool KeepBookPlace(const std::string& key, BookPlace place) {
  if (!PlacesStore.usable) return false;
  place.readAt = NextReadAt(ReadAtOf(PlacesStore.kept.books, key));
  if (!UsableBookPlace(key, place)) return false;
  PlacesStore.kept.books.insert_or_assign(key, std::move(place));
  BoundPlaces(PlacesStore.kept);
  return true;
}

bool SavePlaces() {
  if (!PlacesStore.usable) return false;
  const int lock = platform::LockStateFile(PlacesStore.file);
  if (lock < 0) return false;
  PlacesReading theirs;
  bool saved = false;
  if (ReadPlacesFile(PlacesStore.file, theirs)) {
    PlacesRecord merged = MergePlaces(PlacesStore.kept, std::move(theirs.places));
    saved = platform::ReplaceStateFile(PlacesStore.file, PlacesText(merged));
    if (saved) PlacesStore.kept = std::move(merged);
  } else if (theirs.version == PlacesVersion::Newer) {
    PlacesStore = PlacesStoreRecord{};  // a newer folio has written it since
  }
  platform::UnlockStateFile(lock);
  return saved;
}

}  // namespace shell
