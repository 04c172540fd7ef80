// Running programs: the vectors swapped around a run, a program file
// started through the host, and DOS programs told from Linux ones and run
// in DOSBox.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// Swapping interrupt vectors has nothing to swap on this platform; it is
// counted so that callers can be checked.
void SwapVectors();
int SwapVectorsCount();
// Runs the program file; the tail, when not empty, is its one argument.
// Returns 0 when the program was started.
int Exec(const std::string& path, const std::string& tail);

// A DOS program: an .EXE that starts with the DOS signature, or a .COM that
// is not a Linux executable (neither ELF nor a "#!" script).
bool IsDosProgram(const std::string& path);
// A Linux executable by its first bytes: an ELF program or a "#!" script.
bool IsLinuxProgram(const std::string& path);
// Whether ExecInDosBox would start a file, found without running anything:
// Ready, or why not (the file is not a regular file of the book's
// directory, its name there is no DOS short name, no dosbox along PATH, no
// display for its window).
enum class DosBoxReadiness { Ready, NotInBook, NoDosName, NoDosBox, NoDisplay };
DosBoxReadiness DosBoxReadinessOf(std::string_view name);
// Runs a DOS program or batch file of the book's directory (the current
// one) in DOSBox: the directory mounted as drive C:, the file (a batch file
// through CALL) started there, DOSBox ended after it, its log kept from the
// terminal. Returns 0 when it ran; not 0 when the file is not there, its name
// as found on the disk is no DOS short name, no dosbox is found along PATH,
// there is no display for its window, or DOSBox says it could not go on.
int ExecInDosBox(std::string_view name);

}  // namespace platform
