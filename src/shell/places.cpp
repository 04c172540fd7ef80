// The state file's text: reading it line by line as its pieces come, the
// checks that decide which lines are kept, writing it, and merging two
// sets of records. The format is described in places.h.
#include "shell/places.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "shell/file_book.h"
#include "shell/state.h"

namespace shell {
namespace {

// The prefix ends in the blank before the number, so ReadVersionLine can take whatever follows it
// as digits. PlacesText and the two Append functions write the same three constants that the
// reading side compares with. If one is spelt differently, records already on disk no longer match
// and are counted as skipped.
constexpr std::string_view kVersionPrefix = "folio places ";
constexpr std::string_view kChapterKind = "chapter";
constexpr std::string_view kBookKind = "book";

// Takes an unsigned char because, where char is signed, the bytes of a UTF-8 name above 0x7F would
// be negative and pass for controls.
bool IsControl(unsigned char c) {
  return c < 0x20 || c == 0x7F;
}

// Both cases are read, though AppendEscaped writes capitals only; -1 marks a character that is no
// digit.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Tabs and line ends are escaped so that a name cannot split its record or its line, and '%' so
// that Unescape can tell it from an escape. A tab in "/a b" in place of the blank gives "/a%09b",
// a '%' gives "%25", and the NULs of a book key give "%00".
void AppendEscaped(std::string& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c != '%' && !IsControl(byte)) {
      out += c;
      continue;
    }
    out += '%';
    out += kHex[byte >> 4];
    out += kHex[byte & 15];
  }
}

// False for a '%' without two hexadecimal digits after it, or a text that
// comes out longer than `longest`.
bool Unescape(std::string_view text, std::size_t longest, std::string& out) {
  out.clear();
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Tested before each character is added, so a text that comes out exactly `longest` long still
    // passes: the loop ends before the next test.
    if (out.size() == longest) return false;
    if (text[i] != '%') {
      out += text[i];
      continue;
    }
    // Both digits must lie inside the text. For a "%4" at the end `high` is -1, which leaves `low`
    // at -1 too, so the one test of `low` covers every bad escape.
    const int high = i + 2 < text.size() ? HexValue(text[i + 1]) : -1;
    const int low = high >= 0 ? HexValue(text[i + 2]) : -1;
    if (low < 0) return false;
    out += static_cast<char>(high * 16 + low);
    i += 2;
  }
  return true;
}

// A decimal number as written: no plus, no leading zeros, no "-0".
template <typename Number>
bool ReadNumber(std::string_view text, Number& value) {
  const std::string_view digits = text.substr(!text.empty() && text[0] == '-' ? 1 : 0);
  // Comparing with the length of the whole text catches the sign: "0" has one digit and one
  // character and passes, "-0" has one digit but two characters and fails, "07" fails for its
  // second digit.
  if (digits.empty() || (digits[0] == '0' && (digits.size() > 1 || digits.size() < text.size())))
    return false;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  // from_chars stops at the first character it cannot use, so "12x" is refused by `stop`, and a
  // number too large for the type by `error`.
  return error == std::errc() && stop == end;
}

// Read in 64 bits first so that 40000 is refused by the range test; the cast then cannot change
// the value.
bool ReadSmall(std::string_view text, std::int16_t& value) {
  std::int64_t wide = 0;
  if (!ReadNumber(text, wide) || wide < -32768 || wide > 32767) return false;
  value = static_cast<std::int16_t>(wide);
  return true;
}

bool ReadFlag(std::string_view text, bool& value) {
  if (text != "0" && text != "1") return false;
  value = text == "1";
  return true;
}

