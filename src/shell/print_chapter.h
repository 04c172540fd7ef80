// The print command: the chapter copied to the printer, asked for first.
#pragma once

namespace shell {

void PrintChapter();

}  // namespace shell
