/*
 * Provokes failing picture reads and writes through Qt and compares the reason told for each with
 * an exact Czech text. Both halves are tables of cases: a loop builds a fresh reader or writer per
 * row, lets it fail, then passes that same object to the function that words the reason.
 */
#include "platform/canvas/image_error_reason.h"
#include "tests/support/test_support.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>

#include <gtest/gtest.h>

namespace kib {
namespace {

/// A planner reads why a picture could not be read or written in Czech, not in the words of Qt's readers.
TEST(ImageErrorReason, ReadsAndWritesThatFailAreToldInCzech)
{
    const test::TempFolder folder;
    // Encoded in memory so that it can be cut: the first half still holds the PNG signature, so
    // the reader knows the format and fails only on the missing data.
    QByteArray png;
    {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        QImage picture(64, 64, QImage::Format_RGB32);
        picture.fill(Qt::darkGreen);
        ASSERT_TRUE(picture.save(&buffer, "PNG"));
    }
    const struct {
        const char* what;
        QString path;
        QString told;
    } reads[] = {
        {"a file that is not there", folder.Path("missing.png"), "Soubor nebo složka neexistuje"},
        {"a text under a picture's name", folder.Write("text.png", "no picture at all"),
         "Formát obrázku není podporován"},
        {"a picture cut short", folder.Write("cut.png", png.left(png.size() / 2)),
         "Obrázek je poškozen, nebo ho tento program neumí přečíst"},
        {"a folder", folder.Path(), "Je to složka"},
    };
    for (const auto& read : reads) {
        SCOPED_TRACE(read.what);
        QImageReader reader(read.path);
        // The read has to come first, as the reader holds no error until an attempt has failed.
        EXPECT_TRUE(reader.read().isNull());
        EXPECT_EQ(ImageReadReason(reader), read.told) << qPrintable(reader.errorString());
    }

    QBuffer readOnly;
    readOnly.open(QIODevice::ReadOnly);
    QBuffer open;
    open.open(QIODevice::WriteOnly);
    // Left unfilled, as only its being non-null matters: no row using it should get as far as a
    // written picture.
    const QImage picture(8, 8, QImage::Format_RGB32);
    const struct {
        const char* what;
        QIODevice* device;
        QByteArray format;
        QImage image;
        QString told;
    } writes[] = {
        {"a format that no writer knows", &open, "kib", picture, "Formát obrázku není podporován"},
        {"no picture", &open, "png", QImage(), "Obrázek je prázdný"},
        {"a device open only for reading", &readOnly, "png", picture, "Soubor nelze zapsat"},
    };
    for (const auto& write : writes) {
        SCOPED_TRACE(write.what);
        QImageWriter writer(write.device, write.format);
        EXPECT_FALSE(writer.write(write.image));
        EXPECT_EQ(ImageWriteReason(writer), write.told) << qPrintable(writer.errorString());
    }
}

} // namespace
} // namespace kib
