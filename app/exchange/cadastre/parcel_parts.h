#pragma once

#include <QString>

namespace kib {

class TAreaElement;
class TEntity;
class Tgis_ParcelModel;

/// The published names of the numbered properties of a reader that fills a parcel model.
QString ParcelReaderPropertyName(int number);

/// Makes parcel number/subNumber in the model with one new part whose geometry is the area, both in the
/// given colour, and puts the part in the area layer unless it is there.
void AddParcelOfArea(Tgis_ParcelModel& model, TEntity& areaLayer, int number, int subNumber, int colour,
                     TAreaElement* area);

/// Updates the area layer, when it is a drawing layer, and then the whole model.
void FinishParcelAreas(TEntity* areaLayer, Tgis_ParcelModel& model);

/// Tells in the protocol how many parcel numbers of the file lie in no area of its lines, and so made no
/// parcel; nothing when there are none.
void TellNumbersOutsideAreas(const QString& fileName, int count);

} // namespace kib
