// The store of places through the real state directory: kept in one run and
// found in the next, merged with another folio's saves (two processes at
// once), the bound of 1000 chapters, a full file system, and the cases with
// no places at all (a directory that cannot be made or written, a file
// that is not ours to read or a newer folio's).
#include "shell/places_store.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/state_file.h"
#include "support/program.h"
#include "support/scoped_env.h"

namespace {

namespace fs = std::filesystem;

// Reads the whole file as bytes. A file that cannot be opened gives an empty string, so a
// comparison with expected text also fails when the file is gone.
std::string Contents(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream all;
  all << in.rdbuf();
  return all.str();
}

// Replaces what the file held. The stream is a temporary, closed at the end of the statement, so
// the bytes are in the file before the next call looks at it.
void WriteFile(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

shell::ChapterPlace PlaceAt(std::int64_t line) {
  shell::ChapterPlace place;
  place.top = {line, line * 80};
  place.stamp = {1'000'000, 1'700'000'000'000'000'000, 42};
  return place;
}

// Runs body() in a child process: its result is the child's exit status,
// -1 when the child did not end normally.
int InChild(const std::function<int()>& body) {
  // The child has a copy of PlacesStore as it stands at the fork. What it keeps there never
  // reaches the parent; only files do.
  const pid_t child = ::fork();
  // _exit runs no destructors and no exit handlers, so the child does not remove the fixture's
  // temporary directory under the parent. A failed EXPECT in the child would not reach the
  // parent's results either, hence the numbered results.
  if (child == 0) ::_exit(body());
  int status = 0;
  if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

// A small tmpfs at `at`, or false where this process may not mount one.
bool MountTmpfs(const fs::path& at, const std::string& options) {
  fs::create_directories(at);
  // The mount is tried only as root, and it may be refused even then, so callers skip their test
  // on false.
  return ::geteuid() == 0 && ::mount("tmpfs", at.c_str(), "tmpfs", 0, options.c_str()) == 0;
}

class PlacesStoreTest : public ::testing::Test {
 protected:
  // PlacesStore is one global for the whole process. It is emptied before and after each test, and
  // the state directory is set before anything is loaded from it.
  void SetUp() override {
    env.Set("XDG_STATE_HOME", (dir.path() / "state").string());
    shell::PlacesStore = {};
  }
  void TearDown() override {
    shell::PlacesStore = {};
    // This runs before the members are destroyed, so the mounts are gone when the temporary
    // directory goes. MNT_DETACH takes a mount away even while something still has it open.
    for (const fs::path& at : mounts) ::umount2(at.c_str(), MNT_DETACH);
  }
  fs::path StateDir() const { return dir.path() / "state/folio"; }
  fs::path File() const { return StateDir() / "places"; }
  // A new run of folio in this process: the store read again.
  bool NewRun() {
    // With the memory emptied, whatever is found afterwards can only have come from the file.
    shell::PlacesStore = {};
    return shell::LoadPlaces();
  }
  // What a store without places must do: refuse to keep, find and save, and not fail in any other
  // way. It holds after a failed load and also after a save that met a newer folio's file.
  void ExpectNoPlaces() {
    EXPECT_FALSE(shell::PlacesStore.usable);
    EXPECT_FALSE(shell::KeepChapterPlace("/c", PlaceAt(5)));
    EXPECT_EQ(shell::FindChapterPlace("/c"), nullptr);
    EXPECT_FALSE(shell::KeepBookPlace("/b", shell::BookPlace{}));
    EXPECT_FALSE(shell::SavePlaces());
  }

  support::TempDir dir;
  support::ScopedEnv env;
  std::vector<fs::path> mounts;
};

TEST_F(PlacesStoreTest, APlaceKeptInOneRunIsFoundInTheNext) {
  ASSERT_TRUE(shell::LoadPlaces());
  shell::ChapterPlace place = PlaceAt(1201);
  // Marks are indexed by letter, so this is mark c at index 2.
  place.marks['c' - 'a'] = {40, 3200};
  ASSERT_TRUE(shell::KeepChapterPlace("/book/chap3.txt", place));
  shell::BookPlace book;
  book.entry = 3;
  book.entryFile = "CHAP3.TXT";
  book.textFg = 14;
  book.soundOn = true;
  ASSERT_TRUE(shell::KeepBookPlace("/book", book));
  ASSERT_TRUE(shell::SavePlaces());
  // 15 is the length of the version line with its line feed.
  EXPECT_EQ(Contents(File()).substr(0, 15), "folio places 1\n");

  ASSERT_TRUE(NewRun());
  const shell::ChapterPlace* found = shell::FindChapterPlace("/book/chap3.txt");
  ASSERT_NE(found, nullptr);
  EXPECT_GT(found->readAt, 0);
  // The store chose the time, so it is copied over before the whole records are compared. The
  // other fields must match as they were given.
  place.readAt = found->readAt;
  EXPECT_EQ(*found, place);
  const shell::BookPlace* foundBook = shell::FindBookPlace("/book");
  ASSERT_NE(foundBook, nullptr);
  book.readAt = foundBook->readAt;
  EXPECT_EQ(*foundBook, book);
  EXPECT_EQ(shell::FindChapterPlace("/book/other.txt"), nullptr);
}

TEST_F(PlacesStoreTest, TheStateDirectoryIsMadeForTheUserAlone) {
  ASSERT_TRUE(shell::LoadPlaces());
  struct stat st {};
  // Loading alone makes the directory; no save has happened yet.
  ASSERT_EQ(::stat(StateDir().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  // A save with nothing kept still writes a file, and its mode is checked next.
  ASSERT_TRUE(shell::SavePlaces());
  ASSERT_EQ(::stat(File().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(PlacesStoreTest, ChangesInOneRunAreInTheOrderMade) {
  ASSERT_TRUE(shell::LoadPlaces());
  ASSERT_TRUE(shell::KeepChapterPlace("/a", PlaceAt(1)));
  // Taken as a number, since the record of "/a" is replaced below.
  const std::int64_t first = shell::FindChapterPlace("/a")->readAt;
  ASSERT_TRUE(shell::KeepChapterPlace("/b", PlaceAt(1)));
  ASSERT_TRUE(shell::KeepChapterPlace("/a", PlaceAt(2)));
  // Strictly greater, even if two changes fall on the same reading of the clock. The merge and the
  // bound on chapters both go by readAt, and equal times would leave their order open.
  EXPECT_GT(shell::FindChapterPlace("/b")->readAt, first);
  EXPECT_GT(shell::FindChapterPlace("/a")->readAt, shell::FindChapterPlace("/b")->readAt);
}

TEST_F(PlacesStoreTest, APlaceThatCouldNotBeReadBackIsNotKept) {
  ASSERT_TRUE(shell::LoadPlaces());
  EXPECT_FALSE(shell::KeepChapterPlace("relative.txt", PlaceAt(1)));
  EXPECT_FALSE(shell::KeepChapterPlace("/c", PlaceAt(0)));
  shell::BookPlace book;
  book.textBg = 16;
  EXPECT_FALSE(shell::KeepBookPlace("/b", book));
  EXPECT_TRUE(shell::PlacesStore.kept.chapters.empty());
  EXPECT_TRUE(shell::PlacesStore.kept.books.empty());
}

TEST_F(PlacesStoreTest, WhatAnotherFolioSavedMeanwhileIsKept) {
  ASSERT_TRUE(shell::LoadPlaces());
  ASSERT_TRUE(shell::KeepChapterPlace("/mine", PlaceAt(10)));
  ASSERT_TRUE(shell::KeepChapterPlace("/both", PlaceAt(10)));
  ASSERT_TRUE(shell::KeepChapterPlace("/both-mine-later", PlaceAt(10)));
  // Another folio saves while this one reads: "/both" later than here, the
  // other before.
  const std::int64_t now = platform::WallClockNanoseconds();
  // The file is replaced behind the store's back. "/both" gets a time one hour ahead (3600 seconds
  // in nanoseconds), so theirs wins; the time 1 on the others is older than anything kept here.
  WriteFile(File(),
            "folio places 1\n"
            "chapter\t" +
                std::to_string(now + 3'600'000'000'000) +
                "\t20\t1600\t9\t9\t9\t-\t/both\n"
                "chapter\t1\t20\t1600\t9\t9\t9\t-\t/both-mine-later\n"
                "chapter\t1\t20\t1600\t9\t9\t9\t-\t/theirs\n");
  // The save must read the file again and merge. Writing out only the memory would lose "/theirs"
  // and the later "/both".
  ASSERT_TRUE(shell::SavePlaces());
  ASSERT_TRUE(NewRun());
  // -1 stands for no record. It cannot be confused with a real place, whose line is at least 1.
  const auto lineOf = [](const std::string& path) {
    const shell::ChapterPlace* place = shell::FindChapterPlace(path);
    return place == nullptr ? -1 : place->top.line;
  };
  EXPECT_EQ(lineOf("/mine"), 10);
  EXPECT_EQ(lineOf("/both"), 20);
  EXPECT_EQ(lineOf("/both-mine-later"), 10);
  EXPECT_EQ(lineOf("/theirs"), 20);
}

TEST_F(PlacesStoreTest, TwoFoliosSavingAtOnceLoseNeithersPlaces) {
  constexpr int kSaves = 40;
  // Makes the body of one process. The results 2, 3 and 4 tell which call failed: load, keep or
  // save. A save that meets the other's lock must still get through, or the result is 4.
  const auto reader = [&](const std::string& who) {
    return [&, who] {
      if (!shell::LoadPlaces()) return 2;
      for (int i = 1; i <= kSaves; ++i) {
        if (!shell::KeepChapterPlace("/" + who + "/" + std::to_string(i), PlaceAt(i))) return 3;
        if (!shell::SavePlaces()) return 4;
        ::usleep(500);  // a reader between two chapters
      }
      return 0;
    };
  };
  // Forked by hand because InChild waits for its child to end, and the two readers would then run
  // one after the other.
  const pid_t first = ::fork();
  if (first == 0) ::_exit(reader("first")());
  const int second = InChild(reader("second"));
  int status = 0;
  ASSERT_EQ(::waitpid(first, &status, 0), first);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(second, 0);
  ASSERT_TRUE(NewRun());
  // 40 places from each process make 80. A save that did not merge with the file under the lock
  // would drop some of the other's.
  EXPECT_EQ(shell::PlacesStore.kept.chapters.size(), 2u * kSaves);
  for (const char* who : {"first", "second"})
    for (int i = 1; i <= kSaves; ++i)
      EXPECT_NE(shell::FindChapterPlace("/" + std::string(who) + "/" + std::to_string(i)), nullptr)
          << who << i;
}

TEST_F(PlacesStoreTest, TheThousandChaptersReadLastAreKept) {
  ASSERT_TRUE(shell::LoadPlaces());
  // 1001 chapters, one more than the bound. "/c/0" was kept first, so it has the oldest time and
  // is the one to go.
  for (int i = 0; i <= 1000; ++i)
    ASSERT_TRUE(shell::KeepChapterPlace("/c/" + std::to_string(i), PlaceAt(1)));
  // The bound already holds in memory, before any save.
  EXPECT_EQ(shell::FindChapterPlace("/c/0"), nullptr);
  ASSERT_TRUE(shell::SavePlaces());
  ASSERT_TRUE(NewRun());
  EXPECT_EQ(shell::PlacesStore.kept.chapters.size(), 1000u);
  EXPECT_EQ(shell::FindChapterPlace("/c/0"), nullptr);
  EXPECT_NE(shell::FindChapterPlace("/c/1"), nullptr);
  EXPECT_NE(shell::FindChapterPlace("/c/1000"), nullptr);
}

TEST_F(PlacesStoreTest, AnOlderFileIsReadAndWrittenAnewWithoutItsJunk) {
  fs::create_directories(StateDir());
  // With the empty head the file starts at the chapter record and has no version line at all. Both
  // files must be read the same way.
  for (const std::string& head : {std::string(), std::string("folio places 0\n")}) {
    SCOPED_TRACE(head);
    WriteFile(File(), head + "chapter\t5\t12\t960\t9\t9\t9\t-\t/c\n\x01\xff junk\n");
    ASSERT_TRUE(NewRun());
    ASSERT_NE(shell::FindChapterPlace("/c"), nullptr);
    ASSERT_TRUE(shell::SavePlaces());
    // The junk line is gone and the version line is current, but the READ of 5 stays: saving does
    // not count as reading.
    EXPECT_EQ(Contents(File()), "folio places 1\nchapter\t5\t12\t960\t9\t9\t9\t-\t/c\n");
  }
}

TEST_F(PlacesStoreTest, ANewerFolioFileIsNeitherReadNorWritten) {
  fs::create_directories(StateDir());
  const std::string newer = "folio places 2\nchapter\t5\t12\t960\t9\t9\t9\t-\t/c\n";
  WriteFile(File(), newer);
  EXPECT_FALSE(shell::LoadPlaces());
  ExpectNoPlaces();
  EXPECT_EQ(Contents(File()), newer);

  // Written by a newer folio after this one started: that save is given up.
  WriteFile(File(), "folio places 1\n");
  ASSERT_TRUE(NewRun());
  ASSERT_TRUE(shell::KeepChapterPlace("/c", PlaceAt(1)));
  // The file changes between load and save, so the version found at load is not enough; the save
  // has to look at it again.
  WriteFile(File(), newer);
  EXPECT_FALSE(shell::SavePlaces());
  EXPECT_EQ(Contents(File()), newer);
  // After this the store is off for the rest of the run. Even "/c", kept in memory a moment ago,
  // is no longer found.
  ExpectNoPlaces();
}

TEST_F(PlacesStoreTest, NoPlacesWhereTheStateDirectoryCannotBeMade) {
  dir.Write("plain", "a plain file");
  // An empty optional means that the variable is not set.
  struct Case {
    std::optional<std::string> xdg;
    std::optional<std::string> home;
  };
  // In turn: a directory below a plain file, the plain file itself as the state home, a HOME that
  // is a plain file, a relative path with no HOME to fall back on, and neither variable.
  const std::vector<Case> cases = {
      {(dir.path() / "plain/state").string(), "/nonexistent"},
      {(dir.path() / "plain").string(), "/nonexistent"},
      {std::nullopt, (dir.path() / "plain").string()},
      {"relative", std::nullopt},
      {std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.xdg.value_or("(unset)") + " " + c.home.value_or("(unset)"));
    support::ScopedEnv here;
    here.Set("XDG_STATE_HOME", c.xdg);
    here.Set("HOME", c.home);
    EXPECT_FALSE(NewRun());
    ExpectNoPlaces();
    EXPECT_EQ(Contents(dir.path() / "plain"), "a plain file");
  }
  // A relative XDG_STATE_HOME must not make a directory wherever folio was started.
  EXPECT_FALSE(fs::exists("relative"));
}

TEST_F(PlacesStoreTest, NoPlacesWhereTheFileIsNotARegularOne) {
  fs::create_directories(StateDir());
  // The target of the link is a good places file, so the refusal can only be due to the link.
  WriteFile(dir.path() / "elsewhere", "folio places 1\n");
  const std::vector<std::function<void()>> makers = {
      [&] { ASSERT_EQ(::mkfifo(File().c_str(), 0600), 0); },
      [&] { fs::create_directory(File()); },
      [&] { fs::create_symlink(dir.path() / "elsewhere", File()); },
  };
  for (std::size_t i = 0; i < makers.size(); ++i) {
    SCOPED_TRACE(i);
    // Takes away the last case's entry. Of a symbolic link only the link is removed, so
    // "elsewhere" remains for the check at the end.
    fs::remove_all(File());
    makers[i]();
    EXPECT_FALSE(NewRun());  // and a FIFO is not waited on
    ExpectNoPlaces();
    // symlink_status does not follow the link. A save that had put a regular file in the link's
    // place would show here.
    EXPECT_FALSE(fs::is_regular_file(fs::symlink_status(File())));
  }
  EXPECT_EQ(Contents(dir.path() / "elsewhere"), "folio places 1\n");
}

TEST_F(PlacesStoreTest, NoPlacesInAReadOnlyDirectory) {
  const fs::path home = dir.path() / "home";
  fs::create_directories(home / "folio");
  // The file can be read and holds a good record, yet the store must stay off because nothing
  // could be saved.
  WriteFile(home / "folio/places", "folio places 1\nchapter\t5\t12\t960\t9\t9\t9\t-\t/c\n");
  if (::geteuid() == 0) {
    // The permissions do not hold root back: a file system mounted read-only.
    if (::mount(home.c_str(), home.c_str(), nullptr, MS_BIND, nullptr) != 0)
      GTEST_SKIP() << "no bind mount here";
    // Noted before the remount, so that TearDown unmounts it even if the next assertion ends the
    // test.
    mounts.push_back(home);
    // A bind mount takes its read-only flag only from a second, remounting call; the first one
    // ignores it.
    ASSERT_EQ(::mount(nullptr, home.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr),
              0);
  } else {
    // The owner may list and enter the directory but not make a file in it.
    fs::permissions(home / "folio", fs::perms(0500));
  }
  env.Set("XDG_STATE_HOME", home.string());
  EXPECT_FALSE(NewRun());
  ExpectNoPlaces();
  EXPECT_FALSE(fs::exists(home / "folio/places.tmp"));
  // Without write permission the entries could not be deleted when the temporary directory is
  // cleared.
  if (::geteuid() != 0) fs::permissions(home / "folio", fs::perms(0700));
}

TEST_F(PlacesStoreTest, AFailedSaveLeavesTheOldFileAndTheChangesInMemory) {
  ASSERT_TRUE(shell::LoadPlaces());
  ASSERT_TRUE(shell::KeepChapterPlace("/old", PlaceAt(1)));
  ASSERT_TRUE(shell::SavePlaces());
  const std::string old = Contents(File());
  // More than the file size limit allows, in a child that has the limit.
  const int result = InChild([] {
    // A record here takes over 70 bytes, so 200 of them come to more than 14000 bytes, well over
    // the limit of 4096.
    for (int i = 0; i < 200; ++i)
      if (!shell::KeepChapterPlace("/new/" + std::to_string(i), PlaceAt(i + 1))) return 2;
    ::signal(SIGXFSZ, SIG_IGN);
    // With SIGXFSZ ignored, a write past the limit fails with an error and does not kill the
    // child. The limit is set in the child, so the parent and later tests keep theirs.
    const rlimit limit{4096, 4096};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    if (shell::SavePlaces()) return 3;
    // The failed save must not drop what was kept in memory.
    return shell::FindChapterPlace("/new/199") != nullptr ? 0 : 4;
  });
  EXPECT_EQ(result, 0);
  EXPECT_EQ(Contents(File()), old);
  EXPECT_FALSE(fs::exists(StateDir() / "places.tmp"));
}

TEST_F(PlacesStoreTest, AFullFileSystemLeavesTheOldFileWhole) {
  const fs::path small = dir.path() / "small";
  if (!MountTmpfs(small, "size=64k")) GTEST_SKIP() << "a tmpfs needs root";
  mounts.push_back(small);
  env.Set("XDG_STATE_HOME", small.string());
  ASSERT_TRUE(NewRun());
  ASSERT_TRUE(shell::KeepChapterPlace("/old", PlaceAt(1)));
  ASSERT_TRUE(shell::SavePlaces());
  const std::string old = Contents(small / "folio/places");
  {  // the rest of the file system filled
    std::ofstream filler(small / "filler", std::ios::binary);
    const std::string block(4096, 'f');
    // The flush after each block sends it to the file system at once, so the loop ends at the
    // first block that no longer fits.
    while (filler.write(block.data(), block.size()) && filler.flush()) {
    }
  }
  for (int i = 0; i < 200; ++i)
    ASSERT_TRUE(shell::KeepChapterPlace("/new/" + std::to_string(i), PlaceAt(i + 1)));
  // The new text cannot fit, and the old file must still be whole: it may not be cut or
  // overwritten before the new one is complete.
  EXPECT_FALSE(shell::SavePlaces());
  EXPECT_EQ(Contents(small / "folio/places"), old);
  EXPECT_FALSE(fs::exists(small / "folio/places.tmp"));
  // Room again: the next save writes everything kept.
  fs::remove(small / "filler");
  // Unlike a newer folio's file, lack of room does not turn the store off.
  ASSERT_TRUE(shell::SavePlaces());
  ASSERT_TRUE(NewRun());
  // "/old" and the 200 new ones.
  EXPECT_EQ(shell::PlacesStore.kept.chapters.size(), 201u);
}

TEST_F(PlacesStoreTest, ATemporaryFileLeftByAKilledFolioIsNoHindrance) {
  ASSERT_TRUE(shell::LoadPlaces());
  // A save that insisted on a places.tmp not yet there would be blocked by this one in every later
  // run.
  WriteFile(StateDir() / "places.tmp", "half a file");
  ASSERT_TRUE(shell::KeepChapterPlace("/c", PlaceAt(7)));
  ASSERT_TRUE(shell::SavePlaces());
  EXPECT_FALSE(fs::exists(StateDir() / "places.tmp"));
  ASSERT_TRUE(NewRun());
  EXPECT_NE(shell::FindChapterPlace("/c"), nullptr);
}

TEST_F(PlacesStoreTest, ASaveWhileAnotherHoldsTheLockIsGivenUpAndTheFileLeft) {
  ASSERT_TRUE(shell::LoadPlaces());
  // Makes sure that places and places.lock exist, since the open below does not create the lock
  // file.
  ASSERT_TRUE(shell::SavePlaces());
  const std::string old = Contents(File());
  // flock belongs to the open file, not to the process, so this separate open stands in for
  // another folio within the same process.
  const int other = ::open((StateDir() / "places.lock").c_str(), O_RDWR);
  ASSERT_GE(other, 0);
  ASSERT_EQ(::flock(other, LOCK_EX), 0);
  ASSERT_TRUE(shell::KeepChapterPlace("/c", PlaceAt(7)));
  // The save must return false and not wait without end for the lock.
  EXPECT_FALSE(shell::SavePlaces());
  EXPECT_EQ(Contents(File()), old);
  ::close(other);
  // Closing the descriptor released the lock. The store stayed usable, so the same change can now
  // be saved.
  EXPECT_TRUE(shell::SavePlaces());
}

}  // namespace
