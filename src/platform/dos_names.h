// DOS file names on Linux: '\' taken as '/', names matched case-blind where
// they do not exist as written, and the search of a file along a list.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// Resolves a DOS-style name to an existing path: '\' as '/', then case-blind
// per component where the name does not exist as written. When nothing
// matches, the name as written with '\' as '/'.
std::string ResolveDosName(std::string_view name);

// Tries the name as it is, then each directory of the ':'-separated list;
// only a regular file matches. Returns the name found, or empty.
std::string FSearch(std::string_view name, std::string_view list);

}  // namespace platform
