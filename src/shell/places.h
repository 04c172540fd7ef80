// The reader's places: what folio keeps for the reader between runs, as
// records in memory and as the text of the state file `places`. This part
// is pure (reading, writing and merging the text); the files themselves are
// platform/state_file.h's, and the store the program uses is
// shell/places_store.h. The paths here are only strings: nothing is ever
// opened by them, and callers open only what the book names, then look its
// real path up here.
//
// The file is plain text, one record a line, fields separated by a TAB:
//
//   folio places 1
//   chapter READ LINE OFFSET SIZE MTIME INODE MARKS PATH
//   book    READ ENTRY TEXTFG TEXTBG SOUND WRAP ENTRYFILE KEY
//
//   READ      when the record was last read or changed: nanoseconds since
//             1970 (UTC), 0 to 2^63-1. The later READ wins a merge.
//   LINE      the page's top line, 1 to 2^63-1, and OFFSET the byte of the
//             file where that line starts, 0 to 2^63-1.
//   SIZE      the chapter file's stamp when the place was taken: its size
//   MTIME     (0 to 2^63-1), modification time in nanoseconds since 1970
//   INODE     (signed) and inode number (0 to 2^64-1).
//   MARKS     "-" for none, else L:LINE:OFFSET for each mark, separated by
//             commas, L a letter a to z, the letters in alphabetical order.
//   PATH      the chapter's real path (absolute, at most 4095 bytes).
//   ENTRY     the entry read last, 1 to 45, or 0 for none yet; ENTRYFILE is
//             its file name as the book gives it (empty with 0), so that a
//             changed bbok.cfg does not put the highlight on another entry.
//   TEXTFG    the page's colours, 0 to 15; SOUND and WRAP the sound switch
//   TEXTBG    and the wrap choice, 0 or 1.
//   KEY       the book: its directory's real path; for a book of files
//             named on the command line, each file's real path followed by
//             a NUL byte (%00), in the order given. At most 16 KiB.
//
// Numbers are decimal without leading zeros or a plus sign; only MTIME may
// have a minus. PATH, ENTRYFILE and KEY escape '%' and every control byte
// (0x00 to 0x1F, 0x7F) as %XX, two hexadecimal digits; other bytes are kept
// as they are. The records are written newest first.
//
// Reading never fails; it keeps what it can use. The first line, when it is
// a version line, names the version: a later one than 1 means the file is a
// newer folio's, and it is neither read nor written; an earlier one, or no
// version line, is read as far as it can be and written anew at the next
// save. Every line ends in LF. A record's line that cannot be used is
// skipped: one without its LF at the end of the file, one over 64 KiB, a
// raw control byte (a CR before the line's LF aside), a bad escape, too few
// fields, a number out of its range, a path that is not absolute or too
// long, an unknown kind of record. Fields between the known ones and the
// last (the path or key) are skipped: a later version adds its fields there,
// and record kinds of its own, and keeps version 1 where an older folio may
// drop them when it writes the file again; it raises the version for
// anything an older folio would misread. Of two records for the same path
// or key the later READ is kept (the first in the file when they tie), and
// only the 1000 newest chapters and the 1000 newest books.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace shell {

constexpr int kPlacesVersion = 1;
constexpr std::size_t kMostChapterPlaces = 1000;
constexpr std::size_t kMostBookPlaces = 1000;
// The longest line read; a longer one is skipped without being held whole.
constexpr std::size_t kLongestPlacesLine = 64 * 1024;
// Real paths are shorter than PATH_MAX; a book of files has up to 45.
constexpr std::size_t kLongestPlacesPath = 4095;
constexpr std::size_t kLongestBookKey = 16 * 1024;
// More than any file that folio writes; reading stops there.
constexpr std::uint64_t kLargestPlacesFile = 128ull * 1024 * 1024;

// A page's top line and the byte where it starts; line 0 is no place.
struct PagePlace {
  std::int64_t line = 0;
  std::int64_t offset = 0;
  bool operator==(const PagePlace&) const = default;
};

// What tells whether a chapter file is still the one a place was taken in.
struct ChapterStamp {
  std::int64_t size = 0;
  std::int64_t modifiedNs = 0;
  std::uint64_t inode = 0;
  bool operator==(const ChapterStamp&) const = default;
};

struct ChapterPlace {
  std::int64_t readAt = 0;
  PagePlace top;
  ChapterStamp stamp;
  std::array<PagePlace, 26> marks{};  // 'a' to 'z'
  bool operator==(const ChapterPlace&) const = default;
};

struct BookPlace {
  std::int64_t readAt = 0;
  std::int16_t entry = 0;
  std::string entryFile;
  std::int16_t textFg = 0;
  std::int16_t textBg = 0;
  bool soundOn = false;
  bool wrap = false;
  bool operator==(const BookPlace&) const = default;
};

// Chapters by their real path, books by their key.
struct PlacesRecord {
  std::unordered_map<std::string, ChapterPlace> chapters;
  std::unordered_map<std::string, BookPlace> books;
  bool operator==(const PlacesRecord&) const = default;
};

enum class PlacesVersion { Missing, Older, Current, Newer };

// The reading of a file given in pieces of any size: only the line being
// read is held (at most kLongestPlacesLine), and at most twice the bounds of
// records, so a file of any length is read in time in proportion to it.
struct PlacesReading {
  PlacesRecord places;
  PlacesVersion version = PlacesVersion::Missing;
  std::size_t skippedLines = 0;
  std::string line;
  bool firstLine = true;
  bool overlong = false;
};

void ReadPlacesPart(PlacesReading& reading, std::string_view bytes);
// The end of the file: a last line without its LF is skipped (it may have
// been cut short anywhere), then the bounds are kept.
void EndPlacesReading(PlacesReading& reading);
// A whole text at once.
PlacesReading ReadPlacesText(std::string_view text);

// The file's text: the version line, then every record newest first.
std::string PlacesText(const PlacesRecord& places);

// Whether a record can be written and read back as it is.
bool UsableChapterPlace(const std::string& path, const ChapterPlace& place);
bool UsableBookPlace(const std::string& key, const BookPlace& place);

// Ours and theirs (the file as another folio left it): every path and key
// of both; where both have one, the later READ, and ours on a tie. Then
// only the newest within the bounds.
PlacesRecord MergePlaces(const PlacesRecord& ours, PlacesRecord theirs);
// Drops the oldest records beyond the bounds.
void BoundPlaces(PlacesRecord& places);

// The key of a book of files named on the command line, from their real
// paths in the order given; a book with a bbok.cfg is keyed by its
// directory's real path.
std::string FileBookKey(const std::vector<std::string>& realPaths);

}  // namespace shell
