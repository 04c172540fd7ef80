// The state directory and its files: where the directory is, how it is
// made, which files are read (regular ones only, a FIFO never waited on),
// and a replacement that leaves the old file whole when a write fails.
#include "platform/state_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "support/program.h"
#include "support/scoped_env.h"

namespace {

namespace fs = std::filesystem;

// Tests where the state directory lies, how it is made, and how a file in it is read, locked and
// replaced, by looking at the real file system afterwards. The helpers here give a file's bytes
// and permission bits, and ReadAll joins the pieces that the reader passes on. Nearly all tests
// work in a temporary directory of their own. Those for replacing also look for a leftover file
// ending in .tmp, and the lock is held through a handle that must be given back.
std::string Contents(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream all;
  all << in.rdbuf();
  return all.str();
}

// The mask drops the file type and keeps the permission and special bits. A path that cannot be
// examined gives 0, which matches none of the modes expected here.
mode_t ModeOf(const fs::path& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// What ReadStateFile passes on, all of it.
platform::StateRead ReadAll(const std::string& path, std::string& bytes,
                            std::uint64_t limit = 1 << 20) {
  // The callback captures nothing, so the string travels through the context pointer. Pieces are
  // appended, so the caller has to pass an empty string.
  return platform::ReadStateFile(
      path, limit,
      [](void* context, std::string_view piece) {
        static_cast<std::string*>(context)->append(piece);
      },
      &bytes);
}

TEST(StateDirectoryTest, TakenFromAnAbsoluteXdgStateHomeElseFromHome) {
  // An empty optional stands for an unset variable, which is a different case from one set to an
  // empty string. An empty dir means that no directory can be named.
  struct Case {
    std::optional<std::string> xdg;
    std::optional<std::string> home;
    std::string dir;
  };
  const std::vector<Case> cases = {
      {"/x/state", "/home/r", "/x/state/folio"},
      {"/x/state/", "/home/r", "/x/state/folio"},
      {"/", "/home/r", "/folio"},
      {"relative/state", "/home/r", "/home/r/.local/state/folio"},
      {"", "/home/r", "/home/r/.local/state/folio"},
      {std::nullopt, "/home/r", "/home/r/.local/state/folio"},
      {std::nullopt, "home/r", ""},
      {"relative", std::nullopt, ""},
      {std::nullopt, std::nullopt, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.xdg.value_or("(unset)") + " " + c.home.value_or("(unset)"));
    support::ScopedEnv env;
    env.Set("XDG_STATE_HOME", c.xdg);
    env.Set("HOME", c.home);
    EXPECT_EQ(platform::StateDirectoryPath(), c.dir);
  }
}

TEST(StateDirectoryTest, MadeWithItsMissingParentsForTheUserAlone) {
  support::TempDir dir;
  fs::create_directory(dir.path() / "kept");
  // Set explicitly, so that the later check does not depend on the umask in force when the
  // directory was created.
  fs::permissions(dir.path() / "kept", fs::perms(0755));
  const fs::path state = dir.path() / "kept/a/b/folio";
  // With no umask to remove bits, the 0700 found below must come from the modes the code itself
  // sets.
  const mode_t mask = ::umask(0);  // even a umask that lets everything through
  // The result is kept until the umask is restored, because a failing ASSERT returns from the test
  // at once.
  const bool made = platform::MakeStateDirectory(state.string());
  ::umask(mask);
  ASSERT_TRUE(made);
  // A parent that was already there keeps its mode.
  EXPECT_EQ(ModeOf(dir.path() / "kept"), 0755u);
  for (const char* made : {"kept/a", "kept/a/b", "kept/a/b/folio"})
    EXPECT_EQ(ModeOf(dir.path() / made), 0700u) << made;
  EXPECT_TRUE(platform::MakeStateDirectory(state.string()));  // there already
}

TEST(StateDirectoryTest, NotMadeUnderAPlainFileOrFromARelativePath) {
  support::TempDir dir;
  dir.Write("plain", "x");
  EXPECT_FALSE(platform::MakeStateDirectory((dir.path() / "plain/folio").string()));
  // Here the plain file stands at the directory's own path, not at its parent's.
  EXPECT_FALSE(platform::MakeStateDirectory((dir.path() / "plain").string()));
  EXPECT_FALSE(platform::MakeStateDirectory("relative/folio"));
  EXPECT_FALSE(platform::MakeStateDirectory(""));
  EXPECT_FALSE(fs::exists("relative"));
}

TEST(StateFileReadTest, OnlyARegularFileIsReadAndAFifoIsNeverWaitedOn) {
  support::TempDir dir;
  dir.Write("places", "folio places 1\nchapter\n");
  // Nothing has this FIFO open for writing, so an ordinary blocking open for reading would hang
  // the test.
  ASSERT_EQ(::mkfifo((dir.path() / "fifo").c_str(), 0600), 0);
  fs::create_directory(dir.path() / "dir");
  // The link leads to a readable regular file, so the refusal below is due to the link itself.
  fs::create_symlink(dir.path() / "places", dir.path() / "link");
  struct Case {
    const char* name;
    platform::StateRead read;
  };
  for (const Case& c :
       {Case{"places", platform::StateRead::Read}, Case{"missing", platform::StateRead::Missing},
        Case{"fifo", platform::StateRead::Refused}, Case{"dir", platform::StateRead::Refused},
        Case{"link", platform::StateRead::Refused},
        Case{"places/under", platform::StateRead::Refused}}) {
    SCOPED_TRACE(c.name);
    std::string bytes;
    EXPECT_EQ(ReadAll((dir.path() / c.name).string(), bytes), c.read);
    // A refused or missing file must pass on no bytes at all.
    EXPECT_EQ(bytes, c.read == platform::StateRead::Read ? "folio places 1\nchapter\n" : "");
  }
  std::string bytes;
  // A file longer than the limit is not refused: its first five bytes are passed on and the result
  // is still Read.
  EXPECT_EQ(ReadAll((dir.path() / "places").string(), bytes, 5), platform::StateRead::Read);
  EXPECT_EQ(bytes, "folio");
}

TEST(StateFileWriteTest, ReplacesTheFileWholeForTheUserAlone) {
  support::TempDir dir;
  dir.Write("places", "old");
  const std::string path = (dir.path() / "places").string();
  const int lock = platform::LockStateFile(path);
  ASSERT_GE(lock, 0);
  EXPECT_TRUE(platform::ReplaceStateFile(path, "new text\n"));
  platform::UnlockStateFile(lock);
  EXPECT_EQ(Contents(path), "new text\n");
  EXPECT_EQ(ModeOf(path), 0600u);
  EXPECT_FALSE(fs::exists(path + ".tmp"));
  // The lock file stays after unlocking; only the temporary file has to be gone.
  EXPECT_TRUE(fs::exists(path + ".lock"));
}

TEST(StateFileWriteTest, AFailedWriteLeavesTheOldFileAndNoTemporaryOne) {
  support::TempDir dir;
  const std::string old(3000, 'o');
  dir.Write("places", old);
  const std::string path = (dir.path() / "places").string();
  const std::string big(100000, 'n');
  // A file size limit fails the write as a full disk would, in a child so
  // the limit ends with it.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    // The limit lies between the old text of 3000 bytes and the new one of 100000, so the write
    // fails partway. With SIGXFSZ ignored it fails with an error instead of killing the child.
    const rlimit limit{4096, 4096};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    ::_exit(platform::ReplaceStateFile(path, big) ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  // The child exits with 0 when the replacement reported failure, so 0 is the wanted outcome and 1
  // means that it claimed success.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the write did not fail";
  EXPECT_EQ(Contents(path), old);
  EXPECT_FALSE(fs::exists(path + ".tmp"));
}

TEST(StateFileWriteTest, ADirectoryInTheFilesPlaceIsNotReplaced) {
  support::TempDir dir;
  fs::create_directory(dir.path() / "places");
  const std::string path = (dir.path() / "places").string();
  EXPECT_FALSE(platform::ReplaceStateFile(path, "text"));
  EXPECT_TRUE(fs::is_directory(path));
  EXPECT_FALSE(fs::exists(path + ".tmp"));
}

TEST(StateFileLockTest, ALockHeldElsewhereIsWaitedForThenGivenUp) {
  support::TempDir dir;
  const std::string path = (dir.path() / "places").string();
  // The lock can be taken although the state file itself does not exist.
  const int held = platform::LockStateFile(path);
  ASSERT_GE(held, 0);
  // A second open of the lock file is another holder, as another process is.
  EXPECT_EQ(platform::LockStateFile(path), -1);
  platform::UnlockStateFile(held);
  // Taking it again shows that the release worked and that the failed attempt left no lock behind.
  const int again = platform::LockStateFile(path);
  EXPECT_GE(again, 0);
  platform::UnlockStateFile(again);
}

}  // namespace
