// The state file of places at its bound: 1000 chapters (some with marks)
// and 45 books. Loading it as folio does at start (the file read and every
// line checked), the text alone read and written, a lookup, and a save
// (the lock, the file read again and merged, written, flushed to the disk
// and renamed) in a directory under TMPDIR, or /tmp.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "shell/places.h"
#include "shell/places_store.h"

namespace {

std::string ChapterPath(int i) {
  return "/home/reader/books/book " + std::to_string(i / 45) + "/chapter" +
         std::to_string(i % 45 + 1) + ".txt";
}

shell::PlacesRecord FullPlaces() {
  shell::PlacesRecord places;
  for (int i = 0; i < 1000; ++i) {
    shell::ChapterPlace& place = places.chapters[ChapterPath(i)];
    place.readAt = 1'760'000'000'000'000'000 + i * 1'000'000'000LL;
    place.top = {1200 + i * 37, (1200 + i * 37) * 62LL};
    place.stamp = {5'000'000 + i, 1'750'000'000'123'456'789 + i, 1'000'000u + i};
    for (int m = 0; m < (i % 4 == 0 ? 3 : 0); ++m) place.marks[m * 5] = {100 + m, 6200 + m * 62};
  }
  for (int b = 0; b < 45; ++b) {
    shell::BookPlace& book = places.books["/home/reader/books/book " + std::to_string(b)];
    book = {1'760'000'000'000'000'000 + b, 3, "CHAPTER3.TXT", 7, 1, true, false};
  }
  return places;
}

const std::string& FullText() {
  static const std::string text = shell::PlacesText(FullPlaces());
  return text;
}

// A state directory of its own, with the full file in it.
struct StateHome {
  std::filesystem::path home;
  StateHome() {
    std::string pattern = (std::filesystem::temp_directory_path() / "folio-places-XXXXXX").string();
    home = ::mkdtemp(pattern.data());
    std::filesystem::create_directories(home / "folio");
    std::ofstream(home / "folio/places", std::ios::binary) << FullText();
    ::setenv("XDG_STATE_HOME", home.c_str(), 1);
  }
  ~StateHome() {
    std::error_code ignored;
    std::filesystem::remove_all(home, ignored);
  }
};

void ReadPlacesText(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(shell::ReadPlacesText(FullText()));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * FullText().size()));
  state.counters["file_bytes"] = static_cast<double>(FullText().size());
}

void WritePlacesText(benchmark::State& state) {
  const shell::PlacesRecord places = FullPlaces();
  for (auto _ : state) benchmark::DoNotOptimize(shell::PlacesText(places));
}

void LoadPlaces(benchmark::State& state) {
  StateHome home;
  for (auto _ : state)
    if (!shell::LoadPlaces() || shell::PlacesStore.kept.chapters.size() != 1000)
      state.SkipWithError("not loaded");
}

void FindChapterPlace(benchmark::State& state) {
  StateHome home;
  shell::LoadPlaces();
  const std::string path = ChapterPath(517);
  for (auto _ : state) benchmark::DoNotOptimize(shell::FindChapterPlace(path));
}

void SavePlaces(benchmark::State& state) {
  StateHome home;
  shell::LoadPlaces();
  shell::ChapterPlace place = *shell::FindChapterPlace(ChapterPath(3));
  for (auto _ : state) {
    ++place.top.line;
    shell::KeepChapterPlace(ChapterPath(3), place);
    if (!shell::SavePlaces()) state.SkipWithError("not saved");
  }
}

BENCHMARK(ReadPlacesText)->Unit(benchmark::kMicrosecond);
BENCHMARK(WritePlacesText)->Unit(benchmark::kMicrosecond);
BENCHMARK(LoadPlaces)->Unit(benchmark::kMicrosecond);
BENCHMARK(FindChapterPlace);
BENCHMARK(SavePlaces)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
