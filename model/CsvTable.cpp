/*
 * Reads the bytes of a spreadsheet's table into checked cell texts, then copies those into the
 * data table. The bytes are decoded to UTF-8, searched for control characters, tried with the
 * possible separators, split into records and checked against the model's columns. Inside the
 * parser a failure of the whole file travels as a thrown Refusal, which ParseCsvTable turns into a
 * stopped record; a bad cell is returned as a record directly. Nothing outside the record changes
 * until ApplyCsvTable has passed ThrowCsvTableStop, so a failed reading leaves the workspace and
 * the cells as they were.
 */
#include "model/CsvTable.h"

#include <QByteArrayView>
#include <QString>
#include <QStringDecoder>
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <optional>
#include <utility>
#include <vector>

#include "core/MessageText.h"
#include "core/NumberText.h"
#include "core/TextFile.h"
#include "model/DataFile.h"
#include "model/ModelKinds.h"
#include "model/ResultsTable.h"

namespace fitrex {
namespace {

bool StartsWith(std::string_view text, std::string_view head) { return text.substr(0, head.size()) == head; }

std::string LowerCaseExtension(const std::string& path)
{
    std::string extension = std::filesystem::path(path).extension().string();
    // std::tolower is undefined for negative values, so bytes above 0x7F must arrive as unsigned
    // char.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension;
}

std::string ArrayNameOfFile(const std::string& path)
{
    std::string name = ReplaceCharactersOutsideWindows1251(std::filesystem::path(path).stem().string(), "_");
    // Line breaks need a step of their own: Windows-1251 holds CR and LF, so the replacement above
    // lets them pass.
    std::replace_if(name.begin(), name.end(), [](char c) { return c == '\r' || c == '\n'; }, '_');
    return name;
}

std::string Utf16ToUtf8(std::string_view bytes, QStringConverter::Encoding encoding)
{
    QStringDecoder decoder(encoding);
    const QString text = decoder(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
    return text.toStdString();
}

std::string DecodeTableText(std::string_view bytes)
{
    // Byte order marks are tested before UTF-8 validity, and each is cut off here so that it
    // cannot become part of the first cell.
    if (StartsWith(bytes, "\xFF\xFE"))
        return Utf16ToUtf8(bytes.substr(2), QStringConverter::Utf16LE);
    if (StartsWith(bytes, "\xFE\xFF"))
        return Utf16ToUtf8(bytes.substr(2), QStringConverter::Utf16BE);
    if (StartsWith(bytes, "\xEF\xBB\xBF"))
        bytes.remove_prefix(3);
    return IsValidUtf8(bytes) ? std::string(bytes) : DecodeWindows1251(bytes);
}

// A refusal of the whole file, with its message.
struct Refusal {
    std::string message;
};

std::string OfFile(const std::string& path) { return "файла «" + path + "»"; }
std::string InFile(const std::string& path) { return "В файле «" + path + "»"; }
const char* const kNothingRead = " Ничего не прочитано.";

// A line end at text[i] (CR LF, LF or CR alone): its length, 0 if none.
std::size_t LineEndAt(std::string_view text, std::size_t i)
{
    // Callers may pass a position just past the text, so they need no bounds check of their own.
    if (i >= text.size())
        return 0;
    if (text[i] == '\n')
        return 1;
    if (text[i] == '\r')
        return i + 1 < text.size() && text[i + 1] == '\n' ? 2 : 1;
    return 0;
}

// A control character other than tab and the line ends shows that a file is no text: it is
// refused with the character and its line.
void RefuseControlCharacters(std::string_view text, const std::string& path)
{
    long long line = 1;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (const std::size_t end = LineEndAt(text, i)) {
            ++line;
            // The loop adds the last step itself: for CR LF, end is 2, i moves by 1 here and by 1
            // in the loop, and the pair counts as one line.
            i += end - 1;
        } else if ((c < 0x20 && c != '\t') || c == 0x7F) {
            throw Refusal{"Файл «" + path + "» — не таблица, а двоичный файл: в строке " + IntToText(line) +
                          " стоит знак с кодом " + IntToText(c) + "." + kNothingRead};
        }
    }
}

// One line of the table: its first cells, how many cells it has up to the last that holds
// more than blanks, and the line of the file where it starts.
struct Record {
    std::vector<std::string> cells; // at most kKeptCells, blanks around them dropped
    std::size_t width = 0;
    long long line = 0;
};

// More than any model has columns, so that a line too wide shows as such. The cells after them
// are only counted: a line of a megabyte of separators would otherwise take gigabytes.
constexpr std::size_t kKeptCells = 64;

// The records of a text one after the other, cells split at `separator` (none when 0), with
// the quoting of RFC 4180.
class RecordReader {
public:
    RecordReader(std::string_view text, char separator, const std::string& path)
        : text_(text), separator_(separator), path_(path)
    {
    }

