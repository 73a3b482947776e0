#include "batch/BatchOptions.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <sys/stat.h>
#include <utility>

namespace fitrex {
namespace {

constexpr std::string_view kUsage =
    "Usage: fitrex-batch [OPTIONS] DATAFILE\n"
    "Reads a Fitrex data file, runs its model as \"Выполнить расчет\" does, and writes the results.\n"
    "\n"
    "  (default)           print the results report to standard output, UTF-8\n"
    "  --report FILE       write the results report to FILE exactly as the results window saves it\n"
    "                      (Windows-1251, CR LF)\n"
    "  --csv FILE          write the results table to FILE as CSV for a spreadsheet, as the results\n"
    "                      window's context menu saves it (UTF-8 with BOM, ';' between cells)\n"
    "  --json              print the results as JSON (UTF-8) instead of the report; for the\n"
    "                      regression model each formula carries its comparison in y\n"
    "  --compare           print the comparison of the 21 formulas measured in y (rank by AICc)\n"
    "                      as text instead of the report (regression model)\n"
    "  --refine N          with --json or --compare: refine formula N by least squares in y,\n"
    "                      started from its coefficients and others (the results table keeps\n"
    "                      its own)\n"
    "  --refine all        refine every fitted formula; --compare then ranks the refined fits\n"
    "  --start A,B[,C[,D]] with --refine N: start the refinement there too, one number (with a\n"
    "                      decimal point) for each of formula N's coefficients\n"
    "  --plot N            draw formula N (regression) or the autocorrelation function (N ignored),\n"
    "                      with the captions and range the plot window sets when it opens\n"
    "  --image FILE        with --plot: write the picture to FILE (.bmp, .png, .svg or .pdf by its\n"
    "                      extension), default size 1000x600\n"
    "  --size WxH          picture size in pixels (of the vector drawing's page at 96 DPI)\n"
    "  --scale N           1 or 2: a .bmp or .png picture of N times the size's pixels, the same\n"
    "                      layout (default 1)\n"
    "  --no-bounds         draw without the confidence / error band\n"
    "  --decimal-comma, --decimal-point\n"
    "                      the decimal separator to read and write numbers with (default: the locale's)\n"
    "  --model N           DATAFILE is a table from a spreadsheet (CSV, or tab-separated text), read\n"
    "                      for model N as \"Прочитать\" reads it: 1 regression, 2 Y=F(X1,X2),\n"
    "                      3 Y=F(X1,X2,X3), 4 autocorrelation; columns Y, then X1...; needed for a\n"
    "                      .csv file, refused for a .rtf data file (which names its model)\n"
    "  -h, --help          usage\n"
    "\n"
    "N of --plot and --refine is a formula number from 1 to 21; for autocorrelation any will do.\n"
    "Messages go to standard error (and into the JSON's \"messages\").\n"
    "Exit status: 0 when the run was made, 1 when it stopped (the message says why),\n"
    "2 for a usage error.\n";

// A whole number of decimal digits only, within [low, high].
std::optional<int> WholeNumber(std::string_view text, int low, int high)
{
    if (text.empty() || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < low || value > high)
        return std::nullopt;
    return value;
}

// "A,B[,C[,D]]": two to four finite numbers in the C syntax (a decimal point, an exponent).
std::optional<std::vector<double>> NumberList(std::string_view text)
{
    std::vector<double> numbers;
    for (std::size_t from = 0;;) {
        const std::size_t comma = text.find(',', from);
        const std::string_view item = text.substr(from, comma == std::string_view::npos ? std::string_view::npos : comma - from);
        double value = 0;
        const char* begin = item.data();
        if (!item.empty() && item.front() == '+')
            ++begin;
        const auto [end, error] = std::from_chars(begin, item.data() + item.size(), value);
        if (item.empty() || error != std::errc() || end != item.data() + item.size() || !std::isfinite(value))
            return std::nullopt;
        numbers.push_back(value);
        if (comma == std::string_view::npos)
            break;
        from = comma + 1;
    }
    if (numbers.size() < 2 || numbers.size() > 4)
        return std::nullopt;
    return numbers;
}

// Whether `text` ends in `ending` (lower case), in any case.
bool EndsWithNoCase(std::string_view text, std::string_view ending)
{
    if (text.size() < ending.size())
        return false;
    return std::equal(ending.begin(), ending.end(), text.end() - static_cast<std::ptrdiff_t>(ending.size()),
                      [](char wanted, char given) { return std::tolower(static_cast<unsigned char>(given)) == wanted; });
}

// The arguments one by one, with the values of options that take one.
class ArgumentReader {
public:
    explicit ArgumentReader(const std::vector<std::string>& arguments) : arguments_(arguments) {}
    bool AtEnd() const { return next_ >= arguments_.size(); }
    const std::string& Next() { return arguments_[next_++]; }
    // The value of `option`: the text after "=" in the argument itself, or the next argument.
    std::string Value(const std::string& option, const std::optional<std::string>& attached)
    {
        if (attached) {
            if (attached->empty())
                throw UsageError("option " + option + " needs a value");
            return *attached;
        }
        if (AtEnd())
            throw UsageError("option " + option + " needs a value");
        return Next();
    }

private:
    const std::vector<std::string>& arguments_;
    std::size_t next_ = 0;
};

template <class T>
void SetOnce(std::optional<T>& field, T value, const std::string& option)
{
    if (field)
        throw UsageError("option " + option + " given twice");
    field = std::move(value);
}

} // namespace

std::string_view BatchUsage() { return kUsage; }

BatchOptions ParseBatchArguments(const std::vector<std::string>& arguments)
{
    BatchOptions options;
    for (const std::string& argument : arguments) {
        if (argument == "--")
            break;
        if (argument == "-h" || argument == "--help") {
            options.help = true;
            return options;
        }
    }

    std::vector<std::string> files;
    std::optional<std::string> image;
    std::optional<std::string> size;
    std::optional<int> scale;
    std::optional<int> plot;
    bool noBounds = false;
    ArgumentReader reader(arguments);
    bool optionsEnded = false;
    while (!reader.AtEnd()) {
        const std::string& argument = reader.Next();
        if (optionsEnded || argument.size() < 2 || argument[0] != '-') {
            files.push_back(argument);
            continue;
        }
        if (argument == "--") {
            optionsEnded = true;
            continue;
        }
        std::string option = argument;
        std::optional<std::string> attached;
        if (const std::size_t equals = argument.find('='); argument.rfind("--", 0) == 0 && equals != std::string::npos) {
            option = argument.substr(0, equals);
            attached = argument.substr(equals + 1);
        }
        const auto noValue = [&] {
            if (attached)
                throw UsageError("option " + option + " takes no value");
        };
        if (option == "--json") {
            noValue();
            options.json = true;
        } else if (option == "--compare") {
            noValue();
            options.compare = true;
        } else if (option == "--refine") {
            const std::string value = reader.Value(option, attached);
            if (options.refineFormula || options.refineAll)
                throw UsageError("option --refine given twice");
            if (value == "all") {
                options.refineAll = true;
            } else {
                const std::optional<int> formula = WholeNumber(value, 1, 21);
                if (!formula)
                    throw UsageError("--refine: '" + value + "' is neither 'all' nor a formula number from 1 to 21");
                options.refineFormula = *formula;
            }
        } else if (option == "--start") {
            const std::string value = reader.Value(option, attached);
            std::optional<std::vector<double>> numbers = NumberList(value);
            if (!numbers)
                throw UsageError("--start: '" + value + "' is no list of 2 to 4 numbers separated by commas");
            SetOnce(options.start, std::move(*numbers), option);
        } else if (option == "--no-bounds") {
            noValue();
            noBounds = true;
        } else if (option == "--decimal-comma" || option == "--decimal-point") {
            noValue();
            const char separator = option == "--decimal-comma" ? ',' : '.';
            if (options.decimalSeparator && *options.decimalSeparator != separator)
                throw UsageError("--decimal-comma and --decimal-point exclude each other");
            options.decimalSeparator = separator;
        } else if (option == "--report") {
            SetOnce(options.reportFile, reader.Value(option, attached), option);
        } else if (option == "--csv") {
            SetOnce(options.csvFile, reader.Value(option, attached), option);
        } else if (option == "--image") {
            SetOnce(image, reader.Value(option, attached), option);
        } else if (option == "--scale") {
            const std::string value = reader.Value(option, attached);
            const std::optional<int> factor = WholeNumber(value, 1, 2);
            if (!factor)
                throw UsageError("--scale: '" + value + "' is neither 1 nor 2");
            SetOnce(scale, *factor, option);
        } else if (option == "--size") {
            SetOnce(size, reader.Value(option, attached), option);
        } else if (option == "--model") {
            const std::string value = reader.Value(option, attached);
            const std::optional<int> number = WholeNumber(value, 1, 4);
            if (!number)
                throw UsageError("--model: '" + value + "' is no model number from 1 to 4");
            SetOnce(options.tableModel, ModelOfNumber(*number), option);
        } else if (option == "--plot") {
            const std::string value = reader.Value(option, attached);
            const std::optional<int> formula = WholeNumber(value, 1, 21);
            if (!formula)
                throw UsageError("--plot: '" + value + "' is no formula number from 1 to 21");
            SetOnce(plot, *formula, option);
        } else {
            throw UsageError("unknown option " + option);
        }
    }

    if (files.empty())
        throw UsageError("no data file given");
    if (files.size() > 1)
        throw UsageError("more than one data file given ('" + files[0] + "', '" + files[1] + "')");
    options.dataFile = files[0];
    if (!options.tableModel && EndsWithNoCase(options.dataFile, ".csv"))
        throw UsageError("a CSV table ('" + options.dataFile + "') names no model: give --model N (1 to 4)");
    if (options.tableModel && EndsWithNoCase(options.dataFile, ".rtf"))
        throw UsageError("--model: '" + options.dataFile + "' is a data file, which names its own model");
    if (options.json && options.compare)
        throw UsageError("--json and --compare exclude each other");
    if (options.Refines() && !options.json && !options.compare)
        throw UsageError("--refine needs --json or --compare");
    if (options.start) {
        if (!options.refineFormula)
            throw UsageError("--start needs --refine N");
        const int wanted = *options.refineFormula <= 11 ? 2 : *options.refineFormula <= 20 ? 3 : 4;
        if (static_cast<int>(options.start->size()) != wanted)
            throw UsageError("--start: formula " + std::to_string(*options.refineFormula) + " has " +
                             std::to_string(wanted) + " coefficients, " + std::to_string(options.start->size()) +
                             " given");
    }

    if (!plot) {
        if (image)
            throw UsageError("--image needs --plot N");
        if (size)
            throw UsageError("--size needs --plot N");
        if (scale)
            throw UsageError("--scale needs --plot N");
        if (noBounds)
            throw UsageError("--no-bounds needs --plot N");
        return options;
    }
    options.plotFormula = plot;
    if (!image)
        throw UsageError("--plot needs --image FILE");
    const bool raster = EndsWithNoCase(*image, ".bmp") || EndsWithNoCase(*image, ".png");
    if (!raster && !EndsWithNoCase(*image, ".svg") && !EndsWithNoCase(*image, ".pdf"))
        throw UsageError("--image: '" + *image + "' ends in none of .bmp, .png, .svg, .pdf");
    if (scale && *scale != 1 && !raster)
        throw UsageError("--scale: a drawing ('" + *image + "') has no pixels to multiply");
    options.imageFile = *image;
    options.imageScale = scale.value_or(1);
    if (size) {
        const std::size_t x = size->find_first_of("xX");
        const std::optional<int> width =
            x == std::string::npos ? std::nullopt : WholeNumber(std::string_view(*size).substr(0, x), 1, kMaxImageSide);
        const std::optional<int> height =
            x == std::string::npos ? std::nullopt : WholeNumber(std::string_view(*size).substr(x + 1), 1, kMaxImageSide);
        if (!width || !height)
            throw UsageError("--size: '" + *size + "' is no WxH with sides from 1 to " + std::to_string(kMaxImageSide));
        options.imageWidth = *width;
        options.imageHeight = *height;
    }
    if (std::max(options.imageWidth, options.imageHeight) * options.imageScale > kMaxImageSide)
        throw UsageError("--scale: a picture of more than " + std::to_string(kMaxImageSide) + " pixels a side");
    options.showBounds = !noBounds;
    return options;
}

void RefuseOutputsThatAreTheInput(const BatchOptions& options)
{
    struct stat input {};
    if (::stat(options.dataFile.c_str(), &input) != 0 || !S_ISREG(input.st_mode))
        return; // reading it says why it cannot be read; a device or pipe is no file to keep
    const std::pair<const char*, const std::string*> outputs[] = {
        {"--report", options.reportFile ? &*options.reportFile : nullptr},
        {"--image", options.plotFormula ? &options.imageFile : nullptr},
    };
    for (const auto& [option, file] : outputs) {
        struct stat output {};
        if (file != nullptr && ::stat(file->c_str(), &output) == 0 && output.st_dev == input.st_dev &&
            output.st_ino == input.st_ino)
            throw UsageError(std::string(option) + ": '" + *file + "' is the data file '" + options.dataFile +
                             "' itself");
    }
}

} // namespace fitrex
