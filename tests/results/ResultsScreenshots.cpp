// Shows the results window over workspaces filled by real engine runs of the example data
// (regression with 9 rows, autocorrelation with 50 rows) and saves what it looks like:
//   results_screenshots <folder>       (run under xvfb-run for a real window system)
// Writes results_regression.png, results_regression_scrolled.png, results_autocorrelation.png
// and results_autocorrelation_scrolled.png. Not a test: the pictures are for looking at.
#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QScrollBar>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include "engine/Mathlib1.h"
#include "entry/TextGrid.h"
#include "entry/Workspace.h"
#include "platform/FakeUiServices.h"
#include "platform/LocaleSettings.h"
#include "platform/NumberText.h"
#include "results/Unit2.h"

namespace {

// The example table holds its values as 8-character texts with 3 decimals; the run reads
// those texts back, so the engine sees the rounded values.
double AsTyped(double value) { return fitrex::TextToFloat(fitrex::FormatFixed(value, 8, 3)); }

void RegressionExample(TWorkspace& ws)
{
    ws.ModelKind = 1;
    ws.Count = 9;
    for (int i = 1; i <= 9; ++i) {
        ws.Y[i] = AsTyped(1.5 * std::exp(0.5 * i));
        ws.X1[i] = i;
    }
    auto engine = std::make_unique<TFitrexOll>();
    for (int i = 1; i <= ws.Count; ++i)
        engine->PutPoint(i - 1, ws.Y[i], ws.X1[i]);
    engine->Fit(0);
    for (int j = 1; j <= 21; ++j) {
        ws.CorrR[j] = engine->GetR(j);
        ws.ErrG[j] = engine->GetG(j);
        ws.CoefA[j] = engine->GetA(j);
        ws.CoefB[j] = engine->GetB(j);
        ws.CoefC[j] = engine->GetC(j);
        ws.CoefD[j] = engine->GetD(j);
        ws.MinX[j] = engine->MinX;
        ws.MinY[j] = engine->MinY;
        ws.MaxX[j] = engine->MaxX;
        ws.MaxY[j] = engine->MaxY;
        ws.MeanY[j] = engine->MeanY;
        ws.MeanX[j] = engine->MeanX;
        ws.StdDevY[j] = engine->StdDevY;
        ws.StdDevX[j] = engine->StdDevX;
    }
}

void AutocorrelationExample(TWorkspace& ws)
{
    ws.ModelKind = 4;
    ws.Count = 50;
    for (int i = 1; i <= 50; ++i)
        ws.Y[i] = AsTyped(1.0 / std::sin(0.05 * i));
    auto engine = std::make_unique<TAvtoFitrex>();
    if (!engine->Calculate(std::span<const double>(ws.Y.data() + 1, 50), 50))
        return;
    for (int k = 1; k <= ws.Count - 4; ++k) {
        ws.CorrR[k] = engine->GetR(k - 1);
        ws.ErrG[k] = engine->GetErr(k - 1);
    }
    ws.MeanY[1] = engine->Mean;
    ws.StdDevY[1] = engine->StdDev;
}

bool Save(QWidget& window, const QString& path)
{
    QApplication::processEvents();
    const bool ok = window.grab().save(path, "PNG");
    std::printf("%s %s\n", ok ? "wrote" : "FAILED", path.toLocal8Bit().constData());
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    fitrex::RestoreCNumericLocale();
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    // A Russian user's locale: the comma is the separator.
    fitrex::ScopedLocaleSettings comma(',');

    fitrex::FakeUiServices ui;
    TWorkspace ws;
    TForm2 form(ui, ws);
    bool ok = true;

    const auto shoot = [&](const char* name) {
        ui.onModal = [&](QDialog&) {
            ok &= Save(form, folder.filePath(QString("results_%1.png").arg(name)));
            // Scrolled to the last row and the last column: the heading row and the first
            // column must stay in view.
            form.StringGrid1->SetRow(form.StringGrid1->RowCount() - 1);
            form.StringGrid1->horizontalScrollBar()->setValue(
                form.StringGrid1->horizontalScrollBar()->maximum());
            ok &= Save(form, folder.filePath(QString("results_%1_scrolled.png").arg(name)));
            return 0;
        };
        ui.ShowModal(form);
    };

    RegressionExample(ws);
    shoot("regression");
    AutocorrelationExample(ws);
    shoot("autocorrelation");
    return ok ? 0 : 1;
}
