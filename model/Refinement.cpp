#include "model/Refinement.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/NumberText.h"
#include "engine/FormulaCatalogue.h"
#include "model/LevenbergMarquardt.h"
#include "model/ModelInY.h"
#include "model/StudentQuantile.h"

namespace fitrex {
namespace {

using LD = long double;

constexpr int kEvaluationsPerStart = 200;
constexpr int kPolishSteps = 3;
// From a sample's minimum to the minimum on all rows.
constexpr int kDescentSteps = 8;
// End points of two starts whose sums of squares agree to this share are one minimum: the
// first start in order is named.
constexpr double kSameMinimum = 1e-12;
// Two measurements of one curve's sum of squares (from two forms, in Double or extended
// precision) agree to this share.
constexpr double kMeasuredAlike = 1e-9;
// The shifts move each coefficient by a tenth of itself, or of what moves the curve by the
// spread of y, whichever is larger.
constexpr double kShift = 0.1;
// The curves through data points: through pairs of 12 rows, triples of 8, the best 2 (by their
// sums of squares over 24 rows) tried.
constexpr int kRowsForPairs = 12;
constexpr int kRowsForTriples = 8;
constexpr std::size_t kCurvesThroughPoints = 2;
constexpr int kRowsJudgingCurves = 24;
// More rows than this: the data's own starts are explored on this many rows spread over x, and
// the lowest kSampleEnds distinct end points found there go on to all rows.
constexpr int kSampleRows = 64;
constexpr int kSampleEnds = 2;
// The test in Double settles it where Double's rounding is at most a tenth of the gradient's
// tolerance (residuals above about 0.1 % of the curve); else extended precision decides.
constexpr double kDoubleRoundingShare = kGradientTolerance / 10;
constexpr double kNormalEquationsConditionLimit = 1e6;

const char* const kNothingChanged = " Прежние значения не изменены.";

std::string Sentence(int formula, RefinementFailure failure, const std::string& reason)
{
    const char* verb = "не сошлось: ";
    switch (failure) {
    case RefinementFailure::TooFewPoints:
    case RefinementFailure::StartNotExpressible: verb = "невозможно: "; break;
    case RefinementFailure::StartNotComputable:
    case RefinementFailure::StartAtPole: verb = "не сходится: "; break;
    default: break;
    }
    return "Уточнение в Y формулы №" + std::to_string(formula) + " " + verb + reason + "." + kNothingChanged;
}

void Fail(RefinementResult& result, RefinementFailure failure, std::string reason)
{
    result.converged = false;
    result.failure = failure;
    result.message = Sentence(result.formula, failure, reason);
    result.reason = std::move(reason);
    result.coefficients = result.start;
    result.form = {};
    result.inY = {};
    result.stdErr = {};
    result.studentT.reset();
    result.covariance = {};
    result.winner.reset();
}

std::string NoMinimumReason(int starts)
{
    return "ни от одного из " + std::to_string(starts) + " начал не достигнут минимум суммы квадратов";
}

std::string PoleText(const std::pair<double, double>& pole, char sep)
{
    // The x of the data, not the 1e-15 the engine's guard made of a zero.
    const auto text = [sep](double x) { return FloatToText(x == catalogue::kZeroSubstitute ? 0 : x, sep); };
    return pole.first == pole.second ? "при x = " + text(pole.first)
                                     : "между x = " + text(pole.first) + " и x = " + text(pole.second);
}

// Two neighbouring data x (in order of x) at which, or between which, the curve's denominator
// vanishes or changes sign: a pole among the data that least squares in y can run towards.
std::optional<std::pair<double, double>> PoleAmongThePoints(const ModelInY& model, const Theta<LD>& theta,
                                                           const std::vector<double>& sortedX)
{
    std::optional<LD> previous;
    for (std::size_t i = 0; i < sortedX.size(); ++i) {
        const std::optional<LD> here = model.Denominator(theta, sortedX[i]);
        if (!here)
            return std::nullopt;
        if (*here == 0)
            return std::pair{sortedX[i], sortedX[i]};
        if (previous && (*here > 0) != (*previous > 0))
            return std::pair{sortedX[i - 1], sortedX[i]};
        previous = here;
    }
    return std::nullopt;
}

template <class T>
Theta<T> Cast(const auto& theta)
{
    Theta<T> out{};
    for (std::size_t j = 0; j < out.size(); ++j)
        out[j] = static_cast<T>(theta[j]);
    return out;
}

// What the test at a point found, from its residuals and Jacobian in T.
template <class T>
struct Examination {
    T sse = 0;
    double cosine = 0;       // the largest |J_jᵀ r| / (|J_j| |r|)
    double rounding = 0;     // the rounding's share of that: its floor in T
    double bound = 0;        // kGradientTolerance, or ten times the rounding's share where larger
    bool determined = false; // the condition number of the scaled Jacobian within kConditionLimit
    bool smallStep = false;
    Theta<T> step{};         // the Newton step from here (Gauss-Newton's where Newton's is none)
    RefinedCovariance covariance;

