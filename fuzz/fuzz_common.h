// Small helpers shared by the fuzz targets.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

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

// Runs `body` in the scratch directory and comes back: the fuzzer reads and
// writes the corpus by the paths it was given, which may be relative to the
// directory it was started in.
template <typename Body>
void InScratchDir(Body&& body) {
  static const int home = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (home < 0 || ::chdir(ScratchDir().c_str()) != 0) std::abort();
  struct Back {
    ~Back() {
      if (::fchdir(home) != 0) std::abort();
    }
  } back;
  body();
}

// For LLVMFuzzerInitialize of a target that works in the scratch directory:
// a crash there must leave its input where the fuzzer was told, so the
// artifact paths are made absolute, and the default prefix (the directory
// started in) is given as one.
inline void AbsoluteArtifactPaths(int* argc, char*** argv) {
  static std::vector<std::string> args;
  static std::vector<char*> pointers;
  const std::string here = std::filesystem::current_path().string() + "/";
  const std::string prefixFlag = "-artifact_prefix=";
  bool prefixed = false;
  for (int i = 0; i < *argc; ++i) {
    std::string arg = (*argv)[i];
    for (const std::string& flag : {prefixFlag, std::string("-exact_artifact_path=")}) {
      if (arg.compare(0, flag.size(), flag) != 0) continue;
      if (arg.size() > flag.size() && arg[flag.size()] != '/') arg.insert(flag.size(), here);
      if (flag == prefixFlag) prefixed = true;
    }
    args.push_back(arg);
  }
  if (!prefixed) args.push_back(prefixFlag + here);
  for (std::string& a : args) pointers.push_back(a.data());
  pointers.push_back(nullptr);
  *argc = static_cast<int>(args.size());
  *argv = pointers.data();
}

inline void WriteFile(const std::string& path, const std::uint8_t* data, std::size_t size) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) std::abort();
  if (size > 0 && std::fwrite(data, 1, size, f) != size) std::abort();
  std::fclose(f);
}

}  // namespace fuzz
