// The towns window's incremental search (one keystroke: the nearest town on a cursor already
// ordered by name) and the export and import of the names table with 10,000 persons, the exit
// export included.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "data/names_export.h"
#include "data/names_table.h"
#include "data/table_layouts.h"
#include "data/table_store.h"
#include "data/towns_table.h"

namespace {

using namespace horalun;
namespace fs = std::filesystem;

void BM_TownIncrementalSearch(benchmark::State& state) {
    Cursor towns(Database::open(HORALUN_DATA_FILE), kTownsTable, true);
    towns.selectIndex("obec");
    // Keystrokes of a few names typed one letter after another.
    std::vector<std::string> texts;
    for (const std::string name : {"praha", "brno", "české budějovice", "chrudim", "žďár"})
        for (size_t n = 1; n <= name.size(); ++n)
            if ((static_cast<unsigned char>(name[n - 1]) & 0xC0) != 0x80)
                texts.push_back(name.substr(0, n));
    size_t i = 0;
    for (auto _ : state) {
        find_town_nearest(towns, texts[i++ % texts.size()]);
        benchmark::DoNotOptimize(towns.rowId());
    }
}
BENCHMARK(BM_TownIncrementalSearch)->Unit(benchmark::kMicrosecond);

// A folder with a data file holding 10,000 persons (four-line notes, Czech letters).
struct NamesFolder {
    fs::path dir;
    std::shared_ptr<Database> db;

    explicit NamesFolder(const std::string& tag, int persons) {
        dir = fs::temp_directory_path() /
              ("horalun_names_bench_" + std::to_string(::getpid()) + "_" + tag);
        fs::remove_all(dir);
        fs::create_directories(dir);
        sqlite3* raw = nullptr;
        sqlite3_open((dir / "data.tdb").c_str(), &raw);
        register_czech_collation(raw);
        for (const auto& sql : create_table_sql(*find_table_layout(kNamesTable)))
            sqlite3_exec(raw, sql.c_str(), nullptr, nullptr, nullptr);
        sqlite3_exec(raw, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(raw,
                           "INSERT INTO jmena (jmeno, prijmeni, datum, cas, delka, sirka, mesto, "
                           "email, letni_cas, poznamka) VALUES (?, ?, ?, '9:03', '14E25', "
                           "'50N05', 'Český Krumlov', 'osoba@example.cz', ?, ?)",
                           -1, &insert, nullptr);
        for (int i = 0; i < persons; ++i) {
            const std::string name = "Jiří" + std::to_string(i);
            const std::string surname = "Šťastný" + std::to_string(i * 7919 % persons);
            const std::string note =
                "Poznámka " + std::to_string(i) + "\nžluťoučký kůň\n\núpěl ďábelské ódy";
            sqlite3_bind_text(insert, 1, name.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(insert, 2, surname.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_double(insert, 3, 20000 + i);
            sqlite3_bind_int(insert, 4, i % 2);
            sqlite3_bind_text(insert, 5, note.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_step(insert);
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
        sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(raw);
        db = Database::open((dir / "data.tdb").string());
    }
    ~NamesFolder() {
        db.reset();
        fs::remove_all(dir);
    }
};

void BM_ExportNames(benchmark::State& state) {
    NamesFolder folder("export", int(state.range(0)));
    for (auto _ : state) {
        const ExportResult r = export_all_names(*folder.db, folder.dir.string(), "prijmeni");
        if (!r.ok) state.SkipWithError(r.message.c_str());
    }
}
BENCHMARK(BM_ExportNames)->Arg(10000)->Unit(benchmark::kMillisecond);

// The exit export when the files are not the ones this table last wrote (a copy from another
// data file): every person in them is looked up in the table before they are replaced.
void BM_ExitExportComparingTheFiles(benchmark::State& state) {
    NamesFolder folder("compare", int(state.range(0)));
    Cursor names(folder.db, kNamesTable, true);
    export_names(names, folder.dir.string());
    for (auto _ : state) {
        state.PauseTiming();
        forget_names_files(*folder.db);
        state.ResumeTiming();
        const ExportResult r = export_names(names, folder.dir.string());
        if (!r.ok) state.SkipWithError(r.message.c_str());
    }
}
BENCHMARK(BM_ExitExportComparingTheFiles)->Arg(10000)->Unit(benchmark::kMillisecond);

// Each iteration imports the files into an empty table (emptied outside the timing).
void BM_ImportNames(benchmark::State& state) {
    NamesFolder folder("import", int(state.range(0)));
    const std::string dir = folder.dir.string();
    const fs::path lines = folder.dir / kNamesExportFile, notes = folder.dir / kNotesExportFile;
    export_all_names(*folder.db, dir);
    fs::copy_file(lines, folder.dir / "lines.bak");
    fs::copy_file(notes, folder.dir / "notes.bak");
    for (auto _ : state) {
        state.PauseTiming();
        Cursor(folder.db, kNamesTable).emptyTable();
        fs::copy_file(folder.dir / "lines.bak", lines, fs::copy_options::overwrite_existing);
        fs::copy_file(folder.dir / "notes.bak", notes, fs::copy_options::overwrite_existing);
        state.ResumeTiming();
        const ImportResult r = import_names(*folder.db, dir);
        if (!r.ok || r.added != state.range(0)) state.SkipWithError(r.message.c_str());
    }
}
BENCHMARK(BM_ImportNames)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
