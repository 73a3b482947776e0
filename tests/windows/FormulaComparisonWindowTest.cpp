// The comparison window over a pair regression the engine ran, offscreen under both decimal
// separators: opened from the results window by the table's context-menu entry and Ctrl+K (the
// regression model only), one row per formula sorted by rank with the best marked, sorting by a
// column with undefined figures kept at the bottom, Ctrl+C, the details and the plot of the
// selected formula, "Уточнить в Y", converging or not, and "Уточнить все", the ranking of the
// refined fits, each of which leaves the workspace and the results window as they were.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>
#include <string>
#include <vector>

#include "model/CalculationRun.h"
#include "model/CellStore.h"
#include "model/ComparisonPlot.h"
#include "model/ComparisonTable.h"
#include "model/ModelKinds.h"
#include "tests/support/FakeUiServices.h"
#include "tests/support/Separators.h"
#include "windows/FormulaComparisonWindow.h"
#include "windows/Grfunc.h"
#include "windows/TextGrid.h"
#include "windows/Unit2.h"

namespace fitrex {
namespace {

using test::WithSeparator;

std::vector<double> ExampleY()
{
    std::vector<double> y;
    for (int i = 1; i <= 9; ++i)
        y.push_back(std::round(1.5 * std::exp(0.5 * i) * 1000) / 1000);
    return y;
}

const std::vector<double> kGrowthX{0, 5, 10, 15, 20, 25, 30, 35, 40, 45, 50, 55, 60};
const std::vector<double> kGrowthY{3000,  5080,  6149,  6247,  9964,  13659, 17684,
                                   25119, 35514, 49156, 64350, 88933, 119235};

class FormulaComparisonWindowTest : public ::testing::TestWithParam<char> {
protected:
    FormulaComparisonWindowTest() : results_(ui_, ws_), window_(ui_, ws_)
    {
        ws_.DecimalComma = GetParam() == ',';
        ws_.ArrayName = "Массив_01";
        results_.ComparisonWindow = &window_;
    }

    std::string Sep(const std::string& text) const { return WithSeparator(text, GetParam()); }

    void RunRegression(const std::vector<double>& x, const std::vector<double>& y)
    {
        ws_.ModelKind = Model::PairRegression;
        ws_.Count = static_cast<int>(x.size());
        for (std::size_t i = 0; i < x.size(); ++i) {
            ws_.X1[i + 1] = x[i];
            ws_.Y[i + 1] = y[i];
        }
        CellStore cells;
        FakeUiServices engineMessages;
        CalculationRun(ws_, cells, {"Массив_01", ws_.Count, std::string(ModelTexts[0])}, engineMessages)
            .RunPairRegression();
    }

    // Opens the results window as the calculation run does, then the comparison from its
    // context-menu entry, and runs `inside` while the comparison is shown.
    template <class F>
    void OpenComparison(F inside)
    {
        opened_ = false;
        ui_.onModal = [&](QDialog& dialog) {
            if (&dialog == &results_) {
                QApplication::processEvents();
                results_.ComparisonEntry->trigger();
            } else if (&dialog == &window_) {
                opened_ = true;
                QApplication::processEvents();
                inside();
            }
            return 0;
        };
        ui_.ShowModal(results_);
        EXPECT_TRUE(opened_);
    }

    // The text of the shown row `row` (0 = top) in `column`.
    std::string Shown(int row, int column) const
    {
        return window_.SortedRows->index(row, column).data().toString().toStdString();
    }
    std::string Detail(int row, int column) const
    {
        const QTableWidgetItem* item = window_.Details->item(row, column);
        return item ? item->text().toStdString() : std::string();
    }

    FakeUiServices ui_;
    TWorkspace ws_;
    TForm2 results_;
    FormulaComparisonWindow window_;
    bool opened_ = false;
};

TEST_P(FormulaComparisonWindowTest, OpensFromTheResultsTableForTheRegressionModelOnly)
{
    RunRegression({1, 2, 3, 4, 5, 6, 7, 8, 9}, ExampleY());
    QAction* entry = results_.ComparisonEntry;
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->text().toStdString(), "Сравнение формул…");
    EXPECT_EQ(entry->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_K));
    EXPECT_EQ(results_.StringGrid1->contextMenuPolicy(), Qt::ActionsContextMenu);
    EXPECT_TRUE(results_.StringGrid1->actions().contains(entry));
    OpenComparison([&] {
        EXPECT_EQ(window_.windowTitle().toStdString(), "Сравнение формул");
        EXPECT_EQ(window_.Rows->rowCount(), 21);
    });
    ASSERT_EQ(ui_.modalWindows.size(), 2u);
    EXPECT_EQ(ui_.modalWindows[1], &window_);

