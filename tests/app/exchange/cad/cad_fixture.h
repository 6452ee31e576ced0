/*
 * Shared ground for the CAD exchange tests: a fixture with a temporary folder and a scripted
 * prompt, which registers the exchange classes before each test, and helpers that pick vertex
 * counts and field values out of ogrinfo listings, so that a test can compare files with what GDAL
 * reads.
 */
#pragma once

#include "app/exchange/register.h"
#include "geo/kavon/elements.h"
#include "geo/space/collections.h"
#include "geo/space/poly_element.h"
#include "platform/core/scripted_prompt.h"
#include "tests/support/gdal_programs.h"
#include "tests/support/test_support.h"

#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace kib::test {

/// The number of coordinate pairs in each geometry that `ogrinfo -al` lists, in order.
inline std::vector<int> OgrVertexCounts(const QString& listing)
{
    std::vector<int> counts;
    static const QRegularExpression geometry(
        R"(^\s+(POINT|LINESTRING|POLYGON|MULTIPOLYGON|MULTILINESTRING)[^(]*\((.*)\)\s*$)",
        QRegularExpression::MultilineOption);
    for (auto match = geometry.globalMatch(listing); match.hasNext();) {
        const QString coordinates = match.next().captured(2);
        // Commas part the pairs, and the rings as well, so a ring with 4 commas has 5 vertices.
        counts.push_back(int(coordinates.count(',')) + 1);
    }
    return counts;
}

/// The values of one field in each feature that `ogrinfo -al` lists.
inline QStringList OgrField(const QString& listing, const QString& field)
{
    QStringList values;
    // The field name goes into the pattern unescaped, so it must be plain letters or digits.
    const QRegularExpression line("^\\s+" + field + " \\([^)]*\\) = (.*)$",
                                  QRegularExpression::MultilineOption);
    for (auto match = line.globalMatch(listing); match.hasNext();)
        values << match.next().captured(1).trimmed();
    return values;
}

inline TPolyLineElement* LineOf(TElement* element)
{
    auto* carrier = As<TGeometryElement>(element);
    // Null both for an element without geometry support and for a geometry that is no polyline.
    return carrier ? As<TPolyLineElement>(carrier->GetGeometry()) : nullptr;
}

class CadTest : public testing::Test {
protected:
    void SetUp() override { RegisterExchange(); }

    TempFolder folder;
    ScriptedPrompt prompt;
};

} // namespace kib::test