// One mark, "l:LINE:OFFSET", its letter after `letter` (the one before it).
bool ReadMark(std::string_view text, char& letter, ChapterPlace& place) {
  // The search starts at 2 to pass the colon after the letter: in "a:12:340" it finds the one at
  // 4, leaving "12" and "340". The shortest mark, "a:1:0", has 5 characters.
  const std::size_t colon = text.find(':', 2);
  if (text.size() < 5 || text[1] != ':' || colon == std::string_view::npos) return false;
  // Letters must rise strictly, which refuses a repeated mark. As the caller starts with the
  // character before 'a', the index below stays between 0 and 25.
  if (text[0] <= letter || text[0] > 'z') return false;
  letter = text[0];
  PagePlace& mark = place.marks[static_cast<std::size_t>(letter - 'a')];
  return ReadNumber(text.substr(2, colon - 2), mark.line) && mark.line > 0 &&
         ReadNumber(text.substr(colon + 1), mark.offset);
}

// A lone "-" means no marks. An empty field, or a comma with nothing after it, fails in ReadMark,
// and with it the whole record.
bool ReadMarks(std::string_view text, ChapterPlace& place) {
  if (text == "-") return true;
  char letter = 'a' - 1;
  while (true) {
    const std::size_t comma = text.find(',');
    if (!ReadMark(text.substr(0, comma), letter, place)) return false;
    if (comma == std::string_view::npos) return true;
    text.remove_prefix(comma + 1);
  }
}

void AppendMarks(std::string& out, const ChapterPlace& place) {
  bool first = true;
  for (std::size_t i = 0; i < place.marks.size(); ++i) {
    const PagePlace& mark = place.marks[i];
    if (mark.line == 0) continue;
    if (!first) out += ',';
    first = false;
    out += static_cast<char>('a' + i);
    out += ':' + std::to_string(mark.line) + ':' + std::to_string(mark.offset);
  }
  if (first) out += '-';
}

// A record's kind, the seven fields after it and its last field (the path
// or key); the fields between are a later version's.
struct RecordFields {
  // These are views into the line being read, so they hold only until EndLine clears its buffer.
  std::string_view kind;
  std::array<std::string_view, 7> known;
  std::string_view last;
};

// A record needs at least eight tabs: one after the kind and one after each known field. The last
// field is then found from the right, which passes over any fields in between.
bool SplitRecord(std::string_view line, RecordFields& fields) {
  std::size_t tab = line.find('\t');
  if (tab == std::string_view::npos) return false;
  fields.kind = line.substr(0, tab);
  line.remove_prefix(tab + 1);
  for (std::string_view& field : fields.known) {
    tab = line.find('\t');
    if (tab == std::string_view::npos) return false;
    field = line.substr(0, tab);
    line.remove_prefix(tab + 1);
  }
  tab = line.rfind('\t');
  fields.last = tab == std::string_view::npos ? line : line.substr(tab + 1);
  return true;
}

// The order of the fields must stay that of AppendChapter. On false, `path` and `place` may be
// partly filled and are to be dropped, as TakeRecord does. The path is unescaped before the final
// check, which needs it.
bool ReadChapterRecord(const RecordFields& f, std::string& path, ChapterPlace& place) {
  return ReadNumber(f.known[0], place.readAt) && ReadNumber(f.known[1], place.top.line) &&
         ReadNumber(f.known[2], place.top.offset) && ReadNumber(f.known[3], place.stamp.size) &&
         ReadNumber(f.known[4], place.stamp.modifiedNs) &&
         ReadNumber(f.known[5], place.stamp.inode) && ReadMarks(f.known[6], place) &&
         Unescape(f.last, kLongestPlacesPath, path) && UsableChapterPlace(path, place);
}

// The order of the fields must stay that of AppendBook. The entry's file is the seventh known
// field and the key the last one.
bool ReadBookRecord(const RecordFields& f, std::string& key, BookPlace& place) {
  return ReadNumber(f.known[0], place.readAt) && ReadSmall(f.known[1], place.entry) &&
         ReadSmall(f.known[2], place.textFg) && ReadSmall(f.known[3], place.textBg) &&
         ReadFlag(f.known[4], place.soundOn) && ReadFlag(f.known[5], place.wrap) &&
         Unescape(f.known[6], kLongestPlacesPath, place.entryFile) &&
         Unescape(f.last, kLongestBookKey, key) && UsableBookPlace(key, place);
}

