// Shadowed, double-framed boxes holding the text list, the message box that
// waits for one key, and the input box with its edit line.
#include "kit/boxes.h"

#include <algorithm>
#include <string>

#include "kit/box_paint.h"
#include "kit/edit_line.h"
#include "kit/keys.h"
#include "kit/screen_stack.h"
#include "kit/state.h"
#include "kit/text_list.h"
#include "platform/console.h"

namespace kit {
namespace {

constexpr char kTopLeft = '\xC9';      // 201
constexpr char kTopRight = '\xBB';     // 187
constexpr char kBottomLeft = '\xC8';   // 200
constexpr char kBottomRight = '\xBC';  // 188
constexpr char kDouble = '\xCD';       // 205
constexpr char kSide = '\xBA';         // 186

// One horizontal edge of the frame: a corner, w + 2 double lines, a corner.
std::string Edge(char leftCorner, int w, char rightCorner) {
  std::string edge(1, leftCorner);
  edge.append(static_cast<std::size_t>(std::max(w + 2, 0)), kDouble);
  edge.push_back(rightCorner);
  return edge;
}

void BoxColors() {
  platform::TextColor(ColorScheme.boxFg);
  platform::TextBackground(ColorScheme.boxBg);
}

}  // namespace

// Places a box for the list's width and count, by the layout in force.
void CenterBox() {
  const int w = TextList.width;
  int left = 38 - w / 2;
  if (TextList.twoColumn != 0) left = 35 - w;
  // The three-column box with its shadow, 3w + 11 cells, centred on the 80
  // columns, an odd cell going to the right.
  if (TextList.threeColumn != 0) left = 1 + (80 - (3 * w + 11)) / 2;
  TextList.boxLeft = static_cast<std::int16_t>(left);
  TextList.boxTop = static_cast<std::int16_t>(11 - TextList.count / 2);
}

// The shadow and the box are cleared through windows cut to the screen, so a
// box that reaches past an edge shows the part that lies on the screen.
void DrawBox(std::int16_t w, std::int16_t n) {
  const int left = TextList.boxLeft;
  const int top = TextList.boxTop;
  platform::TextBackground(ColorScheme.shadowColor);
  ClearArea(left + 1, top + 1, left + w + 4, top + n + 2);
  platform::TextBackground(ColorScheme.boxBg);
  ClearArea(left, top, left + w + 3, top + n + 1);
  platform::Window(1, 1, platform::kScreenColumns, platform::kScreenRows);
  platform::TextColor(ColorScheme.frameColor);
  WriteAt(left, top, Edge(kTopLeft, w, kTopRight));
  for (int row = top + 1; row <= top + n; ++row) {
    WriteAt(left, row, std::string(1, kSide));
    WriteAt(left + w + 3, row, std::string(1, kSide));
  }
  WriteAt(left, top + n + 1, Edge(kBottomLeft, w, kBottomRight));
  ParkCursor();
}

void OpenBox(std::int16_t left, std::int16_t top, std::int16_t w, std::int16_t n) {
  TextList.boxLeft = left;
  TextList.boxTop = top;
  if (left <= 0 || top <= 0) CenterBox();
  PushScreen();
  DrawBox(w, n);
}

void ShowListBox(std::int16_t left, std::int16_t top) {
  MeasureList();
  OpenBox(left, top, TextList.width, TextList.count);
  BoxColors();
  for (int i = 1; i <= TextList.count; ++i)
    WriteAt(TextList.boxLeft + 2, TextList.boxTop + i, TextList.lines[i]);
  ParkCursor();
}

void ShowMessageBox(std::int16_t left, std::int16_t top) {
  DrainKeys();
  ShowListBox(left, top);
  LastKey = ReadKeyOrPointer();
  PopScreen();
}

// With all 46 lines in use there is no 47th for the edit row: the last line
// gives way to it.
void AskText(std::int16_t left, std::int16_t top) {
  MeasureList();
  if (TextList.count < kListLines) ++TextList.count;
  TextList.lines[TextList.count] = " ";
  ShowListBox(left, top);
  BoxColors();
  AnswerText =
      EditLine(static_cast<std::int16_t>(TextList.boxLeft + 2),
               static_cast<std::int16_t>(TextList.boxTop + TextList.count), TextList.width);
  AnswerChars = EditedChars();
  PopScreen();
}

}  // namespace kit