    // The next record into `record`; false after the last. A quote never closed throws.
    bool Next(Record& record)
    {
        if (pos_ >= text_.size())
            return false;
        record.cells.clear();
        record.width = 0;
        record.line = line_;
        for (std::size_t index = 0;; ++index) {
            cell_.clear();
            // A quote opens a quoted cell only as the very first character; after a blank or other
            // text it is kept as an ordinary character.
            if (pos_ < text_.size() && text_[pos_] == '"')
                ReadQuoted(cell_);
            // Unquoted text, or what follows a closing quote, up to the separator or line end.
            while (pos_ < text_.size() && text_[pos_] != separator_ && LineEndAt(text_, pos_) == 0)
                cell_.push_back(text_[pos_++]);
            const std::string_view trimmed = TrimBlanks(cell_);
            // Width follows the last cell with content, so gaps count but trailing blanks do not:
            // 1;;3;; gives width 3 and the cells 1, empty, 3.
            if (!trimmed.empty())
                record.width = index + 1;
            if (index < kKeptCells)
                record.cells.emplace_back(trimmed);
            if (pos_ < text_.size() && text_[pos_] == separator_) {
                ++pos_;
                continue;
            }
            // The last line may lack a line end; the length is then 0 and pos_ already stands at
            // the end, so the following call returns false.
            if (const std::size_t end = LineEndAt(text_, pos_)) {
                pos_ += end;
                ++line_;
            }
            // The empty cells at the end of the line (a spreadsheet pads its lines) are none.
            record.cells.resize(std::min(record.cells.size(), record.width));
            return true;
        }
    }

private:
    void ReadQuoted(std::string& cell)
    {
        const long long opened = line_;
        ++pos_;
        for (;;) {
            if (pos_ >= text_.size())
                throw Refusal{InFile(path_) + " кавычка, открытая в строке " + IntToText(opened) +
                              ", не закрыта." + kNothingRead};
            if (text_[pos_] == '"') {
                if (pos_ + 1 < text_.size() && text_[pos_ + 1] == '"') {
                    cell.push_back('"');
                    pos_ += 2;
                    continue;
                }
                ++pos_;
                return;
            }
            // A break inside quotes stays in the cell as written but still advances line_, so
            // later records report their true line in the file.
            if (const std::size_t end = LineEndAt(text_, pos_)) {
                cell.append(text_.substr(pos_, end));
                pos_ += end;
                ++line_;
                continue;
            }
            cell.push_back(text_[pos_++]);
        }
    }

