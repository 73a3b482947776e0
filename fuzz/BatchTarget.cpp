// fitrex-batch end to end, in-process: a data file's bytes (all but the last two) through
// RunBatch with --json; the last byte chooses the decimal separator, a plot picture (formula,
// bounds) and a report file with the results table's CSV, the byte before it a refinement in y
// (--refine N, --refine all, or --refine N with --start), the picture's format (BMP, PNG at twice
// the pixels, SVG, PDF) and a second run with --compare. The exit status is the tool's; the
// standard output of --json is either
// nothing (the run stopped before the model) or one JSON document that parses, holds a null
// only where the comparison calls a figure undefined, carries the data file's name and row
// count and exactly the messages shown, each a specified message or error; a refinement is
// converged (with its figures, standard errors and start, never above the linearised fit) or
// says why and changes nothing; the comparison's text shows no NaN or infinity; what was asked
// for was written when the tool says it was done.
#include <QByteArray>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <vector>

#include "batch/BatchOptions.h"
#include "batch/BatchRun.h"
#include "core/LocaleSettings.h"
#include "fuzz/FuzzChecks.h"
#include "fuzz/FuzzTargets.h"
#include "fuzz/ModelChecks.h"
#include "model/DataFile.h"

namespace fitrex::fuzz {
namespace {

constexpr int kImageWidth = 200;
constexpr int kImageHeight = 120;
constexpr double kBoundSlack = 1e-12;

// The tool's messages, each box checked for being one of the specified ones.
class CheckedBatchMessages : public BatchMessages {
public:
    CheckedBatchMessages() : BatchMessages(false) {}
    void ShowMessage(MessageKind kind, const std::string& text, MessageButton button) override
    {
        const bool rowsCut = kind == MessageKind::Warning && button == MessageButton::Ok &&
                             text.rfind("the data file counts ", 0) == 0;
        FUZZ_REQUIRE(rowsCut || IsSpecifiedMessage(kind, text, button),
                     "the batch tool showed an unspecified message: " + text);
        boxes.push_back(text);
        BatchMessages::ShowMessage(kind, text, button);
    }
    std::vector<std::string> boxes;
};

// A null stands for a value that is not finite, except where the comparison says a figure is
// undefined: within "comparison" and "refined".
void RequireNullsOnlyWhereUndefined(const QJsonValue& value)
{
    FUZZ_REQUIRE(!value.isNull() && !value.isUndefined(), "the JSON holds a null outside the comparison");
    if (value.isArray())
        for (const QJsonValue& element : value.toArray())
            RequireNullsOnlyWhereUndefined(element);
    if (value.isObject()) {
        const QJsonObject object = value.toObject();
        for (auto member = object.begin(); member != object.end(); ++member)
            if (member.key() != QLatin1String("comparison") && member.key() != QLatin1String("refined"))
                RequireNullsOnlyWhereUndefined(member.value());
    }
}

void RequireCorrelation(const QJsonObject& object, const char* r, const char* error)
{
    FUZZ_REQUIRE(object.contains(r) && object.contains(error), "a result without its r or its error");
    FUZZ_REQUIRE(std::abs(object[r].toDouble()) <= 1 + kBoundSlack, "a correlation beyond [-1, 1] in the JSON");
    FUZZ_REQUIRE(object[error].toDouble() >= 0, "a negative error in the JSON");
}

// A formula's comparison: measured (figures and a rank, no reason) or excluded (a reason, no
// figures and no rank); sums of squares and S not negative, R² not above 1.
void RequireComparison(const QJsonObject& formula)
{
    if (!formula.contains("comparison"))
        return;
    const QJsonObject c = formula["comparison"].toObject();
    const bool excluded = c["excludedReason"].isString();
    FUZZ_REQUIRE(excluded || c["excludedReason"].isNull(), "a comparison's reason is neither a text nor null");
    FUZZ_REQUIRE(c["sse"].isNull() == excluded && c["rank"].isNull() == excluded,
                 "a comparison with figures and a reason, or with neither");
    FUZZ_REQUIRE(!formula["valid"].toBool() <= excluded, "a formula the engine excluded has figures in y");
    if (excluded) {
        for (const char* figure : {"s", "r2", "adjR2", "aicc"})
            FUZZ_REQUIRE(c[figure].isNull(), "an excluded formula has a figure in y");
        return;
    }
    FUZZ_REQUIRE(c["sse"].toDouble() >= 0 && (c["s"].isNull() || c["s"].toDouble() >= 0), "a negative SSE or S");
    for (const char* figure : {"r2", "adjR2"})
        FUZZ_REQUIRE(c[figure].isNull() || c[figure].toDouble() <= 1 + kBoundSlack, "an R² above 1");
    FUZZ_REQUIRE(c["rank"].toInt() >= 1 && c["rank"].toInt() <= 21, "a rank outside 1..21");
}

// A formula's refinement: converged, with its figures, standard errors of its p coefficients,
// no reason and the start it won from, never above the linearised fit's sum of squares (that fit
// is one of its starts); or not, with a reason, the coefficients it started from and nothing
// else.
void RequireRefined(const QJsonObject& formula, int coefficients)
{
    if (!formula.contains("refined"))
        return;
    const QJsonObject refined = formula["refined"].toObject();
    FUZZ_REQUIRE(refined["converged"].isBool(), "a refinement that does not say whether it converged");
    for (const char* coefficient : {"A", "B", "C", "D"})
        FUZZ_REQUIRE(refined[coefficient].isDouble(), "a refinement without its coefficients");
    const QJsonObject errors = refined["stdErr"].toObject();
    if (refined["converged"].toBool()) {
        FUZZ_REQUIRE(refined["sse"].isDouble() && refined["sse"].toDouble() >= 0, "a converged refinement without SSE");
        FUZZ_REQUIRE(refined["reason"].isNull(), "a converged refinement with a reason");
        FUZZ_REQUIRE(refined["start"].isString() && !refined["start"].toString().isEmpty(),
                     "a converged refinement that does not name its start");
        const QJsonObject linearised = formula["comparison"].toObject();
        FUZZ_REQUIRE(linearised["sse"].isDouble() &&
                         refined["sse"].toDouble() <= linearised["sse"].toDouble() * (1 + 1e-9),
                     "a converged refinement above the linearised fit it started from");
        for (int j = 0; j < 4; ++j) {
            const QJsonValue e = errors[QString(QChar("ABCD"[j]))];
            FUZZ_REQUIRE(j < coefficients ? e.isNull() || e.toDouble() >= 0 : e.isNull(),
                         "a refined standard error that is negative or beyond the formula's coefficients");
        }
    } else {
        FUZZ_REQUIRE(refined["reason"].isString() && !refined["reason"].toString().isEmpty(),
                     "a refinement that did not converge and does not say why");
        for (const char* figure : {"sse", "s", "r2", "aicc", "start"})
            FUZZ_REQUIRE(refined[figure].isNull(), "a refinement that did not converge has a figure");
        for (const char* coefficient : {"A", "B", "C", "D"})
            FUZZ_REQUIRE(errors[coefficient].isNull(), "a refinement that did not converge has a standard error");
        FUZZ_REQUIRE(refined["A"].toDouble() == formula["A"].toDouble() && refined["B"].toDouble() == formula["B"].toDouble(),
                     "a refinement that did not converge changed the coefficients");
    }
}

void RequireResults(const QJsonObject& doc, const BatchOptions& options)
{
    switch (doc["model"].toInt()) {
    case 1: {
        const QJsonArray formulas = doc["formulas"].toArray();
        FUZZ_REQUIRE(formulas.size() == 21 && doc["stats"].isObject(), "the regression JSON lacks formulas or stats");
        for (int k = 1; k <= formulas.size(); ++k) {
            const QJsonObject formula = formulas[k - 1].toObject();
            RequireCorrelation(formula, "r", "G");
            RequireComparison(formula);
            RequireRefined(formula, k <= 11 ? 2 : k <= 20 ? 3 : 4);
            // --refine all refines exactly the formulas the comparison measured.
            if (options.refineAll)
                FUZZ_REQUIRE(formula.contains("refined") == formula["comparison"].toObject()["excludedReason"].isNull(),
                             "--refine all did not refine exactly the measured formulas");
        }
        break;
    }
    case 2:
    case 3:
        RequireCorrelation(doc, "r", "G");
        FUZZ_REQUIRE(doc.contains("A") && doc.contains("B") && doc.contains("C") &&
                         doc.contains("D") == (doc["model"].toInt() == 3),
                     "the plane's JSON has other coefficients");
        break;
    case 4: {
        const QJsonArray lags = doc["lags"].toArray();
        FUZZ_REQUIRE(lags.size() == std::max(doc["count"].toInt() - 4, 0),
                     "the autocorrelation JSON has another number of lags");
        for (const QJsonValue& lag : lags)
            RequireCorrelation(lag.toObject(), "r", "error");
        break;
    }
    default: Violation("the JSON names a model outside 1..4");
    }
}

// The tool on the options; true when it ran (a usage error is checked for being one of the
// refusals that need the file's model, and gives false).
bool RunTool(const BatchOptions& options, const std::string& path, std::ostringstream& out,
             CheckedBatchMessages& messages, int& status)
{
    try {
        status = RunBatch(options, LocaleSettings{'.', "dd.MM.yyyy"}, out, messages);
    } catch (const UsageError&) {
        // Refused once the file is read: a plot of a plane, a comparison of any model but
        // the regression.
        const Model model = ReadDataFile(path).modelKind;
        const bool plane = model == Model::MultipleX1X2 || model == Model::MultipleX1X2X3;
        const bool planeOrAutocorrelation = plane || model == Model::Autocorrelation;
        FUZZ_REQUIRE((options.plotFormula && plane) ||
                         ((options.compare || options.Refines()) && planeOrAutocorrelation),
                     "a usage error for a command line that can be followed");
        FUZZ_REQUIRE(out.str().empty(), "a usage error after output");
        return false;
    }
    FUZZ_REQUIRE(status == kBatchDone || status == kBatchStopped, "an exit status that is neither done nor stopped");
    for (const std::string& text : messages.Texts()) {
        const bool box = std::find(messages.boxes.begin(), messages.boxes.end(), text) != messages.boxes.end();
        FUZZ_REQUIRE(box || IsSpecifiedErrorText(text), "the batch tool reported an unspecified error: " + text);
    }
    return true;
}

std::string FileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The picture the tool wrote: a BMP or PNG of the size times the scale, an SVG drawing of the
// size, one PDF page.
void RequirePicture(const BatchOptions& options)
{
    const std::string& path = options.imageFile;
    if (path.ends_with(".svg")) {
        const std::string svg = FileBytes(path);
        FUZZ_REQUIRE(svg.find("viewBox=\"0 0 " + std::to_string(kImageWidth) + " " + std::to_string(kImageHeight) + "\"") !=
                         std::string::npos && svg.ends_with("</svg>\n"),
                     "the tool was done and its SVG is missing or incomplete");
    } else if (path.ends_with(".pdf")) {
        const std::string pdf = FileBytes(path);
        FUZZ_REQUIRE(pdf.rfind("%PDF-", 0) == 0 && pdf.find("%%EOF") != std::string::npos,
                     "the tool was done and its PDF is missing or incomplete");
    } else {
        QImageReader picture(QString::fromStdString(path));
        FUZZ_REQUIRE(picture.size() == QSize(kImageWidth, kImageHeight) * options.imageScale,
                     "the tool was done and its picture is missing");
    }
}

void CheckJsonRun(const BatchOptions& options, const std::string& path)
{
    std::ostringstream out;
    CheckedBatchMessages messages;
    int status = kBatchStopped;
    if (!RunTool(options, path, out, messages, status))
        return;
    const std::string printed = out.str();
    if (printed.empty()) {
        FUZZ_REQUIRE(status == kBatchStopped, "the tool was done and printed nothing");
        return;
    }
    FUZZ_REQUIRE(printed.back() == '\n', "the JSON does not end its line");
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(printed), &error);
    FUZZ_REQUIRE(error.error == QJsonParseError::NoError && document.isObject(),
                 "the JSON does not parse: " + error.errorString().toStdString());
    const QJsonObject doc = document.object();
    RequireNullsOnlyWhereUndefined(doc);
    const DataFileRecord record = ReadDataFile(path);
    FUZZ_REQUIRE(doc["arrayName"].toString().toStdString() == record.arrayName, "the JSON's array name is not the file's");
    FUZZ_REQUIRE(doc["count"].toInt() == record.rowCount, "the JSON's count is not the file's row count");
    QJsonArray shown;
    for (const std::string& text : messages.Texts())
        shown.append(QString::fromStdString(text));
    FUZZ_REQUIRE(doc["messages"].toArray() == shown, "the JSON's messages are not the ones shown");
    RequireResults(doc, options);

