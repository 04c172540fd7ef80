// The state file's text: the exact form written, records read back as they
// were written whatever the pieces, the version line, lines that must be
// skipped, long lines and long files, and the merge of two folios' records.
#include "shell/places.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace {

using shell::BookPlace;
using shell::ChapterPlace;
using shell::PlacesRecord;
using shell::PlacesVersion;

// The largest number the signed fields can hold. One more, 9223372036854775808, is among the lines
// skipped below.
constexpr std::int64_t kMost = std::numeric_limits<std::int64_t>::max();

ChapterPlace Chapter(std::int64_t readAt, std::int64_t line = 1, std::int64_t offset = 0) {
  ChapterPlace place;
  place.readAt = readAt;
  place.top = {line, offset};
  place.stamp = {1000, 1'700'000'000'000'000'000, 77};
  return place;
}

// The colours and the sound are fixed, and appear in the text as the fields 7, 1 and 1 after the
// entry.
BookPlace Book(std::int64_t readAt, std::int16_t entry, const std::string& file) {
  BookPlace place;
  place.readAt = readAt;
  place.entry = entry;
  place.entryFile = file;
  place.textFg = 7;
  place.textBg = 1;
  place.soundOn = true;
  return place;
}

// A chapter record as the file holds it, at READ 5.
std::string ChapterLine(const std::string& path) {
  // In order: READ, line and offset of the top, the three numbers of the stamp, the marks ("-" for
  // none) and the path. The path goes in as it is, so a caller that wants escapes writes them
  // itself.
  return "chapter\t5\t12\t340\t1000\t17\t3\t-\t" + path;
}

// Feeds the text in parts of `piece` bytes, the last one shorter where it does not divide evenly.
// `piece` must not be 0 for a text that is not empty, or the loop would never move on.
PlacesRecord ReadInPieces(const std::string& text, std::size_t piece) {
  shell::PlacesReading reading;
  for (std::size_t at = 0; at < text.size(); at += piece)
    shell::ReadPlacesPart(reading, std::string_view(text).substr(at, piece));
  // The reading is ended by its own call, since only then is it known that an unfinished line gets
  // no more bytes.
  shell::EndPlacesReading(reading);
  return reading.places;
}

TEST(PlacesTextTest, WritesTheVersionLineThenBooksAndChaptersNewestFirst) {
  PlacesRecord places;
  places.chapters["/home/r/My Book/chap3.txt"] = Chapter(20, 1201, 56789);
  // Index 0 is written as mark a and index 25 as mark z. The letters between are unset and leave
  // no trace in the text.
  places.chapters["/home/r/My Book/chap3.txt"].marks[0] = {40, 2222};
  places.chapters["/home/r/My Book/chap3.txt"].marks[25] = {9, 100};
  // A tab would split the field, a line feed would end the record and a percent sign would start
  // an escape, so they become %09, %0A and %25. The spaces in "My Book" stay as they are.
  places.chapters["/tmp/a\tb\nc%d"] = Chapter(10);
  // The second number of a stamp may be negative, unlike the other two.
  places.chapters["/tmp/a\tb\nc%d"].stamp = {0, -5, 0};
  places.books["/home/r/My Book"] = Book(30, 3, "CHAP3.TXT");
  EXPECT_EQ(shell::PlacesText(places),
            "folio places 1\n"
            "book\t30\t3\t7\t1\t1\t0\tCHAP3.TXT\t/home/r/My Book\n"
            "chapter\t20\t1201\t56789\t1000\t1700000000000000000\t77\ta:40:2222,z:9:100\t"
            "/home/r/My Book/chap3.txt\n"
            "chapter\t10\t1\t0\t0\t-5\t0\t-\t/tmp/a%09b%0Ac%25d\n");
}

