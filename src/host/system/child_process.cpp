// Other programs started with posix_spawn and waited for.
#include "host/system/child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "host/terminal/signals.h"

extern char** environ;

namespace host {
namespace {

constexpr int kFirstPrivateFd = 3;

int SetUpActions(posix_spawn_file_actions_t& actions, const ChildStreams& streams) {
  int rc = posix_spawn_file_actions_init(&actions);
  if (rc != 0) return rc;
  const int wanted[3] = {streams.in, streams.out, streams.err};
  for (int fd = 0; fd < 3 && rc == 0; ++fd) {
    if (wanted[fd] >= 0) rc = posix_spawn_file_actions_adddup2(&actions, wanted[fd], fd);
  }
  // The wake pipe, the audio device and the printer pipes stay ours.
  if (rc == 0) rc = posix_spawn_file_actions_addclosefrom_np(&actions, kFirstPrivateFd);
  return rc;
}

// The child starts with the signals this program ignores or catches back at
// their defaults, and nothing blocked.
int SetUpAttributes(posix_spawnattr_t& attributes, bool ownGroup) {
  int rc = posix_spawnattr_init(&attributes);
  if (rc != 0) return rc;
  sigset_t defaults, none;
  sigemptyset(&defaults);
  for (int s : {SIGINT, SIGQUIT, SIGTSTP, SIGPIPE, SIGTERM, SIGHUP, SIGWINCH, SIGALRM}) {
    sigaddset(&defaults, s);
  }
  sigemptyset(&none);
  rc = posix_spawnattr_setsigdefault(&attributes, &defaults);
  if (rc == 0) rc = posix_spawnattr_setsigmask(&attributes, &none);
  short flags = POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK;
  if (ownGroup) flags |= POSIX_SPAWN_SETPGROUP;  // the group 0: the child's own
  if (rc == 0) rc = posix_spawnattr_setflags(&attributes, flags);
  return rc;
}

}  // namespace

int StartChild(const std::vector<std::string>& argv, bool searchPath, const ChildStreams& streams,
               pid_t& pid, bool ownGroup) {
  if (argv.empty() || argv[0].empty()) return ENOENT;
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  int rc = SetUpActions(actions, streams);
  if (rc != 0) return rc;
  rc = SetUpAttributes(attributes, ownGroup);
  if (rc == 0) {
    rc = searchPath ? posix_spawnp(&pid, args[0], &actions, &attributes, args.data(), environ)
                    : posix_spawn(&pid, args[0], &actions, &attributes, args.data(), environ);
    posix_spawnattr_destroy(&attributes);
  }
  posix_spawn_file_actions_destroy(&actions);
  return rc;
}

int WaitForChild(pid_t pid) {
  int status = 0;
  int forwarded = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return 0;
    const int request = PendingTermination();
    if (request != 0 && request != forwarded) {
      ::kill(pid, request);
      forwarded = request;
    }
  }
  return status;
}

int RunChildProgram(const std::string& path, const std::string& tail) {
  std::vector<std::string> argv{path};
  if (!tail.empty()) argv.push_back(tail);
  SignalsToChild();
  pid_t pid = 0;
  const int rc = StartChild(argv, false, ChildStreams{}, pid);
  if (rc == 0) WaitForChild(pid);
  SignalsFromChild();
  return rc;
}

}  // namespace host
