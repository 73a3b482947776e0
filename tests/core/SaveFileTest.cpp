// Saving by the kind of target, on real files in a folder of the test's own: devices and named
// pipes made there are written through and stay what they are, links are followed (a loop is
// refused), a file with two names or in a folder the user may not write is written in place,
// a long name still saves, and a save that a signal ends leaves no temporary file behind (one
// that SIGKILL leaves is removed by the next save of the name, and nothing that merely looks
// like one). The saves that need another user or a signal run in a child process.
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <string>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

#include "core/Errors.h"
#include "core/SaveFile.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/FileTestSupport.h"

namespace fitrex {
namespace {

using test::ChildOutcome;
using test::ChildReport;
using test::ReadBytes;
using test::RunInChild;
using test::TempFolder;
using test::WriteBytes;
using Names = std::vector<std::string>;

const std::string kOld = "old content\r\n";
const std::string kNew = "\xCD\xEE\xE2\xEE\xE5 new content, longer than the old\r\n";

struct stat LinkStat(const std::string& path)
{
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0)
        ADD_FAILURE() << "lstat " << path << ": " << std::strerror(errno);
    return st;
}

// The message of the FileError the save throws, or "saved".
std::string SaveOutcome(const std::string& path, const std::string& bytes)
{
    try {
        SaveFile(path, bytes);
        return "saved";
    } catch (const FileError& e) {
        return e.what();
    }
}

std::string FileErrorText(const char* action, const std::string& path, int error)
{
    return std::string(action) + " \"" + path + "\". " + std::strerror(error);
}

// ------------------------------------------------------------ targets that are no regular file

struct NonRegularCase {
    const char* what;
    // Makes the target at `path` in `folder`; an errno when the system does not let the test.
    std::function<int(const TempFolder& folder, const std::string& path)> make;
    // The save's outcome: "saved", or the file error's action with the reason.
    const char* action;
    int error;
};

int MakeNode(const std::string& path, mode_t kind, unsigned major, unsigned minor)
{
    return ::mknod(path.c_str(), kind | 0666, makedev(major, minor)) == 0 ? 0 : errno;
}

const NonRegularCase kNonRegularCases[] = {
    {"a null device", [](const TempFolder&, const std::string& p) { return MakeNode(p, S_IFCHR, 1, 3); }, nullptr, 0},
    {"a zero device", [](const TempFolder&, const std::string& p) { return MakeNode(p, S_IFCHR, 1, 5); }, nullptr, 0},
    {"a full device", [](const TempFolder&, const std::string& p) { return MakeNode(p, S_IFCHR, 1, 7); },
     "Cannot write file", ENOSPC},
    {"a named pipe nobody reads",
     [](const TempFolder&, const std::string& p) { return ::mkfifo(p.c_str(), 0600) == 0 ? 0 : errno; },
     "Cannot create file", ENXIO},
    {"a socket",
     [](const TempFolder& folder, const std::string&) {
         // Bound by its name in the folder: a socket's whole path may not be longer than 107 bytes.
         const std::string name = "target.rtf";
         sockaddr_un address{};
         address.sun_family = AF_UNIX;
         std::memcpy(address.sun_path, name.c_str(), name.size() + 1);
         const int here = ::open(".", O_RDONLY | O_DIRECTORY);
         if (here < 0 || ::chdir(folder.Path().c_str()) != 0)
             return errno;
         const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
         const int made = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 ? 0 : errno;
         ::close(fd);
         if (::fchdir(here) != 0)
             ADD_FAILURE() << "cannot go back to the folder the test started in";
         ::close(here);
         return made;
     },
     "Cannot create file", ENXIO},
    {"a link loop",
     [](const TempFolder& folder, const std::string& p) {
         return ::symlink("loop.rtf", p.c_str()) == 0 && ::symlink("target.rtf", folder.File("loop.rtf").c_str()) == 0
                    ? 0
                    : errno;
     },
     "Cannot create file", ELOOP},
};

class NonRegularTarget : public ::testing::TestWithParam<NonRegularCase> {};

// Nothing is ever put in the place of what is there: a device stays the same device, a pipe a
// pipe, a socket a socket, a link a link, and no temporary file stays beside it.
TEST_P(NonRegularTarget, IsWrittenThroughOrRefusedButNeverReplaced)
{
    const NonRegularCase& c = GetParam();
    TempFolder folder;
    const std::string path = folder.File("target.rtf");
    if (const int refused = c.make(folder, path); refused != 0) {
        if (refused == EPERM)
            GTEST_SKIP() << "the system does not let the tests make " << c.what << ": " << std::strerror(refused);
        FAIL() << "cannot make " << c.what << ": " << std::strerror(refused);
    }
    const Names before = folder.Contents();
    const struct stat made = LinkStat(path);

    EXPECT_EQ(SaveOutcome(path, kNew), c.action == nullptr ? "saved" : FileErrorText(c.action, path, c.error));

    const struct stat after = LinkStat(path);
    EXPECT_EQ(after.st_mode & S_IFMT, made.st_mode & S_IFMT) << "the target changed its kind";
    EXPECT_EQ(after.st_rdev, made.st_rdev);
    EXPECT_EQ(after.st_ino, made.st_ino);
    EXPECT_EQ(folder.Contents(), before);
}

INSTANTIATE_TEST_SUITE_P(Kinds, NonRegularTarget, ::testing::ValuesIn(kNonRegularCases),
                         [](const ::testing::TestParamInfo<NonRegularCase>& info) {
                             std::string name;
                             for (const char* c = info.param.what; *c != '\0'; ++c)
                                 if (*c != ' ')
                                     name += *c;
                             return name;
                         });

// A named pipe that is read gets the bytes, and stays a pipe.
TEST(SaveFile, NamedPipeWithAReaderGetsTheBytes)
{
    TempFolder folder;
    const std::string path = folder.File("pipe.rtf");
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0) << std::strerror(errno);
    const int reader = ::open(path.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0) << std::strerror(errno);
    EXPECT_EQ(SaveOutcome(path, kNew), "saved");
    std::string received(kNew.size() + 1, '\0');
    const ssize_t n = ::read(reader, received.data(), received.size());
    ::close(reader);
    ASSERT_GE(n, 0) << std::strerror(errno);
    received.resize(static_cast<std::size_t>(n));
    EXPECT_EQ(received, kNew);
    EXPECT_TRUE(S_ISFIFO(LinkStat(path).st_mode));
    EXPECT_EQ(folder.Contents(), Names{"pipe.rtf"});
}