TEST(PlacesTextTest, RecordsReadBackAsWrittenInPiecesOfAnySize) {
  PlacesRecord places;
  // The ends of the ranges: a reader that passed through a narrower or a floating type would not
  // give these back exactly.
  ChapterPlace far = Chapter(kMost, kMost, kMost);
  far.stamp = {kMost, std::numeric_limits<std::int64_t>::min(),
               std::numeric_limits<std::uint64_t>::max()};
  for (std::size_t i = 0; i < far.marks.size(); ++i)
    far.marks[i] = {static_cast<std::int64_t>(i + 1), static_cast<std::int64_t>(i * 80)};
  // Control bytes, DEL, a percent sign, a two-byte UTF-8 letter and a lone 0xFF. Paths are bytes,
  // so one that is not valid UTF-8 must come back too.
  places.chapters[std::string("/\x01\x1f\x7f%\xc3\xa9 \xff/x")] = far;
  places.chapters["/"] = Chapter(0);
  // A book made of loose files has a key built from their paths, here with a tab inside one of
  // them.
  places.books[shell::FileBookKey({"/notes.txt", "/a\tb/c.txt"})] = Book(9, 2, "a\tb/c.txt");
  // Entry 0 goes with an empty file name. Entry 0 with a file named is refused.
  places.books["/book"] = Book(8, 0, "");
  const std::string text = shell::PlacesText(places);
  // Pieces of one byte cut inside each number and escape; 2 and 7 put the cuts in shifting
  // positions. The result may not depend on them.
  for (const std::size_t piece : {text.size(), std::size_t{1}, std::size_t{2}, std::size_t{7}}) {
    SCOPED_TRACE(piece);
    EXPECT_EQ(ReadInPieces(text, piece), places);
  }
}