// Equal times are settled by key. Keys are unique within a map, so the order is total and does not
// depend on how the map happens to hash.
template <typename Place>
bool NewerFirst(const std::pair<const std::string, Place>* a,
                const std::pair<const std::string, Place>* b) {
  if (a->second.readAt != b->second.readAt) return a->second.readAt > b->second.readAt;
  return a->first < b->first;
}

// The pointers lead into `places`, so the map must not lose entries while the result is in use.
template <typename Place>
std::vector<const std::pair<const std::string, Place>*> NewestFirst(
    const std::unordered_map<std::string, Place>& places) {
  std::vector<const std::pair<const std::string, Place>*> order;
  order.reserve(places.size());
  for (const auto& entry : places) order.push_back(&entry);
  std::sort(order.begin(), order.end(), NewerFirst<Place>);
  return order;
}

template <typename Place>
void KeepNewest(std::unordered_map<std::string, Place>& places, std::size_t most) {
  if (places.size() <= most) return;
  std::vector<const std::pair<const std::string, Place>*> order;
  order.reserve(places.size());
  for (const auto& entry : places) order.push_back(&entry);
  // Only the split matters: the first `most` pointers are the newest in no particular order, which
  // costs less than a full sort.
  std::nth_element(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(most), order.end(),
                   NewerFirst<Place>);
  // The keys are copied because `order` points at the very entries that erase destroys.
  std::vector<std::string> gone;
  for (std::size_t i = most; i < order.size(); ++i) gone.push_back(order[i]->first);
  for (const std::string& key : gone) places.erase(key);
}

// Keeps the later of two records for one key, the first on a tie; past
// twice the bound the oldest go, so a long file holds little at a time.
template <typename Place>
void Take(std::unordered_map<std::string, Place>& places, std::string&& key, Place&& place,
          std::size_t most) {
  // `place` is copied here, not moved, so it is still whole for the comparison and the move on the
  // next line.
  const auto [at, added] = places.try_emplace(std::move(key), place);
  if (!added && place.readAt > at->second.readAt) at->second = std::move(place);
  // With a bound of 100, the cut comes at 201 entries and goes back to 100, so it runs once in
  // many records rather than at each one.
  if (places.size() > 2 * most) KeepNewest(places, most);
}

// Each record is read into fresh objects and stored only once it has passed its checks, so a bad
// line leaves no trace in `places`. An unknown kind is false as well.
bool TakeRecord(PlacesRecord& places, std::string_view line) {
  RecordFields fields;
  if (!SplitRecord(line, fields)) return false;
  std::string key;
  if (fields.kind == kChapterKind) {
    ChapterPlace place;
    if (!ReadChapterRecord(fields, key, place)) return false;
    Take(places.chapters, std::move(key), std::move(place), kMostChapterPlaces);
    return true;
  }
  BookPlace place;
  if (fields.kind != kBookKind || !ReadBookRecord(fields, key, place)) return false;
  Take(places.books, std::move(key), std::move(place), kMostBookPlaces);
  return true;
}

// "folio places N": false for any other line.
bool ReadVersionLine(std::string_view line, PlacesVersion& version) {
  if (line.substr(0, kVersionPrefix.size()) != kVersionPrefix) return false;
  const std::string_view digits = line.substr(kVersionPrefix.size());
  if (digits.empty() || (digits[0] == '0' && digits.size() > 1)) return false;
  if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return false;
  // More than six digits count as newer without being converted, since stoi throws on a number too
  // large for int. Leading zeros were refused above, so the length alone shows that the number is
  // large.
  const int number = digits.size() > 6 ? kPlacesVersion + 1 : std::stoi(std::string(digits));
  version = number > kPlacesVersion    ? PlacesVersion::Newer
            : number == kPlacesVersion ? PlacesVersion::Current
                                       : PlacesVersion::Older;
  return true;
}