    bool Passes() const { return determined && cosine <= bound && smallStep; }
};

// x with A x = b for A symmetric positive definite (p x p, Cholesky); empty when it is not.
template <class T>
std::optional<Theta<T>> SolvePositiveDefinite(const std::array<Theta<T>, kMaxCoefficients>& a, const Theta<T>& b, int p)
{
    std::array<Theta<T>, kMaxCoefficients> l{};
    for (int j = 0; j < p; ++j) {
        T d = a[j][j];
        for (int k = 0; k < j; ++k)
            d -= l[j][k] * l[j][k];
        if (!(d > 0))
            return std::nullopt;
        l[j][j] = std::sqrt(d);
        for (int i = j + 1; i < p; ++i) {
            T v = (a[i][j] + a[j][i]) / 2;
            for (int k = 0; k < j; ++k)
                v -= l[i][k] * l[j][k];
            l[i][j] = v / l[j][j];
        }
    }
    Theta<T> z{}, x{};
    for (int i = 0; i < p; ++i) {
        T v = b[i];
        for (int k = 0; k < i; ++k)
            v -= l[i][k] * z[k];
        z[i] = v / l[i][i];
    }
    for (int i = p - 1; i >= 0; --i) {
        T v = z[i];
        for (int k = i + 1; k < p; ++k)
            v -= l[k][i] * x[k];
        x[i] = v / l[i][i];
    }
    return x;
}

// The test at theta from its residuals r and Jacobian (n x p; overwritten in extended precision).
template <class T>
Examination<T> Examine(const ModelInY& model, const Theta<T>& theta, const std::vector<T>& r, std::vector<T>& jacobian)
{
    const int n = model.Rows(), p = model.Coefficients();
    const auto curvature = model.ResidualCurvature<T>(r.data());
    Examination<T> e;
    for (T v : r)
        e.sse += v * v;
    const T residualNorm = std::sqrt(e.sse);
    if (residualNorm > 0)
        e.rounding = static_cast<double>(10 * model.ResidualRounding<T>(theta, r.data(), jacobian.data()) / residualNorm);
    e.bound = std::max(kGradientTolerance, e.rounding);
    Theta<T> length{}, dot{};
    T scaledTheta = 0;
    for (int j = 0; j < p; ++j) {
        const T* column = jacobian.data() + j * n;
        dot[j] = Dot(column, r.data(), n);
        length[j] = std::sqrt(Dot(column, column, n));
        if (length[j] > 0 && residualNorm > 0)
            e.cosine = std::max(e.cosine, static_cast<double>(std::fabs(dot[j]) / (length[j] * residualNorm)));
        scaledTheta += (length[j] * theta[j]) * (length[j] * theta[j]);
    }
    if (std::any_of(length.begin(), length.begin() + p, [](T l) { return !(l > 0) || !std::isfinite(l); }))
        return e; // a coefficient the curve does not depend on: undetermined
    // R and Qᵀr of the Jacobian with unit columns J_s = Q R. In extended precision by Householder
    // QR; in Double from the normal equations, R = chol(J_sᵀJ_s) and Qᵀr = R⁻ᵀ J_sᵀr, which square
    // the condition number, modest near a minimum of these models: where they fail, or the test
    // does not pass, extended precision examines the point again by QR.
    SmallQr<T> qr;
    if constexpr (std::is_same_v<T, double>) {
        std::array<Theta<T>, kMaxCoefficients> normal{};
        for (int j = 0; j < p; ++j)
            for (int k = j; k < p; ++k)
                normal[j][k] = normal[k][j] = k == j ? 1
                                                    : Dot(jacobian.data() + j * n, jacobian.data() + k * n, n) /
                                                          (length[j] * length[k]);
        for (int j = 0; j < p; ++j) {
            T d = normal[j][j];
            for (int k = 0; k < j; ++k)
                d -= qr.R[k][j] * qr.R[k][j];
            if (!(d > 0))
                return e; // not positive definite in Double
            qr.R[j][j] = std::sqrt(d);
            for (int k = j + 1; k < p; ++k) {
                T v = normal[j][k];
                for (int l = 0; l < j; ++l)
                    v -= qr.R[l][j] * qr.R[l][k];
                qr.R[j][k] = v / qr.R[j][j];
            }
        }
        Theta<T> scaledDot{};
        for (int j = 0; j < p; ++j)
            scaledDot[j] = dot[j] / length[j];
        qr.qtr = SolveUpperTransposed(qr.R, scaledDot, p);
        qr.p = p;
    } else {
        for (int j = 0; j < p; ++j) {
            const T inverse = 1 / length[j];
            for (int i = 0; i < n; ++i)
                jacobian[j * n + i] *= inverse;
        }
        std::vector<T> qtr(r);
        FactoriseQr(jacobian.data(), qtr.data(), n, p, qr);
    }

    // R's inverse (p <= 4): the condition number in the 1-norm, and the steps.
    for (int j = 0; j < p; ++j)
        if (!(std::fabs(qr.R[j][j]) > 0))
            return e;
    std::array<Theta<T>, kMaxCoefficients> inverse{}; // inverse[i][j] = (R⁻¹)_ij
    T normR = 0, normInverse = 0;
    for (int j = 0; j < p; ++j) {
        Theta<T> unit{};
        unit[j] = 1;
        const Theta<T> column = SolveUpper(qr.R, unit, p);
        T sumR = 0, sumInverse = 0;
        for (int i = 0; i < p; ++i) {
            inverse[i][j] = column[i];
            sumR += std::fabs(qr.R[i][j]);
            sumInverse += std::fabs(column[i]);
        }
        normR = std::max(normR, sumR);
        normInverse = std::max(normInverse, sumInverse);
    }
    // The normal equations see a condition number no larger than about 1e8 (they square it): in
    // Double a point is taken for determined up to 1e6 only, and examined again by QR above.
    const T limit = std::is_same_v<T, double> ? T(kNormalEquationsConditionLimit) : T(kConditionLimit);
    e.determined = normR * normInverse <= limit && std::isfinite(normInverse);
    // The Newton step u (coefficients scaled by the column lengths) from (I + M) w = -b, u = R⁻¹ w,
    // with M = R⁻ᵀ C R⁻¹ and C the residuals' curvature in scaled coefficients: Hessian =
    // Rᵀ(I + M)R. Where I + M is not positive definite (no minimum near), Gauss-Newton's (M = 0).
    std::array<Theta<T>, kMaxCoefficients> a{};
    for (int i = 0; i < p; ++i)
        a[i][i] = 1;
    if (curvature)
        for (int i = 0; i < p; ++i)
            for (int j = 0; j < p; ++j)
                for (int k = 0; k <= i; ++k)
                    for (int l = 0; l <= j; ++l)
                        a[i][j] += inverse[k][i] * (*curvature)[k][l] / (length[k] * length[l]) * inverse[l][j];
    Theta<T> w{};
    for (int j = 0; j < p; ++j)
        w[j] = -qr.qtr[j];
    if (const std::optional<Theta<T>> solved = SolvePositiveDefinite(a, w, p))
        w = *solved;
    T stepNorm = 0;
    for (int i = 0; i < p; ++i) {
        T u = 0;
        for (int j = i; j < p; ++j)
            u += inverse[i][j] * w[j];
        stepNorm += u * u;
        e.step[i] = u / length[i];
    }
    e.smallStep = std::sqrt(stepNorm) <= kStepTolerance * (std::sqrt(scaledTheta) + residualNorm);
    e.covariance.p = p;
    e.covariance.s = n > p ? std::sqrt(static_cast<LD>(e.sse) / (n - p)) : 0;
    for (int i = 0; i < p; ++i) {
        e.covariance.columnLength[i] = length[i];
        for (int j = 0; j < p; ++j)
            e.covariance.R[i][j] = qr.R[i][j];
    }
    return e;
}

// The end point taken on by Newton's method in T (up to `steps` steps, each kept only where the
// sum of squares does not rise beyond its rounding), with its examination and residuals.
template <class T>
struct Polished {
    bool evaluable = false;
    Theta<LD> theta{};
    Examination<T> exam;
    std::vector<LD> residuals;
    int evaluations = 0;
};

template <class T>
Polished<T> Polish(const ModelInY& model, const Theta<T>& start, int steps)
{
    const int n = model.Rows(), p = model.Coefficients();
    Polished<T> out;
    Theta<T> theta = start;
    std::vector<T> r(static_cast<std::size_t>(n)), jacobian(static_cast<std::size_t>(n * p));
    std::vector<T> trialR(r.size()), trialJacobian(jacobian.size());
    out.evaluations = 1;
    if (!model.Evaluate<T>(theta, r.data(), jacobian.data()))
        return out;
    out.evaluable = true;
    out.exam = Examine(model, theta, r, jacobian);
    for (int step = 0; step < steps && out.exam.determined && !out.exam.Passes(); ++step) {
        bool moved = false;
        for (T fraction = 1; fraction >= T(0.25) && !moved; fraction /= 2) {
            Theta<T> trial = theta;
            for (int j = 0; j < p; ++j)
                trial[j] += fraction * out.exam.step[j];
            ++out.evaluations;
            if (!model.Evaluate<T>(trial, trialR.data(), trialJacobian.data()))
                continue;
            T sse = 0;
            for (T v : trialR)
                sse += v * v;
            // Near the minimum a Newton step changes the sum of squares by less than its own
            // rounding, 2|r||e| with |e| the residuals' (a tenth of the rounding's share times
            // |r|): a step is kept unless the sum grows beyond that.
            const T rounding = std::max<T>(16 * std::numeric_limits<T>::epsilon(), static_cast<T>(0.2 * out.exam.rounding));
            if (sse <= out.exam.sse * (1 + rounding)) {
                theta = trial;
                std::swap(r, trialR);
                std::swap(jacobian, trialJacobian);
                out.exam = Examine(model, theta, r, jacobian);
                moved = true;
            }
        }
        if (!moved)
            break;
    }
    out.theta = Cast<LD>(theta);
    out.residuals.assign(r.begin(), r.end());
    return out;
}

// The variance of gᵀθ: s² |R⁻ᵀ S⁻¹ g|².
LD Variance(const RefinedCovariance& c, const Theta<LD>& gradient)
{
    Theta<LD> scaled{};
    for (int j = 0; j < c.p; ++j)
        scaled[j] = gradient[j] / c.columnLength[j];
    const Theta<LD> z = SolveUpperTransposed(c.R, scaled, c.p);
    LD sum = 0;
    for (int j = 0; j < c.p; ++j)
        sum += z[j] * z[j];
    return c.s * c.s * sum;
}

struct Run {
    RefinementStart kind;
    SearchOutcome outcome;
};

// The rows the curves through data points are drawn through: every row when there are few, else
// `count` rows at evenly spaced ranks of x (the smallest and the largest among them).
std::vector<int> RepresentativeRows(std::span<const double> x, int count)
{
    std::vector<int> order(x.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = static_cast<int>(i);
    std::stable_sort(order.begin(), order.end(), [&x](int a, int b) { return x[a] < x[b]; });
    if (static_cast<int>(order.size()) <= count)
        return order;
    std::vector<int> rows;
    const double last = static_cast<double>(order.size() - 1);
    for (int i = 0; i < count; ++i)
        rows.push_back(order[std::lround(i * last / (count - 1))]);
    return rows;
}

// Calls visit with every choice of k of the rows, in order.
template <class Visit>
void ForEachChoice(const std::vector<int>& rows, int k, Visit visit)
{
    std::vector<int> chosen(static_cast<std::size_t>(k));
    const auto recurse = [&](auto& self, int from, int depth) -> void {
        if (depth == k) {
            visit(std::span<const int>(chosen));
            return;
        }
        for (int i = from; i < static_cast<int>(rows.size()); ++i) {
            chosen[depth] = rows[i];
            self(self, i + 1, depth + 1);
        }
    };
    recurse(recurse, 0, 0);
}

} // namespace

std::string_view StartName(RefinementStart start)
{
    switch (start) {
    case RefinementStart::Given: return "заданное начало";
    case RefinementStart::Linearised: return "линеаризация";
    case RefinementStart::OtherLinearisation: return "другая линеаризация";
    case RefinementStart::Weighted: return "взвешенная линеаризация";
    case RefinementStart::ThroughPoints: return "через точки данных";
    case RefinementStart::Shift1: return "смещение 1";
    case RefinementStart::Shift2: return "смещение 2";
    }
    return {};
}

namespace {

using Problem = std::optional<std::pair<RefinementFailure, std::string>>;

// The runs from the starts on one model (all rows, or the sample the starts are explored on).
class StartSearch {
public:
    StartSearch(const ModelInY& model, char sep)
        : model_(model), sep_(sep),
          r_(static_cast<std::size_t>(model.Rows())),
          jacobian_(static_cast<std::size_t>(model.Rows() * model.Coefficients())),
          problem_{model.Rows(), model.Coefficients(), [&model](const Theta<double>& theta, double* r, double* j) {
                       return model.Evaluate<double>(theta, r, j);
                   }}
    {
        // The data x in order, for the test of a pole among them.
        if (model.HasDenominator()) {
            sortedX_.assign(model.XValues().begin(), model.XValues().end());
            std::sort(sortedX_.begin(), sortedX_.end());
        }
    }

