#include "tests/engine/ExactLeastSquares.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cmath>

namespace exact {

namespace {

using Limbs = std::vector<uint32_t>;

void Trim(Limbs& a)
{
    while (!a.empty() && a.back() == 0)
        a.pop_back();
}

int CompareMagnitudes(const Limbs& a, const Limbs& b)
{
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    for (size_t i = a.size(); i-- > 0;)
        if (a[i] != b[i])
            return a[i] < b[i] ? -1 : 1;
    return 0;
}

Limbs AddMagnitudes(const Limbs& a, const Limbs& b)
{
    Limbs out(std::max(a.size(), b.size()) + 1, 0);
    uint64_t carry = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        const uint64_t s = carry + (i < a.size() ? a[i] : 0) + (i < b.size() ? b[i] : 0);
        out[i] = static_cast<uint32_t>(s);
        carry = s >> 32;
    }
    Trim(out);
    return out;
}

// a - b for a >= b.
Limbs SubtractMagnitudes(const Limbs& a, const Limbs& b)
{
    Limbs out(a.size(), 0);
    int64_t borrow = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        int64_t d = static_cast<int64_t>(a[i]) - borrow - (i < b.size() ? b[i] : 0);
        borrow = d < 0;
        if (d < 0)
            d += int64_t{1} << 32;
        out[i] = static_cast<uint32_t>(d);
    }
    assert(borrow == 0);
    Trim(out);
    return out;
}

Limbs MultiplyMagnitudes(const Limbs& a, const Limbs& b)
{
    if (a.empty() || b.empty())
        return {};
    Limbs out(a.size() + b.size(), 0);
    for (size_t i = 0; i < a.size(); ++i) {
        uint64_t carry = 0;
        for (size_t j = 0; j < b.size(); ++j) {
            const uint64_t t = static_cast<uint64_t>(a[i]) * b[j] + out[i + j] + carry;
            out[i + j] = static_cast<uint32_t>(t);
            carry = t >> 32;
        }
        out[i + b.size()] = static_cast<uint32_t>(carry);
    }
    Trim(out);
    return out;
}

Limbs ShiftLeft(const Limbs& a, long bits)
{
    if (a.empty() || bits == 0)
        return a;
    const size_t limbs = static_cast<size_t>(bits / 32);
    const int rest = static_cast<int>(bits % 32);
    Limbs out(a.size() + limbs + 1, 0);
    for (size_t i = 0; i < a.size(); ++i) {
        const uint64_t v = static_cast<uint64_t>(a[i]) << rest;
        out[i + limbs] |= static_cast<uint32_t>(v);
        out[i + limbs + 1] |= static_cast<uint32_t>(v >> 32);
    }
    Trim(out);
    return out;
}

long BitLength(const Limbs& a)
{
    return a.empty() ? 0 : static_cast<long>(32 * (a.size() - 1)) + std::bit_width(a.back());
}

bool BitAt(const Limbs& a, long bit)
{
    if (bit < 0)
        return false;
    const size_t limb = static_cast<size_t>(bit / 32);
    return limb < a.size() && ((a[limb] >> (bit % 32)) & 1);
}

} // namespace

Dyadic::Dyadic(double value)
{
    assert(std::isfinite(value));
    if (value == 0)
        return;
    int e = 0;
    const double f = std::frexp(std::fabs(value), &e);
    const uint64_t mantissa = static_cast<uint64_t>(std::ldexp(f, 53));
    negative_ = value < 0;
    magnitude_ = {static_cast<uint32_t>(mantissa), static_cast<uint32_t>(mantissa >> 32)};
    Trim(magnitude_);
    exponent_ = e - 53;
}

Dyadic Dyadic::Integer(long long value)
{
    Dyadic d;
    if (value == 0)
        return d;
    const uint64_t m = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    d.negative_ = value < 0;
    d.magnitude_ = {static_cast<uint32_t>(m), static_cast<uint32_t>(m >> 32)};
    Trim(d.magnitude_);
    return d;
}

Dyadic Dyadic::operator-() const
{
    Dyadic d = *this;
    if (!d.magnitude_.empty())
        d.negative_ = !d.negative_;
    return d;
}

