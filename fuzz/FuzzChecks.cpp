#include "fuzz/FuzzChecks.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <unistd.h>

extern char** environ;

namespace fitrex::fuzz {
namespace {

bool StartsWith(std::string_view text, std::string_view head) { return text.substr(0, head.size()) == head; }
bool EndsWith(std::string_view text, std::string_view tail)
{
    return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

bool IsConversionText(std::string_view text)
{
    return StartsWith(text, "'") &&
           (EndsWith(text, "' is not a valid floating point value") || EndsWith(text, "' is not a valid integer value"));
}
bool IsFileErrorText(std::string_view text)
{
    // The system's reason with the file's name, or the refusal of a file whose model line
    // names no model.
    return (StartsWith(text, "Cannot ") && text.find(" file \"") != std::string_view::npos) ||
           (StartsWith(text, "В строке 4 файла «") && EndsWith(text, ". Ничего не прочитано."));
}
bool IsFloatingPointText(std::string_view text)
{
    return text == "Invalid floating point operation" || text == "Floating point division by zero" ||
           text == "Floating point overflow";
}

// Saves flush to the disk; in memory (tmpfs) that costs nothing, which keeps the fuzzing fast.
// A TMPDIR that is set is kept to (the test suite gives its tests one of its own, which it
// checks is left empty).
std::filesystem::path ScratchParent()
{
    std::error_code ignored;
    if (const char* chosen = std::getenv("TMPDIR"); chosen != nullptr && *chosen != '\0')
        return std::filesystem::temp_directory_path();
    if (std::filesystem::is_directory("/dev/shm", ignored) && ::access("/dev/shm", W_OK) == 0)
        return "/dev/shm";
    return std::filesystem::temp_directory_path();
}

// Removes the folder once this process has ended, however it ends: libFuzzer ends a timed-out
// or crashed run with _Exit (no atexit handler runs), a sanitizer's report ends it at once, and
// a time limit may kill it. A shell waits on a pipe whose only writer is this process; the pipe
// reaches its end when the process is gone, and the shell removes the folder. The shell has a
// process group of its own and ignores the signals of a terminal's Ctrl-C or a hang-up, which
// would end it along with the fuzzer.
void RemoveWhenThisProcessEnds(const std::string& folder)
{
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0)
        Violation("cannot make the scratch folder's pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ends[0], STDIN_FILENO);
    // It holds none of the caller's output open (a test runner waits for the end of it).
    posix_spawn_file_actions_addclose(&actions, STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, STDERR_FILENO);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
    static char shell[] = "/bin/sh", option[] = "-c", name[] = "fitrex-fuzz-scratch";
    static char script[] = "trap '' INT TERM HUP QUIT; read -r line; rm -rf -- \"$1\"";
    std::string path = folder;
    char* argv[] = {shell, option, script, name, path.data(), nullptr};
    pid_t cleaner = 0;
    const int spawned = ::posix_spawn(&cleaner, shell, &actions, &attributes, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    ::close(ends[0]);
    if (spawned != 0)
        Violation("cannot start the scratch folder's cleaner");
    // The writing end stays open, unwritten, for the life of the process (closed on exec).
}

const std::filesystem::path& ScratchFolder()
{
    // Never destroyed: the exit handler below runs after the destructors of statics made
    // after it was registered, this one among them.
    static const std::filesystem::path& folder = *[] {
        std::string pattern = (ScratchParent() / "fitrex-fuzz-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            Violation("cannot make a scratch folder");
        RemoveWhenThisProcessEnds(pattern);
        // An ordinary end removes it at once, so that a program run after this one finds it gone.
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(ScratchFolder(), ignored);
        });
        return new std::filesystem::path(pattern);
    }();
    return folder;
}

} // namespace

void Violation(std::string_view what)
{
    std::fprintf(stderr, "\nfuzz invariant broken: %.*s\n", static_cast<int>(what.size()), what.data());
    std::fflush(stderr);
    std::abort();
}

std::string ScratchPath(std::string_view name) { return (ScratchFolder() / std::string(name)).string(); }

std::string WriteScratchFile(std::string_view name, const std::uint8_t* data, std::size_t size)
{
    const std::string path = ScratchPath(name);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    out.close();
    FUZZ_REQUIRE(out.good(), "cannot write the scratch file");
    return path;
}

void RequireSpecifiedErrorText(const Error& error)
{
    const std::string_view text = error.what();
    if (dynamic_cast<const ConversionError*>(&error) != nullptr) {
        FUZZ_REQUIRE(IsConversionText(text), "a conversion error without the conversion message: " + std::string(text));
    } else if (dynamic_cast<const FileError*>(&error) != nullptr) {
        FUZZ_REQUIRE(IsFileErrorText(text), "a file error that names no file: " + std::string(text));
    } else if (dynamic_cast<const FloatingPointError*>(&error) != nullptr) {
        FUZZ_REQUIRE(IsFloatingPointText(text), "a floating-point error with another text: " + std::string(text));
    } else {
        Violation("an error of no specified kind: " + std::string(text));
    }
}

bool IsSpecifiedErrorText(std::string_view text)
{
    return IsConversionText(text) || IsFileErrorText(text) || IsFloatingPointText(text);
}

bool HoldsNonFiniteNumber(std::string_view text)
{
    return text.find("NAN") != std::string_view::npos || text.find("INF") != std::string_view::npos;
}

} // namespace fitrex::fuzz