    // Ctrl+K in the results window, as the user presses it.
    ui_.Clear();
    ui_.onModal = [&](QDialog& dialog) {
        if (&dialog == &results_) {
            QApplication::setActiveWindow(&results_);
            QTest::keyClick(results_.StringGrid1, Qt::Key_K, Qt::ControlModifier);
        }
        return 0;
    };
    ui_.ShowModal(results_);
    ASSERT_EQ(ui_.modalWindows.size(), 2u);
    EXPECT_EQ(ui_.modalWindows[1], &window_);

    // Autocorrelation results: the entry is greyed and the keys do nothing.
    ui_.Clear();
    ws_.ModelKind = Model::Autocorrelation;
    ui_.onModal = [&](QDialog& dialog) {
        if (&dialog == &results_) {
            EXPECT_FALSE(results_.ComparisonEntry->isEnabled());
            results_.OpenFormulaComparison();
        }
        return 0;
    };
    ui_.ShowModal(results_);
    EXPECT_EQ(ui_.modalWindows.size(), 1u);
}

TEST_P(FormulaComparisonWindowTest, KeysAsInTheOtherWindows)
{
    RunRegression(kGrowthX, kGrowthY);
    OpenComparison([&] {
        // The table has the focus; Enter there presses nothing.
        EXPECT_TRUE(window_.Table->hasFocus());
        QTest::keyClick(window_.Table, Qt::Key_Return);
        EXPECT_EQ(window_.RefinementOf(window_.SelectedFormula()), nullptr);
        EXPECT_TRUE(window_.isVisible());
        // Enter on the focused "Уточнить в Y" refines; Escape closes the window.
        window_.RefineButton->setFocus();
        QTest::keyClick(window_.RefineButton, Qt::Key_Return);
        EXPECT_NE(window_.RefinementOf(window_.SelectedFormula()), nullptr);
        QTest::keyClick(window_.Table, Qt::Key_Escape);
        EXPECT_FALSE(window_.isVisible());
    });
}

TEST_P(FormulaComparisonWindowTest, RowsSortedByRankWithTheBestMarked)
{
    RunRegression({1, 2, 3, 4, 5, 6, 7, 8, 9}, ExampleY());
    OpenComparison([&] {
        const FormulaComparison& c = window_.Comparison();
        ASSERT_EQ(c.best, 6);
        EXPECT_EQ(window_.SelectedFormula(), 6);
        // Each shown row carries the texts of its formula, in the order of the rank.
        const std::vector<int> order = window_.ShownOrder();
        ASSERT_EQ(order.size(), 21u);
        for (int row = 0; row < 21; ++row) {
            const auto texts = ComparisonRow(c.Of(order[row]), GetParam());
            for (int col = 0; col < kComparisonColumnCount; ++col)
                EXPECT_EQ(Shown(row, col), texts[col]) << "row " << row << " column " << col;
            if (row < 18) {
                EXPECT_EQ(Shown(row, kCompareRank), std::to_string(row + 1));
            }
        }
        EXPECT_EQ(Shown(0, kCompareFormula), "№6   y=A*exp(B*x)");
        EXPECT_EQ(Shown(0, kCompareNote), "лучшая по AICc");
        const QModelIndex best = window_.SortedRows->index(0, kCompareSse);
        EXPECT_TRUE(best.data(Qt::FontRole).value<QFont>().bold());
        EXPECT_TRUE(best.data(Qt::BackgroundRole).isValid());
        // The three formulas the engine excluded come last, each with its reason.
        EXPECT_EQ(Shown(18, kCompareNote), "исключена: расчетное y² ≤ 0 в строке 2");
        EXPECT_EQ(Shown(19, kCompareNote), "исключена: G ≥ стандарта Y");
        EXPECT_EQ(Shown(20, kCompareNote), "исключена: G ≥ стандарта Y");
        EXPECT_EQ(Shown(20, kCompareSse), "—");
        const std::string summary = window_.Summary->text().toStdString();
        EXPECT_NE(summary.find("Массив «Массив_01», n = 9, исключено формул: 3."), std::string::npos) << summary;
        EXPECT_NE(summary.find("Лучшая по AICc — №6"), std::string::npos) << summary;
    });
}