Dyadic operator+(const Dyadic& a, const Dyadic& b)
{
    if (a.magnitude_.empty())
        return b;
    if (b.magnitude_.empty())
        return a;
    const long e = std::min(a.exponent_, b.exponent_);
    const Limbs ma = ShiftLeft(a.magnitude_, a.exponent_ - e);
    const Limbs mb = ShiftLeft(b.magnitude_, b.exponent_ - e);
    Dyadic out;
    out.exponent_ = e;
    if (a.negative_ == b.negative_) {
        out.magnitude_ = AddMagnitudes(ma, mb);
        out.negative_ = a.negative_;
        return out;
    }
    const int c = CompareMagnitudes(ma, mb);
    if (c == 0)
        return Dyadic{};
    out.magnitude_ = c > 0 ? SubtractMagnitudes(ma, mb) : SubtractMagnitudes(mb, ma);
    out.negative_ = c > 0 ? a.negative_ : b.negative_;
    return out;
}

Dyadic operator-(const Dyadic& a, const Dyadic& b) { return a + (-b); }

Dyadic operator*(const Dyadic& a, const Dyadic& b)
{
    Dyadic out;
    out.magnitude_ = MultiplyMagnitudes(a.magnitude_, b.magnitude_);
    if (out.magnitude_.empty())
        return out;
    out.negative_ = a.negative_ != b.negative_;
    out.exponent_ = a.exponent_ + b.exponent_;
    return out;
}

void Dyadic::Split(long double& fraction, long& exponent) const
{
    if (magnitude_.empty()) {
        fraction = 0;
        exponent = 0;
        return;
    }
    const long length = BitLength(magnitude_);
    // The top 64 bits, rounded to nearest by the next bit.
    uint64_t top = 0;
    for (long bit = length - 1; bit >= length - 64; --bit)
        top = (top << 1) | (BitAt(magnitude_, bit) ? 1 : 0);
    long scale = length;
    if (BitAt(magnitude_, length - 65)) {
        if (top == UINT64_MAX) {
            top = uint64_t{1} << 63;
            ++scale;
        } else
            ++top;
    }
    fraction = std::ldexp(static_cast<long double>(top), -64);
    if (negative_)
        fraction = -fraction;
    exponent = scale + exponent_;
}

long double Dyadic::ToLongDouble() const
{
    long double f;
    long e;
    Split(f, e);
    return std::ldexp(f, static_cast<int>(e));
}

long double Quotient(const Dyadic& p, const Dyadic& q)
{
    assert(q.Sign() != 0);
    long double fp, fq;
    long ep, eq;
    p.Split(fp, ep);
    q.Split(fq, eq);
    return std::ldexp(fp / fq, static_cast<int>(ep - eq));
}

Dyadic Determinant(const std::vector<std::vector<Dyadic>>& m)
{
    const size_t k = m.size();
    if (k == 1)
        return m[0][0];
    Dyadic det;
    for (size_t col = 0; col < k; ++col) {
        std::vector<std::vector<Dyadic>> minor;
        for (size_t row = 1; row < k; ++row) {
            std::vector<Dyadic> r;
            for (size_t c = 0; c < k; ++c)
                if (c != col)
                    r.push_back(m[row][c]);
            minor.push_back(r);
        }
        const Dyadic term = m[0][col] * Determinant(minor);
        det = col % 2 == 0 ? det + term : det - term;
    }
    return det;
}

LinearFit::LinearFit(const std::vector<std::vector<Dyadic>>& basis, const std::vector<double>& v)
    : basis_(basis), v_(v)
{
    const size_t k = basis.size();
    const size_t n = v.size();
    normal_.assign(k, std::vector<Dyadic>(k));
    std::vector<std::vector<Dyadic>>& normal = normal_;
    std::vector<Dyadic> rhs(k);
    for (size_t a = 0; a < k; ++a) {
        for (size_t b = a; b < k; ++b) {
            Dyadic s;
            for (size_t i = 0; i < n; ++i)
                s = s + basis[a][i] * basis[b][i];
            normal[a][b] = normal[b][a] = s;
        }
        Dyadic t;
        for (size_t i = 0; i < n; ++i)
            t = t + basis[a][i] * Dyadic(v[i]);
        rhs[a] = t;
    }
    determinant_ = Determinant(normal);
    for (size_t j = 0; j < k; ++j) {
        std::vector<std::vector<Dyadic>> replaced = normal;
        for (size_t a = 0; a < k; ++a)
            replaced[a][j] = rhs[a];
        numerator_.push_back(Determinant(replaced));
    }
}

