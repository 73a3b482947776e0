#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <vector>

#include "core/TextFile.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/FileTestSupport.h"
#include "tests/support/LargeFileSupport.h"

namespace fitrex {
namespace {

namespace fs = std::filesystem;

using test::ReadBytes;
using test::WriteBytes;

class TextFileTest : public ::testing::Test {
protected:
    std::string PathOf(const std::string& name) const { return folder_.File(name); }
    // Everything in the folder, so that a leftover temporary file shows up.
    std::vector<std::string> FolderContents() const { return folder_.Contents(); }

    test::TempFolder folder_;
};

// "Массив_01", "Ёё№±", a blank line and a number line, in Windows-1251 with CR LF.
const std::vector<std::string> kLines = {"Массив_01", "Ёё№±", "", "1,5 -2E-5"};
const std::string kBytes =
    "\xCC\xE0\xF1\xF1\xE8\xE2_01\r\n"
    "\xA8\xB8\xB9\xB1\r\n"
    "\r\n"
    "1,5 -2E-5\r\n";

TEST_F(TextFileTest, WritesWindows1251WithCrLfAndReadsItBack)
{
    const std::string path = PathOf("data.rtf");
    WriteTextFile(path, kLines);
    EXPECT_EQ(ReadBytes(path), kBytes);
    EXPECT_EQ(FolderContents(), std::vector<std::string>{"data.rtf"});

    TextFileReader reader(path);
    EXPECT_EQ(reader.Lines(), kLines);
    for (const std::string& line : kLines)
        EXPECT_EQ(reader.ReadLine(), line);
    EXPECT_TRUE(reader.AtEnd());
}

TEST_F(TextFileTest, WriterWritesOnlyOnCommit)
{
    const std::string path = PathOf("report.txt");
    {
        TextFileWriter writer(path);
        writer.WriteLine("Отчет");
        EXPECT_FALSE(fs::exists(path));
        writer.WriteLine("конец");
    }
    EXPECT_FALSE(fs::exists(path)) << "an uncommitted writer wrote a file";

    TextFileWriter writer(path);
    writer.WriteLine("Отчет");
    writer.WriteLine("конец");
    writer.Commit();
    EXPECT_EQ(ReadBytes(path), "\xCE\xf2\xf7\xe5\xf2\r\n\xea\xee\xed\xe5\xf6\r\n");
}

TEST_F(TextFileTest, OverwritingReplacesTheContentAndKeepsThePermissions)
{
    const std::string path = PathOf("data.rtf");
    WriteBytes(path, "old content that is longer than the new one\r\n");
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    WriteTextFile(path, {"new"});
    EXPECT_EQ(ReadBytes(path), "new\r\n");
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(FolderContents(), std::vector<std::string>{"data.rtf"});
}

TEST_F(TextFileTest, SavingThroughALinkReplacesTheFileItPointsTo)
{
    const std::string target = PathOf("real.rtf");
    const std::string link = PathOf("link.rtf");
    WriteBytes(target, "old\r\n");
    fs::create_symlink(target, link);
    WriteTextFile(link, {"новое"});
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(ReadBytes(target), "\xED\xEE\xE2\xEE\xE5\r\n");
    EXPECT_EQ(FolderContents(), (std::vector<std::string>{"link.rtf", "real.rtf"}));
}

// Replacing a file by renaming needs only the folder's permission; a file its user may not
// write must still be refused. Root may write anything, so under root the save runs in a child
// that has given up its privileges.
TEST_F(TextFileTest, FileTheUserMayNotWriteIsRefused)
{
    const std::string path = PathOf("readonly.rtf");
    const std::string old = "old\r\n";
    WriteBytes(path, old);
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    ASSERT_EQ(::chmod(folder_.Path().c_str(), 0777), 0);

    const test::ChildOutcome child = test::RunInChild([&](const test::ChildReport& report) {
        if (const std::string refused = test::BecomeOrdinaryUser(folder_.Path()); !refused.empty())
            return report.Say(refused);
        try {
            WriteTextFile(path, {"new"});
            report.Say("saved");
        } catch (const FileError& e) {
            report.Say(std::string("FileError:") + e.what());
        }
    });
    const std::string& report = child.report;
    if (report.rfind("skip: ", 0) == 0)
        GTEST_SKIP() << report;
    ASSERT_EQ(report.rfind("FileError:", 0), 0u) << report;
    EXPECT_NE(report.find(path), std::string::npos) << report;
    EXPECT_NE(report.find(std::strerror(EACCES)), std::string::npos) << report;
    EXPECT_EQ(ReadBytes(path), old);
    EXPECT_EQ(FolderContents(), std::vector<std::string>{"readonly.rtf"});
}

TEST_F(TextFileTest, EveryDefinedByteSurvivesDecodingAndEncoding)
{
    std::string bytes;
    for (int b = 1; b < 256; ++b)
        if (b != 0x98) // the one byte Windows-1251 leaves undefined
            bytes.push_back(static_cast<char>(b));
    const std::string utf8 = DecodeWindows1251(bytes);
    EXPECT_EQ(EncodeWindows1251(utf8), bytes);
    EXPECT_EQ(DecodeWindows1251("\xC0\xDF\xE0\xFF\x88\xB9"), "АЯая€№");
}

TEST_F(TextFileTest, ReadsLfAndCrLfLineEnds)
{
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<std::string> lines;
    };
    const std::vector<Case> cases = {
        {"lf", "\xEE\xE4\xE8\xED\n2\n", {"один", "2"}},
        {"mixed", "a\r\nb\nc\r\n", {"a", "b", "c"}},
        {"no final end", "a\r\nb", {"a", "b"}},
        {"blank lines", "\n\r\nx\n\n", {"", "", "x", ""}},
        {"empty", "", {}},
        {"carriage return inside a line", "a\rb\r\n", {"a\rb"}},
    };
    for (const Case& c : cases) {
        const std::string path = PathOf("in.txt");
        WriteBytes(path, c.bytes);
        TextFileReader reader(path);
        EXPECT_EQ(reader.Lines(), c.lines) << c.name;
    }
}

TEST_F(TextFileTest, LinesPastTheEndReadAsEmpty)
{
    const std::string path = PathOf("short.txt");
    WriteBytes(path, "1\r\n2\r\n");
    TextFileReader reader(path);
    EXPECT_FALSE(reader.AtEnd());
    EXPECT_EQ(reader.ReadLine(), "1");
    EXPECT_EQ(reader.ReadLine(), "2");
    EXPECT_TRUE(reader.AtEnd());
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(reader.ReadLine(), "");
    EXPECT_TRUE(reader.AtEnd());
}

// However large the file, the reader reads only as far as it is asked: three lines at the
// head of a sparse file of 512 MB cost one block of reading.
TEST_F(TextFileTest, ReadsOnlyAsFarAsItIsAsked)
{
    const std::string path = PathOf("huge.bin");
    test::WriteSparseFile(path, "1\r\n\xCC\r\n3\r\n", off_t{512} << 20);
    const long long before = test::BytesReadByThisProcess();
    ASSERT_GE(before, 0) << "/proc/self/io does not count this process's reading";
    TextFileReader reader(path);
    EXPECT_EQ(reader.ReadLine(), "1");
    reader.SkipLine();
    EXPECT_EQ(reader.ReadLine(), "3");
    EXPECT_FALSE(reader.AtEnd());
    EXPECT_LT(test::BytesReadByThisProcess() - before, 1 << 20);
}

// A line longer than any the program writes (a picture, a disk image, a file of zeros) is
// refused with a file error naming the file and the line, whether it is kept or passed over,
// after reading little more than the longest line; a line of the longest length still reads.
TEST_F(TextFileTest, LineLongerThanAnyTextOfTheProgramIsRefused)
{
    const std::string longest(kMaxTextLineBytes, '7');
    const std::string path = PathOf("long.txt");
    WriteBytes(path, longest + "\r\n" + longest + "\nend");
    {
        TextFileReader reader(path);
        EXPECT_EQ(reader.ReadLine(), longest);
        reader.SkipLine();
        EXPECT_EQ(reader.ReadLine(), "end");
    }

    struct Case {
        const char* name;
        std::string head;
        off_t size;
        int skipped; // lines passed over before the one that is read
        const char* line;
    };
    const Case cases[] = {
        {"one byte too long, read", "ab\n" + longest + "8\r\n", 0, 1, "Line 2 "},
        {"one byte too long, passed over", longest + "8\n", 0, 1, "Line 1 "},
        {"zeros without a line end", "", off_t{256} << 20, 0, "Line 1 "},
        {"zeros after three lines", "1\n2\n3\n", off_t{256} << 20, 3, "Line 4 "},
    };
    for (const Case& c : cases) {
        const std::string file = PathOf("refused.bin");
        WriteBytes(file, c.head);
        if (c.size > 0)
            test::WriteSparseFile(file, c.head, c.size);
        const long long before = test::BytesReadByThisProcess();
        try {
            TextFileReader reader(file);
            for (int i = 0; i < c.skipped; ++i)
                reader.SkipLine();
            reader.ReadLine();
            FAIL() << c.name << ": read";
        } catch (const FileError& e) {
            const std::string message = e.what();
            EXPECT_NE(message.find(file), std::string::npos) << c.name << ": " << message;
            EXPECT_NE(message.find(c.line), std::string::npos) << c.name << ": " << message;
        }
        EXPECT_LT(test::BytesReadByThisProcess() - before, 4 * static_cast<long long>(kMaxTextLineBytes)) << c.name;
    }
}

// Opening a named pipe does not wait for a writer (which would hang the program): it reads as
// an empty file.
TEST_F(TextFileTest, NamedPipeReadsAsAnEmptyFile)
{
    const std::string path = PathOf("pipe");
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0) << std::strerror(errno);
    TextFileReader reader(path);
    EXPECT_TRUE(reader.AtEnd());
    EXPECT_EQ(reader.ReadLine(), "");
}