// ------------------------------------------------------------------------------ links

// A link that points at nothing: the save makes the file it points to, as opening the name for
// writing would, and the link stays a link.
TEST(SaveFile, DanglingLinkCreatesItsTarget)
{
    struct Case {
        const char* what;
        Names links;         // the first is saved to; each points at the next, the last at `target`
        const char* target;  // relative to the folder
        const char* outcome; // nullptr: saved; else the reason of "Cannot create file"
        Names contents;
    };
    const Case cases[] = {
        {"one link", {"link.rtf"}, "new.rtf", nullptr, {"link.rtf", "new.rtf", "sub"}},
        {"two links", {"link.rtf", "middle.rtf"}, "sub/new.rtf", nullptr, {"link.rtf", "middle.rtf", "sub"}},
        {"into a missing folder", {"link.rtf"}, "missing/new.rtf", "No such file or directory", {"link.rtf", "sub"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        ASSERT_EQ(::mkdir(folder.File("sub").c_str(), 0755), 0);
        for (std::size_t i = 0; i < c.links.size(); ++i) {
            const std::string next = i + 1 < c.links.size() ? c.links[i + 1] : std::string(c.target);
            ASSERT_EQ(::symlink(next.c_str(), folder.File(c.links[i]).c_str()), 0) << std::strerror(errno);
        }
        const std::string path = folder.File(c.links[0]);
        if (c.outcome == nullptr) {
            EXPECT_EQ(SaveOutcome(path, kNew), "saved");
            EXPECT_EQ(ReadBytes(folder.File(c.target)), kNew);
        } else {
            EXPECT_EQ(SaveOutcome(path, kNew), "Cannot create file \"" + path + "\". " + c.outcome);
        }
        for (const std::string& link : c.links)
            EXPECT_TRUE(S_ISLNK(LinkStat(folder.File(link)).st_mode)) << link;
        EXPECT_EQ(folder.Contents(), c.contents);
    }
}

// ------------------------------------------------------------------ written in place

// A file with two names: both see the new content (a rename would leave the other one with the
// old), and the file keeps its inode and permissions, whether the new content is longer,
// shorter or as long as the old.
TEST(SaveFile, FileWithTwoNamesIsUpdatedUnderBoth)
{
    const std::string old = kOld + "a tail that a shorter content cuts off\r\n";
    const std::string contents[] = {std::string(5000, 'L') + "\r\n", "s\r\n", std::string(old.size(), 'e')};
    for (const std::string& content : contents) {
        SCOPED_TRACE(content.size());
        TempFolder folder;
        const std::string first = folder.File("data.rtf"), second = folder.File("second name.rtf");
        WriteBytes(first, old);
        ASSERT_EQ(::chmod(first.c_str(), 0640), 0);
        ASSERT_EQ(::link(first.c_str(), second.c_str()), 0) << std::strerror(errno);
        const struct stat before = LinkStat(first);

        EXPECT_EQ(SaveOutcome(second, content), "saved");
        EXPECT_EQ(ReadBytes(first), content);
        EXPECT_EQ(ReadBytes(second), content);
        const struct stat after = LinkStat(first);
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_nlink, 2u);
        EXPECT_EQ(after.st_mode & 07777, 0640u);
        EXPECT_EQ(folder.Contents(), (Names{"data.rtf", "second name.rtf"}));
    }
}

// Written in place, a save that runs out of room (here: the file-size limit) leaves the file as
// it was: it is extended to its new length before any old byte is overwritten.
TEST(SaveFile, FileWithTwoNamesThatRunsOutOfRoomStaysAsItWas)
{
    TempFolder folder;
    const std::string first = folder.File("data.rtf"), second = folder.File("second.rtf");
    WriteBytes(first, kOld);
    ASSERT_EQ(::link(first.c_str(), second.c_str()), 0) << std::strerror(errno);
    {
        const test::ScopedFileSizeLimit limit(4096);
        EXPECT_EQ(SaveOutcome(first, std::string(8000, 'x')), FileErrorText("Cannot write file", first, EFBIG));
    }
    EXPECT_EQ(ReadBytes(first), kOld);
    EXPECT_EQ(ReadBytes(second), kOld);
    EXPECT_EQ(folder.Contents(), (Names{"data.rtf", "second.rtf"}));
}

struct OrdinaryUserCase {
    const char* what;
    mode_t folderMode;
    bool ownFile;   // the saving user's own file, else root's (a test as root only)
    mode_t fileMode;
    bool inPlace;   // written in place, else replaced by a rename
};

// An ordinary user (the test gives up root in a child) saves a file it may write: in a folder it
// may not write, and another user's file, in place, so that the file keeps its owner; its own
// file in its own folder by a rename, keeping owner and permissions.
TEST(SaveFile, OrdinaryUserSavesEveryFileItMayWrite)
{
    const OrdinaryUserCase cases[] = {
        {"its own writable file in a folder it may not write", 0555, true, 0644, true},
        {"a shared file of root's in a folder it may write", 0777, false, 0666, true},
        {"its own file in a folder it may write", 0777, true, 0640, false},
    };
    const bool root = ::geteuid() == 0;
    for (const OrdinaryUserCase& c : cases) {
        SCOPED_TRACE(c.what);
        if (!c.ownFile && !root) {
            std::printf("skipped \"%s\": only a test run as root can give a file to another user\n", c.what);
            continue;
        }
        TempFolder folder;
        const std::string path = folder.File("data.rtf");
        WriteBytes(path, kOld);
        const uid_t owner = c.ownFile && root ? test::kNobody : ::geteuid();
        ASSERT_EQ(::chown(path.c_str(), c.ownFile ? owner : 0, c.ownFile ? owner : 0), 0) << std::strerror(errno);
        ASSERT_EQ(::chmod(path.c_str(), c.fileMode), 0);
        ASSERT_EQ(::chmod(folder.Path().c_str(), c.folderMode), 0);
        const struct stat before = LinkStat(path);

        const ChildOutcome child = RunInChild([&](const ChildReport& report) {
            const std::string refused = test::BecomeOrdinaryUser(folder.Path());
            report.Say(refused.empty() ? SaveOutcome(path, kNew) : refused);
        });
        ::chmod(folder.Path().c_str(), 0700); // so that the folder can be removed
        if (child.report.rfind("skip: ", 0) == 0)
            GTEST_SKIP() << child.report;

        EXPECT_EQ(child.report, "saved");
        EXPECT_EQ(ReadBytes(path), kNew);
        const struct stat after = LinkStat(path);
        EXPECT_EQ(after.st_uid, before.st_uid);
        EXPECT_EQ(after.st_gid, before.st_gid);
        EXPECT_EQ(after.st_mode & 07777, c.fileMode);
        EXPECT_EQ(after.st_ino == before.st_ino, c.inPlace);
        EXPECT_EQ(folder.Contents(), Names{"data.rtf"});
    }
}

// ------------------------------------------------------------------------ long names

// A name of n bytes, Cyrillic but for its first (and, to make n, its last) character.
std::string CyrillicName(std::size_t bytes)
{
    std::string name = "a";
    while (name.size() + 2 <= bytes)
        name += "\xD0\xB4"; // д
    if (name.size() < bytes)
        name += "b";
    return name;
}

std::string gLastFileBeingWritten;
void NoteFileBeingWritten(const std::string& name) { gLastFileBeingWritten = name; }

bool IsValidUtf8(const std::string& text)
{
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const std::size_t length = lead < 0x80 ? 1 : (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3 : 0;
        if (length == 0 || i + length > text.size())
            return false;
        for (std::size_t k = 1; k < length; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80)
                return false;
        i += length;
    }
    return true;
}

// Names up to the longest one the system takes save, new and over an old file; the temporary
// file beside them fits too, its name cut between two characters.
TEST(SaveFile, LongestNamesSave)
{
    SetSaveInterruptionHookForTests(NoteFileBeingWritten);
    for (const std::size_t length : {240u, 248u, 252u, 255u}) {
        SCOPED_TRACE(length);
        TempFolder folder;
        const std::string name = CyrillicName(length);
        ASSERT_EQ(name.size(), length);
        const std::string path = folder.File(name);
        EXPECT_EQ(SaveOutcome(path, kOld), "saved");
        gLastFileBeingWritten.clear();
        EXPECT_EQ(SaveOutcome(path, kNew), "saved");
        EXPECT_EQ(ReadBytes(path), kNew);
        EXPECT_EQ(folder.Contents(), Names{name});

        const std::string temporary = gLastFileBeingWritten.substr(gLastFileBeingWritten.rfind('/') + 1);
        EXPECT_LE(temporary.size(), 255u);
        EXPECT_TRUE(IsValidUtf8(temporary)) << temporary;
        EXPECT_NE(temporary, name) << "written in place, not through a temporary file";
    }
    SetSaveInterruptionHookForTests(nullptr);
}

// ---------------------------------------------------------------- interrupted saves

const ChildReport* gChildReport = nullptr;
int gSignalToRaise = 0;

// In a child: says which file the save is writing, then raises the signal there.
void SayAndRaise(const std::string& fileBeingWritten)
{
    gChildReport->Say(fileBeingWritten);
    ::raise(gSignalToRaise);
}

// Runs a save of `content` to `path` in a child that raises `signal` in the middle of it.
ChildOutcome SaveInterruptedBy(int signal, const std::string& path, const std::string& content,
                               const std::function<void(const ChildReport&)>& prepare = {})
{
    return RunInChild([&](const ChildReport& report) {
        if (prepare)
            prepare(report);
        gChildReport = &report;
        gSignalToRaise = signal;
        SetSaveInterruptionHookForTests(SayAndRaise);
        report.Say("|" + SaveOutcome(path, content));
    });
}

struct InterruptionCase {
    int signal;
    bool twoNames; // written in place
};

class InterruptedSave : public ::testing::TestWithParam<InterruptionCase> {};

// SIGINT, SIGTERM or SIGHUP in the middle of a save ends the program as the signal does, and
// leaves no temporary file: replaced by a rename, the old file is intact; written in place, the
// signal waits until the new content is whole.
TEST_P(InterruptedSave, LeavesNoTemporaryFileAndAWholeFile)
{
    const InterruptionCase& c = GetParam();
    TempFolder folder;
    const std::string path = folder.File("data.rtf");
    WriteBytes(path, kOld);
    Names names = {"data.rtf"};
    if (c.twoNames) {
        ASSERT_EQ(::link(path.c_str(), folder.File("other.rtf").c_str()), 0) << std::strerror(errno);
        names.push_back("other.rtf");
    }

    const ChildOutcome child = SaveInterruptedBy(c.signal, path, kNew);
    EXPECT_TRUE(child.EndedBySignal(c.signal)) << "status " << child.status << ", said: " << child.report;
    ASSERT_FALSE(child.report.empty()) << "the save never reached its middle";
    if (c.twoNames) {
        EXPECT_EQ(child.report, path) << "not written in place";
        EXPECT_EQ(ReadBytes(path), kNew);
        EXPECT_EQ(ReadBytes(folder.File("other.rtf")), kNew);
    } else {
        EXPECT_NE(child.report, path) << "not written through a temporary file";
        EXPECT_EQ(ReadBytes(path), kOld);
    }
    EXPECT_EQ(folder.Contents(), names);
}

INSTANTIATE_TEST_SUITE_P(Signals, InterruptedSave,
                         ::testing::Values(InterruptionCase{SIGINT, false}, InterruptionCase{SIGTERM, false},
                                           InterruptionCase{SIGHUP, false}, InterruptionCase{SIGINT, true},
                                           InterruptionCase{SIGTERM, true}, InterruptionCase{SIGHUP, true}),
                         [](const ::testing::TestParamInfo<InterruptionCase>& info) {
                             return std::string(sigabbrev_np(info.param.signal)) +
                                    (info.param.twoNames ? "_InPlace" : "_Renamed");
                         });

int gProgramsHandlerCalls = 0;
void ProgramsOwnHandler(int) { ++gProgramsHandlerCalls; }

// The program's own dispositions stay: an ignored SIGHUP stays ignored (and cannot end the
// save); a SIGINT the program handles itself is passed on to its handler once the temporary file
// is gone, after which the save fails with the file error, the old file intact; afterwards
// every disposition is what the program had set.
TEST(SaveFile, TheProgramsOwnSignalDispositionsStay)
{
    TempFolder folder;
    const std::string path = folder.File("data.rtf");
    WriteBytes(path, kOld);
    const ChildOutcome child = RunInChild([&](const ChildReport& report) {
        std::signal(SIGINT, ProgramsOwnHandler);
        std::signal(SIGHUP, SIG_IGN);
        gChildReport = &report;
        SetSaveInterruptionHookForTests([](const std::string&) {
            ::raise(SIGHUP);
            ::raise(SIGINT);
        });
        report.Say(SaveOutcome(path, kNew));
        struct sigaction interrupt {}, hangUp {}, terminate {};
        ::sigaction(SIGINT, nullptr, &interrupt);
        ::sigaction(SIGHUP, nullptr, &hangUp);
        ::sigaction(SIGTERM, nullptr, &terminate);
        report.Say(std::string("|handler calls ") + std::to_string(gProgramsHandlerCalls) +
                   (interrupt.sa_handler == ProgramsOwnHandler ? "|SIGINT handled" : "|SIGINT changed") +
                   (hangUp.sa_handler == SIG_IGN ? "|SIGHUP ignored" : "|SIGHUP changed") +
                   (terminate.sa_handler == SIG_DFL ? "|SIGTERM default" : "|SIGTERM changed"));
    });
    EXPECT_TRUE(child.ExitedNormally()) << child.status;
    EXPECT_EQ(child.report, FileErrorText("Cannot create file", path, ENOENT) +
                                "|handler calls 1|SIGINT handled|SIGHUP ignored|SIGTERM default");
    EXPECT_EQ(ReadBytes(path), kOld);
    EXPECT_EQ(folder.Contents(), Names{"data.rtf"});
}

// A save that SIGKILL ends leaves its temporary file; the next save of the same name removes it,
// and nothing else: not another program's temporary file of the same look (rsync makes
// ".NAME.XXXXXX"), not a name of the program's look that is no leftover (another length or
// alphabet, another target's, a link, a folder, a file with a second name, another user's, one
// a save in progress holds).
TEST(SaveFile, LeftoverOfAKilledSaveIsRemovedByTheNextSaveOfTheName)
{
    for (const std::size_t length : {8u, 252u}) {
        SCOPED_TRACE(length);
        TempFolder folder;
        const std::string name = length == 8 ? "data.rtf" : CyrillicName(length);
        const std::string path = folder.File(name);
        WriteBytes(path, kOld);

        const ChildOutcome killed = SaveInterruptedBy(SIGKILL, path, kNew);
        ASSERT_TRUE(killed.EndedBySignal(SIGKILL)) << killed.status;
        const std::string leftover = killed.report.substr(killed.report.rfind('/') + 1);
        ASSERT_NE(killed.report, path);
        ASSERT_EQ(folder.Contents(), (Names{leftover, name}));
        EXPECT_EQ(ReadBytes(path), kOld);

        // The temporary prefix of this name, as the leftover shows it.
        const std::string prefix = leftover.substr(0, leftover.size() - 6);
        const std::string unmarked = prefix.substr(0, prefix.rfind(".fitrex-")) + ".";
        Names kept = {name, "kept.txt", unmarked + "Ab12Cd", prefix + "Ab12C", prefix + "Ab12Cde",
                      prefix + "Ab_2Cd", ".other.rtf.fitrex-Ab12Cd", prefix + "Linked", prefix + "Symlnk",
                      prefix + "Folder", prefix + "Locked"};
        for (const std::string& lookalike : kept)
            if (lookalike != name && lookalike.find("Symlnk") == std::string::npos &&
                lookalike.find("Folder") == std::string::npos && lookalike.find("Linked") == std::string::npos)
                WriteBytes(folder.File(lookalike), "someone else's\r\n");
        ASSERT_EQ(::link(folder.File("kept.txt").c_str(), folder.File(prefix + "Linked").c_str()), 0);
        ASSERT_EQ(::symlink("kept.txt", folder.File(prefix + "Symlnk").c_str()), 0);
        ASSERT_EQ(::mkdir(folder.File(prefix + "Folder").c_str(), 0700), 0);
        if (::geteuid() == 0) {
            kept.push_back(prefix + "Others");
            WriteBytes(folder.File(prefix + "Others"), "another user's\r\n");
            ASSERT_EQ(::chown(folder.File(prefix + "Others").c_str(), test::kNobody, test::kNobody), 0);
        }
        const int inProgress = ::open(folder.File(prefix + "Locked").c_str(), O_RDONLY);
        ASSERT_EQ(::flock(inProgress, LOCK_EX), 0) << std::strerror(errno);
        std::sort(kept.begin(), kept.end());
        Names all = kept;
        all.push_back(leftover);
        std::sort(all.begin(), all.end());
        ASSERT_EQ(folder.Contents(), all);

        EXPECT_EQ(SaveOutcome(path, kNew), "saved");
        ::close(inProgress);
        EXPECT_EQ(ReadBytes(path), kNew);
        EXPECT_EQ(folder.Contents(), kept);
        EXPECT_EQ(ReadBytes(folder.File("kept.txt")), "someone else's\r\n");
    }
}

} // namespace
} // namespace fitrex