TEST_P(FormulaComparisonWindowTest, SortingByAColumnKeepsUndefinedFiguresAtTheBottom)
{
    RunRegression({1, 2, 3, 4, 5, 6, 7, 8, 9}, ExampleY());
    OpenComparison([&] {
        const FormulaComparison& c = window_.Comparison();
        QHeaderView* header = window_.Table->horizontalHeader();
        const auto sse = [&](int row) { return c.Of(window_.ShownOrder()[row]).inY->sse; };
        for (Qt::SortOrder order : {Qt::AscendingOrder, Qt::DescendingOrder}) {
            header->setSortIndicator(kCompareSse, order);
            for (int row = 0; row + 1 < 18; ++row) {
                if (order == Qt::AscendingOrder) {
                    EXPECT_LE(sse(row), sse(row + 1)) << "row " << row;
                } else {
                    EXPECT_GE(sse(row), sse(row + 1)) << "row " << row;
                }
            }
            for (int row = 18; row < 21; ++row)
                EXPECT_FALSE(c.Of(window_.ShownOrder()[row]).Measured()) << "row " << row;
        }
        // The selection follows its formula, wherever the sorting moves it.
        EXPECT_EQ(window_.SelectedFormula(), 6);
        // By the formula's label: catalogue order.
        header->setSortIndicator(kCompareFormula, Qt::AscendingOrder);
        for (int row = 0; row < 21; ++row)
            EXPECT_EQ(window_.ShownOrder()[row], row + 1);
    });
}

TEST_P(FormulaComparisonWindowTest, CtrlCCopiesTheTableAsShownTabSeparated)
{
    RunRegression({1, 2, 3, 4, 5, 6, 7, 8, 9}, ExampleY());
    OpenComparison([&] {
        QApplication::clipboard()->clear();
        window_.Table->horizontalHeader()->setSortIndicator(kCompareFormula, Qt::AscendingOrder);
        window_.Table->setFocus();
        QTest::keyClick(window_.Table, Qt::Key_C, Qt::ControlModifier);
        const QStringList lines = QApplication::clipboard()->text().split('\n');
        ASSERT_EQ(lines.size(), 23); // heading, 21 rows, and the empty text after the last "\n"
        EXPECT_EQ(lines[0].toStdString(), "Ранг\tУравнение связи\tp\tSSE\tS\tR²\tR² скорр.\tAICc\tΔAICc\tr\tПримечание");
        for (int k = 1; k <= 21; ++k) {
            const QStringList cells = lines[k].split('\t');
            ASSERT_EQ(cells.size(), kComparisonColumnCount) << k;
            EXPECT_EQ(cells[kCompareFormula].toStdString(), std::string(FormulaLabels[k - 1]));
        }
        EXPECT_EQ(lines[6].split('\t')[kCompareSse].toStdString(), Sep("4.2913E-6"));
        EXPECT_EQ(lines[6].split('\t')[kCompareR2].toStdString(), Sep("1.000000"));
        EXPECT_TRUE(lines[22].isEmpty());
        // The button does the same.
        QApplication::clipboard()->clear();
        window_.CopyButton->click();
        EXPECT_EQ(QApplication::clipboard()->text().split('\n'), lines);
    });
}

