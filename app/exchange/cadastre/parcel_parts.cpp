/*
 * Steps for readers that make parcels from numbered areas: AddParcelOfArea runs once per area
 * found, FinishParcelAreas once after the last, because the layer and the model are brought up to
 * date there and not with each parcel.
 */
#include "app/exchange/cadastre/parcel_parts.h"

#include "app/gis/cadastre/parcel_model.h"
#include "draw/geometry/rect_entity.h"
#include "geo/space/area_element.h"
#include "kernel/message.h"

#include <QStringList>

namespace kib {

QString ParcelReaderPropertyName(int number)
{
    static const QStringList names{"ParcelModel", "ARE_PAR", "LIN_PAR", "FileName"};
    // A number outside the list gives an empty name.
    return number >= 0 && number < names.size() ? names[number] : QString();
}

void AddParcelOfArea(Tgis_ParcelModel& model, TEntity& areaLayer, int number, int subNumber, int colour,
                     TAreaElement* area)
{
    Tgis_Parcela& parcel = *model.CreateParcelaCislo(number, subNumber, 0);
    parcel.FBarva = colour;
    parcel.FZnacka = 1;
    Tgis_ParcelaCast& part = *parcel.CreateParCast();
    part.FBarva = colour;
    part.FZnacka = 1;
    part.SetGeometry(area);
    // Keeps a part that the layer already holds from being added a second time.
    if (!areaLayer.Contains(&part))
        areaLayer.AddElement(&part);
}

void FinishParcelAreas(TEntity* areaLayer, Tgis_ParcelModel& model)
{
    if (auto* layer = As<TRectEntity>(areaLayer))
        layer->Update();
    model.UpdateAll();
}

void TellNumbersOutsideAreas(const QString& fileName, int count)
{
    // A count of zero posts nothing.
    if (count > 0)
        PostProtocolLine(QString("Katastr %1: čísel parcel mimo plochy %2; parcely z nich nevznikly.")
                             .arg(fileName, QString::number(count)));
}

} // namespace kib
