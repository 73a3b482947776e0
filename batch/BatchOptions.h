#pragma once
// The command line of fitrex-batch:
//
//   fitrex-batch [OPTIONS] DATAFILE
//
// DATAFILE is a data file, which names its model, or with --model N a table from a spreadsheet
// (CSV, or tab-separated text) read for model N as "Прочитать" reads it with that model
// selected; a name ending in .csv needs --model, one ending in .rtf (a data file) takes none.
//
// Without an option that asks for an output, the results report goes to standard output;
// --json, --compare, --report, --csv and --plot each ask for their own output instead (and may
// be combined, except --json with --compare: both print to standard output). --refine N adds the
// refinement in y of formula N to --json or --compare (--start A,B[,C[,D]] starts it there as
// well), --refine all the refinement of every fitted formula and, with --compare, the ranking
// of the refined fits.
// An option's value follows it as the next argument or after "=" (--report=out.rtf); "--"
// ends the options, so that a data file may be named like one.
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "model/ModelKinds.h"

namespace fitrex {

// A command line that cannot be followed; the text says why (English, one line).
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

inline constexpr int kDefaultImageWidth = 1000;
inline constexpr int kDefaultImageHeight = 600;
// A side beyond this is surely a typing error (and a picture of gigabytes).
inline constexpr int kMaxImageSide = 10000;

struct BatchOptions {
    bool help = false;
    std::string dataFile;
    std::optional<fitrex::Model> tableModel; // --model N: DATAFILE is a table (model/CsvTable.h)
    bool json = false;                     // --json
    bool compare = false;                  // --compare: the comparison of the formulas as text
    std::optional<int> refineFormula;      // --refine N: 1..21, with --json or --compare
    bool refineAll = false;                // --refine all
    // --start A,B[,C[,D]] with --refine N: as many numbers (C syntax, decimal point) as formula N
    // has coefficients.
    std::optional<std::vector<double>> start;
    std::optional<std::string> reportFile; // --report FILE
    std::optional<std::string> csvFile;    // --csv FILE: the results table
    std::optional<int> plotFormula;        // --plot N: 1..21 (any of them for autocorrelation)
    std::string imageFile;                 // --image FILE, .bmp, .png, .svg or .pdf
    int imageWidth = kDefaultImageWidth;   // --size WxH
    int imageHeight = kDefaultImageHeight;
    int imageScale = 1;                    // --scale N: 1 or 2, BMP and PNG only
    bool showBounds = true;                // false with --no-bounds
    // --decimal-comma or --decimal-point; without either, the locale's.
    std::optional<char> decimalSeparator;

    // The report goes to standard output only when no other output was asked for.
    bool PrintsReport() const { return !json && !compare && !reportFile && !csvFile && !plotFormula; }
    bool Refines() const { return refineFormula.has_value() || refineAll; }
};

// The arguments after the program's name. -h or --help anywhere before "--" asks for the
// usage alone (help is set, nothing else is checked). Any other fault throws UsageError.
BatchOptions ParseBatchArguments(const std::vector<std::string>& arguments);

// Throws UsageError when an output (--report, --image) is the data file itself, whatever its
// name (the same file: the same device and inode), which the run would replace with what it
// writes.
void RefuseOutputsThatAreTheInput(const BatchOptions& options);

// The text of --help, ending with a line break.
std::string_view BatchUsage();

} // namespace fitrex