// The table's context menu saves the table as shown as a CSV file (the clipboard's cells,
// ';'-separated); the plot's saves its picture, named after the view and the formula, in the
// picture save dialog's formats.
TEST_P(FormulaComparisonWindowTest, TableAndPlotSaveFromTheirContextMenus)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const auto path = [&](const char* name) { return dir.filePath(QString::fromUtf8(name)).toStdString(); };
    RunRegression({1, 2, 3, 4, 5, 6, 7, 8, 9}, ExampleY());
    OpenComparison([&] {
        const auto entry = [](QWidget* owner, const char* name) {
            auto* found = owner->findChild<QAction*>(QString::fromLatin1(name));
            EXPECT_NE(found, nullptr) << name;
            EXPECT_EQ(owner->contextMenuPolicy(), Qt::ActionsContextMenu);
            EXPECT_TRUE(owner->actions().contains(found)) << name;
            return found;
        };
        window_.Table->horizontalHeader()->setSortIndicator(kCompareFormula, Qt::AscendingOrder);
        QApplication::clipboard()->clear();
        entry(window_.Table, "CopyTableAction")->trigger();
        const QStringList copied = QApplication::clipboard()->text().split('\n');
        ui_.saveAnswers.push_back(path("table.csv"));
        entry(window_.Table, "SaveCsvAction")->trigger();

        window_.SelectFormula(12);
        window_.CurveView->click();
        ui_.saveAnswers.push_back(path("curve.svg"));
        entry(window_.Plot, "SavePictureAction")->trigger();
        window_.ResidualsView->click();
        ui_.saveAnswers.push_back(path("residuals.png"));
        ui_.saveOptionAnswers.push_back({true});
        entry(window_.Plot, "SavePictureAction")->trigger();
        EXPECT_EQ(QImage(QString::fromStdString(path("residuals.png"))).size(), 2 * window_.Plot->Surface().Image().size());

        QFile csv(QString::fromStdString(path("table.csv")));
        ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
        QByteArray bytes = csv.readAll();
        ASSERT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
        const QStringList lines = QString::fromUtf8(bytes.mid(3)).split(QStringLiteral("\r\n"));
        ASSERT_EQ(lines.size(), 23);
        for (int row = 0; row < 22; ++row)
            EXPECT_EQ(lines[row].split(';'), copied[row].split('\t')) << row;
        EXPECT_EQ(lines[6].split(';')[kCompareSse].toStdString(), Sep("4.2913E-6"));
    });
    EXPECT_TRUE(ui_.errors.empty());
    ASSERT_EQ(ui_.saveRequests.size(), 3u);
    EXPECT_EQ(ui_.saveRequests[0].proposedName, "Массив_01_c");
    EXPECT_EQ(ui_.saveRequests[0].filters, std::vector<std::string>{"Таблицы CSV (*.csv)"});
    EXPECT_EQ(ui_.saveRequests[1].proposedName, "Массив_01_g12");
    EXPECT_EQ(ui_.saveRequests[1].filters.size(), 4u);
    EXPECT_EQ(ui_.saveRequests[2].proposedName, "Массив_01_r12");
    QFile svg(QString::fromStdString(path("curve.svg")));
    ASSERT_TRUE(svg.open(QIODevice::ReadOnly));
    EXPECT_TRUE(svg.readAll().contains("Кривая на данных"));
}

TEST_P(FormulaComparisonWindowTest, TheSelectedFormulasDetailsAndPlot)
{
    RunRegression({1, 2, 3, 4, 5, 6, 7, 8, 9}, ExampleY());
    OpenComparison([&] {
        const FormulaComparison& c = window_.Comparison();
        window_.SelectFormula(12);
        EXPECT_EQ(window_.DetailsBox->title().toStdString(), "Формула №12  y=A+B*x+C*x^2");
        ASSERT_EQ(window_.Details->rowCount(), 7); // A, B, C, SSE, S, R², AICc
        const CoefficientEstimate& b = c.Of(12).estimates[1];
        EXPECT_EQ(Detail(1, 0), "B");
        EXPECT_EQ(Detail(1, 1), SignificantText(b.value, 8, GetParam()));
        EXPECT_EQ(Detail(1, 2), SignificantText(b.stdErr, 4, GetParam()));
        EXPECT_EQ(Detail(1, 3), IntervalText(b.lower, b.upper, GetParam()));
        EXPECT_EQ(Detail(1, 4), ""); // not refined
        EXPECT_EQ(Detail(3, 0), "SSE");
        EXPECT_EQ(Detail(3, 1), SignificantText(c.Of(12).inY->sse, 6, GetParam()));
        EXPECT_NE(window_.DetailsNote->text().toStdString().find(Sep("t = 2.44691 (ν = 6)")), std::string::npos)
            << window_.DetailsNote->text().toStdString();
        EXPECT_TRUE(window_.RefineButton->isEnabled());
        EXPECT_EQ(window_.Plot->Surface().Text1(), "Остатки y − ŷ: №12  y=A+B*x+C*x^2");
        window_.CurveView->click();
        EXPECT_EQ(window_.Plot->Surface().Text1(), "Кривая на данных: №12  y=A+B*x+C*x^2");

        // An excluded formula: its reason, nothing to refine.
        window_.SelectFormula(13);
        EXPECT_EQ(window_.Details->rowCount(), 0);
        EXPECT_EQ(window_.DetailsNote->text().toStdString(), "Формула исключена: расчетное y² ≤ 0 в строке 2.");
        EXPECT_FALSE(window_.RefineButton->isEnabled());
    });
}