    if (status == kBatchDone && options.plotFormula)
        RequirePicture(options);
    if (status == kBatchDone && options.reportFile)
        FUZZ_REQUIRE(std::filesystem::exists(*options.reportFile), "the tool was done and its report is missing");
    if (status == kBatchDone && options.csvFile)
        FUZZ_REQUIRE(FileBytes(*options.csvFile).rfind("\xEF\xBB\xBF", 0) == 0,
                     "the tool was done and its CSV is missing");
}

void CheckComparisonText(BatchOptions options, const std::string& path)
{
    options.json = false;
    options.compare = true;
    options.plotFormula.reset();
    options.reportFile.reset();
    options.csvFile.reset();
    std::ostringstream out;
    CheckedBatchMessages messages;
    int status = kBatchStopped;
    if (!RunTool(options, path, out, messages, status))
        return;
    FUZZ_REQUIRE(status == kBatchStopped || !out.str().empty(), "the comparison was done and printed nothing");
    std::vector<std::string> lines;
    std::istringstream text(out.str());
    for (std::string line; std::getline(text, line);)
        lines.push_back(line);
    RequireFiniteLines(lines, {ReadDataFile(path).arrayName});
}

} // namespace

int FuzzBatch(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    const unsigned choice = data[size - 1];
    const unsigned more = data[size - 2];
    const std::string path = WriteScratchFile("data.rtf", data, size - 2);

    BatchOptions options;
    options.dataFile = path;
    options.json = true;
    options.decimalSeparator = (choice & 1) != 0 ? ',' : '.';
    static const char* const kPictures[] = {"plot.bmp", "plot.png", "plot.svg", "plot.pdf"};
    const unsigned picture = (more >> 6) & 3;
    if ((choice & 2) != 0) {
        options.plotFormula = 1 + static_cast<int>((choice >> 4) % 21);
        options.imageFile = ScratchPath(kPictures[picture]);
        options.imageWidth = kImageWidth;
        options.imageHeight = kImageHeight;
        options.imageScale = picture == 1 ? 2 : 1;
        options.showBounds = (choice & 4) != 0;
    }
    if ((choice & 8) != 0) {
        options.reportFile = ScratchPath("report.rtf");
        options.csvFile = ScratchPath("results.csv");
    }
    // The refinement: of one formula (the byte's top six bits below 42), of every formula
    // (42..52), or of formula 1, 3, ..., 21 from a start of its own (53..63).
    if ((more & 1) != 0) {
        const unsigned v = more >> 2;
        if (v < 42) {
            options.refineFormula = 1 + static_cast<int>(v % 21);
        } else if (v < 53) {
            options.refineAll = true;
        } else {
            const int formula = 1 + 2 * static_cast<int>(v - 53);
            options.refineFormula = formula;
            const double scale = 1 + static_cast<double>(choice >> 4);
            const std::vector<double> start{scale, 0.5 * scale, 0.1 * scale, 0.01 * scale};
            options.start = std::vector<double>(start.begin(), start.begin() + (formula <= 11 ? 2 : formula <= 20 ? 3 : 4));
        }
    }
    for (const std::string& written : {ScratchPath(kPictures[picture]), ScratchPath("report.rtf"), ScratchPath("results.csv")})
        std::remove(written.c_str());

    CheckJsonRun(options, path);
    if ((more & 2) != 0)
        CheckComparisonText(options, path);
    return 0;
}

} // namespace fitrex::fuzz
