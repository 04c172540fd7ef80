// Pop-up menus in one, two or three columns.
#pragma once

#include <cstdint>

namespace kit {

void MenuOneColumn(std::int16_t left, std::int16_t top);
void MenuTwoColumns(std::int16_t left, std::int16_t top);
void MenuThreeColumns(std::int16_t left, std::int16_t top);
void DrawTwoColumnBox(std::int16_t left, std::int16_t top);
void DrawThreeColumnBox(std::int16_t left, std::int16_t top);

}  // namespace kit
