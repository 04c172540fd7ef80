// Fuzzes the terminal key decoder: any code, flag and key name gives at most
// the two bytes of an extended key.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "platform/key_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 5) return 0;
  std::uint32_t code;
  std::memcpy(&code, data, 4);
  const bool function = (data[4] & 1) != 0;
  const std::string_view name(reinterpret_cast<const char*>(data + 5), size - 5);
  const std::string bytes = platform::DecodeKey({code, function, name});
  if (bytes.size() > 2) std::abort();
  if (bytes.size() == 2 && bytes[0] != 0) std::abort();
  return 0;
}
