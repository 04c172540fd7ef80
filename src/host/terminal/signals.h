// Signals of the terminal host. The handlers only note what came and wake
// the input wait; the host acts on it between its own steps: a resize
// redraws, a stop from outside gives the terminal back first, a request to
// end restores it and ends with that signal. A crash, or a request to end
// that the program does not answer in time, is answered in the handler from
// one small restore record: the bytes that give the terminal back and the
// shell's modes, kept in static storage while the program holds it.
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <string_view>

namespace host {

// Every signal whose default ends the process gets a handler (SIGKILL and
// SIGSTOP aside), and so do SIGTSTP, SIGCONT and SIGWINCH. SIGPIPE from a
// write to a pipe that closed is ignored (the spooler's going shows as an
// error); sent by another process it asks the program to end. Returns false
// when the wake pipe cannot be made.
bool InstallSignalHandlers();

// The restore record: what a handler writes to `fd` and the modes it puts
// back, while `held`.
void SetRestoreRecord(int fd, std::string_view bytes, const termios& shellModes);
void SetTerminalHeld(bool held);

// Readable while a signal waits to be acted on.
int WakeFd();
void DrainWake();

// The signal that asked the program to end, or 0.
int PendingTermination();
// The program has answered the request itself: no emergency after the grace.
void HoldGrace();
// True once after each of: a resize, a stop asked from outside, a continue.
bool TakeResize();
bool TakeStop();
bool TakeContinued();
// Whether a stop from outside waits to be acted on, leaving it waiting.
bool StopAsked();
// Stops the process as SIGTSTP would have, until it is continued.
void StopHere();
// Ends the process by the signal's default action (after the caller has
// restored the terminal); exit status 128 + signo where that action is not
// to end it.
[[noreturn]] void DieOfSignal(int signo);

// Once the terminal is handed back for good: the keys that send signals
// (Ctrl-C, Ctrl-\, Ctrl-Z) work again, and one typed while the process ends
// must not change how it ends.
void IgnoreKeyboardSignals();

// While a child program has the terminal the parent ignores SIGINT and
// SIGQUIT and stops on SIGTSTP like any program.
void SignalsToChild();
void SignalsFromChild();
// The child being waited for, or 0: when the process must end without
// waiting any longer, the child is killed first, so that nothing is left
// writing on the terminal.
void SetRunningChild(pid_t pid);

}  // namespace host