TEST_P(FormulaComparisonWindowTest, RefiningStandsBesideTheLinearisedFitAndChangesNoResult)
{
    RunRegression(kGrowthX, kGrowthY);
    const TWorkspace before = ws_;
    OpenComparison([&] {
        const ResultsTable table = results_.Table();
        window_.SelectFormula(6);
        QTest::mouseClick(window_.RefineButton, Qt::LeftButton);
        ASSERT_TRUE(ui_.messages.empty()) << ui_.messages.front().text;
        const RefinementResult* refined = window_.RefinementOf(6);
        ASSERT_NE(refined, nullptr);
        EXPECT_LT(refined->inY.sse, window_.Comparison().Of(6).inY->sse / 2);
        EXPECT_EQ(Detail(0, 4), SignificantText(refined->coefficients.A, 8, GetParam()));
        EXPECT_EQ(Detail(1, 5), SignificantText(refined->stdErr[1], 4, GetParam()));
        EXPECT_EQ(Detail(2, 4), SignificantText(refined->inY.sse, 6, GetParam()));
        // The linearised values stay where they were.
        EXPECT_EQ(Detail(0, 1), SignificantText(window_.Comparison().Of(6).coefficients.A, 8, GetParam()));
        // Its residuals in red beside the linearised ones; over the data, its curve.
        const auto reds = [&] {
            const QImage& image = window_.Plot->Surface().Image();
            int count = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    count += image.pixel(x, y) == kRefinedColor;
            return count;
        };
        EXPECT_GT(reds(), 0);
        window_.CurveView->click();
        EXPECT_GT(reds(), 0);
        // Another formula shows nothing refined; coming back shows the refinement again.
        window_.SelectFormula(1);
        EXPECT_EQ(reds(), 0);
        window_.SelectFormula(6);
        EXPECT_EQ(Detail(0, 4), SignificantText(refined->coefficients.A, 8, GetParam()));
        // The results window's table is the one it showed.
        EXPECT_EQ(results_.Table().cells, table.cells);
    });
    EXPECT_TRUE(ws_ == before);
    // A new opening measures afresh, without the refinements of the last.
    OpenComparison([&] { EXPECT_EQ(window_.RefinementOf(6), nullptr); });
}

TEST_P(FormulaComparisonWindowTest, ARefinementThatCannotConvergeShowsWhyAndChangesNothing)
{
    // y = 1/(5.5 - x) with a scatter: least squares in y of 1/(A + B x) puts its pole between x = 5
    // and x = 6.
    RunRegression({1, 2, 3, 4, 5, 6, 7, 8, 9, 10},
                  {0.2249, 0.2797, 0.4032, 0.678, 1.974, -1.988, -0.6793, -0.394, -0.2869, -0.2247});
    OpenComparison([&] {
        window_.SelectFormula(2);
        QTest::mouseClick(window_.RefineButton, Qt::LeftButton);
        ASSERT_EQ(ui_.messages.size(), 1u);
        EXPECT_EQ(ui_.messages[0].kind, MessageKind::Warning);
        EXPECT_EQ(ui_.messages[0].button, MessageButton::Ok);
        EXPECT_EQ(ui_.messages[0].text, "Уточнение в Y формулы №2 не сошлось: уточненная кривая уходит в "
                                        "бесконечность между x = 5 и x = 6. Прежние значения не изменены.");
        EXPECT_EQ(window_.RefinementOf(2), nullptr);
        EXPECT_EQ(Detail(0, 4), "");
        EXPECT_TRUE(ui_.errors.empty());
    });
}

