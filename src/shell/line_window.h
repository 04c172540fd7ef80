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

// The back shift remembers the file positions of at most this many window
// starts (thinned to every other one when full). Tests lower it; the table
// is forgotten.
void SetLineAnchorLimit(int entries);

}  // namespace shell
