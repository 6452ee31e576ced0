#pragma once

#include <QBuffer>
#include <QImage>
#include <QProcess>

#include <gtest/gtest.h>

namespace kib::test {

/// The bytes of a PNG file of the given size in one colour, for a server's answer or a file of a test.
inline QByteArray PngBytes(int width, int height, Qt::GlobalColor colour = Qt::darkGreen)
{
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return bytes;
}

/// Writes the picture as a GeoTIFF that covers the box, given as left, top, right and bottom, with further
/// arguments of gdal_translate, such as bands or a data type. A picture in Format_Mono gives a one-bit file.
inline QString WriteGeoTiff(const QString& path, const QImage& picture, const std::array<double, 4>& box,
                            const QStringList& options = {})
{
    const QString source = path + ".png";
    EXPECT_TRUE(picture.save(source));
    QStringList arguments = {"-q", "-of", "GTiff", source, path, "-a_ullr"};
    for (const double edge : box)
        arguments << QString::number(edge, 'f');
    if (picture.format() == QImage::Format_Mono)
        arguments << "-co"
                  << "NBITS=1";
    arguments << options;
    EXPECT_EQ(QProcess::execute("gdal_translate", arguments), 0);
    QFile::remove(source);
    return path;
}

} // namespace kib::test