    const ModelInY& Model() const { return model_; }
    const std::vector<double>& SortedX() const { return sortedX_; }

    // Why the start is no start (not expressible, not computable at a data point, or, for a
    // given one, a curve with a pole among the points); nothing when it is one.
    Problem Refusal(RefinementStart kind, const std::optional<Theta<LD>>& theta)
    {
        int row = 0;
        if (!theta)
            return Problem{{RefinementFailure::StartNotExpressible, "начальное A должно быть больше 0"}};
        if (kind == RefinementStart::Given)
            if (const auto pole = PoleAmongThePoints(model_, *theta, sortedX_))
                return Problem{{RefinementFailure::StartAtPole,
                                "при начальных коэффициентах кривая уходит в бесконечность " + PoleText(*pole, sep_)}};
        if (!model_.Evaluate<double>(Cast<double>(*theta), r_.data(), nullptr, &row))
            return Problem{{RefinementFailure::StartNotComputable,
                            "при начальных коэффициентах формула не вычисляется в строке " + std::to_string(row + 1)}};
        return std::nullopt;
    }

    // The search from theta on this model.
    SearchOutcome Search(const Theta<double>& theta) const
    {
        return MinimiseSquares(problem_, theta, kEvaluationsPerStart);
    }

    // The search from theta; a start that is no start is passed over (its problem kept).
    void Try(RefinementStart kind, const std::optional<Theta<LD>>& theta)
    {
        if (Problem refusal = Refusal(kind, theta)) {
            if (!firstProblem)
                firstProblem = std::move(refusal);
            return;
        }
        const SearchOutcome outcome = Search(Cast<double>(*theta));
        evaluations += outcome.evaluations;
        ++tried;
        if (outcome.stop != SearchStop::NotEvaluable)
            runs.push_back({kind, outcome});
    }

