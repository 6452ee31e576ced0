#pragma once

#include "draw/geometry/rect_entity.h"
#include "platform/core/color.h"

namespace kib {

/// A list of shapes or geometry elements. It takes in the new part when one of its bare lines is cut.
class TGeometryList : public TRectEntity {
    KIB_CLASS(TGeometryList, TRectEntity)
public:
    /// Fits the rectangle to those of the elements, so it may shrink.
    void Update() override;
    void HandleMessage(TZarnoMessage& message, bool& handled) override;
};

/// A layer of the map.
class TGeometryElementCollection : public TGeometryList {
    KIB_CLASS(TGeometryElementCollection, TGeometryList)
public:
    /// Remembers a deleted element, so that the next exchange with the field application deletes it there
    /// too.
    void AddDeletedUUID(const QString& uuid);
    const QStringList& GetDeletedUUIDs() const { return FDeletedUUIDs; }
    void ClearDeletedUUIDs() { FDeletedUUIDs.clear(); }

    // One colour and one symbol for the whole layer, in place of the elements' own.
    bool FUseColor = false;
    bool FUseSymbol = false;
    TColor FColor = clBlack;
    int FSymbol = 0;

private:
    QStringList FDeletedUUIDs;
};

class TAreaCollection : public TGeometryElementCollection {
    KIB_CLASS(TAreaCollection, TGeometryElementCollection)
};

class TPolyLineCollection : public TGeometryElementCollection {
    KIB_CLASS(TPolyLineCollection, TGeometryElementCollection)
};

class TPointCollection : public TGeometryElementCollection {
    KIB_CLASS(TPointCollection, TGeometryElementCollection)
};

class TTextCollection : public TGeometryElementCollection {
    KIB_CLASS(TTextCollection, TGeometryElementCollection)
};

// Working lists of bare shapes.

class TAreaString : public TGeometryList {
    KIB_CLASS(TAreaString, TGeometryList)
};

class TPolyLineString : public TGeometryList {
    KIB_CLASS(TPolyLineString, TGeometryList)
};

class TPointString : public TGeometryList {
    KIB_CLASS(TPointString, TGeometryList)
};

/// Makes these the entity's elements, in linear time. Former ones are freed unless they have another owner.
void ReplaceElements(TEntity& entity, const TSuperList& elements);

} // namespace kib
