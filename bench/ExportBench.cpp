// Export of big boards as true-scale drawings: PDF and SVG of generated boards of about 100k
// and 1M objects (N points, N connections and N / 100 outlines for N = 50k and 500k), as
// `tavlin-tool export` writes them. The generated 1M board is 6 m across, more than a PDF page
// may be, so the PDFs are drawn at 1:2 (the same shapes, smaller); the SVGs at 1:1. The
// counter peak_rss_mb is the process's peak resident memory so far.

#include "bench/TBenchBoard.h"
#include "model/TTavlin.h"
#include "platform/qt/TBoardExport.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <filesystem>

namespace {

double PeakRssMb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss / 1024.0;
}

void Export(benchmark::State& state, TBoardExport::TFormat format, const char* suffix,
            long double scale) {
  TBenchBoard& board = TBenchBoard::Of(state.range(0));
  TTavlin& tavlin = board.Shared();
  const std::string file =
      (std::filesystem::path(board.FileName()).parent_path() / "export").string() + suffix;
  TPrintSettings settings;
  settings.Scale = scale;
  TBoardExport writer(tavlin, settings);
  for (auto _ : state)
    if (writer.Write(file, format) != TBoardExport::TResult::Done)
      state.SkipWithError(writer.ErrorText().empty() ? "the page is too large"
                                                     : writer.ErrorText().c_str());
  std::error_code error;
  state.counters["objects"] =
      static_cast<double>(tavlin.GetBodCount() + tavlin.GetSpojCount() + tavlin.GetObrysCount());
  state.counters["file_mb"] = std::filesystem::file_size(file, error) / 1e6;
  state.counters["peak_rss_mb"] = PeakRssMb();
}

void ExportSizes(benchmark::internal::Benchmark* b) {
  b->Arg(50000)->Arg(500000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
}

void BM_ExportPdf(benchmark::State& state) {
  Export(state, TBoardExport::TFormat::Pdf, ".pdf", 0.5L);
}
BENCHMARK(BM_ExportPdf)->Apply(ExportSizes);

void BM_ExportSvg(benchmark::State& state) {
  Export(state, TBoardExport::TFormat::Svg, ".svg", 1);
}
BENCHMARK(BM_ExportSvg)->Apply(ExportSizes);

} // namespace