TEST_F(TextFileTest, MissingFileCannotBeOpened)
{
    const std::string path = PathOf("absent.rtf");
    try {
        TextFileReader reader(path);
        FAIL() << "reading a missing file succeeded";
    } catch (const FileError& e) {
        const std::string message = e.what();
        EXPECT_NE(message.find(path), std::string::npos) << message;
        EXPECT_NE(message.find(std::strerror(ENOENT)), std::string::npos) << message;
    }
}

TEST_F(TextFileTest, CharacterOutsideTheCodePageIsRefusedBeforeWriting)
{
    const std::string path = PathOf("data.rtf");
    const std::string old = "old\r\n";
    WriteBytes(path, old);
    try {
        WriteTextFile(path, {"fine", "Ω = 1"});
        FAIL() << "a Greek letter was written";
    } catch (const FileError& e) {
        const std::string message = e.what();
        EXPECT_NE(message.find("\"Ω\""), std::string::npos) << message;
        EXPECT_NE(message.find("U+03A9"), std::string::npos) << message;
        EXPECT_NE(message.find(path), std::string::npos) << message;
    }
    EXPECT_EQ(ReadBytes(path), old);
    EXPECT_EQ(FolderContents(), std::vector<std::string>{"data.rtf"});

    // A new file is not even created.
    EXPECT_THROW(WriteTextFile(PathOf("new.rtf"), {"\xF0\x9F\x98\x80"}), FileError);
    EXPECT_FALSE(fs::exists(PathOf("new.rtf")));
    // Bytes that are no UTF-8 are refused too, not written as garbage.
    EXPECT_THROW(EncodeWindows1251("a\xFF"), FileError);
    EXPECT_THROW(EncodeWindows1251("\xD0"), FileError);
}

