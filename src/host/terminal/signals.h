// Signals of the terminal host: a resize redraws, a request to end restores
// the terminal first, a crash restores it and dies as it would have, and the
// terminal is handed to a child program with the usual dispositions.
// Handlers only set flags and wake the input wait; the host acts on them.
#pragma once

#include <termios.h>

#include <string>

namespace host {

// Before the terminal library starts: SIGWINCH, SIGTERM, SIGHUP, SIGINT and
// the crash signals get our handlers (so the library installs none of its
// own for them), SIGPIPE is ignored. Returns false when the wake pipe cannot
// be made.
bool InstallSignalHandlers();
// After the library has started: a stop from outside (SIGTSTP) switches mouse
// tracking off around the library's own stop handling.
void WrapStopHandler();

// What a crash, or a request to end that the program does not answer in
// time, writes to the terminal, and the terminal modes it puts back.
// Both are kept in static storage, so the handlers need no allocation.
void SetEmergencyRestore(const std::string& bytes, const termios& modes);
// The mouse tracking switches that the stop handling writes.
void SetMouseSwitches(const std::string& on, const std::string& off);
// What the stop handling writes before the library's own (the terminal's
// normal attributes and scroll region), and whether the process has been
// continued since the last call: the screen is then to be drawn again.
void SetStopBytes(const std::string& bytes);
// Where no library takes the terminal: the stop handling itself puts the
// shell's modes back before the stop, and after it the program's modes and
// `takeBytes`.
void SetStopModes(const termios& shell, const termios& program, const std::string& takeBytes);
// Whether the program holds the terminal (not while a child program has it,
// nor once it is given back at the end): a stop then gives it back.
void SetTerminalHeld(bool held);
bool TakeContinued();
void SetMouseTrackingActive(bool active);

// Readable while a signal waits to be acted on.
int WakeFd();
// Empties the wake pipe.
void DrainWake();
// The signal that asked the program to end, or 0.
int PendingTermination();
// True once after each resize.
bool TakeResize();
// Ends the process by the pending signal's default action (after the caller
// has restored the terminal).
[[noreturn]] void DieOfSignal(int signo);

// Once the terminal is handed back for good: the keys that send signals
// (Ctrl-C, Ctrl-\, Ctrl-Z) work again, and one typed while the process ends
// must not change how it ends.
void IgnoreKeyboardSignals();

// While a child program has the terminal the parent ignores SIGINT and
// SIGQUIT and stops on SIGTSTP like any program.
void SignalsToChild();
void SignalsFromChild();

}  // namespace host
