// The plot window and its surface control: the surface's first repaint and its stretched
// display, the opening (maximised, captions, hourglass), the drawing at the first tick of the
// timer, "Редактировать" redrawing, saving the picture as BMP or PNG (and a save that fails),
// closing, and a floating-point fault in the drawing.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QImageReader>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cmath>
#include <csignal>
#include <cstring>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <sys/resource.h>
#include <vector>

#include "core/NumberText.h"
#include "model/Workspace.h"
#include "tests/support/FakeUiServices.h"
#include "tests/support/Separators.h"
#include "windows/Graph1.h"
#include "windows/Grfunc.h"

namespace {

using fitrex::FakeUiServices;
using fitrex::test::WithSeparator;

constexpr QRgb kBlack = 0xff000000;
constexpr QRgb kWhite = 0xffffffff;

bool AllWhite(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != kWhite)
                return false;
    return true;
}

std::set<QRgb> ColoursOf(const QImage& image)
{
    std::set<QRgb> colours;
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < rgb.height(); ++y)
        for (int x = 0; x < rgb.width(); ++x)
            colours.insert(rgb.pixel(x, y));
    return colours;
}

QRgb PixelAt(const PlotCanvas& surface, double x, double y)
{
    return surface.Image().pixel(surface.MapToPixel(x, y));
}

// Formula 1, y = 2 + x, over 11 points from (0, 2) to (10, 12), as a calculation run leaves it.
void FillRegression(TWorkspace& ws)
{
    ws.ModelKind = fitrex::Model::PairRegression;
    ws.FormulaNo = 1;
    ws.Count = 11;
    for (int i = 1; i <= 11; ++i) {
        ws.X1[i] = i - 1;
        ws.Y[i] = 2 + (i - 1);
    }
    for (int k = 1; k <= 21; ++k) {
        ws.MinX[k] = 0;
        ws.MaxX[k] = 10;
        ws.MinY[k] = 2;
        ws.MaxY[k] = 12;
        ws.MeanX[k] = 5;
        ws.StdDevX[k] = 3.3166247903554;
    }
    ws.CorrR[1] = 0.987;
    ws.ErrG[1] = 0.25;
    ws.CoefA[1] = 2;
    ws.CoefB[1] = 1;
    ws.ShowBounds = true;
}

// ------------------------------------------------------------------------- the surface control

TEST(PlotSurfaceControl, FirstRepaintPreparesTheImageAtTheControlsSize)
{
    TGrFunction control;
    PlotCanvas& surface = control.Surface();
    // Creation: a white image of the initial size, nothing else yet.
    EXPECT_TRUE(surface.FirstPaintPending());
    EXPECT_TRUE(AllWhite(surface.Image()));
    control.resize(300, 200);
    control.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&control));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !surface.FirstPaintPending(); }));
    // The first repaint drew the background at 300 x 200: the X axis at T(8.8 * 200 / 11) = 160
    // from T(1.9 * 30) = 57.
    EXPECT_EQ(surface.Image().size(), QSize(300, 200));
    EXPECT_EQ(surface.Image().pixel(57, 160), kBlack);
    EXPECT_EQ(surface.Image().pixel(100, 160), kBlack);

    // Shown one to one at the same size.
    QApplication::processEvents();
    EXPECT_EQ(control.grab().toImage().convertToFormat(QImage::Format_RGB32), surface.Image());

    // After a resize the old image is shown stretched, pixel by pixel: no colours but its own.
    control.resize(450, 300);
    QApplication::processEvents();
    EXPECT_EQ(surface.Image().size(), QSize(300, 200));
    const QImage shown = control.grab().toImage();
    EXPECT_EQ(shown.size(), QSize(450, 300));
    EXPECT_EQ(ColoursOf(shown), (std::set<QRgb>{kBlack, kWhite}));
    // The axis row 160 of the image lands on rows 240 and 241 of the control.
    EXPECT_EQ(shown.pixel(150, 240), kBlack);
    // Until the next Clear, which takes the new size.
    surface.Clear();
    EXPECT_EQ(surface.Image().size(), QSize(450, 300));
    EXPECT_FALSE(surface.FirstPaintPending());
}

