// A data file's bytes through the reading and the run, then "Сохранить" of the results window
// (the report) and "Сохранить" of the data entry window (the data file again): the report shows
// no NaN or infinity and reads back as the lines that were written; the data file written from
// the run's arrays reads back as the same texts, which convert to the numbers the run used (to
// the 15 digits the file keeps).
#include <cmath>

#include "core/NumberText.h"
#include "core/TextFile.h"
#include "fuzz/FuzzChecks.h"
#include "fuzz/FuzzTargets.h"
#include "fuzz/ModelChecks.h"
#include "model/DataFile.h"
#include "model/Report.h"

namespace fitrex::fuzz {
namespace {

constexpr const char* kDate = "05.03.2024";

void SaveAndReadReport(RunOfFile& run)
{
    const TWorkspace& ws = *run.ws;
    const ResultsTable table = BuildResultsTable(ws);
    RequireNumericTable(table);
    const std::vector<std::string> lines = ReportLines(ws, table, kDate);
    RequireFiniteLines(lines, {ws.ArrayName});
    if (!CheckReportTexts(ws, run.messages))
        return;
    const std::string path = ScratchPath("report.rtf");
    try {
        WriteReport(path, ws, table, kDate);
    } catch (const Error& e) {
        Violation(std::string("a report that passed its check was not written: ") + e.what());
    }
    FUZZ_REQUIRE(TextFileReader(path).Lines() == lines, "the report reads back as other lines");
}

void SaveAndReadDataFile(RunOfFile& run, const std::string& zText)
{
    const TWorkspace& ws = *run.ws;
    DataEntryControls controls = run.controls;
    controls.zText = zText;
    if (!CheckDataFileTexts(controls, run.messages))
        return;
    const std::string path = ScratchPath("saved.rtf");
    try {
        WriteDataFile(path, ws, controls, kDate);
    } catch (const Error& e) {
        Violation(std::string("a data file that passed its check was not written: ") + e.what());
    }
    const DataFileRecord record = ReadDataFile(path);
    FUZZ_REQUIRE(record.stop == DataFileStop::None, "the saved data file does not read back");
    FUZZ_REQUIRE(record.modelText == controls.modelText && record.arrayName == controls.arrayName &&
                record.zText == controls.zText && record.rowCount == ws.Count,
            "the saved data file's texts read back changed");
    const WorkspaceDataArray* columns[] = {&ws.Y, &ws.X1, &ws.X2, &ws.X3};
    const char separator = DecimalSeparatorOf(ws);
    for (int r = 1; r <= record.rowCount; ++r) {
        const std::vector<std::string>& pieces = record.rows[static_cast<std::size_t>(r - 1)];
        for (std::size_t c = 0; c < pieces.size(); ++c) {
            const double value = (*columns[c])[static_cast<std::size_t>(r)];
            double back = 0;
            FUZZ_REQUIRE(TryTextToFloat(pieces[c], back, separator), "a saved number does not read back: " + pieces[c]);
            FUZZ_REQUIRE(std::fabs(back - value) <= std::fabs(value) * 6e-15 + 1e-320,
                    "a saved number reads back as another value: " + pieces[c]);
        }
    }
}

} // namespace

int FuzzDataFileReport(const std::uint8_t* data, std::size_t size)
{
    const std::string path = WriteScratchFile("data.rtf", data, size);
    for (const char separator : {',', '.'}) {
        const auto run = ReadAndRun(path, separator);
        if (!run->resultsOpen)
            continue;
        SaveAndReadReport(*run);
        SaveAndReadDataFile(*run, run->zText);
    }
    return 0;
}

} // namespace fitrex::fuzz
