// The fuzz targets' scratch folder (fuzz/FuzzChecks.h) is gone once its process has ended,
// however it ended: libFuzzer ends a timed-out or crashed run with _Exit or a signal, where no
// atexit handler runs, and a time limit may kill it outright.
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "fuzz/FuzzChecks.h"

namespace {

struct EndCase {
    const char* what;
    void (*end)();
};

const EndCase kEnds[] = {
    {"an ordinary exit", [] { std::exit(0); }},
    {"_Exit, as libFuzzer ends a timeout or a crash", [] { std::_Exit(70); }},
    {"abort, as a failed invariant or a sanitizer's report", [] { std::abort(); }},
    {"SIGSEGV", [] { std::raise(SIGSEGV); }},
    {"SIGTERM, as a time limit sends it", [] { std::raise(SIGTERM); }},
    {"SIGINT, as Ctrl-C sends it to the whole process group", [] { ::kill(0, SIGINT); }},
    {"SIGKILL", [] { std::raise(SIGKILL); }},
};

void PrintTo(const EndCase& c, std::ostream* os) { *os << c.what; }

class ScratchFolderRemoval : public ::testing::TestWithParam<EndCase> {};

TEST_P(ScratchFolderRemoval, IsGoneOnceItsProcessHasEnded)
{
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    std::fflush(nullptr);
    // The SIGINT case sends the signal to its process group: the child gets a group of its own.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::setpgid(0, 0);
        ::close(ends[0]);
        const std::string folder = std::filesystem::path(fitrex::fuzz::WriteScratchFile("input", nullptr, 0)).parent_path();
        const std::string line = folder + "\n";
        if (::write(ends[1], line.data(), line.size()) != static_cast<ssize_t>(line.size()))
            std::_Exit(99);
        ::close(ends[1]);
        GetParam().end();
        std::_Exit(98);
    }
    ::close(ends[1]);
    std::string folder;
    char c = 0;
    while (::read(ends[0], &c, 1) == 1 && c != '\n')
        folder.push_back(c);
    ::close(ends[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_FALSE(WIFEXITED(status) && WEXITSTATUS(status) >= 98) << "the child did not make its folder";
    ASSERT_NE(folder.find("fitrex-fuzz-"), std::string::npos) << folder;
    // The cleaner runs after the process's end: it is given a long while.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::filesystem::exists(folder) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_FALSE(std::filesystem::exists(folder)) << folder << " is left behind";
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

INSTANTIATE_TEST_SUITE_P(Ends, ScratchFolderRemoval, ::testing::ValuesIn(kEnds));

} // namespace