// ----------------------------------------------------------------------------- the plot window

class PlotWindowTest : public ::testing::TestWithParam<char> {
protected:
    PlotWindowTest() : form_(ui_, ws_)
    {
        ws_.DecimalComma = GetParam() == ',';
        FillRegression(ws_);
    }

    std::string Sep(const std::string& text) const { return WithSeparator(text, GetParam()); }
    // The first caption line for r = 0.987 and G = 0.25 (the point after the r is a full stop).
    std::string Caption() const
    {
        return "Коэффициент корреляции r =" + Sep("  0.987") + ".  Погрешность аппроксимации +\\-G =" +
               Sep("   0.25000");
    }
    PlotCanvas& Surface() { return form_.GrFunction1->Surface(); }

    // Opens the window as the results window does and runs `inside` while it is shown; the
    // plot is drawn first unless `draw` is false.
    template <class F>
    void Open(F inside, bool draw = true)
    {
        ui_.onModal = [&](QDialog& dialog) {
            if (&dialog != &form_)
                return onOther_ ? onOther_(dialog) : 0;
            QApplication::processEvents();
            if (draw)
                form_.Timer1Timer();
            inside();
            return 0;
        };
        ui_.ShowModal(form_);
    }

    FakeUiServices ui_;
    TWorkspace ws_;
    TForm3 form_;
    std::function<int(QDialog&)> onOther_;
};

