// What the processor can do, as the C library found out when the program
// started. Asking the processor again, as the compiler's own run-time checks
// do many times over at start, is slow in a virtual machine.
#pragma once

namespace platform {

bool ProcessorCountsBits();  // POPCNT
bool ProcessorHasAvx2();     // and the system keeps its registers

// The processors this program may run on that nothing else is running on
// now (the system's count of running threads, this one included, taken from
// those it may use).
int ProcessorsFree();

}  // namespace platform
