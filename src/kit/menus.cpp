// Pop-up menus in one, two or three columns: the boxes with their dividers,
// the highlight bar and the loop that moves it until a key closes the menu.
#include "kit/menus.h"

#include <string>
#include <string_view>

#include "kit/box_paint.h"
#include "kit/boxes.h"
#include "kit/keys.h"
#include "kit/screen_stack.h"
#include "kit/sound.h"
#include "kit/state.h"
#include "kit/text_list.h"
#include "platform/console.h"

namespace kit {
namespace {

constexpr char kDividerTop = '\xD1';     // 209
constexpr char kDividerMiddle = '\xB3';  // 179
constexpr char kDividerBottom = '\xCF';  // 207

enum class Layout { OneColumn, TwoColumns, ThreeColumns };

// Entry i of the menu. A three-column menu of 46 entries fills up to 48: the
// two fillers beyond the list are blanks that are never stored.
std::string_view Entry(int i) {
  if (i >= 1 && i <= kListLines) return TextList.lines[i];
  return " ";
}

// Pads the list with blank entries until `count` is a multiple of `columns`.
void AddFillers(int columns) {
  while (TextList.count % columns != 0) {
    ++TextList.count;
    if (TextList.count <= kListLines) TextList.lines[TextList.count] = " ";
  }
}

// A divider from the top frame row to the bottom one, at screen column x.
void DrawDivider(int x, int rows) {
  const int top = TextList.boxTop;
  WriteAt(x, top, std::string(1, kDividerTop));
  for (int row = top + 1; row <= top + rows; ++row) WriteAt(x, row, std::string(1, kDividerMiddle));
  WriteAt(x, top + rows + 1, std::string(1, kDividerBottom));
}

// Draws the column box: fillers, the frame, the dividers and the entries.
void DrawColumnBox(std::int16_t left, std::int16_t top, int columns) {
  MeasureList();
  AddFillers(columns);
  const int rows = TextList.count / columns;
  (columns == 2 ? TextList.twoColumnRows : TextList.threeColumnRows) =
      static_cast<std::int16_t>(rows);
  const int w = TextList.width;
  OpenBox(left, top, static_cast<std::int16_t>(columns * w + 3 * (columns - 1)),
          static_cast<std::int16_t>(rows));
  platform::TextColor(ColorScheme.frameColor);
  platform::TextBackground(ColorScheme.boxBg);
  for (int k = 1; k < columns; ++k) DrawDivider(TextList.boxLeft + k * (w + 3), rows);
  platform::TextColor(ColorScheme.boxFg);
  platform::TextBackground(ColorScheme.boxBg);
  for (int i = 1; i <= TextList.count; ++i) {
    const int k = (i - 1) / rows;
    WriteAt(TextList.boxLeft + 2 + k * (w + 3), TextList.boxTop + i - k * rows, Entry(i));
  }
  ParkCursor();
}

int RowsPerColumn(Layout layout) {
  switch (layout) {
    case Layout::TwoColumns:
      return TextList.count / 2;
    case Layout::ThreeColumns:
      return TextList.count / 3;
    case Layout::OneColumn:
      break;
  }
  return TextList.count;
}

// The bar of entry i, w + 2 cells from one column left of its text, with the
// entry written over it, in the given colours.
void PaintBar(Layout layout, int i, int fg, int bg) {
  const int rows = RowsPerColumn(layout);
  const int w = TextList.width;
  const int k = rows > 0 ? (i - 1) / rows : 0;
  const int barLeft = TextList.boxLeft + 1 + k * (w + 3);
  const int row = TextList.boxTop + i - k * rows;
  platform::TextColor(fg);
  platform::TextBackground(bg);
  WriteAt(barLeft, row, std::string(static_cast<std::size_t>(w + 2), ' '));
  WriteAt(barLeft + 1, row, Entry(i));
}

void SetLayoutFlag(Layout layout, std::uint8_t value) {
  if (layout == Layout::TwoColumns) TextList.twoColumn = value;
  if (layout == Layout::ThreeColumns) TextList.threeColumn = value;
}

void BuildBox(Layout layout, std::int16_t left, std::int16_t top) {
  switch (layout) {
    case Layout::OneColumn:
      ShowListBox(left, top);
      break;
    case Layout::TwoColumns:
      DrawTwoColumnBox(left, top);
      break;
    case Layout::ThreeColumns:
      DrawThreeColumnBox(left, top);
      break;
  }
}

// The scan code of an extended key, with the four arrows turned into the
// pointer's moves.
std::uint8_t ScanToKey(std::uint8_t scan) {
  switch (scan) {
    case 72:
      return KeyPointerUp;
    case 80:
      return KeyPointerDown;
    case 77:
      return KeyPointerRight;
    case 75:
      return KeyPointerLeft;
    default:
      return scan;
  }
}

// Right and left go to the same row of the next or previous column and stay
// put in the last or first; down and up step through the entries in order.
void MoveBar(Layout layout) {
  const int columns = layout == Layout::TwoColumns ? 2 : 3;
  const int rows = TextList.count / columns;
  int selection = TextList.selection;
  if (LastKey == KeyPointerRight && layout != Layout::OneColumn &&
      selection <= (columns - 1) * rows)
    selection += rows;
  if (LastKey == KeyPointerLeft && layout != Layout::OneColumn && selection > rows)
    selection -= rows;
  if (LastKey == KeyPointerDown) ++selection;
  if (LastKey == KeyPointerUp) --selection;
  if (selection > TextList.count) selection = 1;
  if (selection < 1) selection = TextList.count;
  TextList.selection = static_cast<std::int16_t>(selection);
}

// Shows the bar on the selected entry and reads one key; the pointer's left
// and right moves make no click in the one-column menu, where they do nothing.
void ReadMenuKey(Layout layout) {
  PaintBar(layout, TextList.selection, ColorScheme.barFg, ColorScheme.barBg);
  ParkCursor();
  LastKey = UpCase(ReadKeyOrPointer());
  if (layout != Layout::OneColumn || (LastKey != KeyPointerRight && LastKey != KeyPointerLeft))
    ClickSound();
  PaintBar(layout, TextList.selection, ColorScheme.boxFg, ColorScheme.boxBg);
  if (LastKey == 0) LastKey = ScanToKey(platform::ReadKey());
}

// The entry whose bar covers the screen cell (column, row), or 0.
int EntryAt(Layout layout, int column, int row) {
  const int rows = RowsPerColumn(layout);
  const int columns = layout == Layout::TwoColumns ? 2 : layout == Layout::ThreeColumns ? 3 : 1;
  const int w = TextList.width;
  if (rows <= 0 || row <= TextList.boxTop || row > TextList.boxTop + rows) return 0;
  for (int k = 0; k < columns; ++k) {
    const int barLeft = TextList.boxLeft + 1 + k * (w + 3);
    if (column < barLeft || column > barLeft + w + 1) continue;
    const int i = k * rows + row - TextList.boxTop;
    return i <= TextList.count ? i : 0;
  }
  return 0;
}

// A left click on an entry chooses that entry; elsewhere it chooses the one
// under the bar, as Enter does.
void ChooseClickedEntry(Layout layout) {
  int column = 0, row = 0;
  if (!platform::PointerPressCell(column, row)) return;
  if (const int i = EntryAt(layout, column, row)) TextList.selection = static_cast<std::int16_t>(i);
}

bool IsMove(std::uint8_t key) {
  return key >= KeyPointerRight && key <= KeyPointerUp;
}

void RunMenu(Layout layout, std::int16_t left, std::int16_t top) {
  SetLayoutFlag(layout, 1);
  BuildBox(layout, left, top);
  if (TextList.selection < 1 || TextList.selection > TextList.count) TextList.selection = 1;
  do {
    ReadMenuKey(layout);
    MoveBar(layout);
    if (LastKey == KeyPointerSelect) ChooseClickedEntry(layout);
    if (LastKey == KeyPointerSelect) LastKey = kEnter;
    if (LastKey == KeyPointerCancel) LastKey = kEsc;
  } while (IsMove(LastKey));
  SetLayoutFlag(layout, 0);
  PopScreen();
}

}  // namespace

void DrawTwoColumnBox(std::int16_t left, std::int16_t top) {
  DrawColumnBox(left, top, 2);
}

void DrawThreeColumnBox(std::int16_t left, std::int16_t top) {
  DrawColumnBox(left, top, 3);
}

void MenuOneColumn(std::int16_t left, std::int16_t top) {
  RunMenu(Layout::OneColumn, left, top);
}

void MenuTwoColumns(std::int16_t left, std::int16_t top) {
  RunMenu(Layout::TwoColumns, left, top);
}

void MenuThreeColumns(std::int16_t left, std::int16_t top) {
  RunMenu(Layout::ThreeColumns, left, top);
}

}  // namespace kit
