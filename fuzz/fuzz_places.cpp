// Fuzzes the state file's reader: any bytes, in pieces of any size, give
// the same records within the bounds, each of which is written and read
// back as it was.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "shell/places.h"

namespace {

// The piece must be at least 1, or the loop would never advance. The last piece may be shorter, as
// substr stops at the end, and an empty text goes straight to EndPlacesReading.
shell::PlacesReading ReadInPieces(std::string_view text, std::size_t piece) {
  shell::PlacesReading reading;
  for (std::size_t at = 0; at < text.size(); at += piece)
    shell::ReadPlacesPart(reading, text.substr(at, piece));
  shell::EndPlacesReading(reading);
  return reading;
}

void CheckWritten(const shell::PlacesRecord& places) {
  const std::string text = shell::PlacesText(places);
  std::size_t start = 0;
  // The length compared leaves out the newline, since start moves to one past the last one found.
  for (std::size_t end = text.find('\n'); end != std::string::npos;
       start = end + 1, end = text.find('\n', start))
    if (end - start > shell::kLongestPlacesLine) std::abort();
  if (start != text.size()) std::abort();  // every line ended
  const shell::PlacesReading again = shell::ReadPlacesText(text);
  // Text just written must read back as the current version with no line skipped, even when the
  // record is empty.
  if (again.version != shell::PlacesVersion::Current || again.skippedLines != 0) std::abort();
  if (!(again.places == places)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const shell::PlacesReading whole = shell::ReadPlacesText(text);
  // The first byte sets the piece size and stays part of the text: 130 % 61 is 8, so pieces of 9
  // bytes. Empty input has no first byte to read.
  const std::size_t piece = size == 0 ? 1 : 1 + data[0] % 61;
  const shell::PlacesReading pieces = ReadInPieces(text, piece);
  if (!(pieces.places == whole.places) || pieces.version != whole.version) std::abort();
  if (pieces.skippedLines != whole.skippedLines) std::abort();
  const shell::PlacesRecord& places = whole.places;
  if (places.chapters.size() > shell::kMostChapterPlaces) std::abort();
  if (places.books.size() > shell::kMostBookPlaces) std::abort();
  // A text marked as newer must leave the record as empty as a default one.
  if (whole.version == shell::PlacesVersion::Newer && !(places == shell::PlacesRecord{}))
    std::abort();
  for (const auto& [path, place] : places.chapters)
    if (!shell::UsableChapterPlace(path, place)) std::abort();
  for (const auto& [key, place] : places.books)
    if (!shell::UsableBookPlace(key, place)) std::abort();
  CheckWritten(places);
  // Merging a record with itself must neither drop, add nor alter a place.
  if (!(shell::MergePlaces(places, places) == places)) std::abort();
  return 0;
}
