// The four speaker cues.
#pragma once

namespace kit {

void ClickSound();
void FoundSound();
void OpenSound();
void CloseSound();

}  // namespace kit
