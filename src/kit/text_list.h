// Measuring and centring the shared text list.
#pragma once

namespace kit {

void CountListLines();
void MeasureList();
void CenterListLines();

}  // namespace kit