    // The reader holds a view and a reference, not copies: the text and the path must outlive it.
    std::string_view text_;
    char separator_;
    const std::string& path_;
    std::size_t pos_ = 0;
    long long line_ = 1;
    std::string cell_; // the cell being read
};

// True once some record has content after a separator. The plain search first spares a full pass
// when the character is absent; the pass itself is needed because "a;b" in quotes is one cell. It
// can throw Refusal for an unclosed quote.
bool SeparatesCells(std::string_view text, char separator, const std::string& path)
{
    if (text.find(separator) == std::string_view::npos)
        return false;
    RecordReader reader(text, separator, path);
    Record record;
    while (reader.Next(record))
        if (record.width > 1)
            return true;
    return false;
}

char CellSeparatorOf(std::string_view text, Model modelKind, const std::string& path)
{
    for (const char separator : {'\t', ';'})
        if (SeparatesCells(text, separator, path))
            return separator;
    // With several columns 1,5 splits into two cells; with one column it stays whole and reads as
    // a decimal comma.
    return DataColumnsOfModel(modelKind) > 1 ? ',' : '\0';
}

bool IsNumber(const std::string& cell)
{
    double ignored = 0;
    return TryTextToFloat(WithDecimalSeparator(cell, '.'), ignored, '.');
}

// An empty record would pass as a heading too, so DataRecords skips those before asking.
bool IsHeading(const Record& record) { return std::none_of(record.cells.begin(), record.cells.end(), IsNumber); }

std::string ColumnsOfModel(Model modelKind)
{
    // Holds four names, so a model must not have more than four data columns here.
    static const char* const names[] = {"Y", "X1", "X2", "X3"};
    const int columns = DataColumnsOfModel(modelKind);
    std::string text = "столбцов у модели «" + std::string(ModelName(modelKind)) + "» — " + IntToText(columns) + " (";
    for (int c = 0; c < columns; ++c)
        text += std::string(c > 0 ? ", " : "") + names[c];
    return text + ")";
}

// The data rows of the text: every record after the heading, from the first that holds
// anything to the last. Only the first MaxDataRows are kept; `count` counts them all.
std::vector<Record> DataRecords(RecordReader& reader, long long& count)
{
    std::vector<Record> rows;
    count = 0;
    bool headingPassed = false;
    // Empty records after the first row: rows if another row follows, else the file's end.
    std::vector<long long> emptyLines;
    long long emptyCount = 0;
    const auto keep = [&rows](Record record) {
        if (rows.size() < static_cast<std::size_t>(MaxDataRows))
            rows.push_back(std::move(record));
    };
    Record record;
    while (reader.Next(record)) {
        if (record.width == 0) {
            if (count > 0) {
                // The line numbers are capped together with the kept rows, while emptyCount goes
                // on counting, so a huge run of empty lines takes little memory and the total
                // stays right.
                if (rows.size() + emptyLines.size() < static_cast<std::size_t>(MaxDataRows))
                    emptyLines.push_back(record.line);
                ++emptyCount;
            }
            continue;
        }
        if (!headingPassed) {
            // Set by the first record with content, heading or not, so a later line of words is
            // treated as a row and reported instead of skipped.
            headingPassed = true;
            if (IsHeading(record))
                continue;
        }
        for (const long long line : emptyLines)
            keep(Record{{}, 0, line});
        count += emptyCount;
        emptyLines.clear();
        emptyCount = 0;
        keep(record);
        ++count;
    }
    return rows;
}

CsvTableRecord RefusedTable(Model modelKind, const std::string& path, std::string message)
{
    CsvTableRecord table;
    table.modelKind = modelKind;
    table.arrayName = ArrayNameOfFile(path);
    table.stop = CsvTableStop::Refused;
    table.stopMessage = std::move(message);
    return table;
}

CsvTableRecord ParseTable(std::string_view bytes, Model modelKind, const std::string& path)
{
    CsvTableRecord table;
    table.modelKind = modelKind;
    table.arrayName = ArrayNameOfFile(path);
    const std::string text = DecodeTableText(bytes);
    // Must come before the separator search and the reader, which rely on there being no zero byte
    // in the text.
    RefuseControlCharacters(text, path);
    table.cellSeparator = CellSeparatorOf(text, modelKind, path);
    RecordReader reader(text, table.cellSeparator, path);
    long long count = 0;
    std::vector<Record> rows = DataRecords(reader, count);

    if (count == 0)
        throw Refusal{InFile(path) + " нет ни одной строки с числами." + kNothingRead};
    // Past this check count is within MaxDataRows, so nothing was dropped and rows holds every
    // data row.
    if (count > MaxDataRows || count < MinDataRows)
        throw Refusal{InFile(path) + " строк данных — " + IntToText(count) + ", а в таблице их " +
                      (count > MaxDataRows ? "может быть не больше " + IntToText(MaxDataRows)
                                           : "должно быть не меньше " + IntToText(MinDataRows)) +
                      "." + kNothingRead};
    const auto columns = static_cast<std::size_t>(DataColumnsOfModel(modelKind));
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const Record& row = rows[r];
        if (row.width == 0)
            throw Refusal{"Строка " + IntToText(row.line) + " " + OfFile(path) + " пуста, а " + ColumnsOfModel(modelKind) +
                          "." + kNothingRead};
        // Equal widths also guarantee that cells has an entry for each column read below.
        if (row.width != columns)
            throw Refusal{"В строке " + IntToText(row.line) + " " + OfFile(path) + " ячеек — " +
                          IntToText(static_cast<long long>(row.width)) + ", а " + ColumnsOfModel(modelKind) +
                          "." + kNothingRead};
        for (std::size_t c = 0; c < columns; ++c) {
            if (!IsNumber(row.cells[c])) {
                table.stop = CsvTableStop::BadCell;
                table.stopMessage = "'" + QuotedInMessage(row.cells[c]) + "' is not a valid floating point value";
                // Both indices start at 0 and the address at 1, as table column 0 holds the row
                // numbers: a bad third cell in the second data row gives (3, 2).
                table.badCell = {static_cast<int>(c) + 1, static_cast<int>(r) + 1};
                return table;
            }
        }
    }
    // Rows move into the result only after all checks, which is why a record stopped at a bad cell
    // has none.
    table.rows.reserve(rows.size());
    for (Record& row : rows)
        table.rows.push_back(std::move(row.cells));
    return table;
}

} // namespace

