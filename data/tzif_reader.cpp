/*
 * Turns the bytes of a compiled time-zone file into transitions, local time types and the footer
 * rule, then into a list of offset changes. Bytes is a bounds-checked big-endian cursor over the
 * whole file. read_header and read_block run once for the 32-bit section and, when the version
 * byte is not zero, a second time for the 64-bit section that follows it. That second result
 * replaces the first. zone_offsets then lists the explicit transitions and extends them with the
 * footer rule's changes up to the end of a chosen year.
 */
#include "data/tzif_reader.h"

#include <chrono>
#include <fstream>
#include <limits>
#include <sstream>

#include "data/posix_tz.h"

namespace horalun {

namespace {

class Bytes {
  public:
    explicit Bytes(std::string_view data) : data_(data) {}
    size_t pos() const { return pos_; }
    std::string_view take(size_t n) {
        // Written as n > size - pos rather than pos + n > size: pos never passes size, so the
        // subtraction cannot wrap, while a huge n could overflow a sum.
        if (n > data_.size() - pos_) throw TimeZoneError("time-zone file is cut short");
        const auto part = data_.substr(pos_, n);
        pos_ += n;
        return part;
    }
    // The casts reinterpret the unsigned value as two's complement, so 0xFFFFFFFF read by i32 is
    // -1 and negative (pre-1970) times come out right.
    std::uint32_t u32() { return static_cast<std::uint32_t>(big_endian(take(4))); }
    std::int64_t i64() { return static_cast<std::int64_t>(big_endian(take(8))); }
    std::int32_t i32() { return static_cast<std::int32_t>(u32()); }
    std::uint8_t u8() { return static_cast<std::uint8_t>(take(1)[0]); }
    std::string_view rest() const { return data_.substr(pos_); }