long double LinearFit::InverseNormalDiagonal(int j) const
{
    const size_t k = normal_.size(), skipped = static_cast<size_t>(j);
    if (k == 1)
        return Quotient(Dyadic::Integer(1), determinant_);
    std::vector<std::vector<Dyadic>> minor;
    for (size_t a = 0; a < k; ++a) {
        if (a == skipped)
            continue;
        minor.emplace_back();
        for (size_t b = 0; b < k; ++b)
            if (b != skipped)
                minor.back().push_back(normal_[a][b]);
    }
    return Quotient(Determinant(minor), determinant_);
}

Dyadic LinearFit::FittedNumerator(int i) const
{
    Dyadic s;
    for (size_t j = 0; j < basis_.size(); ++j)
        s = s + numerator_[j] * basis_[j][static_cast<size_t>(i)];
    return s;
}

long double LinearFit::FittedAt(int i) const { return Quotient(FittedNumerator(i), determinant_); }

int LinearFit::FittedSignAt(int i) const { return FittedNumerator(i).Sign() * determinant_.Sign(); }

long double LinearFit::ResidualSumOfSquares() const
{
    Dyadic ss;
    for (size_t i = 0; i < v_.size(); ++i) {
        const Dyadic e = Dyadic(v_[i]) * determinant_ - FittedNumerator(static_cast<int>(i));
        ss = ss + e * e;
    }
    return Quotient(ss, determinant_ * determinant_);
}

std::vector<std::vector<Dyadic>> PolynomialBasis(const std::vector<double>& u, int degree)
{
    std::vector<std::vector<Dyadic>> basis(static_cast<size_t>(degree) + 1);
    for (double value : u) {
        const Dyadic x(value);
        Dyadic power = Dyadic::Integer(1);
        for (int j = 0; j <= degree; ++j) {
            basis[static_cast<size_t>(j)].push_back(power);
            power = power * x;
        }
    }
    return basis;
}

std::vector<std::vector<Dyadic>> PlaneBasis(const std::vector<std::vector<double>>& columns)
{
    std::vector<std::vector<Dyadic>> basis(columns.size() + 1);
    for (size_t i = 0; i < columns[0].size(); ++i) {
        basis[0].push_back(Dyadic::Integer(1));
        for (size_t c = 0; c < columns.size(); ++c)
            basis[c + 1].push_back(Dyadic(columns[c][i]));
    }
    return basis;
}

namespace {

// n Σab - Σa Σb: n times the centred cross sum, exactly.
Dyadic CentredCrossSumTimesN(const std::vector<double>& a, const std::vector<double>& b)
{
    Dyadic sa, sb, sab;
    for (size_t i = 0; i < a.size(); ++i) {
        const Dyadic da(a[i]), db(b[i]);
        sa = sa + da;
        sb = sb + db;
        sab = sab + da * db;
    }
    return Dyadic::Integer(static_cast<long long>(a.size())) * sab - sa * sb;
}

} // namespace

long double Correlation(const std::vector<double>& a, const std::vector<double>& b)
{
    const long double ab = CentredCrossSumTimesN(a, b).ToLongDouble();
    const long double aa = CentredCrossSumTimesN(a, a).ToLongDouble();
    const long double bb = CentredCrossSumTimesN(b, b).ToLongDouble();
    return ab / std::sqrt(aa) / std::sqrt(bb);
}

long double Variance(const std::vector<double>& v)
{
    const long long n = static_cast<long long>(v.size());
    return Quotient(CentredCrossSumTimesN(v, v), Dyadic::Integer(n * (n - 1)));
}

} // namespace exact