// "Уточнить все" on logistic growth: the table ranks the refined fits (№15 first, where the
// linearised fits put №21 first), with the linearised figures beside them, the best marked and
// selected; no message box; the copied table is the refined one; the curve shows its bands. A new
// opening starts from the linearised ranking again.
TEST_P(FormulaComparisonWindowTest, RefineAllRanksTheRefinedFits)
{
    RunRegression({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15},
                  {5.24, 8.22, 13.05, 19.93, 28.69, 39.98, 52.97, 64.05, 75.15, 83.64, 88.28, 93.4, 95.25, 98.02, 98.22});
    const TWorkspace before = ws_;
    OpenComparison([&] {
        EXPECT_EQ(window_.Comparison().best, 21);
        EXPECT_EQ(window_.RefineAllButton->text().toStdString(), "Уточнить все");
        QTest::mouseClick(window_.RefineAllButton, Qt::LeftButton);
        EXPECT_TRUE(ui_.messages.empty());
        const RefinedComparison* all = window_.AllRefined();
        ASSERT_NE(all, nullptr);
        ASSERT_EQ(all->ranking.best, 15);
        ASSERT_EQ(window_.Rows->columnCount(), kRefinedColumnCount);
        for (int c = 0; c < kRefinedColumnCount; ++c)
            EXPECT_EQ(window_.Rows->headerData(c, Qt::Horizontal).toString().toStdString(),
                      std::string(RefinedComparisonHeaders[c]));
        const std::vector<int> order = window_.ShownOrder();
        ASSERT_EQ(order.size(), 21u);
        EXPECT_EQ(order, RefinedRankOrder(window_.Comparison(), *all));
        for (int row = 0; row < 21; ++row) {
            const auto texts = RefinedComparisonRow(window_.Comparison().Of(order[row]), *all, GetParam());
            for (int col = 0; col < kRefinedColumnCount; ++col)
                EXPECT_EQ(Shown(row, col), texts[col]) << "row " << row << " column " << col;
        }
        EXPECT_EQ(Shown(0, kRefinedFormula), "№15  y=x/(A+B*x+C*x^2)");
        EXPECT_EQ(Shown(0, kRefinedRank), "1");
        EXPECT_EQ(Shown(0, kRefinedLinearisedRank), "2");
        EXPECT_EQ(Shown(0, kRefinedNote).rfind("лучшая по AICc", 0), 0u) << Shown(0, kRefinedNote);
        EXPECT_TRUE(window_.SortedRows->index(0, kRefinedSse).data(Qt::FontRole).value<QFont>().bold());
        EXPECT_EQ(window_.SelectedFormula(), 15);
        const std::string summary = window_.Summary->text().toStdString();
        EXPECT_NE(summary.find("Лучшая по AICc уточненных подгонок — №15; по линеаризации была лучшей №21"),
                  std::string::npos)
            << summary;
        // The details of the refined best, and the test its minimum passed.
        const RefinementResult* refined = window_.RefinementOf(15);
        ASSERT_NE(refined, nullptr);
        EXPECT_EQ(Detail(0, 4), SignificantText(refined->coefficients.A, 8, GetParam()));
        EXPECT_NE(window_.DetailsNote->text().toStdString().find("минимум от начала «"), std::string::npos)
            << window_.DetailsNote->text().toStdString();
        // Ctrl+C copies the refined ranking as shown.
        QApplication::clipboard()->clear();
        window_.Table->setFocus();
        QTest::keyClick(window_.Table, Qt::Key_C, Qt::ControlModifier);
        EXPECT_EQ(QApplication::clipboard()->text().toStdString(),
                  RefinedComparisonTabText(window_.Comparison(), *all, window_.ShownOrder(), GetParam()));
        // So does the CSV file: its first row after the headings is the refined best.
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const std::string csvPath = dir.filePath(QStringLiteral("refined.csv")).toStdString();
        ui_.saveAnswers.push_back(csvPath);
        window_.SaveTableCsv();
        QFile csv(QString::fromStdString(csvPath));
        ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
        const QStringList csvLines = QString::fromUtf8(csv.readAll().mid(3)).split(QStringLiteral("\r\n"));
        ASSERT_GT(csvLines.size(), 1);
        EXPECT_EQ(csvLines[0].split(';').size(), kRefinedColumnCount);
        EXPECT_TRUE(csvLines[1].contains(QString::fromUtf8("№15"))) << csvLines[1].toStdString();
        // The refined curve with its bands.
        window_.CurveView->click();
        const QImage& image = window_.Plot->Surface().Image();
        int blue = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                blue += image.pixel(x, y) == kPredictionBandColor;
        EXPECT_GT(blue, 0);
    });
    EXPECT_TRUE(ws_ == before);
    OpenComparison([&] {
        EXPECT_EQ(window_.AllRefined(), nullptr);
        EXPECT_EQ(window_.Rows->columnCount(), kComparisonColumnCount);
    });
}

INSTANTIATE_TEST_SUITE_P(Separators, FormulaComparisonWindowTest, ::testing::Values(',', '.'), test::SeparatorName);

} // namespace
} // namespace fitrex