TEST_P(PlotWindowTest, OpensMaximisedAndDrawsAtTheFirstTickOfTheTimer)
{
    EXPECT_EQ(form_.windowTitle().toStdString(), "  Построение графика");
    EXPECT_TRUE(form_.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_TRUE(form_.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(form_.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_EQ(form_.SpeedButton1->text().toStdString(), "Редактировать");
    EXPECT_EQ(form_.SpeedButton2->text().toStdString(), "Сохранить");
    EXPECT_EQ(form_.SpeedButton3->text().toStdString(), "Закрыть");
    EXPECT_TRUE(form_.Timer1->isActive());
    EXPECT_EQ(form_.Timer1->interval(), 1000);

    // A tick before any opening has no window to draw in.
    form_.Timer1Timer();
    EXPECT_FALSE(form_.PlotDrawn);
    EXPECT_EQ(Surface().Xmax(), 100);

    Open(
        [&] {
            EXPECT_TRUE(form_.windowState() & Qt::WindowMaximized);
            // Opened: the captions are set, the hourglass shows, nothing is drawn yet.
            EXPECT_EQ(Surface().Text1(),
                      Caption());
            EXPECT_EQ(Surface().Text2(), "- - - -  Доверительные границы (по Стьюденту с вероятностью P=0.95)");
            EXPECT_EQ(form_.Panel2->cursor().shape(), Qt::WaitCursor);
            EXPECT_FALSE(form_.PlotDrawn);
            EXPECT_EQ(Surface().Xmax(), 100);
            EXPECT_FALSE(ws_.FormulaTextReady);

            // The timer's own tick draws, at most a second later.
            ASSERT_TRUE(QTest::qWaitFor([&] { return form_.PlotDrawn; }, 3000));
            EXPECT_EQ(form_.Panel2->cursor().shape(), Qt::ArrowCursor);
            EXPECT_EQ(Surface().Xmin(), -0.5);
            EXPECT_EQ(Surface().Xmax(), 10.5);
            EXPECT_EQ(Surface().Ymin(), 1.5);
            EXPECT_EQ(Surface().Ymax(), 12.5);
            // The surface fills the plot area below the buttons and the picture has its size.
            EXPECT_EQ(Surface().Image().size(), form_.GrFunction1->size());
            EXPECT_EQ(form_.GrFunction1->size(), form_.Panel2->size());
            for (const double x : {1.0, 4.0, 9.0})
                EXPECT_EQ(PixelAt(Surface(), x, 2 + x), kBlack) << "data point at " << x;
            EXPECT_EQ(ws_.PlotFormulaText, Sep("Y =   2.00000 +   1.00000 * X"));
            EXPECT_TRUE(ws_.FormulaTextReady);

            // Later ticks leave the picture alone.
            Surface().Clear();
            form_.Timer1Timer();
            QTest::qWait(1100);
            EXPECT_TRUE(AllWhite(Surface().Image()));
            form_.SpeedButton3->click();
        },
        false);
    EXPECT_TRUE(ui_.errors.empty());
}

TEST_P(PlotWindowTest, CaptionWithoutBoundsIsFortySixBlanks)
{
    ws_.ShowBounds = false;
    Open([&] { EXPECT_EQ(Surface().Text2(), std::string(46, ' ')); });
}

// "Редактировать" opens the settings dialog and draws again as soon as it has closed, however
// it was closed.
TEST_P(PlotWindowTest, EditRedrawsAtOnceAfterTheSettingsDialog)
{
    QDialog settings;
    form_.SettingsWindow = &settings;
    Open([&] {
        bool shown = false;
        onOther_ = [&](QDialog& dialog) {
            EXPECT_EQ(&dialog, &settings);
            shown = true;
            // The settings change the range; the plot is blank while the dialog is open.
            Surface().SetXmax(20);
            ws_.ScaleEdited = true;
            Surface().Clear();
            return 0;
        };
        form_.SpeedButton1->click();
        EXPECT_TRUE(shown);
        EXPECT_EQ(Surface().Xmax(), 20);
        EXPECT_EQ(PixelAt(Surface(), 4, 6), kBlack);
        EXPECT_FALSE(AllWhite(Surface().Image()));
    });
    EXPECT_TRUE(ui_.errors.empty());
}

// Closing (by "Закрыть" or the close icon) leaves a white picture of the control's size; the
// surface keeps its range and captions; the next opening shows the hourglass and maximises
// again, also when the user had restored the window.
TEST_P(PlotWindowTest, ClosingClearsThePicture)
{
    for (const bool byButton : {true, false}) {
        SCOPED_TRACE(byButton ? "Закрыть" : "close icon");
        Open([&] {
            ASSERT_FALSE(AllWhite(Surface().Image()));
            form_.setWindowState(Qt::WindowNoState);
            if (byButton)
                form_.SpeedButton3->click();
            else
                form_.close();
            EXPECT_FALSE(form_.isVisible());
        });
        EXPECT_TRUE(AllWhite(Surface().Image()));
        EXPECT_EQ(Surface().Image().size(), form_.GrFunction1->size());
        EXPECT_EQ(Surface().Xmax(), 10.5);
        EXPECT_EQ(Surface().Text1(),
                  Caption());
        Open(
            [&] {
                EXPECT_TRUE(form_.windowState() & Qt::WindowMaximized);
                EXPECT_FALSE(form_.PlotDrawn);
                EXPECT_EQ(form_.Panel2->cursor().shape(), Qt::WaitCursor);
                EXPECT_TRUE(AllWhite(Surface().Image()));
                form_.SpeedButton3->click();
            },
            false);
    }
}

// Enter and Return press the focused button, as Space does.
TEST_P(PlotWindowTest, EnterPressesTheFocusedButton)
{
    QDialog settings;
    form_.SettingsWindow = &settings;
    Open([&] {
        form_.SpeedButton1->setFocus();
        QTest::keyClick(form_.SpeedButton1, Qt::Key_Return);
        EXPECT_EQ(ui_.modalWindows.back(), &settings);
        form_.SpeedButton3->setFocus();
        QTest::keyClick(form_.SpeedButton3, Qt::Key_Enter, Qt::KeypadModifier);
        EXPECT_FALSE(form_.isVisible());
    });
}

// A square root of a negative value part-way along the curve (formula 13,
// y^2 = 4 + 8x - 1.2x^2, which turns negative between x = 7.1 and 7.2): the drawing ends there, its message is shown once, what was drawn stays, and the next ticks do
// not try again; "Редактировать" does.
TEST_P(PlotWindowTest, FaultInTheDrawingIsShownOnceAndKeepsThePartDrawn)
{
    ws_.FormulaNo = 13;
    ws_.CoefA[13] = 4;
    ws_.CoefB[13] = 8;
    ws_.CoefC[13] = -1.2;
    ws_.CorrR[13] = 0.9;
    ws_.ErrG[13] = 0.1;
    Open([&] {
        EXPECT_EQ(ui_.errors, std::vector<std::string>{"Invalid floating point operation"});
        EXPECT_TRUE(form_.PlotDrawn);
        EXPECT_EQ(form_.Panel2->cursor().shape(), Qt::ArrowCursor);
        // The data points and the curve up to x = 7.1 are there; no formula text was composed.
        EXPECT_EQ(PixelAt(Surface(), 3, 5), kBlack);
        EXPECT_EQ(PixelAt(Surface(), 10, 12), kBlack);
        EXPECT_EQ(PixelAt(Surface(), 2, std::sqrt(15.2)), kBlack);
        EXPECT_EQ(PixelAt(Surface(), 5, std::sqrt(14.0)), kBlack);
        EXPECT_FALSE(ws_.FormulaTextReady);
        EXPECT_EQ(ws_.PlotFormulaText, "");

        form_.Timer1Timer();
        EXPECT_EQ(ui_.errors.size(), 1u);
        form_.SpeedButton1->click();
        EXPECT_EQ(ui_.errors.size(), 2u);
        EXPECT_EQ(PixelAt(Surface(), 5, std::sqrt(14.0)), kBlack);
    });
}

// ------------------------------------------------------------------------------ the picture

struct SaveCase {
    const char* name;
    const char* format; // what the file holds
};

class PlotPictureSave : public ::testing::TestWithParam<SaveCase> {
protected:
    PlotPictureSave() : form_(ui_, ws_) { FillRegression(ws_); }

    template <class F>
    void OpenDrawn(F inside)
    {
        ui_.onModal = [&](QDialog&) {
            QApplication::processEvents();
            form_.Timer1Timer();
            inside();
            return 0;
        };
        ui_.ShowModal(form_);
    }

    std::string PathOf(const char* name) const { return dir_.filePath(QString::fromUtf8(name)).toStdString(); }

    QTemporaryDir dir_;
    FakeUiServices ui_;
    TWorkspace ws_;
    TForm3 form_;
};

TEST_P(PlotPictureSave, WritesThePictureAtItsPixelSize)
{
    const SaveCase& c = GetParam();
    ASSERT_TRUE(dir_.isValid());
    form_.CurrentArrayName = [] { return std::string("Опыт 7"); };
    const std::string path = PathOf(c.name);
    ui_.saveAnswers.push_back(path);
    QImage drawn;
    OpenDrawn([&] {
        drawn = form_.GrFunction1->Surface().Image();
        form_.SpeedButton2->click();
    });
    EXPECT_TRUE(ui_.errors.empty());
    ASSERT_EQ(ui_.saveRequests.size(), 1u);
    const fitrex::FileDialogRequest& request = ui_.saveRequests[0];
    EXPECT_EQ(request.proposedName, "Опыт 7_g");
    EXPECT_EQ(request.filters,
              (std::vector<std::string>{"Bitmaps (*.bmp)", "PNG (*.png)", "SVG (*.svg)", "PDF (*.pdf)"}));
    EXPECT_EQ(request.defaultExtension, "bmp");
    ASSERT_EQ(request.options.size(), 1u);
    EXPECT_EQ(request.options[0].text, "×2 (BMP, PNG)");
    EXPECT_FALSE(request.options[0].checked);

    QImageReader reader(QString::fromStdString(path));
    reader.setDecideFormatFromContent(true);
    EXPECT_EQ(reader.format().toStdString(), c.format);
    const QImage saved = reader.read();
    ASSERT_FALSE(saved.isNull()) << reader.errorString().toStdString();
    EXPECT_EQ(saved.size(), drawn.size());
    EXPECT_EQ(saved.convertToFormat(QImage::Format_RGB32), drawn);
    // Nothing but the picture in the folder: no temporary file is left behind.
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

INSTANTIATE_TEST_SUITE_P(Formats, PlotPictureSave,
                         ::testing::Values(SaveCase{"plot.bmp", "bmp"}, SaveCase{"plot.png", "png"},
                                           SaveCase{"plot.PNG", "png"}, SaveCase{"plot", "bmp"},
                                           SaveCase{"plot.jpg", "bmp"}),
                         [](const ::testing::TestParamInfo<SaveCase>& info) {
                             std::string name = info.param.name;
                             for (char& ch : name)
                                 if (ch == '.')
                                     ch = '_';
                             return name;
                         });

// "×2" writes the picture at twice the pixel size, the same layout painted anew; the dialog
// opens with the user's last choice, and without it the next save is at the image's size again.
TEST_F(PlotPictureSave, DoubledSaveHasTwiceThePixelsAndTheChoiceStays)
{
    ASSERT_TRUE(dir_.isValid());
    ui_.saveAnswers = {PathOf("twice.png"), PathOf("again.png"), PathOf("once.bmp")};
    ui_.saveOptionAnswers = {{true}, {true}, {false}};
    QImage drawn, dense;
    OpenDrawn([&] {
        drawn = form_.GrFunction1->Surface().Image();
        dense = form_.GrFunction1->Surface().ImageAt(2);
        for (int i = 0; i < 3; ++i)
            form_.SpeedButton2->click();
    });
    EXPECT_TRUE(ui_.errors.empty());
    ASSERT_EQ(ui_.saveRequests.size(), 3u);
    EXPECT_FALSE(ui_.saveRequests[0].options.at(0).checked);
    EXPECT_TRUE(ui_.saveRequests[1].options.at(0).checked);
    EXPECT_TRUE(ui_.saveRequests[2].options.at(0).checked);
    const QImage twice(QString::fromStdString(PathOf("twice.png")));
    EXPECT_EQ(twice.size(), 2 * drawn.size());
    dense.setDevicePixelRatio(1);
    EXPECT_EQ(twice.convertToFormat(QImage::Format_RGB32), dense);
    EXPECT_EQ(twice.dotsPerMeterX(), 2 * drawn.dotsPerMeterX());
    EXPECT_EQ(QImage(QString::fromStdString(PathOf("once.bmp"))).convertToFormat(QImage::Format_RGB32), drawn);
}

// SVG and PDF, chosen by the name's extension: the plot's captions as texts of the drawing, one
// page of the surface's size.
TEST_F(PlotPictureSave, DrawingsHoldTheCaptionsAsTexts)
{
    ASSERT_TRUE(dir_.isValid());
    ui_.saveAnswers = {PathOf("plot.svg"), PathOf("plot.PDF")};
    QSize size;
    std::string caption;
    OpenDrawn([&] {
        size = form_.GrFunction1->Surface().Image().size();
        caption = form_.GrFunction1->Surface().Text1();
        form_.SpeedButton2->click();
        form_.SpeedButton2->click();
    });
    EXPECT_TRUE(ui_.errors.empty());
    QFile svg(QString::fromStdString(PathOf("plot.svg")));
    ASSERT_TRUE(svg.open(QIODevice::ReadOnly));
    const QByteArray drawing = svg.readAll();
    EXPECT_TRUE(drawing.contains(QStringLiteral("viewBox=\"0 0 %1 %2\"").arg(size.width()).arg(size.height()).toUtf8()));
    // The caption falls into runs of Cyrillic and of Latin and digits, each a text element.
    for (const char* run : {"Коэффициент корреляции", "Погрешность аппроксимации"})
        EXPECT_TRUE(drawing.contains(run)) << run;
    EXPECT_NE(caption.find("Коэффициент корреляции"), std::string::npos);
    QFile pdf(QString::fromStdString(PathOf("plot.PDF")));
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_TRUE(pdf.readAll().startsWith("%PDF-"));
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"plot.PDF", "plot.svg"}));
}

TEST_F(PlotPictureSave, CancelWritesNothingAndTheArrayNameComesFromTheWorkspaceWithoutTheHook)
{
    ws_.ArrayName = "Массив_01";
    OpenDrawn([&] { form_.SpeedButton2->click(); });
    ASSERT_EQ(ui_.saveRequests.size(), 1u);
    EXPECT_EQ(ui_.saveRequests[0].proposedName, "Массив_01_g");
    EXPECT_TRUE(ui_.errors.empty());
    EXPECT_TRUE(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

// A limit on the size of files this process may write, for the scope; SIGXFSZ is ignored so
// that a write beyond it fails with EFBIG instead of ending the process. Root is bound by it
// too, unlike by file permissions.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        savedHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{bytes, saved_.rlim_max};
        ok_ = ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, savedHandler_);
    }
    bool ok() const { return ok_; }

private:
    rlimit saved_{};
    void (*savedHandler_)(int) = nullptr;
    bool ok_ = false;
};

