// Small helpers shared by the fuzz targets.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace fuzz {

// Where the scratch directory is, kept in plain storage for the clean-up at
// exit, which may run after the strings are gone.
inline char scratchPath[] = "/tmp/folio-fuzz-XXXXXX";

inline void RemoveScratch() {
  std::error_code ignored;
  std::filesystem::remove_all(scratchPath, ignored);
}

// A private scratch directory for this process, made once and removed when
// the process ends normally.
inline const std::string& ScratchDir() {
  static const std::string dir = [] {
    if (mkdtemp(scratchPath) == nullptr) std::abort();
    std::atexit(RemoveScratch);
    return std::string(scratchPath);
  }();
  return dir;
}

inline std::string ScratchFile(const std::string& name) {
  return ScratchDir() + "/" + name;
}

inline void WriteFile(const std::string& path, const std::uint8_t* data, std::size_t size) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) std::abort();
  if (size > 0 && std::fwrite(data, 1, size, f) != size) std::abort();
  std::fclose(f);
}

}  // namespace fuzz
