#include "core/TextFile.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <iconv.h>
#include <unistd.h>
#include <unordered_map>

#include "core/SaveFile.h"
#include "core/Utf8.h"

namespace fitrex {
namespace {

// Windows-1251 is a single-byte code page, so its whole mapping is 256 entries. It is taken
// once from the system converter (glibc iconv) and then used as a table in both directions.
struct CodePage {
    std::array<char32_t, 256> toUnicode{};
    std::unordered_map<char32_t, unsigned char> fromUnicode;
    bool available = false;
};

constexpr char32_t kNoCharacter = 0xFFFD;

const CodePage& Windows1251()
{
    static const CodePage page = [] {
        CodePage result;
        iconv_t cd = iconv_open("UTF-32LE", "WINDOWS-1251");
        if (cd == reinterpret_cast<iconv_t>(-1))
            return result;
        for (int b = 0; b < 256; ++b) {
            char in = static_cast<char>(b);
            unsigned char out[8] = {};
            char* inPtr = &in;
            char* outPtr = reinterpret_cast<char*>(out);
            std::size_t inLeft = 1;
            std::size_t outLeft = sizeof out;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
            const std::size_t rc = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
            if (rc == static_cast<std::size_t>(-1) || outLeft != sizeof out - 4) {
                // The one byte the code page leaves undefined (0x98).
                result.toUnicode[b] = kNoCharacter;
                continue;
            }
            const char32_t cp = static_cast<char32_t>(out[0]) | static_cast<char32_t>(out[1]) << 8 |
                                static_cast<char32_t>(out[2]) << 16 | static_cast<char32_t>(out[3]) << 24;
            result.toUnicode[b] = cp;
            result.fromUnicode.emplace(cp, static_cast<unsigned char>(b));
        }
        iconv_close(cd);
        result.available = true;
        return result;
    }();
    return page;
}

const CodePage& RequireWindows1251()
{
    const CodePage& page = Windows1251();
    if (!page.available)
        throw FileError("The Windows-1251 code page is not available on this system");
    return page;
}

std::string CodePointName(char32_t cp)
{
    char hex[16];
    std::snprintf(hex, sizeof hex, "U+%04X", static_cast<unsigned>(cp));
    return hex;
}

std::string SystemReason(int error) { return std::strerror(error); }

[[noreturn]] void ThrowFileError(const std::string& action, const std::string& path, int error)
{
    throw FileError(action + " \"" + path + "\". " + SystemReason(error));
}

} // namespace

std::string EncodeWindows1251(std::string_view utf8)
{
    const CodePage& page = RequireWindows1251();
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        char32_t cp = 0;
        const std::size_t length = DecodeUtf8(utf8, i, cp);
        if (length == 0)
            throw FileError("The text is not valid UTF-8 at byte " + std::to_string(i) +
                            " and cannot be written in Windows-1251");
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else {
            const auto found = page.fromUnicode.find(cp);
            if (found == page.fromUnicode.end()) {
                std::string character;
                AppendUtf8(character, cp);
                throw FileError("The character \"" + character + "\" (" + CodePointName(cp) +
                                ") cannot be written in Windows-1251");
            }
            out.push_back(static_cast<char>(found->second));
        }
        i += length;
    }
    return out;
}

std::optional<std::string> FirstCharacterOutsideWindows1251(std::string_view utf8)
{
    const CodePage& page = RequireWindows1251();
    for (std::size_t i = 0; i < utf8.size();) {
        char32_t cp = 0;
        const std::size_t length = DecodeUtf8(utf8, i, cp);
        if (length == 0)
            return "\uFFFD";
        if (cp >= 0x80 && page.fromUnicode.find(cp) == page.fromUnicode.end()) {
            std::string character;
            AppendUtf8(character, cp);
            return character;
        }
        i += length;
    }
    return std::nullopt;
}

std::string ReplaceCharactersOutsideWindows1251(std::string_view utf8, std::string_view replacement)
{
    const CodePage& page = RequireWindows1251();
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        char32_t cp = 0;
        const std::size_t length = DecodeUtf8(utf8, i, cp);
        if (length == 0) {
            out += replacement;
            ++i;
            continue;
        }
        if (cp < 0x80 || page.fromUnicode.count(cp) != 0)
            out += utf8.substr(i, length);
        else
            out += replacement;
        i += length;
    }
    return out;
}

bool IsValidUtf8(std::string_view bytes)
{
    for (std::size_t i = 0; i < bytes.size();) {
        char32_t cp = 0;
        const std::size_t length = DecodeUtf8(bytes, i, cp);
        if (length == 0)
            return false;
        i += length;
    }
    return true;
}

std::string DecodeWindows1251(std::string_view bytes)
{
    const CodePage& page = RequireWindows1251();
    std::string out;
    out.reserve(bytes.size() * 2);
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x80)
            out.push_back(c);
        else
            AppendUtf8(out, page.toUnicode[b]);
    }
    return out;
}

