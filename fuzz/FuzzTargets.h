#pragma once
// The fuzz targets' entry points. Each takes one input (its bytes), runs it through the code it
// names and checks its invariants (fuzz/FuzzChecks.h): it returns 0, or aborts with a report of
// what broke. A libFuzzer program (fuzz_<name>) and the replay test (fuzz_regressions) call
// them the same way.
#include <cstddef>
#include <cstdint>

namespace fitrex::fuzz {

// core: number reading and the number forms.
int FuzzNumberText(const std::uint8_t* data, std::size_t size);
// core: the Windows-1251 line reader.
int FuzzTextLines(const std::uint8_t* data, std::size_t size);
// model: a data file read, applied and run.
int FuzzDataFile(const std::uint8_t* data, std::size_t size);
// model: a data file read and run, then the report and the data file saved and read back.
int FuzzDataFileReport(const std::uint8_t* data, std::size_t size);
// model: a spreadsheet's table read for each model, applied and written back as CSV.
int FuzzCsvTable(const std::uint8_t* data, std::size_t size);
// batch: fitrex-batch --json (and a picture, a report) on a data file.
int FuzzBatch(const std::uint8_t* data, std::size_t size);
// model: "Сравнение формул" on (y, x) pairs: the regression, the comparison, a refinement in y
// and both plots of every formula.
int FuzzComparisonPlots(const std::uint8_t* data, std::size_t size);
// model: Ctrl+V in the data table: the paste planned and written at a cell, copied back.
int FuzzTablePaste(const std::uint8_t* data, std::size_t size);

// What the targets above core need before the first input: a QGuiApplication on the offscreen
// platform (the plot's fonts), the C number locale, Qt's notes silenced. Once per process.
void PrepareQt();

} // namespace fitrex::fuzz
