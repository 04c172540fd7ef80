// Shadowed, double-framed boxes, the message box and the input box.
#pragma once

#include <cstdint>
#include <string>

namespace kit {

void CenterBox();
void DrawBox(std::int16_t w, std::int16_t n);
void OpenBox(std::int16_t left, std::int16_t top, std::int16_t w, std::int16_t n);
void ShowListBox(std::int16_t left, std::int16_t top);
void ShowMessageBox(std::int16_t left, std::int16_t top);
void AskText(std::int16_t left, std::int16_t top);

}  // namespace kit
