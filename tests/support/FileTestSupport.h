#pragma once
// For the tests of files: a fresh folder per test, a file's bytes, the golden files
// (hand-written, beside the tests in golden/, for a test that defines FITREX_GOLDEN_DIR) and a
// file-size limit that makes a save run out of room part-way.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/resource.h>
#include <vector>

#include "core/TextFile.h"

namespace fitrex::test {

namespace fs = std::filesystem;

// The date every golden file carries.
inline constexpr const char* kGoldenDate = "05.03.2024";

inline std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

#ifdef FITREX_GOLDEN_DIR
inline std::string GoldenPath(const std::string& name) { return std::string(FITREX_GOLDEN_DIR) + "/" + name; }

// A golden file's bytes; an empty text (and a failure) when it is missing.
inline std::string GoldenBytes(const std::string& name)
{
    const std::string path = GoldenPath(name);
    EXPECT_TRUE(fs::exists(path)) << path;
    return ReadBytes(path);
}

// A golden file as lines (UTF-8, without line ends).
inline std::vector<std::string> GoldenLines(const std::string& name)
{
    return TextFileReader(GoldenPath(name)).Lines();
}
#endif

// A folder of its own for each test, removed afterwards.
class TempFolder {
public:
    TempFolder()
    {
        std::string pattern = (fs::temp_directory_path() / "fitrex-files-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            ADD_FAILURE() << "mkdtemp: " << std::strerror(errno);
        path_ = pattern;
    }
    ~TempFolder()
    {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    std::string Path() const { return path_.string(); }
    std::string File(const std::string& name) const { return (path_ / name).string(); }
    // Everything in the folder, sorted, so that a leftover temporary file shows up.
    std::vector<std::string> Contents() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(path_))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    fs::path path_;
};

// While it lives, files of this process may not grow beyond `bytes`: a save runs out of room
// part-way, with EFBIG (SIGXFSZ is ignored meanwhile instead of ending the process). The soft
// limit goes back up to what it was afterwards, which needs no privilege.
class ScopedFileSizeLimit {
public:
    explicit ScopedFileSizeLimit(rlim_t bytes)
    {
        previousSignal_ = std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &previous_);
        rlimit limited = previous_;
        limited.rlim_cur = bytes;
        if (::setrlimit(RLIMIT_FSIZE, &limited) != 0)
            ADD_FAILURE() << "setrlimit: " << std::strerror(errno);
    }
    ~ScopedFileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &previous_);
        std::signal(SIGXFSZ, previousSignal_);
    }
    ScopedFileSizeLimit(const ScopedFileSizeLimit&) = delete;
    ScopedFileSizeLimit& operator=(const ScopedFileSizeLimit&) = delete;

private:
    rlimit previous_{};
    void (*previousSignal_)(int) = SIG_DFL;
};

} // namespace fitrex::test
