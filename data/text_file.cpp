#include "data/text_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <unordered_map>
#include <vector>

#include "data/utf8.h"

namespace horalun {
namespace {

// The upper half of Windows-1250: the code point of bytes 0x80..0xFF, 0 where the code page
// leaves a byte undefined.
constexpr char16_t kWindows1250High[128] = {
    0x20AC, 0x0000, 0x201A, 0x0000, 0x201E, 0x2026, 0x2020, 0x2021, 0x0000, 0x2030, 0x0160, 0x2039,
    0x015A, 0x0164, 0x017D, 0x0179, 0x0000, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x0000, 0x2122, 0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A, 0x00A0, 0x02C7, 0x02D8, 0x0141,
    0x00A4, 0x0104, 0x00A6, 0x00A7, 0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B,
    0x00B0, 0x00B1, 0x02DB, 0x0142, 0x00B4, 0x00B5, 0x00B6, 0x00B7, 0x00B8, 0x0105, 0x015F, 0x00BB,
    0x013D, 0x02DD, 0x013E, 0x017C, 0x0154, 0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7,
    0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E, 0x0110, 0x0143, 0x0147, 0x00D3,
    0x00D4, 0x0150, 0x00D6, 0x00D7, 0x0158, 0x016E, 0x00DA, 0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF,
    0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7, 0x010D, 0x00E9, 0x0119, 0x00EB,
    0x011B, 0x00ED, 0x00EE, 0x010F, 0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x00F7,
    0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9,
};

// The byte of a code point above 0x7F, or 0 when Windows-1250 has none.
unsigned char windows1250_byte(char32_t cp) {
    static const std::unordered_map<char32_t, unsigned char> kBytes = [] {
        std::unordered_map<char32_t, unsigned char> m;
        for (int i = 0; i < 128; ++i)
            if (kWindows1250High[i] != 0) m.emplace(kWindows1250High[i], (unsigned char)(0x80 + i));
        return m;
    }();
    const auto it = kBytes.find(cp);
    return it == kBytes.end() ? 0 : it->second;
}

// Every line end (CR LF, LF, lone CR) as `lineEnd`.
std::string normalise_line_ends(std::string_view text, std::string_view lineEnd) {
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r') {
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
            out += lineEnd;
        } else if (c == '\n') {
            out += lineEnd;
        } else {
            out += c;
        }
    }
    return out;
}

bool write_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(size_t(n));
    }
    return true;
}

// Writes a temporary file beside `path` and renames it over `path`. No fsync: the files are
// rewritten on every calculation and can always be produced again.
bool replace_file(const std::string& path, std::string_view bytes) {
    static std::atomic<unsigned> counter{0};
    std::string temp;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temp = path + ".~" + std::to_string(::getpid()) + "_" + std::to_string(counter++);
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) return false;
    }
    if (fd < 0) return false;
    const bool written = write_all(fd, bytes);
    const bool closed = ::close(fd) == 0;
    if (!written || !closed || std::rename(temp.c_str(), path.c_str()) != 0) {
        ::unlink(temp.c_str());
        return false;
    }
    return true;
}

// The file's bytes; 0, or the errno of the open or read that failed (ENOENT: no file).
int read_bytes(const std::string& path, std::string& bytes) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return errno;
    char buffer[65536];
    int error = 0;
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            error = errno;
            break;
        }
        bytes.append(buffer, size_t(n));
    }
    ::close(fd);
    return error;
}

// Whether a well-formed UTF-8 line also reads as text: the code points of Latin, Greek, Cyrillic
// and Hebrew letters and of punctuation. Windows-1250 letters that happen to form UTF-8
// sequences mostly give other ones (Ř followed by Š is U+060A).
bool reads_as_utf8_text(std::string_view line) {
    for (size_t pos = 0; pos < line.size();) {
        const auto cp = utf8::decode(line, pos);
        if (!cp) return false;
        const bool text = *cp < 0x80 || (*cp >= 0xA0 && *cp < 0x600) ||
                          (*cp >= 0x1E00 && *cp < 0x1F00) || (*cp >= 0x2000 && *cp < 0x2150);
        if (!text) return false;
    }
    return true;
}

bool defined_in_windows1250(std::string_view line) {
    for (char c : line) {
        const auto b = static_cast<unsigned char>(c);
        if (b >= 0x80 && kWindows1250High[b - 0x80] == 0) return false;
    }
    return true;
}

