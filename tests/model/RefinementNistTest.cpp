// NIST StRD nonlinear regression: DanWood (formula 7, y = A x^B) and Misra1d (formulas 5 and
// 10, y = x/(A x + B) and x/(A + B x), the same curve as b1 b2 x/(1 + b2 x)), read from NIST's
// own files (tests/data/nist), refined from both of NIST's start vectors alone and with the
// refinement's own starts: the certified values to at least 10 digits, DanWood's standard
// deviations to at least 6, the residual sums of squares to at least 10 (the log relative
// error, capped at the 11 digits NIST certifies).
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "model/Refinement.h"

namespace fitrex {
namespace {

using LD = long double;

struct NistSet {
    std::vector<double> x, y;
    double start1[2], start2[2];
    double certified[2], certifiedSd[2];
    double rss = 0;
};

// The numbers after "b1 =" and "b2 =" (start 1, start 2, value, standard deviation), the
// residual sum of squares, and the data lines ("y x") after the second "Data:" line.
NistSet ReadNist(const std::string& name)
{
    std::ifstream in(std::string(FITREX_NIST_DIR) + "/" + name);
    EXPECT_TRUE(in) << name;
    NistSet set;
    int dataLines = 0;
    bool inData = false;
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string first, second;
        words >> first >> second;
        if ((first == "b1" || first == "b2") && second == "=") {
            const int j = first == "b1" ? 0 : 1;
            words >> set.start1[j] >> set.start2[j] >> set.certified[j] >> set.certifiedSd[j];
        } else if (line.find("Residual Sum of Squares:") != std::string::npos) {
            set.rss = std::stod(line.substr(line.find(':') + 1));
        } else if (first == "Data:") {
            inData = ++dataLines == 2;
        } else if (inData && !first.empty()) {
            set.y.push_back(std::stod(first));
            set.x.push_back(std::stod(second));
        }
    }
    return set;
}

// Digits of agreement, -log10 |got - want| / |want|, at most 11.
double Lre(LD got, LD want)
{
    const LD relative = std::fabs(got - want) / std::fabs(want);
    return relative == 0 ? 11 : std::min(11.0, static_cast<double>(-std::log10(relative)));
}

struct Mapping {
    int formula;
    // The formula's A and B, and their standard deviations, from b1, b2 (exact transforms).
    void (*coefficients)(const double b[2], LD out[2]);
};

void DanWoodAB(const double b[2], LD out[2])
{
    out[0] = b[0];
    out[1] = b[1];
}
// x/(A x + B) = b1 b2 x/(1 + b2 x): A = 1/b1, B = 1/(b1 b2).
void Misra5(const double b[2], LD out[2])
{
    out[0] = 1 / static_cast<LD>(b[0]);
    out[1] = 1 / (static_cast<LD>(b[0]) * b[1]);
}
// x/(A + B x): A = 1/(b1 b2), B = 1/b1.
void Misra10(const double b[2], LD out[2])
{
    out[0] = 1 / (static_cast<LD>(b[0]) * b[1]);
    out[1] = 1 / static_cast<LD>(b[0]);
}

void ExpectCertified(const NistSet& set, const Mapping& m, bool withStandardErrors)
{
    LD certified[2];
    m.coefficients(set.certified, certified);
    for (const double* nistStart : {set.start1, set.start2}) {
        LD start[2];
        m.coefficients(nistStart, start);
        const StartPoint given{RefinementStart::Given, {static_cast<double>(start[0]), static_cast<double>(start[1]), 0, 0}, {}};
        for (bool automatic : {false, true}) {
            SCOPED_TRACE("formula " + std::to_string(m.formula) + " from (" + std::to_string(nistStart[0]) + ", " +
                         std::to_string(nistStart[1]) + ")" + (automatic ? " and the refinement's own starts" : " alone"));
            const RefinementResult r = RefineInY(m.formula, std::span(&given, 1), set.x, set.y, automatic);
            ASSERT_TRUE(r.converged) << r.message;
            EXPECT_GE(Lre(r.coefficients.A, certified[0]), 10);
            EXPECT_GE(Lre(r.coefficients.B, certified[1]), 10);
            EXPECT_GE(Lre(r.inY.sse, set.rss), 10);
            if (withStandardErrors) {
                ASSERT_TRUE(r.stdErr[0] && r.stdErr[1]);
                EXPECT_GE(Lre(*r.stdErr[0], set.certifiedSd[0]), 6);
                EXPECT_GE(Lre(*r.stdErr[1], set.certifiedSd[1]), 6);
            }
        }
    }
}

TEST(RefinementNist, DanWoodFromBothStartVectors)
{
    const NistSet set = ReadNist("DanWood.dat");
    ASSERT_EQ(set.x.size(), 6u);
    ExpectCertified(set, {7, DanWoodAB}, true);
}

TEST(RefinementNist, Misra1dFromBothStartVectorsAsFormulas5And10)
{
    const NistSet set = ReadNist("Misra1d.dat");
    ASSERT_EQ(set.x.size(), 14u);
    ExpectCertified(set, {5, Misra5}, false);
    ExpectCertified(set, {10, Misra10}, false);
}

} // namespace
} // namespace fitrex