    // The lowest end point so far.
    const Run* Lowest() const
    {
        const auto lowest = std::min_element(runs.begin(), runs.end(),
                                             [](const Run& a, const Run& b) { return a.outcome.sse < b.outcome.sse; });
        return lowest == runs.end() ? nullptr : &*lowest;
    }

    // The starts the data suggest: the weighted linearisation, the two curves through p data
    // points that fit best, and two shifts of the lowest point so far.
    void TryAutomatic()
    {
        const int n = model_.Rows(), p = model_.Coefficients();
        // For a formula fitted in y the weighted linearisation is the linearised fit itself.
        if (catalogue::kShapes[model_.Formula()].y != catalogue::kY)
            if (const std::optional<Theta<LD>> weighted = model_.WeightedLinearisedFit())
                Try(RefinementStart::Weighted, weighted);
        if (model_.LinearInCoefficients())
            return; // one minimum
        // Curves through data points find other valleys of the sum of squares than the
        // linearisations reach: one that gives up a point the linearisation is held by (a
        // zero's X' = 1e15), a step between other points.
        struct Candidate {
            double sse;
            Theta<LD> theta;
        };
        std::vector<Candidate> kept;
        // Ranked by their sums of squares over a few rows spread over x.
        const std::vector<int> judged = RepresentativeRows(model_.XValues(), kRowsJudgingCurves);
        ForEachChoice(RepresentativeRows(model_.XValues(), p == 2 ? kRowsForPairs : kRowsForTriples), p,
                      [&](std::span<const int> rows) {
                          const std::optional<Theta<LD>> theta = model_.ThroughRows(rows);
                          if (!theta)
                              return;
                          const double sse = model_.SquaresOver(Cast<double>(*theta), judged);
                          if (!std::isfinite(sse) || (kept.size() == kCurvesThroughPoints && sse >= kept.back().sse))
                              return;
                          kept.push_back({sse, *theta});
                          std::sort(kept.begin(), kept.end(),
                                    [](const Candidate& a, const Candidate& b) { return a.sse < b.sse; });
                          if (kept.size() > kCurvesThroughPoints)
                              kept.pop_back();
                      });
        for (const Candidate& candidate : kept)
            Try(RefinementStart::ThroughPoints, candidate.theta);
        const Run* best = Lowest();
        if (best == nullptr)
            return;
        const Theta<double> centre = best->outcome.theta;
        if (!model_.Evaluate<double>(centre, r_.data(), jacobian_.data()))
            return;
        LD mean = 0, spread = 0;
        for (double v : model_.YValues())
            mean += v;
        mean /= n;
        for (double v : model_.YValues())
            spread += (v - mean) * (v - mean);
        spread = std::sqrt(spread);
        for (const auto& [kind, sign] : {std::pair{RefinementStart::Shift1, 1}, std::pair{RefinementStart::Shift2, -1}}) {
            Theta<LD> shifted = Cast<LD>(centre);
            for (int j = 0; j < p; ++j) {
                LD length = 0;
                for (int i = 0; i < n; ++i)
                    length += static_cast<LD>(jacobian_[j * n + i]) * jacobian_[j * n + i];
                length = std::sqrt(length);
                const LD size = std::max<LD>(std::fabs(shifted[j]), length > 0 ? spread / length : 0);
                shifted[j] += (j % 2 == 0 ? sign : -sign) * kShift * size;
            }
            Try(kind, shifted);
        }
    }

