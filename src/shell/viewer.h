// The chapter viewer: the page, the key loop and autoscroll.
#pragma once

namespace shell {

void ViewChapter();
void ViewerLoop();
void DrawPage();
void AutoScroll();
void AutoScrollRun();

}  // namespace shell
