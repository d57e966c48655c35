// Primary directions on a temporary copy of the generated data.tdb: a start shift of 60 years
// with both automatic ascendant runs of 30 years, every minute step a whole chart.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>

#include "predict/primary_directions.h"

namespace horalun {
namespace {

void BM_PrimaryDirections60YearsAutoAscendant30(benchmark::State& state) {
    namespace fs = std::filesystem;
    const fs::path dir =
        fs::temp_directory_path() / ("horalun_primary_bench_" + std::to_string(getpid()));
    fs::create_directories(dir);
    fs::copy_file(HORALUN_DATA_FILE, dir / "data.tdb", fs::copy_options::overwrite_existing);
    {
        ScriptedPrompter prompter;
        ChartSession session(Database::open((dir / "data.tdb").string()), prompter, dir.string());
        session.state.dstLookupEnabled = true;
        session.state.dstMode = '1';
        DirectionRequest request;
        request.outcome = 0;
        request.startShift = 60;
        request.autoYears = 30;
        request.autoAscForward = request.autoAscBackward = true;
        for (auto _ : state) {
            session.inputs.setText(InputField::NatalDate, "24.4.1966");
            session.inputs.setText(InputField::NatalTime, "9:3");
            session.inputs.setText(InputField::NatalLon, "14E25");
            session.inputs.setText(InputField::NatalLat, "50N05");
            calculate_chart(session);
            PrimaryDirections directions(session);
            benchmark::DoNotOptimize(directions.start(request));
        }
    }
    fs::remove_all(dir);
}
BENCHMARK(BM_PrimaryDirections60YearsAutoAscendant30)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace horalun
