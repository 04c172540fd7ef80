// A parameterised test's text kept as a recipe: registering the test keeps
// only the function, and the test makes the text when it runs, so a process
// that runs one test does not build every case's chapter before main.
#pragma once

#include <map>
#include <string>

namespace support {

using TextRecipe = std::string (*)();

// What the recipe makes, made once in a process: the tests of a suite that
// share a case share its text.
inline const std::string& Made(TextRecipe recipe) {
  static std::map<TextRecipe, std::string> made;
  auto it = made.find(recipe);
  if (it == made.end()) it = made.emplace(recipe, recipe()).first;
  return it->second;
}

}  // namespace support
