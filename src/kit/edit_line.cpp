// The edit line: each character typed or pasted is kept with what the screen
// shows for it, so that Backspace takes back a whole one, a double-width
// character or a stand-in of several columns included, and a combining
// mark goes with the character before it.
#include "kit/edit_line.h"

#include <algorithm>
#include <vector>

#include "kit/box_paint.h"
#include "kit/keys.h"
#include "kit/state.h"
#include "platform/console.h"
#include "platform/text/cp437.h"
#include "platform/text/line_text.h"
#include "platform/text/unicode.h"
#include "platform/text/utf8.h"

namespace kit {
namespace {

struct EditChar {
  std::u32string text;                      // the character and its marks
  std::vector<platform::ScreenChar> shown;  // its columns on the screen
};

std::vector<EditChar> field;

int Columns() {
  int n = 0;
  for (const EditChar& c : field) n += static_cast<int>(c.shown.size());
  return n;
}

bool Shows(char32_t c) {
  return platform::ShowsCharacter(c);
}

// What the screen shows for a character with its marks.
std::vector<platform::ScreenChar> ShownFor(const std::u32string& text) {
  std::string bytes;
  for (char32_t c : text) platform::AppendUtf8(c, bytes);
  std::vector<platform::ScreenChar> shown;
  platform::DecodeLineChars(bytes, 8, Shows, shown);
  return shown;
}

// A character typed as its keyboard byte: the byte itself is shown, as
// always; the pointer's codes are not characters.
bool Typable(std::uint8_t code) {
  return code >= 32 && (code < KeyPointerRight || code > KeyPointerCancel);
}

void Add(EditChar c, std::int16_t maximum) {
  if (Columns() + static_cast<int>(c.shown.size()) <= maximum) field.push_back(std::move(c));
}

void AddTyped(std::uint8_t code, std::int16_t maximum) {
  Add({std::u32string(1, platform::Cp437ToUnicode(code)), {platform::ScreenChar{code, {}}}},
      maximum);
}

void AddCharacter(char32_t c, std::int16_t maximum) {
  if (platform::unicode::Width(c) == 0) {
    if (field.empty()) return;
    EditChar& last = field.back();
    std::u32string text = last.text + c;
    std::vector<platform::ScreenChar> shown = ShownFor(text);
    if (Columns() - static_cast<int>(last.shown.size()) + static_cast<int>(shown.size()) > maximum)
      return;
    last = {std::move(text), std::move(shown)};
    return;
  }
  // As its key where the code page has the very character; beta, drawn with
  // the sharp s's byte, stays beta.
  const int code = platform::ExactCp437(c);
  if (code >= 0 && Typable(static_cast<std::uint8_t>(code))) {
    AddTyped(static_cast<std::uint8_t>(code), maximum);
    return;
  }
  if (platform::unicode::Width(c) > 0)
    Add({std::u32string(1, c), ShownFor(std::u32string(1, c))}, maximum);
}

// A paste goes in as typed characters up to the maximum; its line ends and
// other controls as one blank each run, none at its end.
void AddPaste(std::int16_t maximum) {
  std::u32string pasted;
  if (!platform::TakePaste(pasted)) return;
  bool blank = false;
  for (char32_t c : pasted) {
    if (c < 32 || c == 127) {
      blank = !field.empty();
      continue;
    }
    if (blank) AddTyped(' ', maximum);
    blank = false;
    AddCharacter(c, maximum);
  }
}

void Show(std::int16_t column, std::int16_t row, std::int16_t maximum) {
  WriteAt(column, row, std::string(static_cast<std::size_t>(std::max<int>(maximum, 0)), ' '));
  std::vector<platform::ScreenChar> shown;
  for (const EditChar& c : field) shown.insert(shown.end(), c.shown.begin(), c.shown.end());
  if (shown.empty()) return;
  platform::GotoXY(column, row);
  platform::WriteChars(shown);
}

std::string Bytes() {
  std::string bytes;
  for (const EditChar& c : field) {
    for (const platform::ScreenChar& s : c.shown) bytes.push_back(static_cast<char>(s.byte));
  }
  return bytes;
}

}  // namespace

std::string EditLine(std::int16_t column, std::int16_t row, std::int16_t maximum) {
  field.clear();
  LastKey = 0;
  platform::AcceptPaste(true);
  while (LastKey != kEnter && LastKey != kEsc) {
    platform::GotoXY(column + Columns(), row);
    LastKey = ReadTypedKeyOrPointer();
    if (LastKey == 0) AddPaste(maximum);
    if (LastKey == KeyPointerSelect) LastKey = kEnter;
    if (LastKey == KeyPointerCancel) LastKey = kEsc;
    if (Typable(LastKey)) AddTyped(LastKey, maximum);
    if (LastKey == 8 && !field.empty()) field.pop_back();
    Show(column, row, maximum);
  }
  platform::AcceptPaste(false);
  return Bytes();
}

std::u32string EditedChars() {
  std::u32string chars;
  for (const EditChar& c : field) chars += c.text;
  return chars;
}

}  // namespace kit
