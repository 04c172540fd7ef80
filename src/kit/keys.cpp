// PLACEHOLDER: key input with the pointer is being written.
#include "kit/keys.h"

namespace kit {
bool PointerPresent() { return false; }
void HidePointer() {}
}  // namespace kit
