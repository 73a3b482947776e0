/*
 * Finds the lowest sum of squares in y that a formula reaches on given data, by local minimisation
 * from many starts. One template holds the model equations: with plain long doubles it gives the
 * value, with dual numbers also the derivatives in the coefficients. SearchMinimum collects starts
 * by solving the linearised equations over all rows and over small choices of rows, then
 * MinimiseFrom improves each one and the lowest end wins. The formula number links the model, its
 * linearised x and y and its coefficient count, so a changed equation has to be changed in all of
 * these together.
 */
#include "tests/model/ReferenceInY.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace fitrex::test {
namespace {

const LD kLn10 = std::log(10.0L);

// A value with its derivatives in the four coefficients.
struct Dual {
    // Derivatives default to zero, so a Dual made from a value alone acts as a constant.
    LD v = 0;
    std::array<LD, 4> d{};
};
Dual operator+(Dual a, const Dual& b)
{
    a.v += b.v;
    for (int j = 0; j < 4; ++j)
        a.d[j] += b.d[j];
    return a;
}
Dual operator-(Dual a, const Dual& b)
{
    a.v -= b.v;
    for (int j = 0; j < 4; ++j)
        a.d[j] -= b.d[j];
    return a;
}
Dual operator*(const Dual& a, const Dual& b)
{
    // Product rule: each derivative is a'b + ab'.
    Dual r{a.v * b.v, {}};
    for (int j = 0; j < 4; ++j)
        r.d[j] = a.d[j] * b.v + a.v * b.d[j];
    return r;
}
Dual operator/(const Dual& a, const Dual& b)
{
    Dual r{a.v / b.v, {}};
    for (int j = 0; j < 4; ++j)
        r.d[j] = (a.d[j] * b.v - a.v * b.d[j]) / (b.v * b.v);
    return r;
}
// Chain rule for a function of one argument: the caller passes the function's value and its slope
// at a.v, and the slope scales each derivative.
Dual Chain(const Dual& a, LD value, LD slope)
{
    Dual r{value, {}};
    for (int j = 0; j < 4; ++j)
        r.d[j] = slope * a.d[j];
    return r;
}
Dual exp(const Dual& a)
{
    const LD e = std::exp(a.v);
    return Chain(a, e, e);
}
Dual log(const Dual& a) { return Chain(a, std::log(a.v), 1 / a.v); }
Dual sqrt(const Dual& a)
{
    const LD s = std::sqrt(a.v);
    // At a.v = 0 the slope is infinite, so the derivatives are no longer finite and Evaluate turns
    // the point down.
    return Chain(a, s, 1 / (2 * s));
}
using std::exp;
using std::log;
using std::sqrt;

// The unqualified exp, log and sqrt resolve to the std functions for LD and to the overloads above
// for Dual, so value and derivatives come from the same expression.
template <class T>
T Value(int k, const T& x, const std::array<T, 4>& c)
{
    const T &A = c[0], &B = c[1], &C = c[2], &D = c[3];
    const T one{1}, ln10{kLn10};
    switch (k) {
    case 1: return A + B * x;
    case 2: return one / (A + B * x);
    case 3: return A + B * log(x);
    case 4: return A + B / x;
    case 5: return x / (A * x + B);
    case 6: return A * exp(B * x);
    // The power is written as exp(B log x) so that the derivative in B follows from the overloads;
    // it needs x > 0.
    case 7: return A * exp(B * log(x));
    case 8: return A * exp(B / x);
    case 9: return one / (A + B * exp(T{0} - x));
    case 10: return x / (A + B * x);
    case 11: return x * (A + B * log(x));
    case 12: return A + B * x + C * x * x;
    case 13: return sqrt(A + B * x + C * x * x);
    case 14: return one / (A + B * x + C * x * x);
    case 15: return x / (A + B * x + C * x * x);
    case 16: return A / x + B + C * x;
    case 17: return exp(ln10 * (A + B * x + C * x * x));
    case 18: {
        const T lg = log(x) / ln10;
        return exp(ln10 * (A + B * lg + C * lg * lg));
    }
    case 19: {
        const T lg = log(x) / ln10;
        return A + B * lg + C * lg * lg;
    }
    case 20: return A + B / x + C / (x * x);
    default: return A + B * x + C * x * x + D * x * x * x;
    }
}

// The linearisation: Y' = a + b X' (+ c X'² + d X'³).
LD LinearX(int k, LD x)
{
    // Together with LinearY this must match the equation in Value. For formula 5, y = x / (A x +
    // B) gives 1/y = A + B (1/x), so X' is 1/x and Y' is 1/y.
    switch (k) {
    case 3: case 7: case 11: return std::log(x);
    case 18: case 19: return std::log(x) / kLn10;
    case 4: case 5: case 8: case 20: return 1 / x;
    case 9: return std::exp(-x);
    default: return x;
    }
}
LD LinearY(int k, LD x, LD y)
{
    switch (k) {
    case 2: case 5: case 9: case 14: return 1 / y;
    case 6: case 7: case 8: return std::log(y);
    case 17: case 18: return std::log(y) / kLn10;
    case 10: case 15: return x / y;
    case 11: return y / x;
    case 13: return y * y;
    case 16: return x * y;
    default: return y;
    }
}

// x with M x = b (p x p) by Gaussian elimination with partial pivoting; false when singular.
bool Solve(std::array<std::array<LD, 5>, 4> m, int p, Coefficients& x)
{
    // m is a copy, so elimination may overwrite it. Column p holds the right-hand side, which is
    // why a row has five places for at most four unknowns.
    for (int col = 0; col < p; ++col) {
        int pivot = col;
        for (int r = col + 1; r < p; ++r)
            if (std::fabs(m[r][col]) > std::fabs(m[pivot][col]))
                pivot = r;
        // Written as a negated comparison so that a NaN pivot is refused as well as a zero one.
        if (!(std::fabs(m[pivot][col]) > 0))
            return false;
        std::swap(m[col], m[pivot]);
        for (int r = col + 1; r < p; ++r) {
            const LD f = m[r][col] / m[col][col];
            for (int c = col; c <= p; ++c)
                m[r][c] -= f * m[col][c];
        }
    }
    // Back substitution runs from the last row up, since each row needs the unknowns after it.
    // Entries of x from p on are not written, so callers zero them first.
    for (int r = p - 1; r >= 0; --r) {
        LD s = m[r][p];
        for (int c = r + 1; c < p; ++c)
            s -= m[r][c] * x[c];
        x[r] = s / m[r][r];
    }
    return std::all_of(x.begin(), x.begin() + p, [](LD v) { return std::isfinite(v); });
}

// The linearisation's least squares over `rows` (exact through them when there are p).
bool LinearisedFit(int k, std::span<const double> x, std::span<const double> y, const std::vector<int>& rows,
                   Coefficients& c)
{
    const int p = CoefficientsOf(k);
    std::array<std::array<LD, 5>, 4> m{};
    for (int i : rows) {
        const LD u = LinearX(k, x[i]), v = LinearY(k, x[i], y[i]);
        // A row the linearisation cannot take, such as a negative y under a logarithm, rejects the
        // whole set of rows instead of being skipped.
        if (!std::isfinite(u) || !std::isfinite(v))
            return false;
        LD powers[4] = {1, u, u * u, u * u * u};
        // Sums the normal equations. Rows (u, v) = (1, 3) and (2, 5) with p = 2 give 2a + 3b = 8
        // and 3a + 5b = 13, hence a = 1, b = 2, the line through both.
        for (int a = 0; a < p; ++a) {
            for (int b = 0; b < p; ++b)
                m[a][b] += powers[a] * powers[b];
            m[a][p] += powers[a] * v;
        }
    }
    c = {0, 0, 0, 0};
    if (!Solve(m, p, c))
        return false;
    // For formulas 6 to 8 the intercept is ln A, so A is recovered here; the exponential can
    // overflow, hence the check below.
    if (k >= 6 && k <= 8)
        c[0] = std::exp(c[0]);
    return std::isfinite(c[0]);
}

// Residuals ŷ - y and the Jacobian at c; false where a value is not finite.
bool Evaluate(int k, std::span<const double> x, std::span<const double> y, const Coefficients& c, std::vector<LD>& r,
              std::vector<std::array<LD, 4>>& jacobian)
{
    const int p = CoefficientsOf(k);
    std::array<Dual, 4> dc{};
    for (int j = 0; j < 4; ++j) {
        dc[j].v = c[j];
        // Seeds each coefficient in use with derivative 1 in its own slot; the rest stay
        // constants.
        if (j < p)
            dc[j].d[j] = 1;
    }
    for (std::size_t i = 0; i < x.size(); ++i) {
        const Dual v = Value<Dual>(k, Dual{x[i], {}}, dc);
        r[i] = v.v - y[i];
        jacobian[i] = v.d;
        // An early return leaves r and jacobian partly overwritten, so MinimiseFrom evaluates
        // trial points into separate buffers.
        if (!std::isfinite(r[i]))
            return false;
        for (int j = 0; j < p; ++j)
            if (!std::isfinite(v.d[j]))
                return false;
    }
    return true;
}

} // namespace

