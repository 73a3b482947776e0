/*
 * Turns a data table into the fixed line layout of a data file and back, purely by line position.
 * Writing goes from the workspace arrays and control texts through DataFileLines to disk in one
 * call. Reading, from memory or from disk, runs through one shared template, ParseLines, which
 * fills a DataFileRecord and notes an early stop in it instead of throwing. ApplyDataFile later
 * turns such a stop into an exception, or moves the record into the workspace and the cells.
 * DataColumnsOfModel sets the row width on both sides, so a file reads back with the columns it
 * was written with.
 */
#include "model/DataFile.h"

#include <algorithm>

#include "core/MessageText.h"
#include "core/NumberText.h"
#include "core/TextFile.h"
#include "model/FileLineCheck.h"
#include "model/ModelKinds.h"

namespace fitrex {
namespace {

const char* const kTitleLine = "      Исходные данные программы \"Fitrex\"";
constexpr int kDateIndent = 19;

std::string_view HeadingOfModel(Model model)
{
    switch (model) {
    case Model::PairRegression: return "   Y      X1";
    case Model::MultipleX1X2: return "   Y      X1      X2";
    case Model::MultipleX1X2X3: return "   Y      X1      X2      X3";
    default: return "   Y";
    }
}

std::string RuleOfModel(Model model) { return std::string(model == Model::PairRegression ? 31 : 40, '-'); }

// The lines of a file in memory, one after the other; past the end they read as empty lines.
class LinesByPosition {
public:
    // Keeps a reference, not a copy: the vector must outlive this object.
    explicit LinesByPosition(const std::vector<std::string>& lines) : lines_(lines) {}
    std::string Next()
    {
        // The position keeps advancing past the end, so skipping or reading beyond a short file
        // stays harmless.
        const std::size_t index = next_++;
        return index < lines_.size() ? lines_[index] : std::string();
    }
    void Skip(int count)
    {
        for (int i = 0; i < count; ++i)
            Next();
    }

private:
    const std::vector<std::string>& lines_;
    std::size_t next_ = 0;
};

// The lines of a file on disk, read as far as they are asked for: a data file needs its first
// 17 + N lines, and whatever follows them (however large the file) is never read. Lines that
// are passed over are not kept.
class LinesOfFile {
public:
    explicit LinesOfFile(const std::string& path) : reader_(path) {}
    std::string Next() { return reader_.ReadLine(); }
    void Skip(int count)
    {
        for (int i = 0; i < count; ++i)
            reader_.SkipLine();
    }

private:
    TextFileReader reader_;
};

// The file name is left out when empty, as it is for lines parsed from memory.
std::string NoModelMessage(std::string_view fileName, std::string_view modelLine)
{
    std::string message = "В строке 4 ";
    if (!fileName.empty())
        message += "файла «" + std::string(fileName) + "» ";
    message += "должно стоять название модели расчета, а ";
    message += modelLine.empty() ? std::string("строка пуста") : "стоит «" + QuotedInMessage(modelLine) + "»";
    return message + ". Ничего не прочитано.";
}

// The reading by line positions, over either kind of lines.
template <class Lines>
DataFileRecord ParseLines(Lines& file, std::string_view fileName)
{
    // Lines needs only Next and Skip. Every call consumes lines, so the order and the skip counts
    // are the layout itself: 3 + 1 + 1 + 1 + 1 + 1 + 4 = 12 lines go by before the first data row.
    // A line added in DataFileLines needs a matching change here.
    DataFileRecord record;
    file.Skip(3);
    record.modelText = file.Next();
    record.modelKind = ModelOfText(record.modelText);
    // Without a model the lines that follow cannot be told apart (how many columns a row has):
    // such a file (a report, a table saved in another code page) is no data file of ours.
    if (record.modelKind == Model::None) {
        record.stop = DataFileStop::NoModel;
        record.stopMessage = NoModelMessage(fileName, record.modelText);
        return record;
    }
    file.Skip(1);
    record.arrayName = file.Next();
    file.Skip(1);
    record.countText = file.Next();
    try {
        record.count = TextToInt(record.countText);
    } catch (const ConversionError& e) {
        // Model, array name and count text stay in the record; rowCount stays 0, so no rows are
        // held.
        record.stop = DataFileStop::CountNotInteger;
        record.stopMessage = e.what();
        return record;
    }
    // The clamped value, not the written one, decides how many lines are taken as rows and
    // therefore where the Z text is looked for. A count of 5000 gives 1000 rows.
    record.rowCount = std::clamp(record.count, MinDataRows, MaxDataRows);
    // Passes the empty line, the data caption, the column heading and the rule.
    file.Skip(4);
    const int columns = DataColumnsOfModel(record.modelKind);
    record.rows.reserve(static_cast<std::size_t>(record.rowCount));
    for (int r = 1; r <= record.rowCount; ++r)
        record.rows.push_back(SplitDataLine(file.Next(), columns));
    // Passes the closing rule, the empty line and the Z caption.
    file.Skip(3);
    record.zText = file.Next();
    return record;
}

} // namespace

int DataColumnsOfModel(Model model)
{
    switch (model) {
    case Model::PairRegression: return 2;
    case Model::MultipleX1X2: return 3;
    case Model::MultipleX1X2X3: return 4;
    default: return 1;
    }
}

std::vector<std::string> DataFileLines(const TWorkspace& ws, const DataEntryControls& controls,
                                       std::string_view dateText)
{
    const Model kind = ws.ModelKind;
    const char separator = DecimalSeparatorOf(ws);
    const std::string rule = RuleOfModel(kind);
    std::vector<std::string> lines;
    lines.push_back(kTitleLine);
    lines.push_back(std::string(kDateIndent, ' ') + std::string(dateText));
    lines.emplace_back();
    lines.push_back(controls.modelText);
    lines.push_back("Имя массива:");
    lines.push_back(controls.arrayName);
    lines.push_back("Количество данных:");
    // The count written comes from the controls, while the rows below follow ws.Count. The two
    // must agree, because a reader finds the end of the rows and the Z text from this line alone.
    lines.push_back(IntToText(controls.rowCount));
    lines.emplace_back();
    lines.push_back("Исходные данные:");
    lines.emplace_back(HeadingOfModel(kind));
    lines.push_back(rule);
    // The order is the column order in the file; a model uses the first `used` entries, so Y
    // always comes first.
    const WorkspaceDataArray* columns[] = {&ws.Y, &ws.X1, &ws.X2, &ws.X3};
    const int used = DataColumnsOfModel(kind);
    // Count comes from the spin box (3..1000); the bound only keeps the arrays safe whatever a
    // caller put there.
    const int rows = std::clamp(ws.Count, 0, MaxDataRows);
    // Data rows start at index 1 of the arrays; slot 0 is not written.
    for (int i = 1; i <= rows; ++i) {
        std::string line;
        for (int c = 0; c < used; ++c) {
            if (c > 0)
                line.push_back(' ');
            line += FloatToText((*columns[c])[static_cast<std::size_t>(i)], separator);
        }
        lines.push_back(std::move(line));
    }
    lines.push_back(rule);
    lines.emplace_back();
    lines.push_back("Значение параметра Z");
    lines.push_back(controls.zText);
    lines.emplace_back();
    return lines;
}

bool CheckDataFileTexts(const DataEntryControls& controls, MessageSink& messages)
{
    const std::pair<std::string_view, const std::string*> texts[] = {
        {"Название модели расчета", &controls.modelText},
        {"Имя массива", &controls.arrayName},
        {"Значение параметра Z", &controls.zText},
    };
    // Stops at the first text with a problem, so the user sees one box at a time. The row count
    // needs no check, being written from an int.
    for (const auto& [what, text] : texts) {
        if (const auto problem = FileLineProblem(what, *text)) {
            messages.ShowMessage(MessageKind::Warning, *problem, MessageButton::Ok);
            return false;
        }
    }
    return true;
}

void WriteDataFile(const std::string& path, const TWorkspace& ws, const DataEntryControls& controls,
                   std::string_view dateText)
{
    // The texts are not checked here. Call CheckDataFileTexts first, since a line break inside one
    // would shift the lines that follow it.
    WriteTextFile(path, DataFileLines(ws, controls, dateText));
}

std::vector<std::string> SplitDataLine(std::string_view line, int columns)
{
    // Yields exactly `columns` pieces for a count of 1 or more, padding with empty ones when the
    // line runs out. With two columns, "1,5 2,5 7" gives "1,5 " and "2,5 7". Blanks are not
    // merged: with three columns, "1  2" gives "1 ", " " and "2".
    std::vector<std::string> pieces;
    std::size_t pos = 0;
    for (int c = 1; c < columns; ++c) {
        const std::size_t blank = line.find(' ', pos);
        // A piece keeps its closing blank; the number reading ignores blanks around a number.
        const std::size_t end = blank == std::string_view::npos ? line.size() : blank + 1;
        pieces.emplace_back(line.substr(pos, end - pos));
        pos = end;
    }
    pieces.emplace_back(line.substr(std::min(pos, line.size())));
    return pieces;
}

DataFileRecord ParseDataFile(const std::vector<std::string>& lines)
{
    LinesByPosition file(lines);
    return ParseLines(file, "");
}

DataFileRecord ReadDataFile(const std::string& path)
{
    LinesOfFile file(path);
    // The path doubles as the name shown in a stop message.
    return ParseLines(file, path);
}

void PutRowsIntoCells(const DataFileRecord& record, CellStore& cells, char decimalSeparator)
{
    // A record that stopped early has rowCount 0, so nothing is written to the cells.
    for (int r = 1; r <= record.rowCount; ++r) {
        cells.SetCell(0, r, IntToText(r));
        const std::vector<std::string>& pieces = record.rows[static_cast<std::size_t>(r - 1)];
        for (std::size_t c = 0; c < pieces.size(); ++c)
            cells.SetCell(static_cast<int>(c) + 1, r, WithDecimalSeparator(pieces[c], decimalSeparator));
    }
}

DataEntryControls ApplyDataFile(const DataFileRecord& record, TWorkspace& ws, CellStore& cells)
{
    // Tested before the first assignment, so a refused file leaves workspace and cells untouched.
    if (record.stop == DataFileStop::NoModel)
        throw FileError(record.stopMessage);
    ws.ModelKind = record.modelKind;
    ws.ZApplied = false;
    // Thrown only after the model and ZApplied are set; Count and the cells keep their former
    // contents.
    if (record.stop == DataFileStop::CountNotInteger)
        throw ConversionError(record.stopMessage);
    ws.Count = record.rowCount;
    // Only the cells receive the rows. The workspace's own Y and X arrays are not filled here, so
    // they do not yet match the new Count.
    PutRowsIntoCells(record, cells, DecimalSeparatorOf(ws));
    return {record.arrayName, record.rowCount, record.modelText};
}

} // namespace fitrex