TextFileWriter::TextFileWriter(std::string path) : path_(std::move(path)) {}

void TextFileWriter::WriteLine(std::string_view line) { lines_.emplace_back(line); }

void TextFileWriter::Commit()
{
    std::string bytes;
    for (const std::string& line : lines_) {
        try {
            bytes += EncodeWindows1251(line);
        } catch (const FileError& e) {
            throw FileError("Cannot write file \"" + path_ + "\". " + e.what());
        }
        bytes += "\r\n";
    }
    SaveFile(path_, bytes);
    lines_.clear();
}

void WriteTextFile(const std::string& path, const std::vector<std::string>& lines)
{
    TextFileWriter writer(path);
    for (const std::string& line : lines)
        writer.WriteLine(line);
    writer.Commit();
}

namespace {

// Without O_NONBLOCK, opening a named pipe would wait for a writer and hang the program; the
// flag is taken off at once, so that reads wait as they do for any file.
int OpenForReading(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        ThrowFileError("Cannot open file", path, errno);
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0)
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return fd;
}

} // namespace

std::optional<std::string> ReadSmallFile(const std::string& path, std::size_t maxBytes)
{
    const int fd = OpenForReading(path);
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    std::string bytes;
    constexpr std::size_t kBlock = 65536;
    while (bytes.size() <= maxBytes) {
        const std::size_t old = bytes.size();
        bytes.resize(old + std::min(kBlock, maxBytes + 1 - old));
        const ssize_t n = ::read(fd, bytes.data() + old, bytes.size() - old);
        if (n < 0) {
            bytes.resize(old);
            if (errno == EINTR)
                continue;
            ThrowFileError("Cannot read file", path, errno);
        }
        bytes.resize(old + static_cast<std::size_t>(n));
        if (n == 0)
            return bytes;
    }
    return std::nullopt;
}

TextFileReader::TextFileReader(const std::string& path) : path_(path), fd_(OpenForReading(path)), buffer_(65536) {}

TextFileReader::~TextFileReader()
{
    if (fd_ >= 0)
        ::close(fd_);
}

bool TextFileReader::Fill()
{
    if (endOfFile_)
        return false;
    if (begin_ > 0) {
        std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
        end_ -= begin_;
        begin_ = 0;
    }
    if (end_ == buffer_.size())
        buffer_.resize(buffer_.size() * 2);
    for (;;) {
        const ssize_t n = ::read(fd_, buffer_.data() + end_, buffer_.size() - end_);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            ThrowFileError("Cannot read file", path_, errno);
        }
        if (n == 0) {
            endOfFile_ = true;
            return false;
        }
        end_ += static_cast<std::size_t>(n);
        return true;
    }
}

bool TextFileReader::NextLineBytes(std::string* line)
{
    // How far the current line has been searched for its end, from begin_.
    std::size_t searched = 0;
    for (;;) {
        const char* from = buffer_.data() + begin_;
        const std::size_t available = end_ - begin_;
        const void* found = std::memchr(from + searched, '\n', available - searched);
        // One byte more than the longest line may be its CR of a CR LF.
        if (found != nullptr || (endOfFile_ && available > 0) || available > kMaxTextLineBytes + 1) {
            const std::size_t length =
                found != nullptr ? static_cast<std::size_t>(static_cast<const char*>(found) - from) : available;
            const std::size_t kept = length > 0 && from[length - 1] == '\r' ? length - 1 : length;
            ++lineNumber_;
            if (kept > kMaxTextLineBytes)
                throw FileError("Cannot read file \"" + path_ + "\". Line " + std::to_string(lineNumber_) +
                                " is longer than " + std::to_string(kMaxTextLineBytes) +
                                " bytes: this is no text file of the program");
            if (line != nullptr)
                line->assign(from, kept);
            begin_ += found != nullptr ? length + 1 : length;
            return true;
        }
        searched = available;
        if (!Fill() && end_ == begin_)
            return false;
        // After a fill the unread bytes start at the buffer's beginning; searched still counts
        // from there.
    }
}

std::string TextFileReader::ReadLine()
{
    std::string bytes;
    if (!NextLineBytes(&bytes))
        return {};
    return DecodeWindows1251(bytes);
}

void TextFileReader::SkipLine() { NextLineBytes(nullptr); }

bool TextFileReader::AtEnd()
{
    while (begin_ == end_) {
        if (!Fill())
            return true;
    }
    return false;
}

std::vector<std::string> TextFileReader::Lines()
{
    TextFileReader whole(path_);
    std::vector<std::string> lines;
    std::string bytes;
    while (whole.NextLineBytes(&bytes))
        lines.push_back(DecodeWindows1251(bytes));
    return lines;
}

} // namespace fitrex
