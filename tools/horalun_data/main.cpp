// horalun-data: creates or refreshes data.tdb, the program's database file.
#include <chrono>
#include <cstdio>
#include <exception>
#include <iostream>
#include <string>
#include <string_view>

#include "data/utf8.h"
#include "tools/horalun_data/data_file_update.h"
#include "tools/horalun_data/geonames_files.h"

namespace {

constexpr const char* kUsage =
    "usage: horalun-data [--out PATH] [--downloads DIR]\n"
    "Creates PATH (default ./data.tdb) when missing, adds missing tables and rebuilds the\n"
    "delivered tables whose inputs changed. The user's tables are never rewritten.\n"
    "DIR holds the place data fetched by scripts/fetch-places (default " HORALUN_DOWNLOADS_DIR
    ").\n";

// The argument as it can be shown on a terminal: valid UTF-8 stays, every other byte and every
// control character is written as \xNN, and a backslash or quote gets a backslash, so a stray
// escape sequence in an argument cannot drive the terminal.
std::string printable(std::string_view arg) {
    std::string out;
    const auto escape = [&out](unsigned char byte) {
        char text[8];
        std::snprintf(text, sizeof text, "\\x%02x", byte);
        out += text;
    };
    for (size_t i = 0; i < arg.size();) {
        const auto c = static_cast<unsigned char>(arg[i]);
        if (c == '\\' || c == '"') {
            out += '\\';
            out += char(c);
            ++i;
            continue;
        }
        if (c >= 0x20 && c < 0x7f) {
            out += char(c);
            ++i;
            continue;
        }
        // A well-formed UTF-8 character above the controls (C0, DEL and C1) stays.
        size_t next = i;
        const auto cp = horalun::utf8::decode(arg, next);
        const size_t length = cp && *cp >= 0xa0 ? next - i : 0;
        if (length == 0) {
            escape(c);
            ++i;
            continue;
        }
        out.append(arg.substr(i, length));
        i += length;
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    std::string out = "data.tdb";
    std::string downloads = HORALUN_DOWNLOADS_DIR;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--out" && i + 1 < argc) {
            out = argv[++i];
        } else if (arg == "--downloads" && i + 1 < argc) {
            downloads = argv[++i];
        } else if (arg == "--help" || arg == "-h") {
            std::cout << kUsage;
            return 0;
        } else {
            std::cerr << "horalun-data: unexpected argument \"" << printable(arg) << "\"\n"
                      << kUsage;
            return 1;
        }
    }
    horalun::set_places_folder(downloads);
    const auto began = std::chrono::steady_clock::now();
    try {
        horalun::update_data_file(out, std::cout);
    } catch (const std::exception& e) {
        std::cout.flush();
        std::cerr << "horalun-data: " << e.what() << "\n";
        return 1;
    }
    std::printf("%s ready in %.2f s\n", out.c_str(),
                std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count());
    return 0;
}