bool HasRawControl(std::string_view line) {
  return std::any_of(line.begin(), line.end(),
                     [](char c) { return c != '\t' && IsControl(static_cast<unsigned char>(c)); });
}

void TakeLine(PlacesReading& reading, std::string_view line) {
  // Lets a file with CR LF line ends be read; a CR anywhere else makes the line fail
  // HasRawControl.
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  const bool first = reading.firstLine;
  reading.firstLine = false;
  // Only the first line may give the version. If it does not, it is tried as a record like any
  // other; a version line further down has no tab and is skipped.
  if (first && ReadVersionLine(line, reading.version)) return;
  if (HasRawControl(line) || !TakeRecord(reading.places, line)) ++reading.skippedLines;
}

void EndLine(PlacesReading& reading) {
  if (reading.overlong) {
    ++reading.skippedLines;
    // An overlong first line still uses up the version line's turn, so the second line is not
    // taken for it.
    reading.firstLine = false;
  } else {
    TakeLine(reading, reading.line);
  }
  reading.line.clear();
  reading.overlong = false;
}

// Collects a line that may come in several pieces. Once it would pass the limit, its text is
// dropped and further pieces are ignored until EndLine, so memory stays bounded however long the
// line is.
void Gather(PlacesReading& reading, std::string_view piece) {
  if (reading.overlong) return;
  if (reading.line.size() + piece.size() > kLongestPlacesLine) {
    reading.overlong = true;
    reading.line.clear();
    return;
  }
  reading.line.append(piece);
}

bool UsablePath(std::string_view path, std::size_t longest) {
  return !path.empty() && path[0] == '/' && path.size() <= longest &&
         path.find('\0') == std::string_view::npos;
}

// A directory's real path, or real paths each followed by a NUL.
bool UsableBookKey(std::string_view key) {
  if (key.size() > kLongestBookKey) return false;
  if (key.find('\0') == std::string_view::npos) return UsablePath(key, kLongestPlacesPath);
  // The key holds a NUL here, so it is not empty and back() is valid. With a NUL at the end, the
  // find in the loop cannot fail: "/a", NUL, "/b", NUL gives the paths at 0 and 3 and stops at 6.
  if (key.back() != '\0') return false;
  for (std::size_t start = 0; start < key.size();) {
    const std::size_t end = key.find('\0', start);
    if (!UsablePath(key.substr(start, end - start), kLongestPlacesPath)) return false;
    start = end + 1;
  }
  return true;
}

bool UsablePagePlace(const PagePlace& place) {
  return place.line >= 0 && place.offset >= 0 && (place.line > 0 || place.offset == 0);
}

void AppendChapter(std::string& out, const std::string& path, const ChapterPlace& p) {
  out += kChapterKind;
  for (const std::int64_t n :
       {p.readAt, p.top.line, p.top.offset, p.stamp.size, p.stamp.modifiedNs})
    out += '\t' + std::to_string(n);
  out += '\t' + std::to_string(p.stamp.inode) + '\t';
  AppendMarks(out, p);
  out += '\t';
  AppendEscaped(out, path);
  out += '\n';
}

void AppendBook(std::string& out, const std::string& key, const BookPlace& p) {
  out += kBookKind;
  out += '\t' + std::to_string(p.readAt);
  // The two flags become 0 or 1, the only spellings ReadFlag takes.
  for (const int n : {int{p.entry}, int{p.textFg}, int{p.textBg}, int{p.soundOn}, int{p.wrap}})
    out += '\t' + std::to_string(n);
  out += '\t';
  AppendEscaped(out, p.entryFile);
  out += '\t';
  AppendEscaped(out, key);
  out += '\n';
}

}  // namespace

// Pieces may end anywhere, even inside a line; the rest waits in `reading.line` for the next call.
// Once the version line turns out newer, the remaining bytes are ignored. EndPlacesReading must
// follow the last piece.
void ReadPlacesPart(PlacesReading& reading, std::string_view bytes) {
  while (!bytes.empty() && reading.version != PlacesVersion::Newer) {
    const std::size_t end = bytes.find('\n');
    Gather(reading, bytes.substr(0, end));
    if (end == std::string_view::npos) return;
    EndLine(reading);
    bytes.remove_prefix(end + 1);
  }
}

