// The tables as CSV files: the bytes of hand-written cases (byte order mark, ';', CR LF, the
// quoting of RFC 4180, trimmed blanks, short rows filled), the same cells read back by Python's
// csv module where python3 is installed, and a save that fails.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <string>
#include <vector>

#include "core/Errors.h"
#include "model/CsvFile.h"
#include "tests/support/PythonCsv.h"

namespace {

using fitrex::CellBlock;

const std::string kBom = "\xEF\xBB\xBF";

struct CsvCase {
    const char* what;
    CellBlock rows;
    std::string bytes; // after the byte order mark
};

const CsvCase kCases[] = {
    {"numbers with a decimal comma stay as they are", {{"Y", "X"}, {"1,5", "-2,25"}, {"3E-5", "0"}},
     "Y;X\r\n1,5;-2,25\r\n3E-5;0\r\n"},
    {"the blanks that align numbers are dropped", {{"   12,5", "  0,998  "}}, "12,5;0,998\r\n"},
    {"a separator inside a cell is quoted", {{"[1,2; 3,4]", "a"}}, "\"[1,2; 3,4]\";a\r\n"},
    {"quotes are doubled inside quotes", {{"\"Опыт\" 7", "x"}}, "\"\"\"Опыт\"\" 7\";x\r\n"},
    {"line breaks are quoted", {{"две\nстроки", "cr\ralone"}}, "\"две\nстроки\";\"cr\ralone\"\r\n"},
    {"empty cells and short rows keep every line as wide as the longest", {{"a", "", "c"}, {"d"}, {}},
     "a;;c\r\nd;;\r\n;;\r\n"},
    {"a comma or a point alone is no reason to quote", {{"1.5", "2,5", "№1   y=A+B*x"}}, "1.5;2,5;№1   y=A+B*x\r\n"},
    {"nothing at all", {}, ""},
};

TEST(CsvFile, BytesOfEachCase)
{
    for (const CsvCase& c : kCases)
        EXPECT_EQ(fitrex::CsvText(c.rows), kBom + c.bytes) << c.what;
}

// Python's csv module reads back every cell, trimmed, with the short rows filled.
TEST(CsvFile, PythonReadsTheCellsBack)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const CsvCase& c : kCases) {
        SCOPED_TRACE(c.what);
        const QString path = dir.filePath(QStringLiteral("table.csv"));
        fitrex::WriteCsvFile(path.toStdString(), c.rows);
        const auto rows = fitrex::test::CsvRowsByPython(path);
        if (!rows)
            GTEST_SKIP() << "python3 is not installed";
        ASSERT_EQ(rows->size(), c.rows.size());
        std::size_t width = 0;
        for (const auto& row : c.rows)
            width = std::max(width, row.size());
        for (std::size_t r = 0; r < c.rows.size(); ++r) {
            ASSERT_EQ((*rows)[r].size(), width);
            for (std::size_t k = 0; k < width; ++k) {
                std::string expected = k < c.rows[r].size() ? c.rows[r][k] : "";
                expected.erase(0, expected.find_first_not_of(' '));
                expected.erase(expected.find_last_not_of(' ') + 1);
                EXPECT_EQ((*rows)[r][k], expected);
            }
        }
    }
}

TEST(CsvFile, FailedSaveNamesTheFileAndWritesNothing)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string missing = dir.filePath(QStringLiteral("missing/table.csv")).toStdString();
    try {
        fitrex::WriteCsvFile(missing, {{"a"}});
        ADD_FAILURE() << "saved into a missing folder";
    } catch (const fitrex::FileError& e) {
        EXPECT_NE(std::string(e.what()).find(missing), std::string::npos) << e.what();
    }
    // Over a folder of the file's name: the folder and what it holds stay.
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("table.csv/inside")));
    EXPECT_THROW(fitrex::WriteCsvFile(dir.filePath(QStringLiteral("table.csv")).toStdString(), {{"a"}}),
                 fitrex::FileError);
    EXPECT_TRUE(QDir(dir.filePath(QStringLiteral("table.csv/inside"))).exists());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"table.csv"});
}

} // namespace
