// The help page: the framed page of the viewer's keys.
#pragma once

namespace shell {

void ShowHelp();
void DrawHelpFrame();

}  // namespace shell