// The lines of raw bytes, split at CR LF, LF and a lone CR.
std::vector<std::string_view> byte_lines(std::string_view bytes) {
    std::vector<std::string_view> lines;
    size_t start = 0;
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] != '\r' && bytes[i] != '\n') continue;
        lines.push_back(bytes.substr(start, i - start));
        if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
        start = i + 1;
    }
    if (start < bytes.size()) lines.push_back(bytes.substr(start));
    return lines;
}

// The first line (from 1) that does not read in the file's encoding, 0 when every line does;
// `utf8` says which encoding that is. Only for a file that is not valid UTF-8 as a whole.
size_t mixed_line(std::string_view bytes, bool& utf8) {
    const std::vector<std::string_view> lines = byte_lines(bytes);
    size_t asUtf8 = 0, other = 0, firstUtf8 = 0, firstInvalid = 0, firstUndefined = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string_view line = lines[i];
        if (utf8::is_ascii(line)) continue;
        if (reads_as_utf8_text(line)) {
            if (asUtf8++ == 0) firstUtf8 = i + 1;
            continue;
        }
        ++other;
        if (!firstInvalid && !utf8::is_valid(line)) firstInvalid = i + 1;
        if (!firstUndefined && !defined_in_windows1250(line)) firstUndefined = i + 1;
    }
    utf8 = asUtf8 >= other;
    if (asUtf8 == 0) return firstUndefined;
    return utf8 ? firstInvalid : firstUtf8;
}

}  // namespace

std::string utf8_to_windows1250(std::string_view utf8) {
    if (utf8::is_ascii(utf8)) return std::string(utf8);  // both encodings agree on ASCII
    std::string out;
    out.reserve(utf8.size());
    for (size_t pos = 0; pos < utf8.size();) {
        const auto cp = utf8::decode(utf8, pos);
        if (cp && *cp < 0x80) {
            out += char(*cp);
        } else {
            const unsigned char b = cp ? windows1250_byte(*cp) : 0;
            out += b ? char(b) : '?';
        }
    }
    return out;
}

std::string windows1250_to_utf8(std::string_view bytes) {
    if (utf8::is_ascii(bytes)) return std::string(bytes);
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 4);
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x80) {
            out += c;
        } else if (const char16_t cp = kWindows1250High[b - 0x80]; cp != 0) {
            utf8::append(out, cp);
        } else {
            out += '?';
        }
    }
    return out;
}

void TextFileWriter::append_line(std::string_view utf8) {
    text_ += utf8;
    text_ += '\n';
}

void TextFileWriter::append(std::string_view utf8) {
    text_ += utf8;
}

bool TextFileWriter::flush() const {
    try {
        const std::string bytes = utf8_to_windows1250(normalise_line_ends(text_, "\r\n"));
        // A file that already holds these bytes is left alone: a replace costs far more than
        // the comparison, and repeated calculations mostly write what is there.
        std::string old;
        if (read_bytes(path_, old) == 0 && old == bytes) return true;
        return replace_file(path_, bytes);
    } catch (...) {  // out of memory: the file stays as it was
        return false;
    }
}

std::string read_text_file(const std::string& path) {
    try {
        std::string bytes;
        if (read_bytes(path, bytes) != 0) return {};
        std::string_view view = bytes;
        std::string utf8;
        if (!utf8::is_ascii(view) && utf8::is_valid(view)) {
            if (view.starts_with("\xEF\xBB\xBF")) view.remove_prefix(3);
            utf8 = std::string(view);
        } else {
            utf8 = windows1250_to_utf8(view);
        }
        return normalise_line_ends(utf8, "\n");
    } catch (...) {  // out of memory: read as empty, like a missing file
        return {};
    }
}

CheckedTextFile read_text_file_checked(const std::string& path) {
    CheckedTextFile file;
    std::string bytes;
    if (const int error = read_bytes(path, bytes); error != 0) {
        if (error != ENOENT) {
            file.status = CheckedTextFile::Status::Unreadable;
            file.error = error;
        }
        return file;
    }
    std::string_view view = bytes;
    if (view.starts_with("\xEF\xBB\xBF")) view.remove_prefix(3);
    bool utf8 = true;
    if (!utf8::is_valid(view)) {
        if (const size_t line = mixed_line(view, utf8); line != 0) {
            file.status = CheckedTextFile::Status::MixedEncoding;
            file.line = line;
            return file;
        }
    }
    file.status = CheckedTextFile::Status::Read;
    file.text = normalise_line_ends(utf8 ? std::string(view) : windows1250_to_utf8(view), "\n");
    return file;
}

std::optional<std::string> read_file_bytes(const std::string& path) {
    std::string bytes;
    const int error = read_bytes(path, bytes);
    if (error == ENOENT) return std::string();
    if (error != 0) return std::nullopt;
    return bytes;
}

}  // namespace horalun
