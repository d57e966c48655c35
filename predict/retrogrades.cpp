#include "predict/retrogrades.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "data/table_store.h"
#include "data/text_file.h"
#include "data/text_format.h"

namespace horalun {

namespace {

// The body names padded to eight characters after a blank, as the lines show them.
constexpr std::array<std::string_view, 9> kLineNames = {" Merkur  ", " Venuše  ", " Mars    ",
                                                        " Jupiter ", " Saturn  ", " Uran    ",
                                                        " Neptun  ", " Pluto   ", " Chiron  "};

int days_in_month(int year, int month) {
    const int next =
        month == 12 ? serial_from_ymd(year + 1, 1, 1) : serial_from_ymd(year, month + 1, 1);
    return next - serial_from_ymd(year, month, 1);
}

}  // namespace

std::string RetroEvent::line() const {
    return dateText + std::string(kLineNames[size_t(body)]) +
           (start ? "Retro začátek" : "Retro konec");
}

RetroOutcome find_retrogrades(const std::shared_ptr<Database>& db,
                              const SignificantDatesRequest& request) {
    RetroOutcome out;
    Cursor ephemeris(db, "efemeris", true);
    ephemeris.selectIndex("datum");
    const auto start = parse_date_text(request.startDate, db->format());
    if (request.startDate.empty() || !start || !ephemeris.findKey(request.startDate)) {
        out.message = kRetroStartMessage;
        return out;
    }
    if (request.years < 1 || request.years > 99) {
        out.message = kRetroYearsMessage;
        return out;
    }
    // The same date the given number of years later; 29 February ends on 28 February.
    int y = 0, m = 0, d = 0;
    ymd_from_serial(*start, y, m, d);
    const int endYear = y + request.years;
    const int end = serial_from_ymd(endYear, m, std::min(d, days_in_month(endYear, m)));

    int columns[9];
    for (size_t b = 0; b < 9; ++b) columns[b] = ephemeris.fieldIndex(kRetroFields[b]);
    const int dateColumn = ephemeris.fieldIndex("datum");
    auto marked = [&](size_t b) {
        return ephemeris.asText(columns[b]).find('R') != std::string::npos;
    };
    std::array<bool, 9> retro{};
    for (size_t b = 0; b < 9; ++b) retro[b] = marked(b);

    for (;;) {
        ephemeris.next();
        if (ephemeris.eof()) break;
        const int day = int(std::floor(ephemeris.asDateTime(dateColumn)));
        if (day > end) break;
        for (size_t b = 0; b < 9; ++b) {
            if (!request.bodies[b]) continue;
            const bool now = marked(b);
            if (now == retro[b]) continue;
            retro[b] = now;
            out.events.push_back({day, ephemeris.asText(dateColumn), int(b), now});
        }
    }
    out.ok = true;
    return out;
}

bool write_retro_file(const std::vector<RetroEvent>& events, const std::string& folder) {
    TextFileWriter file((std::filesystem::path(folder) / kRetroFile).string());
    for (const RetroEvent& e : events) file.append_line(e.line());
    return file.flush();
}

}  // namespace horalun