int CoefficientsOf(int formula) { return formula <= 11 ? 2 : formula <= 20 ? 3 : 4; }

LD ModelValue(int formula, LD x, const Coefficients& c) { return Value<LD>(formula, x, c); }

LD SumOfSquares(int formula, std::span<const double> x, std::span<const double> y, const Coefficients& c)
{
    LD sse = 0;
    for (std::size_t i = 0; i < x.size(); ++i) {
        const LD d = ModelValue(formula, x[i], c) - y[i];
        sse += d * d;
    }
    // Infinity in place of NaN makes a point that cannot be computed lose every "less than"
    // comparison in the minimiser.
    return std::isfinite(sse) ? sse : std::numeric_limits<LD>::infinity();
}

// Returns found = false only when the start itself cannot be evaluated. Otherwise found is true
// even if the iterations ran out, so cosine is what shows how near to a minimum it ended.
ReferenceFit MinimiseFrom(int k, std::span<const double> x, std::span<const double> y, const Coefficients& start)
{
    const int p = CoefficientsOf(k);
    const std::size_t n = x.size();
    ReferenceFit fit;
    Coefficients c = start;
    std::vector<LD> r(n), trialR(n);
    std::vector<std::array<LD, 4>> jacobian(n), trialJacobian(n);
    if (!Evaluate(k, x, y, c, r, jacobian))
        return fit;
    LD sse = SumOfSquares(k, x, y, c);
    LD damping = 1e-3L;
    for (int iteration = 0; iteration < 500 && damping < 1e40L; ++iteration) {
        std::array<std::array<LD, 5>, 4> normal{};
        for (std::size_t i = 0; i < n; ++i)
            for (int a = 0; a < p; ++a) {
                for (int b = 0; b < p; ++b)
                    normal[a][b] += jacobian[i][a] * jacobian[i][b];
                // Subtracted because r is model minus data: the step solves JᵀJ step = -Jᵀr.
                normal[a][p] -= jacobian[i][a] * r[i];
            }
        bool kept = false;
        LD before = sse;
        while (!kept && damping < 1e40L) {
            // Each retry damps a fresh copy, so earlier damping does not pile up on the diagonal.
            auto m = normal;
            // Damping scales with the diagonal, which suits coefficients of very different size:
            // an entry of 4 with damping 0.001 becomes 4.004. A zero entry gets the damping
            // itself, so the matrix can still be solved.
            for (int a = 0; a < p; ++a)
                m[a][a] += damping * (normal[a][a] > 0 ? normal[a][a] : 1);
            Coefficients step{};
            Coefficients trial = c;
            if (Solve(m, p, step)) {
                for (int j = 0; j < p; ++j)
                    trial[j] += step[j];
                const LD trialSse = SumOfSquares(k, x, y, trial);
                // The sum must fall strictly, and the derivatives must be finite too, because the
                // next iteration builds its equations from them.
                if (trialSse < sse && Evaluate(k, x, y, trial, trialR, trialJacobian)) {
                    std::swap(r, trialR);
                    std::swap(jacobian, trialJacobian);
                    c = trial;
                    sse = trialSse;
                    kept = true;
                    // The floor keeps damping above zero, so the tenfold increases can raise it
                    // again.
                    damping = std::max(damping / 10, 1e-20L);
                    continue;
                }
            }
            damping *= 10;
        }
        // Stops when no damping gives a lower sum or when the relative gain is negligible. A sum
        // of exactly zero ends here too, as nothing is below it.
        if (!kept || before - sse <= 1e-19L * before)
            break;
    }
    Evaluate(k, x, y, c, r, jacobian);
    LD norm = 0;
    for (LD v : r)
        norm += v * v;
    norm = std::sqrt(norm);
    fit.cosine = 0;
    for (int j = 0; j < p; ++j) {
        LD dot = 0, length = 0;
        for (std::size_t i = 0; i < n; ++i) {
            dot += jacobian[i][j] * r[i];
            length += jacobian[i][j] * jacobian[i][j];
        }
        // The residual is orthogonal to every Jacobian column at a minimum, so this tends to 0. An
        // exact fit has norm 0 and keeps the 0 set above, without a division.
        if (length > 0 && norm > 0)
            fit.cosine = std::max(fit.cosine, std::fabs(dot) / (std::sqrt(length) * norm));
    }
    fit.found = true;
    fit.sse = sse;
    fit.c = c;
    return fit;
}

