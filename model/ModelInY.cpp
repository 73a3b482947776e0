#include "model/ModelInY.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <type_traits>


namespace fitrex {
namespace {

using LD = long double;
using namespace catalogue;

constexpr int kBinomial[4][4] = {{1, 0, 0, 0}, {1, 1, 0, 0}, {1, 2, 1, 0}, {1, 3, 3, 1}};

// The origin of a variable over the data: 0 where the data come as close to 0 as their spread
// (x from 0 to 60, exp(-x) from 1 down to 1e-26, 1/x with a zero's 1e15), so that every value
// keeps its digits and no coefficient cancels against the origin; else, for data far from 0
// compared with their spread (years, Julian days, y ≈ 1e9), the lower median, a data value.
double Origin(std::vector<double> values)
{
    const auto [low, high] = std::minmax_element(values.begin(), values.end());
    const LD spread = static_cast<LD>(*high) - *low;
    if (std::min(std::fabs(*low), std::fabs(*high)) <= spread || (*low <= 0 && *high >= 0))
        return 0;
    const auto middle = values.begin() + static_cast<std::ptrdiff_t>((values.size() - 1) / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

LD PowerOfTwoAtLeast(LD v)
{
    if (!(v > 0) || !std::isfinite(v))
        return 1;
    int exponent = 0;
    std::frexp(v, &exponent); // v = f 2^e, 0.5 <= f < 1
    return std::ldexp(1.0L, exponent);
}

// ŷ = g(x, Q), the catalogue's back-transform of the Y' kind, and dŷ/dQ, written from that
// value for each kind other than y itself.
template <class T, YKind Kind>
inline void BackTransform(T q, T x, T& value, T& derivative)
{
    value = catalogue::BackTransform<T>(Kind, q, x);
    if constexpr (Kind == kInvY)
        derivative = -value * value; // d(1/q) = -1/q²
    else if constexpr (Kind == kLnY)
        derivative = value; // d exp q
    else if constexpr (Kind == kLgY)
        derivative = value * static_cast<T>(kLn10); // d 10^q
    else if constexpr (Kind == kXOverY)
        derivative = -value / q; // d(x/q) = -x/q²
    else if constexpr (Kind == kYOverX)
        derivative = x; // d(x q)
    else if constexpr (Kind == kYSquared)
        derivative = 1 / (2 * value); // d sqrt q; the value is NaN below 0
    else if constexpr (Kind == kXTimesY)
        derivative = 1 / x; // d(q/x)
    else
        derivative = 1;
}

template <class T>
inline T Horner(const Theta<T>& theta, int p, T t)
{
    T q = theta[p - 1];
    for (int j = p - 2; j >= 0; --j)
        q = q * t + theta[j];
    return q;
}

} // namespace

ModelInY::ModelInY(int formula, std::span<const double> x, std::span<const double> y)
    : formula_(formula), n_(static_cast<int>(x.size())), p_(FormulaOf(formula).CoefficientCount()), shape_(kShapes[formula]),
      x_(x), y_(y)
{
    std::vector<double> xPrime(x.size()), yPrime(x.size());
    for (std::size_t i = 0; i < x.size(); ++i) {
        xPrime[i] = LinearisedX(shape_.x, x[i]);
        yPrime[i] = LinearisedY(shape_.y, x[i], y[i]);
    }
    frame_.XOrigin = Origin(xPrime);
    frame_.YOrigin = Origin(yPrime);
    LD largest = 0;
    for (double v : xPrime)
        largest = std::max(largest, std::fabs(static_cast<LD>(v) - frame_.XOrigin));
    frame_.XScale = static_cast<double>(PowerOfTwoAtLeast(largest));
    tDouble_.resize(x.size());
    tLong_.resize(x.size());
    yPrime_.resize(x.size());
    for (std::size_t i = 0; i < x.size(); ++i) {
        tLong_[i] = (static_cast<LD>(xPrime[i]) - frame_.XOrigin) / frame_.XScale;
        tDouble_[i] = static_cast<double>(tLong_[i]);
        yPrime_[i] = yPrime[i];
    }
    if (shape_.y == kY) {
        yShiftDouble_.resize(x.size());
        yShiftLong_.resize(x.size());
        for (std::size_t i = 0; i < x.size(); ++i) {
            yShiftLong_[i] = static_cast<LD>(y[i]) - frame_.YOrigin;
            yShiftDouble_[i] = static_cast<double>(yShiftLong_[i]);
        }
    }
}

bool ModelInY::LinearInCoefficients() const
{
    return shape_.y == kY || shape_.y == kYOverX || shape_.y == kXTimesY;
}

template <class T>
const T* ModelInY::TOf() const
{
    if constexpr (std::is_same_v<T, double>)
        return tDouble_.data();
    else
        return tLong_.data();
}

template <class T>
const T* ModelInY::YShiftOf() const
{
    if constexpr (std::is_same_v<T, double>)
        return yShiftDouble_.data();
    else
        return yShiftLong_.data();
}

template <class T, YKind Kind>
bool ModelInY::EvaluateAs(const Theta<T>& theta, T* residuals, T* jacobian, int* failedRow) const
{
    const T* t = TOf<T>();
    const T* shift = YShiftOf<T>();
    const double* x = x_.data();
    const double* y = y_.data();
    const T origin = static_cast<T>(frame_.YOrigin);
    const int n = n_, p = p_;
    // Not finite anywhere is the rare case: one test over the whole pass, the row found after.
    bool finite = true;
    for (int i = 0; i < n; ++i) {
        const T q = Horner(theta, p, t[i]);
        T residual, derivative;
        if constexpr (Kind == kY) {
            residual = q - shift[i];
            derivative = 1;
        } else {
            T value;
            BackTransform<T, Kind>(origin + q, static_cast<T>(x[i]), value, derivative);
            residual = value - static_cast<T>(y[i]);
        }
        finite &= std::isfinite(residual);
        residuals[i] = residual;
        if (jacobian != nullptr) {
            finite &= std::isfinite(derivative);
            T power = derivative;
            for (int j = 0; j < p; ++j) {
                jacobian[j * n + i] = power;
                power *= t[i];
            }
        }
    }
    if (finite)
        return true;
    if (failedRow != nullptr)
        for (int i = 0; i < n; ++i)
            if (!std::isfinite(residuals[i]) || (jacobian != nullptr && !std::isfinite(jacobian[i]))) {
                *failedRow = i;
                break;
            }
    return false;
}

template <class T>
bool ModelInY::Evaluate(const Theta<T>& theta, T* residuals, T* jacobian, int* failedRow) const
{
    switch (shape_.y) {
    case kY: return EvaluateAs<T, kY>(theta, residuals, jacobian, failedRow);
    case kInvY: return EvaluateAs<T, kInvY>(theta, residuals, jacobian, failedRow);
    case kLnY: return EvaluateAs<T, kLnY>(theta, residuals, jacobian, failedRow);
    case kLgY: return EvaluateAs<T, kLgY>(theta, residuals, jacobian, failedRow);
    case kXOverY: return EvaluateAs<T, kXOverY>(theta, residuals, jacobian, failedRow);
    case kYOverX: return EvaluateAs<T, kYOverX>(theta, residuals, jacobian, failedRow);
    case kYSquared: return EvaluateAs<T, kYSquared>(theta, residuals, jacobian, failedRow);
    case kXTimesY: return EvaluateAs<T, kXTimesY>(theta, residuals, jacobian, failedRow);
    case kYKinds: break;
    }
    return false;
}

template bool ModelInY::Evaluate<double>(const Theta<double>&, double*, double*, int*) const;
template bool ModelInY::Evaluate<long double>(const Theta<long double>&, long double*, long double*, int*) const;

std::optional<CurvePoint> CurveAt(int formula, const FittedForm& form, double x)
{
    if (!IsFormulaNumber(formula))
        return std::nullopt;
    const FormulaShape shape = kShapes[formula];
    const int p = FormulaOf(formula).CoefficientCount();
    const LD t = (static_cast<LD>(LinearisedX(shape.x, x)) - form.XOrigin) / form.XScale;
    const LD q = FormLinearised(form, LinearisedX(shape.x, x));
    LD value = 0, derivative = 0;
    const LD lx = x;
    switch (shape.y) {
    case kY: value = q, derivative = 1; break;
    case kInvY: BackTransform<LD, kInvY>(q, lx, value, derivative); break;
    case kLnY: BackTransform<LD, kLnY>(q, lx, value, derivative); break;
    case kLgY: BackTransform<LD, kLgY>(q, lx, value, derivative); break;
    case kXOverY: BackTransform<LD, kXOverY>(q, lx, value, derivative); break;
    case kYOverX: BackTransform<LD, kYOverX>(q, lx, value, derivative); break;
    case kYSquared: BackTransform<LD, kYSquared>(q, lx, value, derivative); break;
    case kXTimesY: BackTransform<LD, kXTimesY>(q, lx, value, derivative); break;
    case kYKinds: return std::nullopt;
    }
    if (!std::isfinite(value) || !std::isfinite(derivative) || !std::isfinite(t))
        return std::nullopt;
    CurvePoint point{value, {}};
    LD power = derivative;
    for (int j = 0; j < p; ++j) {
        point.gradient[j] = power;
        power *= t;
    }
    return point;
}

template <class T>
std::optional<std::array<Theta<T>, kMaxCoefficients>> ModelInY::ResidualCurvature(const T* residuals) const
{
    std::array<Theta<T>, kMaxCoefficients> sum{};
    if (LinearInCoefficients())
        return sum;
    const T* ts = TOf<T>();
    // g''(Y') from ŷ = r + y: 2/Y'³ = 2ŷ³ (1/y), exp Y' = ŷ (ln y), ln²10 · 10^Y' (lg y),
    // 2x/Y'³ = 2ŷ³/x² (x/y), -1/(4 Y'^(3/2)) = -1/(4ŷ³) (y²).
    const T ln10 = static_cast<T>(kLn10);
    T moments[2 * kMaxCoefficients - 1] = {};
    const auto accumulate = [&](auto second) {
        for (int i = 0; i < n_; ++i) {
            const T v = residuals[i] + static_cast<T>(y_[i]);
            // Σ r g'' t^m for m = 0 .. 2p - 2: entry (j, k) is the one of m = j + k.
            T term = residuals[i] * second(v, static_cast<T>(x_[i]));
            for (int m = 0; m < 2 * p_ - 1; ++m) {
                moments[m] += term;
                term *= ts[i];
            }
        }
    };
    switch (shape_.y) {
    case kInvY: accumulate([](T v, T) { return 2 * v * v * v; }); break;
    case kLnY: accumulate([](T v, T) { return v; }); break;
    case kLgY: accumulate([ln10](T v, T) { return ln10 * ln10 * v; }); break;
    case kXOverY: accumulate([](T v, T x) { return 2 * v * v * v / (x * x); }); break;
    case kYSquared: accumulate([](T v, T) { return -1 / (4 * v * v * v); }); break;
    default: return std::nullopt;
    }
    if (!std::all_of(moments, moments + 2 * p_ - 1, [](T v) { return std::isfinite(v); }))
        return std::nullopt;
    for (int j = 0; j < p_; ++j)
        for (int k = 0; k < p_; ++k)
            sum[j][k] = moments[j + k];
    return sum;
}

template <class T>
LD ModelInY::ResidualRounding(const Theta<T>& theta, const T* residuals, const T* jacobian) const
{
    // In T: a bound needs no more digits than it has.
    const T units = 8 * std::numeric_limits<T>::epsilon() / 2;
    const T* t = TOf<T>();
    const T* shift = YShiftOf<T>();
    Theta<T> size{};
    for (int j = 0; j < p_; ++j)
        size[j] = std::fabs(theta[j]);
    const T origin = std::fabs(static_cast<T>(frame_.YOrigin));
    T squares = 0;
    for (int i = 0; i < n_; ++i) {
        const T polynomial = Horner(size, p_, std::fabs(t[i])); // Σ |θ_j| |t|^j
        T e = 0;
        if (shape_.y == kY) {
            e = std::fabs(shift[i]) + polynomial;
        } else {
            const T y = static_cast<T>(y_[i]);
            e = std::fabs(residuals[i] + y) + std::fabs(y) + std::fabs(jacobian[i]) * (origin + polynomial);
        }
        squares += e * e;
    }
    return units * std::sqrt(static_cast<LD>(squares));
}

template std::optional<std::array<Theta<double>, kMaxCoefficients>> ModelInY::ResidualCurvature(const double*) const;
template std::optional<std::array<Theta<LD>, kMaxCoefficients>> ModelInY::ResidualCurvature(const LD*) const;
template LD ModelInY::ResidualRounding(const Theta<double>&, const double*, const double*) const;
template LD ModelInY::ResidualRounding(const Theta<LD>&, const LD*, const LD*) const;

std::optional<Theta<LD>> ModelInY::FromForm(const FittedForm& form) const
{
    if (!(form.XScale != 0) || !std::isfinite(form.XScale) || !std::isfinite(form.XOrigin) ||
        !std::isfinite(form.YOrigin))
        return std::nullopt;
    // Y' = Y0 + Σ c_j s^j with s = (X' - m0)/h0 = alpha t + beta in this frame's t.
    const LD alpha = static_cast<LD>(frame_.XScale) / form.XScale;
    const LD beta = (static_cast<LD>(frame_.XOrigin) - form.XOrigin) / form.XScale;
    Theta<LD> theta{};
    for (int k = 0; k < p_; ++k) {
        LD sum = 0;
        for (int j = k; j < kMaxCoefficients; ++j)
            sum += form.Coef[j] * kBinomial[j][k] * std::pow(beta, j - k);
        theta[k] = sum * std::pow(alpha, k);
    }
    theta[0] += static_cast<LD>(form.YOrigin) - frame_.YOrigin;
    if (!std::all_of(theta.begin(), theta.end(), [](LD v) { return std::isfinite(v); }))
        return std::nullopt;
    return theta;
}

std::optional<Theta<LD>> ModelInY::FromReported(const FormulaCoefficients& c) const
{
    std::array<LD, kMaxCoefficients> raw{c.A, c.B, c.C, c.D};
    for (int j = p_; j < kMaxCoefficients; ++j)
        raw[j] = 0;
    if (FormulaOf(formula_).ReportsExpOfIntercept()) {
        if (!(c.A > 0))
            return std::nullopt;
        raw[0] = std::log(static_cast<LD>(c.A));
    }
    // Σ raw_j X'^j with X' = m + h t: θ_k = h^k Σ_{j>=k} raw_j C(j, k) m^(j-k).
    const LD m = frame_.XOrigin, h = frame_.XScale;
    Theta<LD> theta{};
    for (int k = 0; k < p_; ++k) {
        LD sum = 0;
        for (int j = k; j < p_; ++j)
            sum += raw[j] * kBinomial[j][k] * std::pow(m, j - k);
        theta[k] = sum * std::pow(h, k);
    }
    theta[0] -= frame_.YOrigin;
    if (!std::all_of(theta.begin(), theta.end(), [](LD v) { return std::isfinite(v); }))
        return std::nullopt;
    return theta;
}

FittedForm ModelInY::ToForm(const Theta<LD>& theta) const
{
    FittedForm form = frame_;
    for (int j = 0; j < p_; ++j)
        form.Coef[j] = theta[j];
    return form;
}

FormulaCoefficients ModelInY::Reported(const Theta<LD>& theta) const
{
    std::array<LD, kMaxCoefficients> raw = FormRawPowers(ToForm(theta));
    if (FormulaOf(formula_).ReportsExpOfIntercept())
        raw[0] = std::exp(raw[0]);
    FormulaCoefficients c;
    double* slots[kMaxCoefficients] = {&c.A, &c.B, &c.C, &c.D};
    for (int j = 0; j < p_; ++j)
        *slots[j] = static_cast<double>(raw[j]);
    return c;
}

std::array<Theta<LD>, kMaxCoefficients> ModelInY::ReportedDerivatives(const Theta<LD>& theta) const
{
    // raw_k = Σ_{j>=k} θ_j C(j, k) (-m)^(j-k) / h^j (+ YOrigin for k = 0).
    const LD m = frame_.XOrigin, h = frame_.XScale;
    std::array<Theta<LD>, kMaxCoefficients> rows{};
    for (int k = 0; k < p_; ++k)
        for (int j = k; j < p_; ++j)
            rows[k][j] =
                kBinomial[j][k] * std::pow(-m, j - k) / std::pow(h, j);
    if (FormulaOf(formula_).ReportsExpOfIntercept()) {
        const LD a = std::exp(FormRawPowers(ToForm(theta))[0]);
        for (LD& d : rows[0])
            d *= a;
    }
    return rows;
}

std::optional<Theta<LD>> ModelInY::WeightedLinearisedFit() const
{
    const int n = n_, p = p_;
    if (n < p)
        return std::nullopt;
    std::vector<LD> a(static_cast<std::size_t>(n * p)), b(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        const LD x = x_[i], y = y_[i];
        LD slope = 1; // |dy/dY'| at the data
        switch (shape_.y) {
        case kY: slope = 1; break;
        case kInvY: slope = y * y; break;
        case kLnY: slope = y; break;
        case kLgY: slope = y * kLn10; break;
        case kXOverY: slope = y * y / x; break;
        case kYOverX: slope = x; break;
        case kYSquared: slope = 1 / (2 * y); break;
        case kXTimesY: slope = 1 / x; break;
        case kYKinds: break;
        }
        slope = std::fabs(slope);
        if (!(slope > 0) || !std::isfinite(slope))
            return std::nullopt;
        LD power = slope;
        for (int j = 0; j < p; ++j) {
            a[j * n + i] = power;
            power *= tLong_[i];
        }
        b[i] = slope * (yPrime_[i] - frame_.YOrigin);
    }
    SmallQr<LD> qr;
    FactoriseQr(a.data(), b.data(), n, p, qr);
    for (int j = 0; j < p; ++j)
        if (qr.R[j][j] == 0)
            return std::nullopt;
    const Theta<LD> theta = SolveUpper(qr.R, qr.qtr, p);
    if (!std::all_of(theta.begin(), theta.end(), [](LD v) { return std::isfinite(v); }))
        return std::nullopt;
    return theta;
}

double ModelInY::SquaresOver(const Theta<double>& theta, std::span<const int> rows) const
{
    double sum = 0;
    for (int row : rows) {
        const double q = Horner(theta, p_, tDouble_[row]);
        // For y itself the difference from the shifted y, which keeps the digits of y ≈ 1e9.
        const double residual = shape_.y == kY ? q - yShiftDouble_[row]
                                               : catalogue::BackTransform<double>(shape_.y, frame_.YOrigin + q, x_[row]) - y_[row];
        sum += residual * residual;
    }
    return std::isfinite(sum) ? sum : std::numeric_limits<double>::infinity();
}

std::optional<Theta<LD>> ModelInY::ThroughRows(std::span<const int> rows) const
{
    const int p = p_;
    if (static_cast<int>(rows.size()) != p)
        return std::nullopt;
    // The p x p Vandermonde system in t by elimination with partial pivoting.
    LD m[kMaxCoefficients][kMaxCoefficients + 1];
    for (int i = 0; i < p; ++i) {
        const auto row = static_cast<std::size_t>(rows[static_cast<std::size_t>(i)]);
        LD power = 1;
        for (int j = 0; j < p; ++j) {
            m[i][j] = power;
            power *= tLong_[row];
        }
        m[i][p] = yPrime_[row] - frame_.YOrigin;
    }
    for (int col = 0; col < p; ++col) {
        int pivot = col;
        for (int r = col + 1; r < p; ++r)
            if (std::fabs(m[r][col]) > std::fabs(m[pivot][col]))
                pivot = r;
        if (m[pivot][col] == 0)
            return std::nullopt; // two of the rows share their X'
        for (int c = 0; c <= p; ++c)
            std::swap(m[col][c], m[pivot][c]);
        for (int r = col + 1; r < p; ++r) {
            const LD f = m[r][col] / m[col][col];
            for (int c = col; c <= p; ++c)
                m[r][c] -= f * m[col][c];
        }
    }
    Theta<LD> theta{};
    for (int r = p - 1; r >= 0; --r) {
        LD sum = m[r][p];
        for (int c = r + 1; c < p; ++c)
            sum -= m[r][c] * theta[c];
        theta[r] = sum / m[r][r];
    }
    if (!std::all_of(theta.begin(), theta.end(), [](LD v) { return std::isfinite(v); }))
        return std::nullopt;
    return theta;
}

std::optional<LD> ModelInY::Denominator(const Theta<LD>& theta, double x) const
{
    if (!HasDenominator())
        return std::nullopt;
    const LD t = (static_cast<LD>(LinearisedX(shape_.x, x)) - frame_.XOrigin) / frame_.XScale;
    const LD q = static_cast<LD>(frame_.YOrigin) + Horner(theta, p_, t);
    // Formula 5, x / (A x + B), is 1/(A + B/x): its denominator is x times Y'.
    return shape_.x == kInvX ? static_cast<LD>(x) * q : q;
}

} // namespace fitrex
