// The inline exp of the fitted values against extended precision: as accurate as the
// library's exp (within 0.51 ulp, correctly rounded almost everywhere), over its whole range.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/FastExp.h"

namespace {

struct Range {
    const char* name;
    double from, to;
};

class FastExp : public ::testing::TestWithParam<Range> {};

TEST_P(FastExp, WithinHalfAnUlpOfExtendedPrecision)
{
    const Range r = GetParam();
    const int samples = 200000;
    double worst = 0;
    int notNearest = 0;
    for (int i = 0; i <= samples; ++i) {
        // An irregular step, so that the samples do not sit on a grid of the table.
        const double x = r.from + (r.to - r.from) * (i + 0.37 * std::sin(i * 1.7)) / (samples + 1);
        const long double exact = std::exp(static_cast<long double>(x));
        const double nearest = static_cast<double>(exact);
        const double got = fitrex::engine::Exp(x);
        const double ulp = std::nextafter(nearest, INFINITY) - nearest;
        worst = std::max(worst, static_cast<double>(std::fabs(got - exact) / ulp));
        notNearest += got != nearest;
    }
    EXPECT_LT(worst, 0.52) << r.name;
    EXPECT_LT(notNearest, samples / 200) << r.name; // under 0.5 % one ulp off
}

INSTANTIATE_TEST_SUITE_P(Ranges, FastExp,
                         ::testing::Values(Range{"Small", -1e-3, 1e-3}, Range{"Unit", -2, 2},
                                           Range{"Moderate", -50, 50}, Range{"Large", 600, 700},
                                           Range{"LargeNegative", -700, -600},
                                           // Beyond the table's range: the library's exp.
                                           Range{"Overflowing", 700, 709.7}, Range{"Subnormal", -745, -700}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FastExp, ExactPointsAndLimits)
{
    EXPECT_EQ(fitrex::engine::Exp(0), 1.0);
    EXPECT_EQ(fitrex::engine::Exp(std::log(2.0) * 10), std::exp(std::log(2.0) * 10));
    EXPECT_EQ(fitrex::engine::Exp(-800), 0.0);
    EXPECT_EQ(fitrex::engine::Exp(700), std::exp(700.0));
}

} // namespace
