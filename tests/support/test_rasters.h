#pragma once

#include <QImage>
#include <QProcess>

#include <gtest/gtest.h>

namespace kib::test {

/// Writes the picture as a GeoTIFF that covers the box, given as left, top, right and bottom.
/// A picture in Format_Mono gives a one-bit file.
inline QString WriteGeoTiff(const QString& path, const QImage& picture, const std::array<double, 4>& box)
{
    const QString source = path + ".png";
    EXPECT_TRUE(picture.save(source));
    QStringList arguments = {"-q", "-of", "GTiff", source, path, "-a_ullr"};
    for (const double edge : box)
        arguments << QString::number(edge, 'f');
    if (picture.format() == QImage::Format_Mono)
        arguments << "-co"
                  << "NBITS=1";
    EXPECT_EQ(QProcess::execute("gdal_translate", arguments), 0);
    QFile::remove(source);
    return path;
}

} // namespace kib::test
