// The chapter's 400-line window: filling it from the start, sliding it 300
// lines forward or back, the early first page, and the two texts of row 25.
#pragma once

namespace shell {

void LoadChapterStart();
void ShiftWindowForward();
void ShiftWindowBack();
void DrawFirstScreen();
void ShowLoadingLine();
void ShowStatusLine();

}  // namespace shell
