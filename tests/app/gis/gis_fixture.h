#pragma once

#include "app/gis/cadastre/owners.h"
#include "app/gis/cadastre/parcel_model.h"
#include "app/gis/forest/forest_model.h"
#include "app/gis/register.h"
#include "tests/support/test_shapes.h"
#include "tests/support/test_world.h"

#include <gtest/gtest.h>

namespace kib::test {

/// A world whose data element holds an empty forest, cadastre and list of owners.
class GisTest : public testing::Test, public TestWorld {
protected:
    GisTest() { RegisterGis(); }

    TOwnerEntity* const data = world->GetObjectModel()->AddNamed<TOwnerEntity>("DATA");
    Tgis_ForestModel* const forest = data->AddNamed<Tgis_ForestModel>("LHC");
    Tgis_ParcelModel* const cadastre = data->AddNamed<Tgis_ParcelModel>("PARCELY");
    Tgis_Majitele* const owners = data->AddNamed<Tgis_Majitele>("MAJITELE");
};

inline TAreaElement* GiveSquare(TGeometryElement& element, double x, double y, double side)
{
    const Owned<TAreaElement> area = New<TAreaElement>();
    area->SetCoords(Square(x, y, side));
    element.SetGeometry(area);
    return area;
}

/// The values of the named properties, joined by "|".
inline std::string Read(TElement* element, const QString& names)
{
    QStringList values;
    for (const QString& name : names.split(u' '))
        values.append(element->GetPropertyStringByName(name));
    return values.join(u'|').toStdString();
}

/// The names of the elements, joined by blanks.
inline std::string NamesIn(const TEntity* list)
{
    QStringList names;
    for (const TElement* element : list->ElementsView())
        names.append(element->GetName());
    return names.join(u' ').toStdString();
}

} // namespace kib::test