// A small file read whole; a larger one is not read beyond the limit; a named pipe without a
// writer is empty; a missing file throws with its name.
TEST_F(TextFileTest, SmallFileIsReadWholeAndALargerOneNotAtAll)
{
    const std::string path = PathOf("table.csv");
    const std::string bytes = std::string("\xEF\xBB\xBF") + "a;b\r\n" + std::string(200000, 'x') + '\0' + "end";
    WriteBytes(path, bytes);
    EXPECT_EQ(ReadSmallFile(path, bytes.size()), std::optional<std::string>(bytes));
    EXPECT_EQ(ReadSmallFile(path, bytes.size() - 1), std::nullopt);
    EXPECT_EQ(ReadSmallFile(path, 0), std::nullopt);
    WriteBytes(path, "");
    EXPECT_EQ(ReadSmallFile(path, 0), std::optional<std::string>(""));

    const std::string pipe = PathOf("pipe");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0) << std::strerror(errno);
    EXPECT_EQ(ReadSmallFile(pipe, 100), std::optional<std::string>(""));

    const std::string missing = PathOf("absent.csv");
    try {
        ReadSmallFile(missing, 100);
        FAIL() << "reading a missing file succeeded";
    } catch (const FileError& e) {
        EXPECT_NE(std::string(e.what()).find(missing), std::string::npos) << e.what();
    }
    EXPECT_THROW(ReadSmallFile(PathOf(""), 100), FileError); // a folder
}

