#pragma once

#include "kernel/tool.h"
#include "kernel/values/list_elements.h"

namespace kib {

class TModelScript;

/// Turns plain GIS layers, read from layer files through a model script, into the program's own map objects.
/// This base copies the read lines, areas, points and texts into the target layers, renaming or copying
/// attributes on the way through transfer lists; the forest, parcel and thematic builders replace the last
/// step and build structured models.
///
/// A transfer list holds one rule per item, applied to an element of the read layer: an item "name=target"
/// sets the element's property `target` from its property `name`; "@name=target" and "DYNAMIC=target" write a
/// dynamic property (from `name`, or from `target` itself), giving the element a property set when it has
/// none. A group transfer entity holds one such list per element group, named by the group's number.
///
/// DoIt reads everything first and builds only then, so a layer that cannot be read changes nothing: the
/// message names file and attribute.
class TCreateModelFromLayer : public TTool {
    KIB_CLASS(TCreateModelFromLayer, TTool)
public:
    void DoIt() override;
    /// Each reports through Error: 1 while it runs or when it stopped, 0 when it finished.
    virtual void CreateModelScript();
    virtual void ReadData();
    virtual void CreateModel();

    /// Moves the collection's elements into the layer, through the rules of the group's list when a group
    /// entity is given, else through the list.
    void CreateSimpleModel(TEntity& from, TEntity& to, TEntity* groupTransfer, bool noGroupTransfer,
                           TStringListElement* transfer, bool noTransfer);
    /// The list named by the group in the entity; null without one.
    static TStringListElement* GetGroupTransferModel(TEntity* groupTransfer, const QString& group);
    /// Applies one rule of a transfer list to the element.
    static void ApplyTransferItem(TElement& element, const QString& name, const QString& value);
    /// Every rule of the list, in order.
    static void ApplyTransferList(TElement& element, const TStringListElement* list);

    // The transfer lists, made on first use and owned by the tool.
    TStringListElement* GetTransferModel();
    TStringListElement* GetAreaTransferModel();
    TStringListElement* GetLineTransferModel();
    TStringListElement* GetPointTransferModel();
    TEntity* GetAreaGroupTransferModel();
    TEntity* GetLineGroupTransferModel();
    TEntity* GetPointGroupTransferModel();
    /// True when the list was never made or holds nothing.
    bool GetNoTransferModel() const { return IsEmpty(FTransferModel); }
    bool GetNoAreaTransferModel() const { return IsEmpty(FAreaTransferModel); }
    bool GetNoLineTransferModel() const { return IsEmpty(FLineTransferModel); }
    bool GetNoPointTransferModel() const { return IsEmpty(FPointTransferModel); }
    bool GetNoAreaGroupTransferModel() const { return IsEmpty(FAreaGroupTransferModel); }
    bool GetNoLineGroupTransferModel() const { return IsEmpty(FLineGroupTransferModel); }
    bool GetNoPointGroupTransferModel() const { return IsEmpty(FPointGroupTransferModel); }
    /// Made on first use, named "Errors"; builders file the elements that they could not place here.
    TOwnerEntity* GetErrs();

    TModelScript* GetModelScript() const;
    void SetModelScript(TModelScript* script);
    TEntity* GetData() const { return FData; }
    void SetData(TEntity* data);
    /// The part of the read data of that name ("ARE", "LIN", "PNT", "TXT") when it holds something, and its
    /// collection is of the class.
    TEntity* DataPart(const QString& name, const ClassInfo& collectionClass) const;
    /// The message prefix.
    QString Prefixed(const QString& text) const { return FComment + text; }

    QString FComment;
    QString FDirectory;
    Ref<TStringListElement> FDataModel;
    Ref<TEntity> FLinesLayer;
    Ref<TEntity> FAreasLayer;
    Ref<TEntity> FPointsLayer;
    Ref<TEntity> FTextsLayer;
    bool FFreeRegisterIfPossible = false;
    double FFilterMinX = 0;
    double FFilterMinY = 0;
    double FFilterMaxX = 0;
    double FFilterMaxY = 0;
    bool FUseRectFilter = false;

protected:
    static bool IsEmpty(const TEntity* list) { return !list || list->NoElements(); }
    /// True when there are no problems; otherwise tells them, the first few, and answers false.
    bool RefuseRecords(QStringList problems);
    /// Every part of the read data: the progress of a long loop.
    void StepProgress(int index, int count);

private:
    template <class T>
    T* OwnPart(Ref<T>& field, const QString& name);

    Ref<TStringListElement> FTransferModel;
    Ref<TStringListElement> FAreaTransferModel;
    Ref<TStringListElement> FLineTransferModel;
    Ref<TStringListElement> FPointTransferModel;
    Ref<TEntity> FAreaGroupTransferModel;
    Ref<TEntity> FLineGroupTransferModel;
    Ref<TEntity> FPointGroupTransferModel;
    Ref<TOwnerEntity> FErrs;
    Ref<TModelScript> FModelScript;
    Ref<TEntity> FData;
};

} // namespace kib
