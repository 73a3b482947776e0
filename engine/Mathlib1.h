#pragma once
// The statistics engine: sample statistics (TStat), pair regression over the 21 formulas
// (TFitrexOll), the regression plane on two or three arguments (TFitrexBin) and the
// autocorrelation of one series (TAvtoFitrex).
//
// Plain C++: no Qt. Warnings go through fitrex::ShowMessage (core/MessageSink.h) as warning
// boxes with one button. A floating-point fault in the sample statistics (and in the figures
// of the plane and autocorrelation models) ends the run with fitrex::FloatingPointError
// (core/Errors.h) before anything infinite or NaN is stored; in the pair regression such
// a fault fails only the formula it occurs in.
//
// Every object is meant for one run: create (all fields zero), put the observations in with
// ascending indexes from 0, run, read the fields or accessors, destroy. Arrays are fixed parts
// of the objects (1001 observations, 22 formula slots); the pair regression's working arrays
// are allocated once per object, by its first Fit, so that no run puts them on the stack.
#include <array>
#include <cstdint>
#include <memory>
#include <span>

#include "engine/FitFailure.h"
#include "engine/FittedForm.h"

// Capacity of the observation arrays: indexes 0..1000. Runs use at most 1000 of them.
inline constexpr int kMaxPoints = 1001;
// Per-formula arrays are indexed by formula number 1..21; entry 0 belongs to no formula.
inline constexpr int kFormulaSlots = fitrex::catalogue::kFormulaCount + 1;

using DataArray = std::array<double, kMaxPoints>;
using FormulaArray = std::array<double, kFormulaSlots>;

// True once an observation with index 0 has been put into a TFitrexOll or a TFitrexBin in the
// life of the process; never reset. Until then PutPoint refuses any other index.
extern bool InputStarted;

// Sample statistics of one series.
class TStat {
public:
    double Mean = 0;     // arithmetic mean of the last series given to Calculate
    double StdDev = 0;   // sample standard deviation, divisor N - 1
    int32_t Count = 0;   // number of values used (TFitrexOll: the number of observations)
    double MinValue = 0; // smallest value
    double MaxValue = 0; // largest value

    // Statistics of the first N entries of Values (N <= Values.size()). N < 2 shows
    // "Слишком мало данных !" and returns false with nothing changed. A floating-point fault
    // (a sum that overflows) throws fitrex::FloatingPointError with nothing changed.
    bool Calculate(std::span<const double> Values, int N);

protected:
    // Calculate of A into ofA and of B into this object, in one pass over both, each exactly as
    // Calculate forms it alone. False, with nothing changed, for N < 2 (no message) and where
    // the pass raised a floating-point fault: the caller then calls Calculate series by series,
    // which finds the fault where it lies.
    bool CalculateBoth(std::span<const double> A, std::span<const double> B, int N, TStat& ofA);

private:
    void Store(double mean, double stdDev, double minValue, double maxValue, int N);
};

// Pair regression: fits the 21 formulas y = f(x) to the observations (X, Y).
class TFitrexOll : public TStat {
public:
    double MeanX = 0;
    double MeanY = 0;
    double StdDevX = 0;
    double StdDevY = 0;
    double MinX = 0;
    double MaxX = 0;
    double MinY = 0;
    double MaxY = 0;
    FormulaArray CoefA{};
    FormulaArray CoefB{};
    FormulaArray CoefC{};
    FormulaArray CoefD{};
    FormulaArray CorrR{};
    FormulaArray ErrG{};
    std::array<bool, kFormulaSlots> Valid{};
    // Each fitted formula in the form that keeps its digits (FittedForm.h): what evaluates a
    // formula reads this, not A..D. Zero for a formula that failed.
    std::array<fitrex::FittedForm, kFormulaSlots> Form{};
    // Why each formula of the last run failed, with the data row where that applies
    // (FitFailure.h); FitCause::None for a formula fitted or not tried.
    std::array<fitrex::FitFailure, kFormulaSlots> Failure{};
    DataArray X{};
    DataArray Y{};
    DataArray XLin{};  // linearised X' of the formula being fitted (scratch)
    DataArray YLin{};  // linearised Y' of the formula being fitted (scratch)
    DataArray YCalc{}; // fitted values of the formula last fitted (scratch)

    TFitrexOll();
    ~TFitrexOll();
    TFitrexOll(const TFitrexOll&) = delete;
    TFitrexOll& operator=(const TFitrexOll&) = delete;

    // Stores observation Index; Count becomes Index + 1. Refused (message, false, nothing
    // stored): a non-zero Index before any index 0 in the process, an Index above 1000.
    bool PutPoint(int Index, double Y, double X);

    // Fits all 21 formulas (Formula = 0; true however many fail) or one formula 1..21 (false
    // when it fails); a formula fitted alone gets exactly the figures it gets among all 21.
    // Observations that are exactly 0 hold 1e-15 afterwards. A failed formula reports A, B,
    // C, D, R and G as 0, Valid false and its cause in Failure (fewer than 3 observations:
    // every formula FitCause::TooFewData). When the sample statistics raise a floating-point
    // fault (fitrex::FloatingPointError), every formula is left at 0 with Valid false.
    bool Fit(int Formula);