TEST(PlacesTextTest, TheVersionLineDecidesWhatIsRead) {
  const std::string record = ChapterLine("/c") + "\n";
  struct Case {
    std::string text;
    PlacesVersion version;
    std::size_t chapters;
  };
  // Only a newer version keeps the records out, even one too large for 32 bits. A first line not
  // written exactly so, as with "01" or a space after the number, counts as no version line, and
  // the records after it are still read.
  const std::vector<Case> cases = {
      {"folio places 1\n" + record, PlacesVersion::Current, 1},
      {"folio places 2\n" + record, PlacesVersion::Newer, 0},
      {"folio places 1000000000000\n" + record, PlacesVersion::Newer, 0},
      {"folio places 0\n" + record, PlacesVersion::Older, 1},
      {record, PlacesVersion::Missing, 1},
      {"", PlacesVersion::Missing, 0},
      {"folio places 01\n" + record, PlacesVersion::Missing, 1},
      {"folio places 1 \n" + record, PlacesVersion::Missing, 1},
      {"folio places x\n" + record, PlacesVersion::Missing, 1},
      {"\nfolio places 2\n" + record, PlacesVersion::Missing, 1},  // only the first line counts
      {record + "folio places 2\n", PlacesVersion::Missing, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const shell::PlacesReading reading = shell::ReadPlacesText(c.text);
    EXPECT_EQ(reading.version, c.version);
    EXPECT_EQ(reading.places.chapters.size(), c.chapters);
  }
}

TEST(PlacesTextTest, ALineThatCannotBeUsedIsSkippedAndTheOthersRead) {
  // The cases below cut this up. substr(2) drops the entry "\t1" so that another can stand before
  // the rest, as in "book\t5\t46\t0\t1..."; leaving off the last two characters drops the key
  // "/b".
  const std::string tail = "\t1\t0\t1\t0\t0\tA.TXT\t/b";  // a book after its READ
  // The first string needs its length given, as it starts with a NUL. Numbers have one accepted
  // form: "012", "+12", "-0" and a space after the digits are all refused. The two longest numbers
  // are one past the largest signed and unsigned 64-bit values. Marks must be small letters in
  // rising order, each once, with a line of at least 1.
  const std::vector<std::string> junk = {
      std::string("\x00\x01\xff\xfe garbage", 13),
      "chapter\t5\t12\t340\t1000\t17\t3\t-\t/c\x01x",  // a raw control byte
      "chapter\t5\t12\t340\t1000\t17\t3\t-\t/c\rx",
      "chapter\t5\t12\t340\t1000\t17\t3\t-\t/c%",  // bad escapes
      "chapter\t5\t12\t340\t1000\t17\t3\t-\t/c%4",
      "chapter\t5\t12\t340\t1000\t17\t3\t-\t/c%G0",
      "chapter\t5\t12\t340\t1000\t17\t3\t/c",  // too few fields
      "chapter\t5",
      "chapter",
      "chapter\t5\t0\t340\t1000\t17\t3\t-\t/c",  // numbers out of range or not as written
      "chapter\t-1\t12\t340\t1000\t17\t3\t-\t/c",
      "chapter\t5\t12\t-1\t1000\t17\t3\t-\t/c",
      "chapter\t5\t12\t340\t-1\t17\t3\t-\t/c",
      "chapter\t5\t12\t340\t1000\t17\t-3\t-\t/c",
      "chapter\t5\t9223372036854775808\t340\t1000\t17\t3\t-\t/c",
      "chapter\t5\t12\t340\t1000\t17\t18446744073709551616\t-\t/c",
      "chapter\t5\t012\t340\t1000\t17\t3\t-\t/c",
      "chapter\t5\t+12\t340\t1000\t17\t3\t-\t/c",
      "chapter\t5\t12\t340\t1000\t-0\t3\t-\t/c",
      "chapter\t5\t12 \t340\t1000\t17\t3\t-\t/c",
      "chapter\t\t12\t340\t1000\t17\t3\t-\t/c",
      "chapter\t5\t12\t340\t1000\t17\t3\t-\tc",  // paths that no real path is
      "chapter\t5\t12\t340\t1000\t17\t3\t-\t",
      "chapter\t5\t12\t340\t1000\t17\t3\t-\t/c%00d",
      "chapter\t5\t12\t340\t1000\t17\t3\t-\t/" + std::string(shell::kLongestPlacesPath, 'p'),
      "chapter\t5\t12\t340\t1000\t17\t3\t\t/c",  // marks
      "chapter\t5\t12\t340\t1000\t17\t3\tb:1:0,a:2:0\t/c",
      "chapter\t5\t12\t340\t1000\t17\t3\ta:1:0,a:2:0\t/c",
      "chapter\t5\t12\t340\t1000\t17\t3\tA:1:0\t/c",
      "chapter\t5\t12\t340\t1000\t17\t3\t{:1:0\t/c",
      "chapter\t5\t12\t340\t1000\t17\t3\ta:0:0\t/c",
      "chapter\t5\t12\t340\t1000\t17\t3\ta:1\t/c",
      "chapter\t5\t12\t340\t1000\t17\t3\ta:1:0,\t/c",
      "chapter\t5\t12\t340\t1000\t17\t3\ta::0\t/c",
      "book\t5\t46" + tail.substr(2),  // book fields
      "book\t5\t0" + tail.substr(2),   // no entry, but a file named
      "book\t5\t1\t16\t1\t0\t0\tA.TXT\t/b",
      "book\t5\t1\t0\t-1\t0\t0\tA.TXT\t/b",
      "book\t5\t1\t0\t1\t2\t0\tA.TXT\t/b",
      "book\t5\t1\t0\t1\t0\t1\t\t/b",
      "book\t5\t1\t0\t1\t0\t0\tA%00.TXT\t/b",
      "book\t5" + tail.substr(0, tail.size() - 2) + "b",  // keys
      "book\t5" + tail.substr(0, tail.size() - 2) + "/a%00b%00",
      "book\t5" + tail.substr(0, tail.size() - 2) + "/a%00/b",
      "page\t5\t1\t2\t3\t4\t5\t6\t/c",  // a kind this version does not know
      "",
  };
  for (const std::string& line : junk) {
    SCOPED_TRACE(line);
    // A good record stands before and after the junk, so a reader that stopped at it, or ran it
    // together with the next line, would lose one of them.
    const shell::PlacesReading reading =
        shell::ReadPlacesText("folio places 1\n" + ChapterLine("/first") + "\n" + line + "\n" +
                              ChapterLine("/last") + "\n");
    EXPECT_EQ(reading.places.chapters.size(), 2u);
    EXPECT_TRUE(reading.places.books.empty());
    // Counted once for each kind of junk, the empty line included.
    EXPECT_EQ(reading.skippedLines, 1u);
  }
}

TEST(PlacesTextTest, LinesOfOtherWritersThatAreReadAsTheyMean) {
  struct Case {
    std::string line;
    std::string path;
  };
  // The path is the last field whatever stands between it and the marks, which is how a later
  // version can add fields. A carriage return is dropped only at the end of the line; inside a
  // path it makes the line unusable, as above. The texts have no version line and are read all the
  // same.
  const std::vector<Case> cases = {
      {ChapterLine("/c") + "\r", "/c"},                             // ended CR LF
      {"chapter\t5\t12\t340\t1000\t17\t3\t-\tlater\t9\t/c", "/c"},  // a later version's fields
      {ChapterLine("/a%2fb%7F"), "/a/b\x7f"},                       // small hex digits
      {ChapterLine("/a b\xc3\xa9\xff"), "/a b\xc3\xa9\xff"},        // bytes as they are
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const PlacesRecord places = shell::ReadPlacesText(c.line + "\n").places;
    ASSERT_EQ(places.chapters.count(c.path), 1u);
    EXPECT_EQ(places.chapters.at(c.path).top, (shell::PagePlace{12, 340}));
  }
}

TEST(PlacesTextTest, ALineOverTheLimitIsSkippedWithoutBeingHeld) {
  // A record padded by fields of a later version to the exact length.
  const std::string head = "chapter\t5\t12\t340\t1000\t17\t3\t-\t";
  // The 1 taken off is the tab before the path. The head is 29 bytes and "/fits" is 5, so a line
  // of n bytes gets n - 35 letters x, in a field that the reader passes over.
  const auto padded = [&](const std::string& path, std::size_t length) {
    return head + std::string(length - head.size() - path.size() - 1, 'x') + "\t" + path;
  };
  // One line exactly at the limit, one a single byte over, one three times as long, and a plain
  // record to show that reading picks up again after them.
  const std::string text = padded("/fits", shell::kLongestPlacesLine) + "\n" +
                           padded("/over", shell::kLongestPlacesLine + 1) + "\n" +
                           std::string(3 * shell::kLongestPlacesLine, 'y') + "\n" +
                           ChapterLine("/after") + "\n";
  shell::PlacesReading reading;
  for (std::size_t at = 0; at < text.size(); at += 4096) {
    shell::ReadPlacesPart(reading, std::string_view(text).substr(at, 4096));
    // Checked after each part, so the long lines are seen to be dropped as they come, not gathered
    // first and thrown away later.
    ASSERT_LE(reading.line.size(), shell::kLongestPlacesLine);
  }
  shell::EndPlacesReading(reading);
  EXPECT_EQ(reading.places.chapters.count("/fits"), 1u);
  EXPECT_EQ(reading.places.chapters.count("/over"), 0u);
  EXPECT_EQ(reading.places.chapters.count("/after"), 1u);
  // "/over" and the line of y.
  EXPECT_EQ(reading.skippedLines, 2u);
  // The same text in one piece must give the same records, so the limit cannot depend on where the
  // parts were cut.
  EXPECT_EQ(ReadInPieces(text, text.size()), reading.places);
}

TEST(PlacesTextTest, ALastLineWithoutItsLineFeedIsSkippedSinceItMayBeCutShort) {
  // Cut inside the path, it would name another chapter.
  const shell::PlacesReading reading = shell::ReadPlacesText(ChapterLine("/book/chapter12.txt") +
                                                             "\n" + ChapterLine("/book/chapter1"));
  EXPECT_EQ(reading.places.chapters.size(), 1u);
  // The last line is a complete record in itself; only the missing line feed tells that its path
  // may have been longer, such as "/book/chapter12.txt".
  EXPECT_EQ(reading.places.chapters.count("/book/chapter1"), 0u);
  EXPECT_EQ(reading.skippedLines, 1u);
}

TEST(PlacesTextTest, AMillionLinesKeepTheNewestThousandAndNoMoreAtATime) {
  constexpr std::int64_t kLines = 1'000'000;
  shell::PlacesReading reading;
  std::string piece;
  for (std::int64_t i = 0; i < kLines; ++i) {
    // Every READ once, in an order far from sorted; junk between.
    const std::int64_t readAt = (i * 7919) % kLines;
    // 7919 shares no factor with 1000000, so i * 7919 % 1000000 takes each value from 0 to 999999
    // once. It starts 0, 7919, 15838, and wraps to 5713 at i = 127.
    piece += "chapter\t" + std::to_string(readAt) + "\t1\t0\t9\t9\t9\t-\t/c/" +
             std::to_string(readAt) + "\n";
    if (i % 10 == 0) piece += "\x01junk\t\n";
    // Lines are gathered into parts of about 60000 bytes, which end on whole lines here.
    if (piece.size() < 60000) continue;
    shell::ReadPlacesPart(reading, piece);
    piece.clear();
    // Between parts there may be up to twice the bound: old records can be cleared now and then,
    // not at each line. Only the end must bring the number down to the bound.
    ASSERT_LE(reading.places.chapters.size(), 2 * shell::kMostChapterPlaces);
  }
  // What was gathered since the last full part, which may be nothing.
  shell::ReadPlacesPart(reading, piece);
  shell::EndPlacesReading(reading);
  ASSERT_EQ(reading.places.chapters.size(), shell::kMostChapterPlaces);
  for (const auto& [path, place] : reading.places.chapters) {
    // The newest thousand are READ 999000 to 999999.
    EXPECT_GE(place.readAt, kLines - 1000);
    EXPECT_EQ(path, "/c/" + std::to_string(place.readAt));
  }
  // One junk line for each ten records makes 100000. Good records dropped for their age are not
  // counted as skipped.
  EXPECT_EQ(reading.skippedLines, static_cast<std::size_t>(kLines / 10));
}

TEST(PlacesTextTest, OfTwoRecordsForOnePathTheLaterReadIsKept) {
  const auto line = [](int readAt, int top) {
    return "chapter\t" + std::to_string(readAt) + "\t" + std::to_string(top) +
           "\t0\t9\t9\t9\t-\t/c\n";
  };
  EXPECT_EQ(shell::ReadPlacesText(line(5, 50) + line(9, 90)).places.chapters.at("/c").top.line, 90);
  EXPECT_EQ(shell::ReadPlacesText(line(9, 90) + line(5, 50)).places.chapters.at("/c").top.line, 90);
  // With equal times the record read first stays.
  EXPECT_EQ(shell::ReadPlacesText(line(5, 50) + line(5, 60)).places.chapters.at("/c").top.line, 50);
}

TEST(PlacesMergeTest, EveryPathOfBothAndTheLaterReadWhereBothHaveOne) {
  struct Case {
    std::int64_t ours;
    std::int64_t theirs;
    std::int64_t kept;  // the READ of the record kept
    std::int64_t line;  // ours is at line 1, theirs at line 2
  };
  // Ours is later, theirs is later, and a tie, which goes to ours.
  const std::vector<Case> cases = {{10, 5, 10, 1}, {5, 10, 10, 2}, {7, 7, 7, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ours);
    PlacesRecord ours;
    PlacesRecord theirs;
    ours.chapters["/both"] = Chapter(c.ours, 1);
    theirs.chapters["/both"] = Chapter(c.theirs, 2);
    ours.chapters["/ours"] = Chapter(1);
    theirs.chapters["/theirs"] = Chapter(1);
    ours.books["/book"] = Book(c.ours, 1, "ONE");
    theirs.books["/book"] = Book(c.theirs, 2, "TWO");
    const PlacesRecord merged = shell::MergePlaces(ours, theirs);
    // "/both" counts once, beside "/ours" and "/theirs".
    EXPECT_EQ(merged.chapters.size(), 3u);
    EXPECT_EQ(merged.chapters.at("/both").readAt, c.kept);
    EXPECT_EQ(merged.chapters.at("/both").top.line, c.line);
    // The book's entry is 1 in ours and 2 in theirs, like the chapters' lines, so the same
    // expected number serves for both.
    EXPECT_EQ(merged.books.at("/book").entry, c.line);
  }
}

TEST(PlacesMergeTest, TheOldestChaptersAndBooksBeyondTheBoundsGo) {
  PlacesRecord ours;
  PlacesRecord theirs;
  for (int i = 0; i < 1500; ++i) {
    // Even numbers go to ours and odd ones to theirs. With 750 each, neither is over the bound of
    // 1000 chapters; only the two together are, so the oldest have to be picked across both sides.
    PlacesRecord& side = i % 2 == 0 ? ours : theirs;
    side.chapters["/c/" + std::to_string(i)] = Chapter(i);
    side.books["/b/" + std::to_string(i)] = Book(i, 0, "");
  }
  const PlacesRecord merged = shell::MergePlaces(ours, theirs);
  ASSERT_EQ(merged.chapters.size(), shell::kMostChapterPlaces);
  ASSERT_EQ(merged.books.size(), shell::kMostBookPlaces);
  // Of the times 0 to 1499 the newest thousand start at 500.
  for (const auto& [path, place] : merged.chapters) EXPECT_GE(place.readAt, 500);
  for (const auto& [key, place] : merged.books) EXPECT_GE(place.readAt, 500);
}

TEST(PlacesTextTest, ARecordThatCouldNotBeReadBackIsNotWritten) {
  PlacesRecord places;
  places.chapters["relative/c"] = Chapter(1);
  places.chapters["/c"] = Chapter(1, 0);
  places.books["/b"] = Book(1, 0, "A.TXT");
  places.books[std::string(shell::kLongestBookKey + 1, '/')] = Book(1, 1, "A.TXT");
  // The refused records leave no partial line behind, and the version line is written even with
  // nothing after it.
  EXPECT_EQ(shell::PlacesText(places), "folio places 1\n");
}

}  // namespace