ReferenceFit SearchMinimum(int k, std::span<const double> x, std::span<const double> y,
                           const std::vector<Coefficients>& extra, int spread)
{
    const int p = CoefficientsOf(k);
    const int n = static_cast<int>(x.size());
    std::vector<Coefficients> starts = extra;
    Coefficients c{};
    std::vector<int> all(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        all[static_cast<std::size_t>(i)] = i;
    if (LinearisedFit(k, x, y, all, c))
        starts.push_back(c);
    // Every choice of p rows (of `spread` rows spread over x when given).
    std::vector<int> pool = all;
    if (spread > 0 && spread < n) {
        std::sort(all.begin(), all.end(), [&](int a, int b) { return x[a] < x[b]; });
        pool.clear();
        // Picks evenly spaced ranks including both ends: 200 rows with spread 8 give ranks 0, 28,
        // 56, 85 and so on to 199. As spread is below n, no rank repeats.
        for (int i = 0; i < spread; ++i)
            pool.push_back(all[static_cast<std::size_t>((static_cast<long>(n) - 1) * i / (spread - 1))]);
    }
    const int poolSize = static_cast<int>(pool.size());
    std::vector<int> chosen(static_cast<std::size_t>(p));
    // The lambda receives itself as an argument in order to recurse. Continuing from i + 1 gives
    // each combination once: 13 rows taken in pairs make 78 starts.
    const auto choose = [&](auto& self, int from, int depth) -> void {
        if (depth == p) {
            if (LinearisedFit(k, x, y, chosen, c))
                starts.push_back(c);
            return;
        }
        for (int i = from; i < poolSize; ++i) {
            chosen[static_cast<std::size_t>(depth)] = pool[static_cast<std::size_t>(i)];
            self(self, i + 1, depth + 1);
        }
    };
    choose(choose, 0, 0);
    ReferenceFit best;
    for (const Coefficients& start : starts) {
        const ReferenceFit fit = MinimiseFrom(k, x, y, start);
        // The strict comparison keeps the earlier start on a tie, so `extra` goes first; with no
        // usable start, best stays not found.
        if (fit.found && (!best.found || fit.sse < best.sse))
            best = fit;
    }
    return best;
}

} // namespace fitrex::test
