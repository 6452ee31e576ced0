#include "platform/canvas/bitmap.h"
#include "platform/canvas/printer.h"
#include "platform/core/error.h"
#include "platform/core/safe_file.h"
#include "tests/support/test_support.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

namespace kib {
namespace {

/// The rows of a small bitmap, '#' for each pixel that is not white.
QStringList Picture(const TBitmap& bitmap)
{
    QStringList rows;
    for (int y = 0; y < bitmap.Height(); ++y) {
        QString& row = rows.emplace_back();
        for (int x = 0; x < bitmap.Width(); ++x)
            row += bitmap.Image().pixel(x, y) == qRgb(255, 255, 255) ? '.' : '#';
    }
    return rows;
}

TEST(Canvas, LinesAndRectanglesEndBeforeTheirLastPixel)
{
    TBitmap bitmap(8, 4);
    TCanvas& canvas = bitmap.Canvas();
    canvas.MoveTo(2, 3);
    canvas.LineTo(2, 0);
    canvas.Rectangle(7, 3, 4, 0);
    EXPECT_EQ(Picture(bitmap), (QStringList{"....###.", "..#.#.#.", "..#.###.", "..#....."}));
}

TEST(Canvas, FarLinesAreClippedAndKeepTheirDashes)
{
    TBitmap bitmap(8, 3);
    TCanvas& canvas = bitmap.Canvas();
    const TCanvas::ClipScope clip(canvas, {0, 0, 7, 3});
    canvas.MoveTo(INT_MIN, 0);
    canvas.LineTo(INT_MAX, 0);
    canvas.Pen.Style = TPenStyle::psDot;
    canvas.MoveTo(-601, 2);
    canvas.LineTo(100, 2);
    EXPECT_EQ(Picture(bitmap), (QStringList{"#######.", "........", "##...##."}));
}

TEST(Canvas, InnerRingsAreHoles)
{
    TBitmap bitmap(5, 5);
    TCanvas& canvas = bitmap.Canvas();
    canvas.Pen.Style = TPenStyle::psClear;
    canvas.Brush.Color = clRed;
    const TPoint points[] = {{0, 0}, {4, 0}, {4, 4}, {0, 4}, {1, 1}, {3, 1}, {3, 3}, {1, 3}};
    canvas.PolyPolygon(points, std::array{4, 4});
    EXPECT_EQ(Picture(bitmap), (QStringList{"####.", "#..#.", "#..#.", "####.", "....."}));
    EXPECT_EQ(canvas.GetPixel(0, 0), clRed);
}

TEST(Canvas, WhateverIsDrawnTwiceInXorVanishes)
{
    static constexpr TPoint kPoints[] = {{5, 5}, {70, 12}, {40, 58}, {20, 15}, {45, 20}, {35, 35}};
    const std::function<void(TCanvas&)> figures[] = {
        [](TCanvas& c) { c.MoveTo(3, 4), c.LineTo(50, 40), c.LineTo(-5, 30); },
        [](TCanvas& c) { c.Polyline(kPoints); },
        [](TCanvas& c) { c.Polygon(kPoints); },
        [](TCanvas& c) {
            c.PolyPolygon(kPoints, std::array{3, 3});
        },
        [](TCanvas& c) { c.Rectangle(5, 5, 50, 40); },
        [](TCanvas& c) { c.Ellipse(5, 5, 50, 40); },
        [](TCanvas& c) {
            c.FillRect({5, 5, 50, 40});
        },
        [](TCanvas& c) {
            c.FrameRect({5, 5, 50, 40});
        },
        [](TCanvas& c) { c.TextOut(5, 25, "Žďár"); },
    };
    TBitmap bitmap(64, 64);
    for (int y = 0; y < 64; ++y)
        std::ranges::generate(bitmap.ScanLine(y), [x = 0, y]() mutable { return qRgb(4 * x++, 4 * y, 99); });
    const QImage before = bitmap.Image().copy();

    TCanvas& canvas = bitmap.Canvas();
    canvas.Font = {.Height = 20, .Color = clTeal, .Orientation = 200};
    for (const TPenMode mode : {TPenMode::pmXor, TPenMode::pmNotXor}) {
        for (const auto& [width, penStyle, brushStyle] :
             {std::tuple(1, TPenStyle::psSolid, TBrushStyle::bsSolid),
              {1, TPenStyle::psDot, TBrushStyle::bsDiagCross},
              {3, TPenStyle::psSolid, TBrushStyle::bsBDiagonal}}) {
            canvas.Pen = {0x909090, width, penStyle, mode};
            canvas.Brush = {clOlive, brushStyle};
            for (const auto& draw : figures) {
                draw(canvas);
                EXPECT_NE(bitmap.Image(), before) << &draw - figures;
                draw(canvas);
                ASSERT_EQ(bitmap.Image(), before) << &draw - figures;
            }
        }
    }
}

/// Fills without an outline wait to be drawn together: whatever reads the picture or draws otherwise finds
/// them drawn, in their order and each in its own clip, colour and mode.
TEST(Canvas, QueuedFillsKeepTheirOrderAndState)
{
    const auto square = [](int left, int top, int right, int bottom) {
        return std::array<TPoint, 4>{{{left, top}, {right, top}, {right, bottom}, {left, bottom}}};
    };
    struct Case {
        const char* reading;
        std::function<QStringList(TBitmap&)> read;
    };
    const Case cases[] = {
        {"the image", [](TBitmap& b) { return Picture(b); }},
        {"pixels",
         [](TBitmap& b) {
             QStringList rows;
             for (int y = 0; y < b.Height(); ++y) {
                 QString& row = rows.emplace_back();
                 for (int x = 0; x < b.Width(); ++x)
                     row += b.Canvas().GetPixel(x, y) == clWhite ? '.' : '#';
             }
             return rows;
         }},
        {"after switching off",
         [](TBitmap& b) {
             b.Canvas().SetEnabled(false);
             b.Canvas().Polygon(std::array<TPoint, 3>{{{0, 3}, {8, 3}, {0, 4}}});
             b.Canvas().SetEnabled(true);
             return Picture(b);
         }},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.reading);
        TBitmap bitmap(8, 5);
        TCanvas& canvas = bitmap.Canvas();
        canvas.Pen.Style = TPenStyle::psClear;
        canvas.Brush.Color = clRed;
        canvas.Polygon(square(0, 0, 4, 3));
        {
            const TCanvas::ClipScope clip(canvas, {5, 0, 8, 2});
            canvas.Brush.Color = clBlue;
            canvas.Polygon(square(3, 0, 8, 5));
        }
        // A thin line over both squares, white over part of it and of the red one, and red by exclusive-or.
        canvas.Pen.Style = TPenStyle::psSolid;
        canvas.MoveTo(0, 1);
        canvas.LineTo(8, 1);
        canvas.Pen.Style = TPenStyle::psClear;
        canvas.Brush.Color = clWhite;
        canvas.Polygon(square(1, 0, 3, 2));
        canvas.Pen.Mode = TPenMode::pmXor;
        canvas.Brush.Color = clRed;
        canvas.Polygon(square(0, 2, 2, 4));
        EXPECT_EQ(each.read(bitmap), (QStringList{"#..#.###", "#..#####", "####....", "##......", "........"}));
        EXPECT_EQ(canvas.GetPixel(0, 0), clRed);
        EXPECT_EQ(canvas.GetPixel(6, 0), clBlue);
        EXPECT_EQ(canvas.GetPixel(5, 1), clBlack);
        EXPECT_EQ(canvas.GetPixel(0, 2), clBlack);
        EXPECT_EQ(canvas.GetPixel(0, 3), RgbColor(0, 255, 255));
    }