bool IsTableFile(const std::string& path)
{
    const std::string extension = LowerCaseExtension(path);
    if (extension == ".csv")
        return true;
    if (extension != ".txt")
        return false;
    try {
        TextFileReader file(path);
        // Skips three lines so that ReadLine takes the fourth, where a data file names its model.
        for (int line = 1; line <= 3; ++line)
            file.SkipLine();
        return ModelOfText(file.ReadLine()) == Model::None;
    } catch (const FileError&) {
        return false;
    }
}

CsvTableRecord ParseCsvTable(std::string_view bytes, Model modelKind, const std::string& path)
{
    try {
        return ParseTable(bytes, modelKind, path);
    } catch (Refusal& refusal) {
        // Starts a fresh record, so nothing from the interrupted parse is carried over; the catch
        // is by non-const reference to let the message be moved.
        return RefusedTable(modelKind, path, std::move(refusal.message));
    }
}

CsvTableRecord ReadCsvTable(const std::string& path, Model modelKind)
{
    const std::optional<std::string> bytes = ReadSmallFile(path, kMaxTableFileBytes);
    // An empty optional means the size limit was exceeded. The shift by 20 turns bytes into the
    // megabytes of the message: 16 << 20 gives 16.
    if (!bytes)
        return RefusedTable(modelKind, path,
                            "Файл «" + path + "» больше " + IntToText(kMaxTableFileBytes >> 20) + " МБ, а таблица из " +
                                IntToText(MaxDataRows) + " строк не бывает так велика." + kNothingRead);
    return ParseCsvTable(*bytes, modelKind, path);
}

void ThrowCsvTableStop(const CsvTableRecord& record)
{
    switch (record.stop) {
    case CsvTableStop::None: return;
    case CsvTableStop::Refused: throw FileError(record.stopMessage);
    case CsvTableStop::BadCell: throw CellConversionError(ConversionError(record.stopMessage), record.badCell);
    }
}

void PutCsvRowsIntoCells(const CsvTableRecord& record, CellStore& cells, char decimalSeparator)
{
    for (int r = 1; r <= record.RowCount(); ++r) {
        cells.SetCell(0, r, IntToText(r));
        const std::vector<std::string>& row = record.rows[static_cast<std::size_t>(r - 1)];
        // Record columns start at 0 and table columns at 1: the first row 1,5 and 2 with a decimal
        // point puts 1.5 into (1, 1) and 2 into (2, 1).
        for (std::size_t c = 0; c < row.size(); ++c)
            cells.SetCell(static_cast<int>(c) + 1, r, WithDecimalSeparator(row[c], decimalSeparator));
    }
}

DataEntryControls ApplyCsvTable(const CsvTableRecord& record, TWorkspace& ws, CellStore& cells)
{
    // Has to stay first: it throws for a stopped record before the workspace or a cell is touched.
    ThrowCsvTableStop(record);
    ws.ModelKind = record.modelKind;
    ws.ZApplied = false;
    ws.Count = record.RowCount();
    PutCsvRowsIntoCells(record, cells, DecimalSeparatorOf(ws));
    return {record.arrayName, record.RowCount(), std::string(ModelName(record.modelKind))};
}

} // namespace fitrex
