#include "core/SaveFile.h"

#include <algorithm>
#include <charconv>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <initializer_list>
#include <optional>
#include <string_view>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/Errors.h"

namespace fitrex {
namespace {

constexpr const char* kCannotCreate = "Cannot create file";
constexpr const char* kCannotWrite = "Cannot write file";

[[noreturn]] void ThrowFileError(const char* action, const std::string& path, int error)
{
    throw FileError(std::string(action) + " \"" + path + "\". " + std::strerror(error));
}

SaveInterruptionHook gInterruptionHook = nullptr;

void InterruptionPoint(const std::string& fileBeingWritten)
{
    if (gInterruptionHook != nullptr)
        gInterruptionHook(fileBeingWritten);
}

std::string FolderOf(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

std::string BaseNameOf(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int Get() const { return fd_; }
    // Closes it now; false (errno set) when the system reports a write it had deferred.
    bool Close()
    {
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }

private:
    int fd_;
};

// Writes all of `bytes` from offset `at` on, or at the current position when `at` is negative;
// false (errno set) when the system refuses.
bool WriteRange(int fd, std::string_view bytes, off_t at)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = at < 0 ? ::write(fd, bytes.data() + done, bytes.size() - done)
                                 : ::pwrite(fd, bytes.data() + done, bytes.size() - done,
                                            at + static_cast<off_t>(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = EIO;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

void SyncFolder(const std::string& folder)
{
    // Makes a rename durable; the new file is complete whatever this reports.
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

mode_t UsualNewFileMode()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// Holds signals back while it lives; they act as soon as it ends.
class HeldSignals {
public:
    explicit HeldSignals(std::initializer_list<int> signals)
    {
        sigset_t held;
        sigemptyset(&held);
        for (const int signal : signals)
            sigaddset(&held, signal);
        pthread_sigmask(SIG_BLOCK, &held, &previous_);
    }
    ~HeldSignals() { pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }
    HeldSignals(const HeldSignals&) = delete;
    HeldSignals& operator=(const HeldSignals&) = delete;

private:
    sigset_t previous_{};
};

// ------------------------------------------------------------------ the temporary file

constexpr int kTerminationSignals[] = {SIGINT, SIGTERM, SIGHUP};
constexpr int kTerminationSignalCount = 3;

// What the signal handler reads, in storage that is there at any moment: the temporary file's
// name and the dispositions it stands in for.
char gTemporaryName[PATH_MAX];
volatile std::sig_atomic_t gTemporaryNamed = 0;
struct sigaction gPreviousActions[kTerminationSignalCount];

extern "C" void RemoveTemporaryFileAndResignal(int signal)
{
    const int savedErrno = errno;
    if (gTemporaryNamed != 0)
        ::unlink(gTemporaryName);
    gTemporaryNamed = 0;
    for (int i = 0; i < kTerminationSignalCount; ++i)
        if (kTerminationSignals[i] == signal)
            ::sigaction(signal, &gPreviousActions[i], nullptr);
    // The signal is blocked while its handler runs: raised again, it reaches the disposition
    // the program had as soon as this returns (by default, the end of the program).
    ::raise(signal);
    errno = savedErrno;
}

// The temporary files of a target are ".NAME.fitrex-XXXXXX" in its folder, the name cut (at a
// character's start) so that the whole fits in the folder's longest name.
constexpr std::string_view kTemporaryMark = ".fitrex-";
constexpr std::size_t kRandomLength = 6; // mkstemp's XXXXXX

std::string TemporaryPrefix(const std::string& folder, const std::string& base)
{
    long longestName = ::pathconf(folder.c_str(), _PC_NAME_MAX);
    if (longestName <= 0)
        longestName = NAME_MAX;
    const std::size_t fixed = 1 + kTemporaryMark.size() + kRandomLength;
    std::size_t length = std::min(base.size(), static_cast<std::size_t>(std::max<long>(longestName, fixed)) - fixed);
    while (length > 0 && length < base.size() && (static_cast<unsigned char>(base[length]) & 0xC0) == 0x80)
        --length; // a UTF-8 continuation byte: the cut goes before the character it belongs to
    return "." + base.substr(0, length) + std::string(kTemporaryMark);
}

bool IsMkstempCharacter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// Removes `name` in `folder` if it is what a killed save left: a regular file with one name,
// owned by the saver or by the target's owner (the replacement is given the target's owner
// before it is written), that no save holds locked. Everything else stays.
void RemoveIfLeftover(int folder, const char* name, uid_t targetOwner)
{
    struct stat named {};
    if (::fstatat(folder, name, &named, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(named.st_mode) ||
        named.st_nlink != 1 || (named.st_uid != ::geteuid() && named.st_uid != targetOwner))
        return;
    const FileDescriptor file(::openat(folder, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (file.Get() < 0 || ::flock(file.Get(), LOCK_EX | LOCK_NB) != 0)
        return; // a save in progress holds it
    struct stat opened {};
    if (::fstat(file.Get(), &opened) != 0 || opened.st_dev != named.st_dev || opened.st_ino != named.st_ino)
        return;
    ::unlinkat(folder, name, 0);
}

void RemoveLeftovers(const std::string& folder, const std::string& prefix, uid_t targetOwner)
{
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr)
        return;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (name.size() == prefix.size() + kRandomLength && name.substr(0, prefix.size()) == prefix &&
            std::all_of(name.begin() + static_cast<std::ptrdiff_t>(prefix.size()), name.end(), IsMkstempCharacter))
            RemoveIfLeftover(::dirfd(dir), entry->d_name, targetOwner);
    }
    ::closedir(dir);
}

// A save's temporary file, made beside its target. While it exists, SIGINT, SIGTERM and SIGHUP
// remove it before they act, and it is locked, so that no other save takes it for a leftover.
// It is removed when this ends unless it was renamed over the target.
class TemporaryFile {
public:
    TemporaryFile() = default;
    ~TemporaryFile()
    {
        if (fd_ >= 0)
            ::close(fd_);
        if (!name_.empty() && !renamed_)
            ::unlink(name_.c_str());
        gTemporaryNamed = 0;
        RestoreHandlers();
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    // Makes it in `folder` with the name prefix + six random characters; false (errno set)
    // when it cannot be made.
    bool Make(const std::string& folder, const std::string& prefix)
    {
        std::string name = folder + "/" + prefix + std::string(kRandomLength, 'X');
        if (name.size() >= sizeof gTemporaryName) {
            errno = ENAMETOOLONG;
            return false;
        }
        // Held back until the handlers know the file's name.
        const HeldSignals held({SIGINT, SIGTERM, SIGHUP});
        InstallHandlers();
        const int fd = ::mkostemp(name.data(), O_CLOEXEC);
        if (fd < 0)
            return false;
        ::flock(fd, LOCK_EX); // new, so nothing else holds it
        std::memcpy(gTemporaryName, name.c_str(), name.size() + 1);
        gTemporaryNamed = 1;
        fd_ = fd;
        name_ = std::move(name);
        return true;
    }

    int Fd() const { return fd_; }
    const std::string& Name() const { return name_; }

    // False (errno set) when the rename fails.
    bool RenameOver(const std::string& target)
    {
        if (::rename(name_.c_str(), target.c_str()) != 0)
            return false;
        renamed_ = true;
        gTemporaryNamed = 0;
        return true;
    }

private:
    void InstallHandlers()
    {
        struct sigaction action {};
        action.sa_handler = RemoveTemporaryFileAndResignal;
        sigemptyset(&action.sa_mask);
        for (const int signal : kTerminationSignals)
            sigaddset(&action.sa_mask, signal);
        for (int i = 0; i < kTerminationSignalCount; ++i) {
            ::sigaction(kTerminationSignals[i], nullptr, &gPreviousActions[i]);
            // A signal the program ignores (nohup) stays ignored: it cannot end the save.
            installed_[i] = gPreviousActions[i].sa_handler != SIG_IGN;
            if (installed_[i])
                ::sigaction(kTerminationSignals[i], &action, nullptr);
        }
    }
    void RestoreHandlers()
    {
        for (int i = 0; i < kTerminationSignalCount; ++i)
            if (installed_[i])
                ::sigaction(kTerminationSignals[i], &gPreviousActions[i], nullptr);
    }

    int fd_ = -1;
    std::string name_;
    bool renamed_ = false;
    bool installed_[kTerminationSignalCount] = {};
};

// Writes bytes into a temporary file beside `name` with the given owner (none: the saver) and
// permissions and renames it over `name`; `shownPath` is the name the user gave. False, with
// nothing changed, when the temporary file cannot be given the owner or cannot be made for a
// reason that writing in place avoids (a folder the saver may not write, a name too long).
bool ReplaceByRename(const std::string& shownPath, const std::string& name, const struct stat* old,
                     const std::string& bytes)
{
    const std::string folder = FolderOf(name);
    const std::string prefix = TemporaryPrefix(folder, BaseNameOf(name));
    RemoveLeftovers(folder, prefix, old != nullptr ? old->st_uid : ::geteuid());
    TemporaryFile temporary;
    if (!temporary.Make(folder, prefix)) {
        const int error = errno;
        if (old != nullptr && (error == EACCES || error == EPERM || error == ENAMETOOLONG))
            return false;
        ThrowFileError(kCannotCreate, shownPath, error);
    }
    // The replacement is the old file in all but its content: its owner and group, which only
    // a privileged saver (or the owner, for a group of their own) may give, then its permissions.
    if (old != nullptr) {
        struct stat made {};
        if (::fstat(temporary.Fd(), &made) != 0 ||
            ((made.st_uid != old->st_uid || made.st_gid != old->st_gid) &&
             ::fchown(temporary.Fd(), old->st_uid, old->st_gid) != 0))
            return false;
    }
    if (!WriteRange(temporary.Fd(), bytes, -1) ||
        ::fchmod(temporary.Fd(), old != nullptr ? old->st_mode & 07777 : UsualNewFileMode()) != 0 ||
        ::fsync(temporary.Fd()) != 0)
        ThrowFileError(kCannotWrite, shownPath, errno);
    InterruptionPoint(temporary.Name());
    if (!temporary.RenameOver(name))
        ThrowFileError(kCannotCreate, shownPath, errno);
    SyncFolder(folder);
    return true;
}

// Writes bytes over the regular file open as `fd` (`oldSize` bytes long), keeping the file
// itself: its other names, owner, permissions. The part of the old content the new one
// overwrites is kept in memory first (when the file may be read); the file is extended to the
// new length before anything old is overwritten, so that a lack of room (or the file-size limit)
// changes nothing; a failure after that writes the kept bytes back.
void WriteInPlace(int fd, bool readable, off_t oldSize, const std::string& shownPath, const std::string& bytes)
{
    // The file is whole, old or new, when these act.
    const HeldSignals held({SIGINT, SIGTERM, SIGHUP, SIGXFSZ});
    const auto oldLength = static_cast<std::size_t>(oldSize);
    const std::size_t overwritten = std::min(oldLength, bytes.size());
    std::string kept(readable ? overwritten : 0, '\0');
    for (std::size_t done = 0; done < kept.size();) {
        const ssize_t n = ::pread(fd, kept.data() + done, kept.size() - done, static_cast<off_t>(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            ThrowFileError(kCannotWrite, shownPath, errno);
        if (n == 0) {
            kept.resize(done); // it has just become shorter
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    const std::string_view view = bytes;
    if (bytes.size() > oldLength && !WriteRange(fd, view.substr(oldLength), oldSize)) {
        const int error = errno;
        [[maybe_unused]] const int ignored = ::ftruncate(fd, oldSize);
        ThrowFileError(kCannotWrite, shownPath, error);
    }
    InterruptionPoint(shownPath);
    const auto restoreAndThrow = [&](int error) {
        if (WriteRange(fd, kept, 0) && ::ftruncate(fd, oldSize) == 0)
            ::fsync(fd);
        ThrowFileError(kCannotWrite, shownPath, error);
    };
    if (!WriteRange(fd, view.substr(0, overwritten), 0) || ::fsync(fd) != 0)
        restoreAndThrow(errno);
    // The old end goes last, once the new content is on the disk.
    if (bytes.size() < oldLength) {
        if (::ftruncate(fd, static_cast<off_t>(bytes.size())) != 0)
            restoreAndThrow(errno);
        if (::fsync(fd) != 0)
            ThrowFileError(kCannotWrite, shownPath, errno);
    }
}

void SaveRegularFile(const std::string& path, const std::string& bytes)
{
    // Opening the file for writing is the check that the user may change it (a rename needs only
    // the folder's permission). Read access too keeps a copy possible for writing in place.
    bool readable = true;
    int fd = ::open(path.c_str(), O_RDWR | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0 && errno == EACCES) {
        readable = false;
        fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    }
    if (fd < 0)
        ThrowFileError(kCannotCreate, path, errno);
    const FileDescriptor file(fd);
    struct stat old {};
    if (::fstat(fd, &old) != 0)
        ThrowFileError(kCannotCreate, path, errno);
    if (!S_ISREG(old.st_mode))
        ThrowFileError(kCannotCreate, path, EAGAIN); // it changed its kind under the save

    // The rename replaces the file under its real name: only when that name is this file's one
    // and only name (a file reached through /proc/PID/fd may have none, a file with other names
    // would keep the old content under them).
    bool renamed = false;
    if (old.st_nlink == 1) {
        if (char* real = ::realpath(path.c_str(), nullptr)) {
            const std::string name = real;
            std::free(real);
            struct stat named {};
            if (::lstat(name.c_str(), &named) == 0 && named.st_dev == old.st_dev && named.st_ino == old.st_ino)
                renamed = ReplaceByRename(path, name, &old, bytes);
        }
    }
    if (!renamed)
        WriteInPlace(fd, readable, old.st_size, path, bytes);
}

// Writes bytes into the stream open as `fd` where it stands (a pipe, a terminal, a device, a
// file opened for appending), at the pace of whoever reads it.
void WriteIntoStream(int fd, const std::string& path, const std::string& bytes)
{
    // A reader that goes away makes the write fail with EPIPE; its SIGPIPE, which would end the
    // program, is taken back.
    sigset_t pipeSignal;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    sigset_t previousMask;
    pthread_sigmask(SIG_BLOCK, &pipeSignal, &previousMask);
    sigset_t pending;
    sigpending(&pending);
    const bool alreadyPending = sigismember(&pending, SIGPIPE) == 1;
    const bool written = WriteRange(fd, bytes, -1);
    const int error = errno;
    if (!written && error == EPIPE && !alreadyPending) {
        const timespec noWait{};
        sigtimedwait(&pipeSignal, nullptr, &noWait);
    }
    pthread_sigmask(SIG_SETMASK, &previousMask, nullptr);
    if (!written)
        ThrowFileError(kCannotWrite, path, error);
}

// A device, a named pipe or a terminal: written through, never replaced.
void WriteThrough(const std::string& path, const std::string& bytes)
{
    // Without O_NONBLOCK a named pipe nobody reads would hold the program until someone does;
    // it is refused instead (ENXIO), as is a socket.
    const FileDescriptor target(::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (target.Get() < 0)
        ThrowFileError(kCannotCreate, path, errno);
    struct stat st {};
    if (::fstat(target.Get(), &st) != 0)
        ThrowFileError(kCannotCreate, path, errno);
    if (S_ISREG(st.st_mode) || S_ISDIR(st.st_mode) || S_ISBLK(st.st_mode))
        ThrowFileError(kCannotCreate, path, EAGAIN); // it changed its kind under the save
    const int flags = ::fcntl(target.Get(), F_GETFL);
    if (flags < 0 || ::fcntl(target.Get(), F_SETFL, flags & ~O_NONBLOCK) != 0)
        ThrowFileError(kCannotWrite, path, errno);
    WriteIntoStream(target.Get(), path, bytes);
}

// The number N of a descriptor folder's entry ("/proc/self/fd/N", "/dev/fd/N",
// "/proc/thread-self/fd/N", "/proc/PID/fd/N" of this process), or nothing for any other name.
std::optional<int> DescriptorEntry(const std::string& name)
{
    const std::string own = "/proc/" + std::to_string(::getpid()) + "/fd/";
    for (const std::string_view folder : {std::string_view("/proc/self/fd/"), std::string_view("/dev/fd/"),
                                          std::string_view("/proc/thread-self/fd/"), std::string_view(own)}) {
        if (name.size() <= folder.size() || name.compare(0, folder.size(), folder) != 0)
            continue;
        int fd = 0;
        const char* digits = name.c_str() + folder.size();
        const char* end = name.c_str() + name.size();
        const auto [stop, error] = std::from_chars(digits, end, fd);
        if (error == std::errc() && stop == end && fd >= 0)
            return fd;
    }
    return std::nullopt;
}

// The descriptor of this process that `path` names, directly or through symbolic links
// (/dev/stdout is a link to /proc/self/fd/1), or nothing when it names an ordinary file.
std::optional<int> DescriptorNamed(const std::string& path)
{
    std::string name = path;
    for (int hops = 0; hops < 40; ++hops) { // the system's own limit of links in a row
        if (const std::optional<int> fd = DescriptorEntry(name))
            return fd;
        struct stat st {};
        if (::lstat(name.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return std::nullopt;
        std::string target(PATH_MAX, '\0');
        const ssize_t n = ::readlink(name.c_str(), target.data(), target.size());
        if (n <= 0 || static_cast<std::size_t>(n) == target.size())
            return std::nullopt;
        target.resize(static_cast<std::size_t>(n));
        name = target.front() == '/' ? target : FolderOf(name) + "/" + target;
    }
    return std::nullopt;
}

// The name a save creates for `path`, which names nothing yet: path itself, or where the
// symbolic link it names points (through any further links).
std::string NameToCreate(const std::string& path)
{
    std::string name = path;
    for (int hops = 0; hops < 40; ++hops) { // the system's own limit of links in a row
        struct stat st {};
        if (::lstat(name.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return name;
        std::string target(PATH_MAX, '\0');
        const ssize_t n = ::readlink(name.c_str(), target.data(), target.size());
        if (n < 0)
            ThrowFileError(kCannotCreate, path, errno);
        if (static_cast<std::size_t>(n) == target.size())
            ThrowFileError(kCannotCreate, path, ENAMETOOLONG);
        target.resize(static_cast<std::size_t>(n));
        name = target.front() == '/' ? target : FolderOf(name) + "/" + target;
    }
    ThrowFileError(kCannotCreate, path, ELOOP);
}

} // namespace

void SetSaveInterruptionHookForTests(SaveInterruptionHook hook) { gInterruptionHook = hook; }

void SaveFile(const std::string& path, const std::string& bytes)
{
    // A name of a stream the program holds (its standard output, say) is that stream: the bytes
    // go into it where it stands, as a shell's "> /dev/stdout" puts them. A rename would put a
    // new file under the stream's name (a log the output was appended to, say) and leave the
    // stream without the output.
    if (const std::optional<int> fd = DescriptorNamed(path)) {
        struct stat st {};
        if (::fstat(*fd, &st) != 0)
            ThrowFileError(kCannotCreate, path, errno);
        if (S_ISDIR(st.st_mode) || S_ISBLK(st.st_mode) || (::fcntl(*fd, F_GETFL) & O_ACCMODE) == O_RDONLY)
            ThrowFileError(kCannotCreate, path, S_ISDIR(st.st_mode) ? EISDIR : S_ISBLK(st.st_mode) ? ENOTSUP : EBADF);
        WriteIntoStream(*fd, path, bytes);
        return;
    }
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        // A link loop (ELOOP) and a name the system cannot take are refused here; a name that
        // is missing, or a link that points at nothing, makes a new file.
        if (errno != ENOENT)
            ThrowFileError(kCannotCreate, path, errno);
        ReplaceByRename(path, NameToCreate(path), nullptr, bytes);
    } else if (S_ISREG(st.st_mode)) {
        SaveRegularFile(path, bytes);
    } else if (S_ISDIR(st.st_mode)) {
        ThrowFileError(kCannotCreate, path, EISDIR);
    } else if (S_ISBLK(st.st_mode)) {
        // Written at its start, a disk would lose what it holds there.
        ThrowFileError(kCannotCreate, path, ENOTSUP);
    } else {
        WriteThrough(path, bytes);
    }
}

} // namespace fitrex