class PlotPictureFailedSave : public PlotPictureSave {};

TEST_P(PlotPictureFailedSave, LeavesTheOldFileAndShowsTheFileError)
{
    const char* name = GetParam().name;
    const std::string path = PathOf(name);
    const QByteArray old("an earlier picture");
    {
        QFile file(QString::fromStdString(path));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(old);
    }
    ui_.saveAnswers.push_back(path);
    OpenDrawn([&] {
        const FileSizeLimit limit(4096);
        ASSERT_TRUE(limit.ok());
        form_.SpeedButton2->click();
    });
    ASSERT_EQ(ui_.errors.size(), 1u);
    EXPECT_NE(ui_.errors[0].find(path), std::string::npos) << ui_.errors[0];
    EXPECT_NE(ui_.errors[0].find(std::strerror(EFBIG)), std::string::npos) << ui_.errors[0];
    QFile file(QString::fromStdString(path));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), old);
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QString::fromUtf8(name)});
    // The plot is not affected.
    EXPECT_EQ(PixelAt(form_.GrFunction1->Surface(), 4, 6), kBlack);
}

INSTANTIATE_TEST_SUITE_P(Formats, PlotPictureFailedSave,
                         ::testing::Values(SaveCase{"plot.bmp", "bmp"}, SaveCase{"plot.svg", "svg"},
                                           SaveCase{"plot.pdf", "pdf"}),
                         [](const ::testing::TestParamInfo<SaveCase>& info) { return std::string(info.param.format); });

