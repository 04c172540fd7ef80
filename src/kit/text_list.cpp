// Filling and measuring the shared text list, and centring its lines.
#include "kit/text_list.h"

#include <algorithm>
#include <cstddef>

#include "kit/state.h"

namespace kit {
namespace {

// The lines in use, kept within the list even if a caller raised `count` too far.
std::int16_t LinesInUse() {
  return std::clamp<std::int16_t>(TextList.count, 0, kListLines);
}

}  // namespace

void CountListLines() {
  std::int16_t i = kListLines;
  while (TextList.lines[i].empty() && i > 1) --i;
  TextList.count = i;
}

void MeasureList() {
  CountListLines();
  std::size_t widest = 0;
  for (std::int16_t i = 1; i <= TextList.count; ++i)
    widest = std::max(widest, TextList.lines[i].size());
  TextList.width = static_cast<std::int16_t>(widest);
  if (TextList.centerLines == 1) CenterListLines();
}

// A blank after, then one before, until the line is `width` long: an odd
// number of blanks leaves the extra one on the right.
void CenterListLines() {
  const std::size_t target = std::min<std::size_t>(std::max<std::int16_t>(TextList.width, 0),
                                                   TextList.lines[1].capacity());
  for (std::int16_t i = 1; i <= LinesInUse(); ++i) {
    auto& line = TextList.lines[i];
    while (line.size() < target) {
      line.push_back(' ');
      if (line.size() < target) line.push_front(' ');
    }
  }
}

void SetListLines(std::initializer_list<std::string_view> texts) {
  int i = 0;
  for (std::string_view text : texts) TextList.lines[++i] = text;
  while (i < TextList.lines.size()) TextList.lines[++i].clear();
}

}  // namespace kit
