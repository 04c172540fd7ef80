// The case-blind search through the whole chapter.
#pragma once

namespace shell {

void SearchChapter();
void ScanForPhrase();

}  // namespace shell
