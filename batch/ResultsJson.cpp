#include "batch/ResultsJson.h"

#include <algorithm>

#include "model/ModelKinds.h"
#include "model/ResultsTable.h"

namespace fitrex {
namespace {

bool IsExcludedFormula(const TWorkspace& ws, int k)
{
    return ws.CoefA[k] == 0 && ws.CoefB[k] == 0 && ws.CoefC[k] == 0 && ws.CoefD[k] == 0 && ws.CorrR[k] == 0 &&
           ws.ErrG[k] == 0;
}

JsonValue Optional(const std::optional<double>& value) { return value ? JsonValue(*value) : JsonValue(); }

void AddRegression(JsonValue& doc, const TWorkspace& ws, const FormulaComparison* comparison,
                   const Refinements& refined)
{
    JsonValue formulas{JsonValue::Array{}};
    for (int k = 1; k <= 21; ++k)
        formulas.Append(FormulaJson(ws, k, comparison, refined[static_cast<std::size_t>(k - 1)]));
    doc.Set("formulas", std::move(formulas));
    // Every formula slot holds the same sample statistics.
    JsonValue stats = JsonValue::Object();
    stats.Set("meanX", ws.MeanX[1])
        .Set("stdDevX", ws.StdDevX[1])
        .Set("minX", ws.MinX[1])
        .Set("maxX", ws.MaxX[1])
        .Set("meanY", ws.MeanY[1])
        .Set("stdDevY", ws.StdDevY[1])
        .Set("minY", ws.MinY[1])
        .Set("maxY", ws.MaxY[1]);
    doc.Set("stats", std::move(stats));
}

void AddPlane(JsonValue& doc, const TWorkspace& ws, bool threeArguments)
{
    doc.Set("r", ws.CorrR[1]).Set("A", ws.CoefA[1]).Set("B", ws.CoefB[1]).Set("C", ws.CoefC[1]);
    if (threeArguments)
        doc.Set("D", ws.CoefD[1]);
    doc.Set("G", ws.ErrG[1]);
}

void AddAutocorrelation(JsonValue& doc, const TWorkspace& ws)
{
    // As the results table: one entry per lag 0..Count-5, none for a series the engine refused.
    const int lags = std::clamp(ws.Count - 4, 0, MaxDataRows);
    JsonValue entries{JsonValue::Array{}};
    for (int k = 1; k <= lags; ++k)
        entries.Append(LagJson(ws, k));
    doc.Set("lags", std::move(entries));
    doc.Set("mean", ws.MeanY[1]).Set("stdDev", ws.StdDevY[1]);
}

} // namespace

JsonValue ComparisonJson(const FormulaFigures& f)
{
    const YFigures* m = f.inY ? &*f.inY : nullptr;
    JsonValue errors = JsonValue::Object();
    const char* const names[4] = {"A", "B", "C", "D"};
    for (int j = 0; j < 4; ++j)
        errors.Set(names[j], j < f.coefficientCount ? Optional(f.estimates[static_cast<std::size_t>(j)].stdErr)
                                                    : JsonValue());
    JsonValue comparison = JsonValue::Object();
    comparison.Set("sse", m ? JsonValue(m->sse) : JsonValue())
        .Set("s", m ? Optional(m->s) : JsonValue())
        .Set("r2", m ? Optional(m->r2) : JsonValue())
        .Set("adjR2", m ? Optional(m->adjR2) : JsonValue())
        .Set("aicc", m ? Optional(m->aicc) : JsonValue())
        .Set("rank", f.rank ? JsonValue(*f.rank) : JsonValue())
        .Set("excludedReason", f.Measured() ? JsonValue() : JsonValue(f.excludedReason))
        .Set("stdErr", std::move(errors));
    return comparison;
}

JsonValue RefinedJson(const RefinementResult& r)
{
    const YFigures* m = r.converged ? &r.inY : nullptr;
    JsonValue errors = JsonValue::Object();
    const char* const names[4] = {"A", "B", "C", "D"};
    for (int j = 0; j < 4; ++j)
        errors.Set(names[j], Optional(r.stdErr[static_cast<std::size_t>(j)]));
    JsonValue refined = JsonValue::Object();
    refined.Set("A", r.coefficients.A)
        .Set("B", r.coefficients.B)
        .Set("C", r.coefficients.C)
        .Set("D", r.coefficients.D)
        .Set("sse", m ? JsonValue(m->sse) : JsonValue())
        .Set("s", m ? Optional(m->s) : JsonValue())
        .Set("r2", m ? Optional(m->r2) : JsonValue())
        .Set("aicc", m ? Optional(m->aicc) : JsonValue())
        .Set("converged", r.converged)
        .Set("stdErr", std::move(errors))
        .Set("reason", r.converged ? JsonValue() : JsonValue(r.reason))
        .Set("start", r.converged && r.winner ? JsonValue(StartName(*r.winner)) : JsonValue());
    return refined;
}

JsonValue FormulaJson(const TWorkspace& ws, int k, const FormulaComparison* comparison, const RefinementResult* refined)
{
    JsonValue formula = JsonValue::Object();
    formula.Set("number", k)
        .Set("label", FormulaLabels[static_cast<std::size_t>(k - 1)])
        .Set("valid", !IsExcludedFormula(ws, k))
        .Set("A", ws.CoefA[k])
        .Set("B", ws.CoefB[k])
        .Set("C", ws.CoefC[k])
        .Set("D", ws.CoefD[k])
        .Set("r", ws.CorrR[k])
        .Set("G", ws.ErrG[k]);
    if (comparison != nullptr)
        formula.Set("comparison", ComparisonJson(comparison->Of(k)));
    if (refined != nullptr && refined->formula == k)
        formula.Set("refined", RefinedJson(*refined));
    return formula;
}

JsonValue LagJson(const TWorkspace& ws, int k)
{
    JsonValue lag = JsonValue::Object();
    lag.Set("lag", k - 1).Set("r", ws.CorrR[static_cast<std::size_t>(k)]).Set("error", ws.ErrG[static_cast<std::size_t>(k)]);
    return lag;
}

JsonValue ResultsJson(const TWorkspace& ws, const std::vector<std::string>& messages,
                      const FormulaComparison* comparison, const Refinements& refined)
{
    JsonValue doc = JsonValue::Object();
    doc.Set("model", ModelNumber(ws.ModelKind))
        .Set("modelName", ModelName(ws.ModelKind))
        .Set("arrayName", ws.ArrayName)
        .Set("count", ws.Count)
        .Set("messages", JsonValue::StringArray(messages));
    switch (ws.ModelKind) {
    case Model::PairRegression: AddRegression(doc, ws, comparison, refined); break;
    case Model::MultipleX1X2: AddPlane(doc, ws, false); break;
    case Model::MultipleX1X2X3: AddPlane(doc, ws, true); break;
    case Model::Autocorrelation: AddAutocorrelation(doc, ws); break;
    default: break;
    }
    return doc;
}

} // namespace fitrex
