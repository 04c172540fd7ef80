// A book made on the spot from text files named on the command line, or
// from those of a directory without a bbok.cfg: titles that say what the
// book is, one entry for each file.
#include "shell/file_book.h"

#include <cstdint>
#include <string>

#include "kit/state.h"
#include "platform/text/utf8.h"
#include "shell/config.h"
#include "shell/state.h"

namespace shell {
namespace {

std::string_view BaseName(std::string_view path) {
  while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
  const std::size_t slash = path.rfind('/');
  return slash == std::string_view::npos || path.size() == 1 ? path : path.substr(slash + 1);
}

}  // namespace

std::string ShownFileName(std::string_view name) {
  platform::Utf8Scan scan;
  for (char c : name) scan.Feed(static_cast<std::uint8_t>(c));
  scan.Finish();
  std::string shown;
  platform::DecodeLine(name, scan.Decodes(), 76, shown);
  return shown;
}

void MakeFileBook() {
  const int count = static_cast<int>(BookFiles.size());
  const bool ofDirectory = !BookFilesDirectory.empty();
  BookConfig.titles[1] =
      ShownFileName(ofDirectory ? BookFilesDirectory : BaseName(BookFiles.front()));
  BookConfig.titles[2] =
      "a book of " + std::to_string(count) + (count == 1 ? " chapter" : " chapters");
  BookConfig.titles[3] = ofDirectory ? "made from the text files of its directory"
                                     : "made from the files named on the command line";
  PadTitles();
  BookConfig.centerEntries = false;
  kit::SoundOn = 1;
  for (int k = 1; k <= count; ++k) BookConfig.entries[k] = ShownFileName(BookFiles[k - 1]);
  BookConfig.entries[count + 1] = "QUIT";
  BookConfig.entryCount = static_cast<std::uint8_t>(count + 1);
}

}  // namespace shell