// A save into a folder that does not exist, or over a folder of the picture's name, shows the
// file error with the reason and writes nothing: the folder and what it holds stay.
TEST_F(PlotPictureSave, SaveIntoAMissingFolderOrOverAFolderShowsTheFileError)
{
    ASSERT_TRUE(dir_.isValid());
    const std::string missing = PathOf("missing/plot.bmp");
    const std::string folder = PathOf("plot.bmp");
    ASSERT_TRUE(QDir(dir_.path()).mkdir(QStringLiteral("plot.bmp")));
    {
        QFile inside(QString::fromStdString(folder + "/kept.txt"));
        ASSERT_TRUE(inside.open(QIODevice::WriteOnly));
        inside.write("kept");
    }
    ui_.saveAnswers = {missing, folder};
    OpenDrawn([&] {
        form_.SpeedButton2->click();
        form_.SpeedButton2->click();
    });
    ASSERT_EQ(ui_.errors.size(), 2u);
    EXPECT_NE(ui_.errors[0].find(missing), std::string::npos) << ui_.errors[0];
    EXPECT_NE(ui_.errors[0].find(std::strerror(ENOENT)), std::string::npos) << ui_.errors[0];
    EXPECT_NE(ui_.errors[1].find(folder), std::string::npos) << ui_.errors[1];
    EXPECT_NE(ui_.errors[1].find(std::strerror(EISDIR)), std::string::npos) << ui_.errors[1];
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"plot.bmp"});
    QFile inside(QString::fromStdString(folder + "/kept.txt"));
    ASSERT_TRUE(inside.open(QIODevice::ReadOnly));
    EXPECT_EQ(inside.readAll(), QByteArray("kept"));
}

INSTANTIATE_TEST_SUITE_P(Separators, PlotWindowTest, ::testing::Values(',', '.'), fitrex::test::SeparatorName);

} // namespace