    // Far more fills than wait at a time, each a pixel wide column of its own colour.
    TBitmap many(1000, 4);
    TCanvas& canvas = many.Canvas();
    canvas.Pen.Style = TPenStyle::psClear;
    for (int x = 0; x < many.Width(); ++x) {
        canvas.Brush.Color = RgbColor(x % 256, x / 256, 7);
        canvas.Polygon(square(x, 0, x + 1, 4));
    }
    for (int x = 0; x < many.Width(); ++x)
        ASSERT_EQ(many.Image().pixel(x, 3), qRgb(x % 256, x / 256, 7)) << x;
}

TEST(Canvas, ImagesBlend)
{
    TBitmap source(2, 1);
    source.Canvas().SetPixel(0, 0, clBlack);
    TBitmap target(4, 1);
    target.Canvas().Fill({0, 0, 4, 1}, clRed);
    target.Canvas().AlphaBlend({0, 0, 4, 1}, WithTransparentColor(source.Image(), clWhite), 128);
    EXPECT_NEAR(target.Canvas().GetPixel(1, 0), RgbColor(127, 0, 0), 1);
    EXPECT_EQ(target.Canvas().GetPixel(2, 0), clRed);
}

/// What a window shows again after drawing: a thin line its own pixels, the painter its clip rectangle, a
/// resize everything; every pixel that changed lies inside, and asking again finds nothing new.
TEST(Canvas, TheChangedRectangleHoldsEveryChangedPixel)
{
    struct Case {
        const char* drawing;
        std::function<void(TBitmap&)> draw;
        std::optional<TRect> changed;
    };
    const Case cases[] = {
        {"a thin line",
         [](TBitmap& b) {
             b.Canvas().MoveTo(6, 2);
             b.Canvas().LineTo(2, 5);
         },
         TRect{2, 2, 7, 6}},
        {"a clipped line",
         [](TBitmap& b) {
             const TCanvas::ClipScope clip(b.Canvas(), {0, 0, 4, 8});
             b.Canvas().MoveTo(-5, 1);
             b.Canvas().LineTo(20, 1);
         },
         TRect{0, 1, 4, 2}},
        {"a line out of sight",
         [](TBitmap& b) {
             b.Canvas().MoveTo(-9, -3);
             b.Canvas().LineTo(-1, -3);
         },
         {}},
        {"a fill in a clip",
         [](TBitmap& b) {
             const TCanvas::ClipScope clip(b.Canvas(), {1, 1, 5, 4});
             b.Canvas().FillRect({0, 0, 8, 8});
         },
         TRect{1, 1, 5, 4}},
        {"a wide pen",
         [](TBitmap& b) {
             b.Canvas().Pen.Width = 3;
             b.Canvas().MoveTo(3, 3);
             b.Canvas().LineTo(4, 4);
         },
         TRect{0, 0, 8, 8}},
        {"a resize", [](TBitmap& b) { b.SetSize(9, 8); }, TRect{0, 0, 9, 8}},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.drawing);
        TBitmap bitmap(8, 8);
        ASSERT_TRUE(bitmap.TakeChangedRect());
        EXPECT_FALSE(bitmap.TakeChangedRect());
        const QImage before = bitmap.Image();
        each.draw(bitmap);
        const std::optional<TRect> changed = bitmap.TakeChangedRect();
        EXPECT_EQ(changed, each.changed);
        for (int y = 0; y < std::min(before.height(), bitmap.Height()); ++y) {
            for (int x = 0; x < std::min(before.width(), bitmap.Width()); ++x) {
                const bool differs = before.pixel(x, y) != bitmap.Image().pixel(x, y);
                EXPECT_TRUE(!differs || (changed && changed->ToQRect().contains(x, y))) << x << "," << y;
            }
        }
        EXPECT_FALSE(bitmap.TakeChangedRect());
    }
}

