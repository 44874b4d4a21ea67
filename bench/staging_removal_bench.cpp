// Removing a folder of copies that a start cut short left with many folders side by side, as the
// next first start does before it copies: 4,000 folders of a file each against the anchor of
// 1,000, in the same run. A removal linear in the entries costs about four times the anchor; one
// that lists a folder again for each folder it removes costs sixteen. The folders lie in the
// temporary folder.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/game/earlier_data_folder.h"
#include "platform/files/host_path.h"
#include "platform/files/plain_files.h"

#include "ratio_reporter.h"

namespace {

namespace fs = std::filesystem;

// An earlier folder of one save, and beside the new folder a folder of copies left with
// `count` folders.
class StaleStaging {
 public:
  StaleStaging() {
    std::string pattern = (fs::temp_directory_path() / "kestrune-bench-XXXXXX").string();
    folder_ = fs::path(mkdtemp(pattern.data()));
    fs::create_directories(folder_ / "earlier");
    std::ofstream(folder_ / "earlier" / "SAVE01.DAT") << "saved";
  }
  ~StaleStaging() { fs::remove_all(folder_); }

  void Leave(int count) const {
    fs::remove_all(folder_ / "data");
    for (int i = 0; i < count; ++i) {
      const fs::path within = folder_ / "data" / ":carrying" / ("d" + std::to_string(i));
      fs::create_directories(within);
      std::ofstream(within / "SAVE01.DAT") << "left";
    }
  }
  std::string Engine(const fs::path& path, const char* end) const {
    return plat::ToEnginePath((folder_ / path).string() + end);
  }

 private:
  fs::path folder_;
};

void RemoveStaleStaging(benchmark::State& state) {
  static StaleStaging staging;
  const int count = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    staging.Leave(count);
    state.ResumeTiming();
    const plat::CarriedFiles result =
        plat::CarryPlainFiles(staging.Engine("earlier", "/"), staging.Engine("data/:carrying", ""),
                              staging.Engine("data/carried", "/"), kLargestCarriedFile);
    if (!result.failure.empty()) return state.SkipWithError(result.failure.c_str());
  }
}

}  // namespace

BENCHMARK(RemoveStaleStaging)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char** argv) {
  return RunBenchmarksWithRatios(argc, argv, "subfolders",
                                 {{"RemoveStaleStaging/4000/iterations:5", "RemoveStaleStaging/1000/iterations:5"}});
}
