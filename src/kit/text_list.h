// Filling, measuring and centring the shared text list.
#pragma once

#include <initializer_list>
#include <string_view>

namespace kit {

// Puts the texts into lines 1, 2, ... of the list and empties every later line.
void SetListLines(std::initializer_list<std::string_view> texts);

void CountListLines();
void MeasureList();
void CenterListLines();

}  // namespace kit