TEST(Printer, OnlyAFinishedJobReplacesItsFile)
{
    const test::TempFolder folder;
    TPrinter printer;
    printer.FileName = folder.Write("map.pdf", "old");
    printer.BeginDoc();
    printer.Canvas().Rectangle(0, 0, 100, 100);
    printer.Abort();
    EXPECT_EQ(test::ReadBytes(printer.FileName), "old");

    printer.BeginDoc();
    printer.NewPage();
    EXPECT_EQ(printer.PageNumber(), 2);
    printer.EndDoc();
    EXPECT_TRUE(test::ReadBytes(printer.FileName).contains("/Count 2"));
    EXPECT_EQ(QDir(folder.Path()).entryList(QDir::Files), QStringList{"map.pdf"});

    printer.FileName = folder.Path("missing/map.pdf");
    EXPECT_THROW(printer.BeginDoc(), std::exception);
    EXPECT_FALSE(printer.Printing());
}

// A file shared read-only is never printed over; one printed anew keeps the old one's access rights.
TEST(Printer, APrintIntoAFileKeepsItsRightsAndNeverReplacesAReadOnlyOne)
{
    const test::TempFolder folder;
    TPrinter printer;
    printer.FileName = folder.Write("map.pdf", "old");
    const QFile::Permissions rights = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup;
    ASSERT_TRUE(QFile::setPermissions(printer.FileName, rights));
    printer.BeginDoc();
    printer.EndDoc();
    EXPECT_TRUE(test::ReadBytes(printer.FileName).startsWith("%PDF"));
    EXPECT_EQ(QFile::permissions(printer.FileName).toInt() & 0x7077, rights.toInt());

    // The folder is open to all: only the file's own rights may keep it.
    ASSERT_TRUE(QFile::setPermissions(folder.Path(), QFile::Permissions(0x7777)));
    ASSERT_TRUE(QFile::setPermissions(printer.FileName, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    const QByteArray before = test::ReadBytes(printer.FileName);
    const int status = test::InChildBoundByAccessRights([&] {
        printer.BeginDoc();
        printer.EndDoc();
    });
    EXPECT_EQ(status, 0) << test::kNotRefused;
    EXPECT_EQ(test::ReadBytes(printer.FileName), before);
    EXPECT_EQ(QDir(folder.Path()).entryList(QDir::Files), QStringList{"map.pdf"});
}

/// The pages of a PDF file as a reader of PDF finds them; -1 where it reads none.
int PdfPages(const QString& file)
{
    QProcess reader;
    reader.start("pdfinfo", {file});
    if (!reader.waitForFinished(30000) || reader.exitCode() != 0)
        return -1;
    const QRegularExpressionMatch pages =
        QRegularExpression("^Pages:\\s+(\\d+)$", QRegularExpression::MultilineOption).match(reader.readAllStandardOutput());
    return pages.hasMatch() ? pages.captured(1).toInt() : -1;
}

// Two prints into one PDF file at once, of one program or of two, each draw into a file of their own: each ends
// whole in the file's place, and the one that ends last stays. What ended prints left beside the file goes with the
// next print, what a print in flight holds stays.
TEST(Printer, TwoPrintsIntoOneFileAtOnceEachEndWhole)
{
    const test::TempFolder folder;
    const QString target = folder.Write("map.pdf", "old");
    const QString ended = folder.Write("map.pdf.~kib-Ab12Cd", "left by a print that was ended");
    const QString fixed = folder.Write("map.pdf.part", "left by an earlier version's print");
    const QString inFlight = folder.Write("map.pdf.~kib-Xy34Zw", "drawn by another program now");
    const WriteHold held(inFlight);
    TPrinter first;
    TPrinter second;
    first.FileName = second.FileName = target;
    first.BeginDoc();
    first.Canvas().Rectangle(0, 0, 100, 100);
    second.BeginDoc();
    second.Canvas().Rectangle(0, 0, 200, 200);
    first.NewPage();
    first.Canvas().Rectangle(0, 0, 300, 300);
    second.NewPage();
    second.NewPage();
    second.Canvas().Rectangle(0, 0, 400, 400);
    ASSERT_NO_THROW(first.EndDoc());
    EXPECT_EQ(PdfPages(target), 2) << "the first print is not whole in the file's place";
    ASSERT_NO_THROW(second.EndDoc());
    EXPECT_EQ(PdfPages(target), 3) << "the second print is not whole in the file's place";
    EXPECT_TRUE(test::ReadBytes(target).trimmed().endsWith("%%EOF"));
    EXPECT_FALSE(QFile::exists(ended)) << "what an ended print left stays";
    EXPECT_FALSE(QFile::exists(fixed)) << "what an earlier version's ended print left stays";
    EXPECT_EQ(QDir(folder.Path()).entryList(QDir::Files | QDir::Hidden),
              (QStringList{"map.pdf", "map.pdf.~kib-Xy34Zw"}));
}

TEST(Printer, AJobThatFindsNoRoomKeepsTheFileThatWasThere)
{
    // A disk that holds only so many bytes of each file, as a full one would: none, or the first kilobyte.
    for (const rlim_t room : {rlim_t(0), rlim_t(1024)}) {
        SCOPED_TRACE(room);
        const test::TempFolder folder;
        TPrinter printer;
        printer.FileName = folder.Write("map.pdf", "old");
        rlimit before{};
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
        const auto ignored = std::signal(SIGXFSZ, SIG_IGN);
        rlimit full = before;
        full.rlim_cur = room;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &full), 0);
        printer.BeginDoc();
        // More than a file's buffer holds, so that Qt's writer meets the failed write itself.
        for (int i = 0; i < 20000; ++i)
            printer.Canvas().Rectangle(int(i * 7919LL % 4000), int(i * 104729LL % 5000),
                                       int(i * 1299709LL % 4000), int(i * 15485863LL % 5000));
        EXPECT_THROW(printer.EndDoc(), std::exception) << "a print broken off by a full disk counts as printed";
        setrlimit(RLIMIT_FSIZE, &before);
        std::signal(SIGXFSZ, ignored);
        EXPECT_FALSE(printer.Printing());
        EXPECT_EQ(test::ReadBytes(printer.FileName), "old");
        EXPECT_EQ(QDir(folder.Path()).entryList(QDir::Files), QStringList{"map.pdf"});

        // Once there is room again, the next print is whole.
        printer.BeginDoc();
        printer.Canvas().Rectangle(0, 0, 100, 100);
        EXPECT_NO_THROW(printer.EndDoc()) << "no print is whole after one that a full disk broke off";
        EXPECT_TRUE(test::ReadBytes(printer.FileName).contains("/Count 1"));
    }
}

TEST(Printer, AJobThatCannotTakeItsFilesPlaceLeavesNoPartBehind)
{
    // A folder of the file's name, with something in it, made while the job runs, stands in the way of the last
    // rename; one that stands there already refuses the job at its start.
    const test::TempFolder folder;
    TPrinter printer;
    printer.FileName = folder.Path("map.pdf");
    printer.BeginDoc();
    printer.Canvas().Rectangle(0, 0, 100, 100);
    folder.Write("map.pdf/kept", "the user's");
    EXPECT_THROW(printer.EndDoc(), std::exception);
    EXPECT_THROW(printer.BeginDoc(), FileError);
    EXPECT_FALSE(printer.Printing());
    EXPECT_EQ(QDir(folder.Path()).entryList(QDir::Files), QStringList()) << "the job's .part stays";
    EXPECT_EQ(test::ReadBytes(folder.Path("map.pdf/kept")), "the user's");
}

} // namespace
} // namespace kib