    double GetA(int Formula) const { return CoefA[Formula]; }
    double GetB(int Formula) const { return CoefB[Formula]; }
    double GetC(int Formula) const { return CoefC[Formula]; }
    double GetD(int Formula) const { return CoefD[Formula]; }
    double GetR(int Formula) const { return CorrR[Formula]; }
    double GetG(int Formula) const { return ErrG[Formula]; }
    const fitrex::FittedForm& GetForm(int Formula) const { return Form[Formula]; }
    const fitrex::FitFailure& GetFailure(int Formula) const { return Failure[Formula]; }

private:
    // The steps of Fit (PairRegression.cpp), which reads the formula table (FormulaCatalogue.h).
    // A run makes every column of X' and Y' that its formulas use, and what they read of it,
    // once for all formulas (PrepareColumns), then each formula's sums over its two columns
    // (PrepareSums); each formula's checks and solver (FitFormula: FitLinear, FitPolynomial)
    // read them, EvaluateFormula computes its residuals, the guards of its fitted values and
    // their sum of squares (formed again in extended precision where Doubles could not hold them:
    // SolveByQr), and FinishFormula turns the sum of squares into R and G. Fitting one formula
    // runs exactly the same steps for it alone. Fail records why a formula failed.
    struct WorkArea; // the working columns (about 400 KB): allocated by the first Fit, then reused
    struct RunState; // the sums and solutions of one run
    void PrepareColumns(RunState& run, int first, int last);
    void PrepareSums(RunState& run, int first, int last);
    bool FitFormula(int Formula);
    bool FitLinear(int Formula);
    bool FitPolynomial(int Formula);
    bool EvaluateFormula(int Formula);
    bool NeedsExtendedPrecision(int Formula) const;
    bool SolveByQr(int Formula);
    bool ResidualsFromFitted(int Formula, const long double* fitted);
    bool FinishFormula(int Formula);
    // Records the cause (the first one found stands) at observation index `observation`
    // (-1: none) and returns false.
    bool Fail(int Formula, fitrex::FitCause cause, int observation = -1);
    void BlameGuardedZero(int Formula);
    std::unique_ptr<WorkArea> Work_;
    RunState* Run_ = nullptr; // set only while Fit runs
};

// Regression plane Y = A + B1*X1 + B2*X2 (+ B3*X3) from the pairwise correlations.
class TFitrexBin {
public:
    double MeanX1 = 0;
    double MeanX2 = 0;
    double MeanX3 = 0;
    double StdDevX1 = 0;
    double StdDevX2 = 0;
    double StdDevX3 = 0;
    double MultiR = 0;
    double PartR1 = 0;
    double PartR2 = 0;
    double CoefA = 0;
    double CoefB1 = 0;
    double CoefB2 = 0;
    double CoefB3 = 0;
    double ErrG = 0;
    DataArray Y{};
    DataArray X1{};
    DataArray X2{};
    DataArray X3{};
    double PairMeanB = 0;
    double PairMeanA = 0;
    double PairStdDevB = 0;
    double PairStdDevA = 0;
    double PairR = 0;
    double PairMinB = 0;
    double PairMaxB = 0;
    double PairMinA = 0;
    double PairMaxA = 0;
    int32_t Count = 0;

    // Same checks and messages as TFitrexOll::PutPoint; stores the four values at Index.
    bool PutPoint(int Index, double Y, double X1, double X2, double X3);
    // Pearson r of the first N values of A and B (from the deviations from their means, within
    // [-1, 1]), with their statistics, into PairMeanB .. PairMaxA. N < 2: message, false. A
    // constant series: false, no message (the models name the column: CorrelateColumns).
    bool PairCorrelation(std::span<const double> A, std::span<const double> B, int N);
    // Y = F(X1, X2) and Y = F(X1, X2, X3). False when the model stops (see Mathlib1.cpp);
    // arguments that are collinear to within the rounding of their correlations get the
    // false-correlation message as exactly collinear ones do, and so does Y lying on a plane of
    // three arguments to within that rounding (a singular correlation matrix); two observations are refused
    // without a message of their own (no degree of freedom). MultiR, PartR1 and PartR2 stay
    // within their bounds.
    bool CalcTwo();
    bool CalcThree();

private:
    // PairCorrelation of two named columns; where it fails because one of them takes a single
    // value, the warning names that column ("Столбец X1 постоянен: расчет невозможен").
    bool CorrelateColumns(std::span<const double> A, const char* nameA, std::span<const double> B, const char* nameB);
};

// Autocorrelation r(k) of one series for the lags k = 1..N-4, with its error.
class TAvtoFitrex {
public:
    double Mean = 0;
    double StdDev = 0;
    DataArray AutoR{};
    DataArray AutoErr{};

    // The series is the first N entries of Values (N <= Values.size(); N above 1000 is cut to
    // 1000 with a message). Each lag correlates its two parts about their own means; r(k) is
    // within [-1, 1] and its error never negative. False when the run stops with a message.
    bool Calculate(std::span<const double> Values, int N);
    double GetR(int Lag) const { return AutoR[Lag]; }
    double GetErr(int Lag) const { return AutoErr[Lag]; }
};