void EndPlacesReading(PlacesReading& reading) {
  if (reading.version == PlacesVersion::Newer) {
    reading.places = PlacesRecord{};
    return;
  }
  // A line without its LF may have been cut anywhere, even inside its path.
  if (!reading.line.empty() || reading.overlong) ++reading.skippedLines;
  reading.line.clear();
  reading.overlong = false;
  // Take lets the maps grow to twice their bounds while reading, so the final cut is made here.
  BoundPlaces(reading.places);
}

PlacesReading ReadPlacesText(std::string_view text) {
  PlacesReading reading;
  ReadPlacesPart(reading, text);
  EndPlacesReading(reading);
  return reading;
}

std::string PlacesText(const PlacesRecord& places) {
  std::string out(kVersionPrefix);
  out += std::to_string(kPlacesVersion) + '\n';
  // Records that the reader would refuse are left out, so they do not turn into skipped lines at
  // the next reading.
  for (const auto* book : NewestFirst(places.books))
    if (UsableBookPlace(book->first, book->second)) AppendBook(out, book->first, book->second);
  for (const auto* chapter : NewestFirst(places.chapters))
    if (UsableChapterPlace(chapter->first, chapter->second))
      AppendChapter(out, chapter->first, chapter->second);
  return out;
}

bool UsableChapterPlace(const std::string& path, const ChapterPlace& place) {
  // The top must be a real line, from 1 on, while a mark may be the unset 0. The modification time
  // and inode are taken as they come.
  if (!UsablePath(path, kLongestPlacesPath) || place.readAt < 0 || place.top.line < 1 ||
      !UsablePagePlace(place.top) || place.stamp.size < 0)
    return false;
  return std::all_of(place.marks.begin(), place.marks.end(), UsablePagePlace);
}

bool UsableBookPlace(const std::string& key, const BookPlace& place) {
  if (!UsableBookKey(key) || place.readAt < 0) return false;
  if (place.entry < 0 || place.entry > kMostChapters) return false;
  // Entry 0 means none chosen and goes with an empty file name, any other entry with a name; one
  // without the other is refused.
  if ((place.entry == 0) != place.entryFile.empty()) return false;
  if (place.entryFile.size() > kLongestPlacesPath ||
      place.entryFile.find('\0') != std::string::npos)
    return false;
  return place.textFg >= 0 && place.textFg <= 15 && place.textBg >= 0 && place.textBg <= 15;
}

// On equal times our record replaces theirs, unlike in Take, where the one already there stays.
// `theirs` is the function's own copy, changed and handed back; the union can exceed the bounds,
// hence the cut at the end.
PlacesRecord MergePlaces(const PlacesRecord& ours, PlacesRecord theirs) {
  for (const auto& [path, place] : ours.chapters) {
    const auto [at, added] = theirs.chapters.try_emplace(path, place);
    if (!added && place.readAt >= at->second.readAt) at->second = place;
  }
  for (const auto& [key, place] : ours.books) {
    const auto [at, added] = theirs.books.try_emplace(key, place);
    if (!added && place.readAt >= at->second.readAt) at->second = place;
  }
  BoundPlaces(theirs);
  return theirs;
}

void BoundPlaces(PlacesRecord& places) {
  KeepNewest(places.chapters, kMostChapterPlaces);
  KeepNewest(places.books, kMostBookPlaces);
}

// Every path gets its NUL, the last one too, so the key of a single file still differs from a
// directory's, which has none. The order of the paths counts: the same files in another order are
// another book. An empty list gives an empty key, which UsableBookKey refuses.
std::string FileBookKey(const std::vector<std::string>& realPaths) {
  std::string key;
  for (const std::string& path : realPaths) {
    key += path;
    key += '\0';
  }
  return key;
}

}  // namespace shell