    std::vector<Run> runs;
    Problem firstProblem;
    int evaluations = 0;
    int tried = 0;

private:
    const ModelInY& model_;
    char sep_;
    std::vector<double> sortedX_;
    std::vector<double> r_, jacobian_;
    LeastSquaresProblem problem_;
};

// The start's θ in the model's frame, from its fitted form where it has one.
std::optional<Theta<LD>> ThetaOf(const ModelInY& model, const StartPoint& start)
{
    return IsFitted(start.form) ? model.FromForm(start.form) : model.FromReported(start.coefficients);
}

// The lowest `count` distinct end points of the runs (ends whose sums of squares agree to
// kSameMinimum are one), lowest first, each the run of the first start in order among its equals.
std::vector<const Run*> DistinctEnds(const std::vector<Run>& runs, int count)
{
    std::vector<const Run*> sorted;
    for (const Run& run : runs)
        sorted.push_back(&run);
    std::sort(sorted.begin(), sorted.end(), [](const Run* a, const Run* b) { return a->outcome.sse < b->outcome.sse; });
    std::vector<const Run*> ends;
    for (std::size_t i = 0; i < sorted.size() && static_cast<int>(ends.size()) < count;) {
        const Run* first = sorted[i];
        std::size_t j = i;
        for (; j < sorted.size() && sorted[j]->outcome.sse <= sorted[i]->outcome.sse * (1 + kSameMinimum); ++j)
            if (sorted[j]->kind < first->kind)
                first = sorted[j];
        ends.push_back(first);
        i = j;
    }
    return ends;
}

} // namespace

RefinementResult RefineInY(int formula, std::span<const StartPoint> starts, std::span<const double> x,
                           std::span<const double> y, bool automatic, char sep)
{
    RefinementResult result;
    result.formula = formula;
    if (!starts.empty())
        result.start = starts.front().coefficients;
    result.coefficients = result.start;
    if (!IsFormulaNumber(formula)) {
        result.failure = RefinementFailure::NotAFormula;
        result.reason = result.message = "Формулы с таким номером нет.";
        return result;
    }
    const int n = static_cast<int>(x.size());
    const int p = catalogue::FormulaOf(formula).CoefficientCount();
    if (n <= p) {
        Fail(result, RefinementFailure::TooFewPoints, "точек не больше, чем коэффициентов");
        return result;
    }
    const ModelInY model(formula, x, y);
    // A given start that is no start on the data ends the refinement with the reason.
    StartSearch onAll(model, sep);
    for (const StartPoint& start : starts)
        if (start.kind == RefinementStart::Given)
            if (Problem refusal = onAll.Refusal(start.kind, ThetaOf(model, start))) {
                Fail(result, refusal->first, refusal->second);
                return result;
            }

    // Every start is searched from on a sample of the rows spread over x when there are many
    // (on all of them when there are few); the lowest distinct end points found there go on to
    // the minimum on all rows by Newton's method (Levenberg-Marquardt where that does not settle
    // it).
    std::vector<double> sampleX, sampleY;
    if (automatic && n > kSampleRows)
        for (int row : RepresentativeRows(x, kSampleRows)) {
            sampleX.push_back(x[static_cast<std::size_t>(row)]);
            sampleY.push_back(y[static_cast<std::size_t>(row)]);
        }
    const std::optional<ModelInY> sample =
        sampleX.empty() ? std::nullopt : std::optional<ModelInY>(std::in_place, formula, sampleX, sampleY);
    StartSearch explored(sample ? *sample : model, sep);
    for (const StartPoint& start : starts)
        explored.Try(start.kind, ThetaOf(explored.Model(), start));
    if (automatic)
        explored.TryAutomatic();
    result.evaluations = explored.evaluations;
    result.startsTried = explored.tried;

    // The end points on all rows, each taken on by Newton's method; of equal minima, the one of
    // the first start in order.
    struct End {
        RefinementStart kind;
        Polished<double> polished;
    };
    std::vector<End> ends;
    for (const Run* run : DistinctEnds(explored.runs, sample ? kSampleEnds : static_cast<int>(explored.runs.size()))) {
        const std::optional<Theta<LD>> onAllRows =
            sample ? model.FromForm(sample->ToForm(Cast<LD>(run->outcome.theta))) : Cast<LD>(run->outcome.theta);
        if (!onAllRows)
            continue;
        const Theta<LD>& theta = *onAllRows;
        Polished<double> polished = Polish<double>(model, Cast<double>(theta), sample ? kDescentSteps : kPolishSteps);
        result.evaluations += polished.evaluations;
        if (sample && !(polished.evaluable && polished.exam.Passes())) {
            // Newton's method did not settle it from the sample's minimum: the search itself.
            const SearchOutcome outcome = onAll.Search(Cast<double>(polished.evaluable ? polished.theta : theta));
            result.evaluations += outcome.evaluations;
            if (outcome.stop != SearchStop::NotEvaluable) {
                polished = Polish<double>(model, outcome.theta, kPolishSteps);
                result.evaluations += polished.evaluations;
            }
        }
        if (polished.evaluable)
            ends.push_back({run->kind, std::move(polished)});
    }
    const End* winner = nullptr;
    for (const End& end : ends)
        if (winner == nullptr || end.polished.exam.sse < winner->polished.exam.sse)
            winner = &end;
    // Equal within the sums' own rounding (a fifth of the rounding's share of the gradient), and
    // tested alike.
    if (winner != nullptr) {
        const End* lowest = winner;
        const double same = std::max(kSameMinimum, 0.2 * lowest->polished.exam.rounding);
        for (const End& end : ends)
            if (end.polished.exam.sse <= lowest->polished.exam.sse * (1 + same) && end.kind < winner->kind &&
                end.polished.exam.Passes() == lowest->polished.exam.Passes())
                winner = &end;
    }
    if (winner == nullptr) {
        if (explored.firstProblem)
            Fail(result, explored.firstProblem->first, explored.firstProblem->second);
        else
            Fail(result, RefinementFailure::NoMinimum, "ни одно начало не годится");
        return result;
    }
    const std::vector<double>& sortedX = onAll.SortedX();
    const bool anyDecrease = std::any_of(explored.runs.begin(), explored.runs.end(),
                                         [](const Run& run) { return run.outcome.decreased; });

    // The test of the lowest end point: in Double, and again in extended precision where Double
    // does not settle it (the residuals so small against the curve that Double's rounding shows
    // in the test, or a test that fails).
    Polished<LD> polished;
    const Polished<double>& inDouble = winner->polished;
    if (inDouble.exam.Passes() && inDouble.exam.rounding <= kDoubleRoundingShare) {
        polished.evaluable = true;
        polished.theta = inDouble.theta;
        polished.residuals = inDouble.residuals;
        const Examination<double>& d = inDouble.exam;
        polished.exam = {d.sse, d.cosine, d.rounding, d.bound, d.determined, d.smallStep, Cast<LD>(d.step), d.covariance};
    } else {
        polished = Polish<LD>(model, inDouble.theta, kPolishSteps);
        result.evaluations += polished.evaluations;
    }
    const std::string noMinimum = NoMinimumReason(result.startsTried);
    if (!polished.evaluable) {
        Fail(result, RefinementFailure::NoMinimum, noMinimum);
        return result;
    }
    const Theta<LD>& theta = polished.theta;
    const Examination<LD>& exam = polished.exam;
    result.gradient = exam.cosine;
    result.gradientBound = exam.bound;
    result.winner = winner->kind;

    if (const auto pole = PoleAmongThePoints(model, theta, sortedX)) {
        Fail(result, RefinementFailure::Pole, "уточненная кривая уходит в бесконечность " + PoleText(*pole, sep));
        return result;
    }
    const std::string undetermined = "в найденной точке коэффициенты не определяются данными однозначно";
    if (!exam.determined) {
        Fail(result, RefinementFailure::Undetermined, undetermined);
        return result;
    }
    if (exam.cosine > exam.bound) {
        if (!anyDecrease)
            Fail(result, RefinementFailure::NoDecrease,
                 "ни от одного из " + std::to_string(result.startsTried) +
                     " начал сумма квадратов не уменьшается, а условие минимума не выполнено");
        else
            Fail(result, RefinementFailure::NoMinimum, noMinimum);
        return result;
    }
    if (!exam.smallStep) {
        Fail(result, RefinementFailure::Undetermined, undetermined);
        return result;
    }
    const FormulaCoefficients reported = model.Reported(theta);
    const FittedForm form = model.ToForm(theta);
    std::vector<LD> fitted(polished.residuals.size());
    for (std::size_t i = 0; i < fitted.size(); ++i)
        fitted[i] = polished.residuals[i] + static_cast<LD>(y[i]);
    const std::optional<YFigures> measured = MeasureFitted(formula, y, fitted);
    if (!std::isfinite(reported.A) || !std::isfinite(reported.B) || !std::isfinite(reported.C) ||
        !std::isfinite(reported.D) || !measured) {
        Fail(result, RefinementFailure::NotRepresentable, "уточненные коэффициенты выходят за пределы чисел Double");
        return result;
    }
    const auto derivatives = model.ReportedDerivatives(theta);
    for (int k = 0; k < p; ++k) {
        const double se = static_cast<double>(std::sqrt(Variance(exam.covariance, derivatives[k])));
        if (std::isfinite(se))
            result.stdErr[k] = se;
    }
    result.converged = true;
    result.coefficients = reported;
    result.form = form;
    result.inY = *measured;
    result.covariance = exam.covariance;
    result.studentT = StudentQuantile(0.975, n - p);
    return result;
}

RefinementResult RefineInY(int formula, const FormulaCoefficients& start, std::span<const double> x,
                           std::span<const double> y, char sep)
{
    const StartPoint given{RefinementStart::Given, start, {}};
    return RefineInY(formula, std::span(&given, 1), x, y, true, sep);
}

RefinementResult RefineInY(const FormulaComparison& comparison, int formula, char sep,
                           const std::optional<FormulaCoefficients>& given)
{
    RefinementResult result;
    result.formula = formula;
    if (!IsFormulaNumber(formula)) {
        result.failure = RefinementFailure::NotAFormula;
        result.reason = result.message = "Формулы с таким номером нет.";
        return result;
    }
    const FormulaFigures& f = comparison.Of(formula);
    result.start = result.coefficients = f.coefficients;
    if (!f.Measured()) {
        result.failure = RefinementFailure::NotFitted;
        result.reason = "формула не подобрана (" + f.excludedReason + ")";
        result.message = "Формула №" + std::to_string(formula) + " не подобрана (" + f.excludedReason +
                         "): уточнять в Y нечего.";
        return result;
    }
    std::vector<StartPoint> starts;
    if (given)
        starts.push_back({RefinementStart::Given, *given, {}});
    starts.push_back({RefinementStart::Linearised, f.coefficients, f.form});
    // Formulas 5 and 10 are one curve, x/(A x + B) and x/(A + B x), linearised in 1/y and x/y.
    if (formula == 5 || formula == 10) {
        const FormulaFigures& other = comparison.Of(15 - formula);
        if (other.Measured())
            starts.push_back({RefinementStart::OtherLinearisation, {other.coefficients.B, other.coefficients.A, 0, 0}, {}});
    }
    RefinementResult refined = RefineInY(formula, starts, comparison.xUsed, comparison.yUsed, true, sep);
    refined.start = f.coefficients;
    // The linearised fit is one of the starts: as the comparison measures it from the engine's
    // own form, it may not be lower than the minimum claimed (beyond the rounding of the two).
    if (refined.converged && refined.inY.sse > f.inY->sse * (1 + kMeasuredAlike))
        Fail(refined, RefinementFailure::NoMinimum, NoMinimumReason(refined.startsTried));
    if (!refined.converged)
        refined.coefficients = f.coefficients;
    return refined;
}

std::optional<BandPoint> RefinedBandAt(const RefinementResult& refined, double x)
{
    if (!refined.converged || !refined.studentT || refined.covariance.p == 0)
        return std::nullopt;
    const std::optional<CurvePoint> point = CurveAt(refined.formula, refined.form, x);
    if (!point)
        return std::nullopt;
    const LD variance = Variance(refined.covariance, point->gradient);
    const LD t = *refined.studentT, s = refined.covariance.s;
    BandPoint band{static_cast<double>(point->value), static_cast<double>(t * std::sqrt(variance)),
                   static_cast<double>(t * std::sqrt(s * s + variance))};
    if (!std::isfinite(band.fit) || !std::isfinite(band.confidence) || !std::isfinite(band.prediction))
        return std::nullopt;
    return band;
}

RefinedComparison RefineAll(const FormulaComparison& comparison, char sep)
{
    RefinedComparison all;
    std::array<const YFigures*, catalogue::kFormulaCount> figures{};
    for (int k = 1; k <= catalogue::kFormulaCount; ++k) {
        RefinementResult& result = all.results[k - 1];
        result = RefineInY(comparison, k, sep);
        figures[k - 1] = result.converged ? &result.inY : nullptr;
    }
    all.ranking = RankFormulas(figures);
    return all;
}

} // namespace fitrex
