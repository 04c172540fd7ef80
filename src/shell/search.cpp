// The case-blind search through the whole chapter.
#include "shell/search.h"

namespace shell {

void SearchChapter() {}

void ScanForPhrase() {}

}  // namespace shell