TEST(TextFileCodePage, ValidUtf8)
{
    for (const char* valid : {"", "abc", "Массив №1 «Ёж»", "\xF0\x9F\x98\x80", "\xEF\xBB\xBF"})
        EXPECT_TRUE(IsValidUtf8(valid)) << valid;
    // Windows-1251 letters, a cut sequence, an overlong one, a surrogate, beyond U+10FFFF.
    for (const char* invalid : {"\xCC\xE0\xF1\xF1\xE8\xE2", "a\xD0", "\xC0\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80"})
        EXPECT_FALSE(IsValidUtf8(invalid)) << invalid;
}

TEST(TextFileCodePage, CharactersOutsideWindows1251Replaced)
{
    EXPECT_EQ(ReplaceCharactersOutsideWindows1251("Массив №1 «Ёж» € 12,5", "_"), "Массив №1 «Ёж» € 12,5");
    EXPECT_EQ(ReplaceCharactersOutsideWindows1251("a√b Ω\xF0\x9F\x98\x80", "_"), "a_b __");
    EXPECT_EQ(ReplaceCharactersOutsideWindows1251("a\xFF\xD0", "?"), "a??");
    EXPECT_EQ(ReplaceCharactersOutsideWindows1251("", "_"), "");
}

TEST(TextFileCodePage, FirstCharacterOutsideWindows1251)
{
    EXPECT_EQ(FirstCharacterOutsideWindows1251(""), std::nullopt);
    EXPECT_EQ(FirstCharacterOutsideWindows1251("Массив №1 «Ёж» € 12,5"), std::nullopt);
    EXPECT_EQ(FirstCharacterOutsideWindows1251("a√b Ω"), std::optional<std::string>("√"));
    EXPECT_EQ(FirstCharacterOutsideWindows1251("\xF0\x9F\x98\x80"), std::optional<std::string>("\xF0\x9F\x98\x80"));
    EXPECT_EQ(FirstCharacterOutsideWindows1251("a\xFF"), std::optional<std::string>("\uFFFD"));
}

TEST_F(TextFileTest, SaveIntoMissingFolderFailsWithTheReason)
{
    const std::string path = PathOf("no-such-folder/data.rtf");
    try {
        WriteTextFile(path, kLines);
        FAIL() << "saving into a missing folder succeeded";
    } catch (const FileError& e) {
        const std::string message = e.what();
        EXPECT_NE(message.find(path), std::string::npos) << message;
        EXPECT_NE(message.find(std::strerror(ENOENT)), std::string::npos) << message;
    }
    EXPECT_TRUE(FolderContents().empty());
}

// A save that runs out of room part-way (here: the process's file-size limit) must leave the
// old file exactly as it was and no temporary file behind. The limit is set in a child
// process so that it does not touch the other tests; SIGXFSZ is ignored there so that the
// write fails with EFBIG instead of killing the child.
TEST_F(TextFileTest, SaveThatRunsOutOfRoomLeavesTheOldFile)
{
    const std::string path = PathOf("data.rtf");
    const std::string old = "\xCC\xE0\xF1\xF1\xE8\xE2_01\r\n3\r\n";
    WriteBytes(path, old);
    const std::vector<std::string> big(2000, "1234567890 1234567890 1234567890");

    const test::ChildOutcome child = test::RunInChild([&](const test::ChildReport& report) {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{4096, 4096};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
            return report.Say("setrlimit failed");
        try {
            WriteTextFile(path, big);
            report.Say("saved");
        } catch (const FileError& e) {
            report.Say(std::string("FileError:") + e.what());
        }
    });
    ASSERT_TRUE(child.ExitedNormally()) << "the child did not end normally";
    const std::string& report = child.report;
    ASSERT_EQ(report.rfind("FileError:", 0), 0u) << report;
    EXPECT_NE(report.find(path), std::string::npos) << report;
    EXPECT_NE(report.find(std::strerror(EFBIG)), std::string::npos) << report;
    EXPECT_EQ(ReadBytes(path), old);
    EXPECT_EQ(FolderContents(), std::vector<std::string>{"data.rtf"});
}

} // namespace
} // namespace fitrex
