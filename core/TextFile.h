#pragma once
// Text files in Windows-1251 with CR LF line ends. Lines in memory are UTF-8.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Errors.h"

namespace fitrex {

// Collects lines and writes them in one go on Commit(): the text is encoded first (a character
// that Windows-1251 cannot hold throws FileError naming it, before anything is written), then
// saved with SaveFile (core/SaveFile.h), as every file of the program is: a regular file is
// replaced by a temporary file renamed over it, or written in place where a rename would lose
// something (other names, the owner, a folder the user may not write), a device or named pipe
// is written through and never replaced. A failure at any step throws FileError (the system's
// reason and the file name) and leaves the old file exactly as it was; a file the user may not
// write is refused, and saving through a symbolic link writes the file it points to.
// Destroying an uncommitted writer writes nothing.
class TextFileWriter {
public:
    explicit TextFileWriter(std::string path);
    void WriteLine(std::string_view line);
    void Commit();
    const std::string& Path() const { return path_; }

private:
    std::string path_;
    std::vector<std::string> lines_;
};

// Writes lines to path as TextFileWriter does.
void WriteTextFile(const std::string& path, const std::vector<std::string>& lines);

// The longest line a reader takes, in bytes of the file. Nothing the program writes comes
// near it (its longest lines are edit-box texts); a longer line means a file that is no text
// of ours (a picture, a disk image), and reading on would only fill the memory.
inline constexpr std::size_t kMaxTextLineBytes = std::size_t{1} << 20;

// Reads a file line by line, as far as it is asked to and no further, accepting CR LF and LF
// line ends; the file stays open while the reader lives. Opening (FileError if it cannot be
// opened) never waits for a writer, so a named pipe reads as an empty file. ReadLine past
// the end returns an empty line. A read that fails, and a line longer than kMaxTextLineBytes,
// throw FileError naming the file.
class TextFileReader {
public:
    explicit TextFileReader(const std::string& path);
    ~TextFileReader();
    TextFileReader(const TextFileReader&) = delete;
    TextFileReader& operator=(const TextFileReader&) = delete;

    // The next line, decoded to UTF-8.
    std::string ReadLine();
    // Passes over the next line without keeping it.
    void SkipLine();
    bool AtEnd();
    // Every line of the file from its beginning, read anew whatever ReadLine has read (for a
    // file that is known to be small: the whole of it is kept).
    std::vector<std::string> Lines();

private:
    // The next line's bytes into `line` (unless null); false at the end of the file.
    bool NextLineBytes(std::string* line);
    // Reads the next block of the file; false at its end.
    bool Fill();

    std::string path_;
    int fd_ = -1;
    std::vector<char> buffer_;
    std::size_t begin_ = 0; // the unread bytes are buffer_[begin_, end_)
    std::size_t end_ = 0;
    bool endOfFile_ = false;
    long long lineNumber_ = 0;
};

// The whole of a file that is expected to be small, as bytes, or nothing when it holds more
// than `maxBytes` (no more than maxBytes + 1 bytes are read, however large the file or endless
// the device). Opening never waits for a writer, as TextFileReader's does. A file that cannot
// be opened or read throws FileError naming it.
std::optional<std::string> ReadSmallFile(const std::string& path, std::size_t maxBytes);

// Whether a text is well-formed UTF-8 (no truncated or overlong sequence, no surrogate).
bool IsValidUtf8(std::string_view bytes);

// UTF-8 <-> Windows-1251. Encode throws FileError naming the first character that
// Windows-1251 cannot hold.
std::string EncodeWindows1251(std::string_view utf8);
std::string DecodeWindows1251(std::string_view bytes);

// The first character of a UTF-8 text that Windows-1251 cannot hold, as UTF-8 (U+FFFD for a
// text that is not valid UTF-8), or nothing when the whole text can be written. Lets a caller
// refuse such a text with a message of its own before it starts writing.
std::optional<std::string> FirstCharacterOutsideWindows1251(std::string_view utf8);

// The text with every character that Windows-1251 cannot hold (and every byte that is not
// valid UTF-8) replaced by `replacement`.
std::string ReplaceCharactersOutsideWindows1251(std::string_view utf8, std::string_view replacement);

} // namespace fitrex