  private:
    static std::uint64_t big_endian(std::string_view b) {
        std::uint64_t v = 0;
        // Each byte shifts in from the right, e.g. 00 00 01 2C gives 0x12C = 300.
        for (char c : b) v = v << 8 | static_cast<std::uint8_t>(c);
        return v;
    }
    std::string_view data_;
    size_t pos_ = 0;
};

struct Header {
    char version = 0;
    std::uint32_t isutcnt, isstdcnt, leapcnt, timecnt, typecnt, charcnt;
};

Header read_header(Bytes& in) {
    if (in.take(4) != "TZif") throw TimeZoneError("not a TZif time-zone file");
    Header h;
    // The version byte is followed by 15 reserved bytes, which are skipped unread.
    h.version = in.take(1)[0];
    in.take(15);
    h.isutcnt = in.u32();
    h.isstdcnt = in.u32();
    h.leapcnt = in.u32();
    h.timecnt = in.u32();
    h.typecnt = in.u32();
    h.charcnt = in.u32();
    // A file needs at least one local type and one abbreviation byte; the UT and standard
    // indicator counts may be zero or must equal the type count.
    if (h.typecnt == 0 || h.charcnt == 0 || (h.isutcnt && h.isutcnt != h.typecnt) ||
        (h.isstdcnt && h.isstdcnt != h.typecnt))
        throw TimeZoneError("inconsistent TZif header");
    return h;
}

// Reads one data block; timeSize is 4 (version 1 section) or 8.
TzifZone read_block(Bytes& in, const Header& h, int timeSize) {
    TzifZone zone;
    for (std::uint32_t i = 0; i < h.timecnt; ++i) {
        // Version 1 times are 32-bit and are sign-extended to 64 bits through i32.
        zone.times.push_back(timeSize == 8 ? in.i64() : in.i32());
        // Equal neighbouring times are rejected too, so the list is strictly ascending.
        if (i && zone.times[i] <= zone.times[i - 1])
            throw TimeZoneError("TZif transitions are not in time order");
    }
    for (std::uint32_t i = 0; i < h.timecnt; ++i) {
        const int type = in.u8();
        if (static_cast<std::uint32_t>(type) >= h.typecnt)
            throw TimeZoneError("TZif transition names an unknown local time type");
        zone.typeIndexes.push_back(type);
    }
    std::vector<int> nameIndexes;
    for (std::uint32_t i = 0; i < h.typecnt; ++i) {
        TzifLocalType type;
        type.utOffset = in.i32();
        type.isDst = in.u8() != 0;
        // Abbreviation indexes are kept aside because the name block comes after all the types.
        nameIndexes.push_back(in.u8());
        zone.types.push_back(type);
    }
    const std::string_view names = in.take(h.charcnt);
    for (size_t i = 0; i < zone.types.size(); ++i) {
        const size_t at = static_cast<size_t>(nameIndexes[i]);
        if (at >= names.size()) throw TimeZoneError("TZif abbreviation out of range");
        // An abbreviation without a closing NUL runs to the end of the block, because substr
        // clamps the length that npos yields.
        const auto end = names.find('\0', at);
        zone.types[i].abbreviation = std::string(names.substr(at, end - at));
    }
    // Leap-second records (a time plus a 4-byte correction each) and the indicator bytes are
    // skipped; nothing here uses them.
    in.take(static_cast<size_t>(h.leapcnt) * (timeSize + 4) + h.isstdcnt + h.isutcnt);
    return zone;
}

int year_of(std::int64_t ut) {
    using namespace std::chrono;
    // The division is floored so that negative times fall on the previous day, e.g. ut = -1 gives
    // day -1, which is 31 December 1969.
    const auto day = ut >= 0 ? ut / 86400 : -((-ut + 86399) / 86400);
    return int(year_month_day{sys_days{days{day}}}.year());
}

}  // namespace

TzifZone parse_tzif(std::string_view bytes) {
    Bytes in(bytes);
    const Header first = read_header(in);
    TzifZone zone = read_block(in, first, 4);
    // A version byte of 0 marks a file with only the 32-bit section and no footer.
    if (first.version == 0) return zone;

    const Header second = read_header(in);
    // The 64-bit block replaces the result of the 32-bit one read above.
    zone = read_block(in, second, 8);
    const auto rest = in.rest();
    // The footer sits between two newlines, e.g. "\nCET-1CEST,M3.5.0,M10.5.0/3\n" gives the text
    // between them. Without a leading newline the footer stays empty.
    if (rest.size() >= 2 && rest[0] == '\n') {
        const auto end = rest.find('\n', 1);
        if (end == std::string_view::npos) throw TimeZoneError("TZif footer is not terminated");
        zone.footer = std::string(rest.substr(1, end - 1));
    }
    return zone;
}

TzifZone read_tzif_file(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) throw TimeZoneError("cannot read the time-zone file " + path);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    try {
        return parse_tzif(bytes.str());
    } catch (const TimeZoneError& e) {
        // The parser's message gets the file's path in front of it.
        throw TimeZoneError(path + ": " + e.what());
    }
}

ZoneOffsets zone_offsets(const TzifZone& zone, int lastYear) {
    ZoneOffsets offsets;
    // at(0) throws std::out_of_range for a zone without types; a parsed zone always has one,
    // because the header check rejects a type count of zero.
    offsets.initialOffset = zone.types.at(0).utOffset;
    offsets.initialAbbreviation = zone.types[0].abbreviation;
    for (size_t i = 0; i < zone.times.size(); ++i) {
        const auto& type = zone.types[static_cast<size_t>(zone.typeIndexes[i])];
        offsets.changes.push_back({zone.times[i], type.utOffset, type.isDst, type.abbreviation});
    }
    // Without a footer rule, the zone ends with its last explicit transition.
    if (zone.footer.empty()) return offsets;

    const auto rule = parse_posix_tz(zone.footer);
    if (!rule) throw TimeZoneError("unsupported TZ rule in the time-zone file: " + zone.footer);
    // Without explicit transitions every footer change is taken, from 1970 on.
    const std::int64_t lastExplicit =
        zone.times.empty() ? std::numeric_limits<std::int64_t>::min() : zone.times.back();
    const int fromYear = zone.times.empty() ? 1970 : year_of(lastExplicit);
    // The year of the last transition is computed again from the rule; only its changes after that
    // transition are kept. For example, with a last transition in March, that year's autumn change
    // is added and the spring one is not.
    for (int year = fromYear; year <= lastYear; ++year)
        for (const auto& change : posix_tz_changes(*rule, year))
            if (change.ut > lastExplicit) offsets.changes.push_back(change);
    return offsets;
}

}  // namespace horalun
