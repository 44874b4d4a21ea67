// The picture of a window on a desktop of a palette: an 800 x 600 frame (a shaded sky with the
// noise of a drawn scene) dithered to the colour cube, row by row as a frame is put on the
// window, against memcpy of the same frame in the same run.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/window/palette_dither.h"

#include "ratio_reporter.h"

namespace {

constexpr int32_t kWidth = 800;
constexpr int32_t kHeight = 600;

std::vector<uint32_t> Frame() {
  std::vector<uint32_t> frame(static_cast<std::size_t>(kWidth) * kHeight);
  uint32_t noise = 12345;
  for (int32_t y = 0; y < kHeight; ++y) {
    for (int32_t x = 0; x < kWidth; ++x) {
      noise = noise * 1103515245 + 12345;
      const uint32_t shade = static_cast<uint32_t>(y * 255 / kHeight);
      frame[static_cast<std::size_t>(y) * kWidth + static_cast<std::size_t>(x)] =
          0xFF000000 | shade << 16 | ((shade + (noise >> 28)) & 0xFF) << 8 | static_cast<uint32_t>(x * 255 / kWidth);
    }
  }
  return frame;
}

void MemcpyFrame(benchmark::State& state) {
  const std::vector<uint32_t> source = Frame();
  std::vector<uint32_t> target(source.size());
  for (auto _ : state) {
    for (int32_t y = 0; y < kHeight; ++y) {
      std::memcpy(target.data() + static_cast<std::ptrdiff_t>(y) * kWidth, source.data() + static_cast<std::ptrdiff_t>(y) * kWidth,
                  kWidth * sizeof(uint32_t));
    }
    benchmark::DoNotOptimize(target.data());
    benchmark::ClobberMemory();
  }
}

void DitherFrame(benchmark::State& state) {
  const std::vector<uint32_t> source = Frame();
  std::vector<uint8_t> target(source.size());
  const plat::PaletteDither dither(plat::kMostCubeLevels);
  for (auto _ : state) {
    for (int32_t y = 0; y < kHeight; ++y) {
      const std::ptrdiff_t row = static_cast<std::ptrdiff_t>(y) * kWidth;
      dither.Row(source.data() + row, kWidth, y, target.data() + row);
    }
    benchmark::DoNotOptimize(target.data());
    benchmark::ClobberMemory();
  }
}

}  // namespace

BENCHMARK(MemcpyFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(DitherFrame)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatios("dither", {{"DitherFrame", "MemcpyFrame"}});
  benchmark::Shutdown();
  return 0;
}
