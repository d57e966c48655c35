// The program's text files: Windows-1250 with CR LF line ends on disk, UTF-8 with "\n" in
// memory. Reading and writing never report errors: a missing file reads as empty and a failed
// write only returns false.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace horalun {

// Conversions by the code page's own table (the same as the C library's CP1250). A character
// that Windows-1250 lacks, a byte of invalid UTF-8 and a byte that Windows-1250 leaves undefined
// each become "?"; the conversions never fail.
std::string utf8_to_windows1250(std::string_view utf8);
std::string windows1250_to_utf8(std::string_view bytes);

// Collects a file's text in memory during a computation and writes it in one go.
class TextFileWriter {
  public:
    explicit TextFileWriter(std::string path) : path_(std::move(path)) {}

    const std::string& path() const { return path_; }
    // Appends the text and a line end.
    void append_line(std::string_view utf8 = {});
    void append(std::string_view utf8);
    void clear() { text_.clear(); }
    const std::string& utf8() const { return text_; }

    // Writes the whole text so far in Windows-1250, every line end ("\n", "\r\n" or a lone "\r")
    // as CR LF. The file is replaced atomically: a reader sees either the old or the new
    // contents; a file that already holds exactly these bytes is not rewritten. Returns false
    // when the file could not be written; never throws.
    bool flush() const;

  private:
    std::string path_;
    std::string text_;
};

// The file's text in UTF-8 with "\n" line ends (CR LF, LF and a lone CR all count as one).
// The file is taken as Windows-1250 unless it is valid UTF-8 containing non-ASCII characters
// (a file saved by another editor), which is taken as it is. A missing or unreadable file
// reads as empty.
std::string read_text_file(const std::string& path);

// A file read for data that must not be guessed at (the names export files): a missing file,
// one that cannot be read and one whose lines are in two encodings are told apart.
struct CheckedTextFile {
    enum class Status { Read, Missing, Unreadable, MixedEncoding };
    Status status = Status::Missing;
    std::string text;  // Read: the text in UTF-8 with "\n" line ends
    int error = 0;     // Unreadable: the errno (EISDIR for a folder)
    size_t line = 0;   // MixedEncoding: the first line (from 1) that does not read as the others
};
// Valid UTF-8 is UTF-8. Otherwise the lines with non-ASCII bytes are sorted into those that read
// as Latin text in UTF-8 and the others: with no line of the first kind the file is
// Windows-1250 (a byte that code page leaves undefined makes its line MixedEncoding); with lines
// of both kinds the first line of the fewer kind is MixedEncoding.
CheckedTextFile read_text_file_checked(const std::string& path);
// The file's bytes as they are: "" for a missing file, nullopt for one that cannot be read.
std::optional<std::string> read_file_bytes(const std::string& path);

}  // namespace horalun
