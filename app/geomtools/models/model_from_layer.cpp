/*
 * Reads a layer into memory through a generated script and hands its parts over to the target
 * layers. DoIt runs script, reading and CreateModel in that order, linked by FError: a step sets
 * it to 1 on entry and to 0 on success, and DoIt goes no further on a 1. ReadData labels the parts
 * by class, and DataPart finds them again by that label, also for derived builders that override
 * CreateModel. On the way to a layer, transfer lists copy attributes to properties of the same
 * element.
 */
#include "app/geomtools/models/model_from_layer.h"

#include "app/geomtools/models/layer_values.h"

#include "geo/layers/model_script.h"
#include "geo/space/collections.h"
#include "geo/space/geometry_element.h"
#include "kernel/message_codes.h"
#include "kernel/reflection/publisher.h"
#include "kernel/values/list_elements.h"
#include "kernel/world.h"
#include "platform/core/error.h"
#include "platform/core/prompt.h"
#include "platform/core/pump.h"

namespace kib {

namespace {

/// The part names of the read data, by the class of their collection, in the order they are tested.
const std::pair<const char*, const ClassInfo& (*)()> kPartNames[] = {
    {"ARE", &TAreaCollection::StaticClass},
    {"LIN", &TPolyLineCollection::StaticClass},
    {"PNT", &TPointCollection::StaticClass},
    {"TXT", &TTextCollection::StaticClass},
};

// Adds the elements plainly and works out the rectangle once at the end, instead of widening it
// for each element as AddOne does.
void AddAll(TEntity& from, TEntity& to)
{
    to.Reserve(to.Count() + from.Count());
    for (TElement* element : from.ElementsView())
        to.AddElement(element);
    if (auto* rect = As<TRectEntity>(&to))
        rect->ResetAndUpdate();
}

void AddOne(TEntity& to, TElement* element)
{
    if (auto* rect = As<TRectEntity>(&to))
        rect->AddAndUpdateRect(element);
    else
        to.AddElement(element);
}

} // namespace

KIB_PUBLISH(TCreateModelFromLayer, "T_CreateModelFromLayer")
{
    p.Field("Comment", &Self::FComment);
    p.Field("Directory", &Self::FDirectory);
    p.Field("DataModel", &Self::FDataModel);
    p.Field("LinesLayer", &Self::FLinesLayer);
    p.Field("AreasLayer", &Self::FAreasLayer);
    p.Field("PointsLayer", &Self::FPointsLayer);
    p.Field("TextsLayer", &Self::FTextsLayer);
    p.Computed("TransferModel", &Self::GetTransferModel);
    p.Computed("AreaTransferModel", &Self::GetAreaTransferModel);
    p.Computed("LineTransferModel", &Self::GetLineTransferModel);
    p.Computed("PointTransferModel", &Self::GetPointTransferModel);
    p.Computed("AreaGroupTransferModel", &Self::GetAreaGroupTransferModel);
    p.Computed("LineGroupTransferModel", &Self::GetLineGroupTransferModel);
    p.Computed("PointGroupTransferModel", &Self::GetPointGroupTransferModel);
    p.Computed("NoTransferModel", &Self::GetNoTransferModel);
    p.Computed("NoAreaTransferModel", &Self::GetNoAreaTransferModel);
    p.Computed("NoLineTransferModel", &Self::GetNoLineTransferModel);
    p.Computed("NoPointTransferModel", &Self::GetNoPointTransferModel);
    p.Computed("NoAreaGroupTransferModel", &Self::GetNoAreaGroupTransferModel);
    p.Computed("NoLineGroupTransferModel", &Self::GetNoLineGroupTransferModel);
    p.Computed("NoPointGroupTransferModel", &Self::GetNoPointGroupTransferModel);
    p.Field("FreeRegisterIfPossible", &Self::FFreeRegisterIfPossible);
    p.Field("FilterMinX", &Self::FFilterMinX);
    p.Field("FilterMinY", &Self::FFilterMinY);
    p.Field("FilterMaxX", &Self::FFilterMaxX);
    p.Field("FilterMaxY", &Self::FFilterMaxY);
    p.Field("UseRectFilter", &Self::FUseRectFilter);
    p.Computed("Errs", &Self::GetErrs);
    p.Property("ModelScript", &Self::GetModelScript, &Self::SetModelScript).NotStored().Public();
    p.Property("Data", &Self::GetData, &Self::SetData).NotStored().Public();
}

// Makes the part on first request and stores it in the given field, so later calls return the same
// one. The name is set only at creation; an empty name leaves the part's own.
template <class T>
T* TCreateModelFromLayer::OwnPart(Ref<T>& field, const QString& name)
{
    if (!field) {
        field = Add<T>();
        if (!name.isEmpty())
            field->SetName(name);
    }
    return field;
}

TStringListElement* TCreateModelFromLayer::GetTransferModel()
{
    return OwnPart(FTransferModel, {});
}

TStringListElement* TCreateModelFromLayer::GetAreaTransferModel()
{
    return OwnPart(FAreaTransferModel, "AreaTransferModel");
}

TStringListElement* TCreateModelFromLayer::GetLineTransferModel()
{
    return OwnPart(FLineTransferModel, "LineTransferModel");
}

TStringListElement* TCreateModelFromLayer::GetPointTransferModel()
{
    return OwnPart(FPointTransferModel, "PointTransferModel");
}

// The field is typed more widely than the list that OwnPart needs, so the work is done on a local
// reference. If the field holds something other than a TStringListElement, the cast gives null and
// a new list takes its place.
TEntity* TCreateModelFromLayer::GetAreaGroupTransferModel()
{
    Ref<TStringListElement> made = As<TStringListElement>(FAreaGroupTransferModel.Get());
    OwnPart(made, "AreaGroupTransferModel");
    // OwnPart filled only the local reference; without this assignment a newly made list would not
    // be remembered.
    return FAreaGroupTransferModel = made.Get();
}

TEntity* TCreateModelFromLayer::GetLineGroupTransferModel()
{
    Ref<TStringListElement> made = As<TStringListElement>(FLineGroupTransferModel.Get());
    OwnPart(made, "LineGroupTransferModel");
    return FLineGroupTransferModel = made.Get();
}

TEntity* TCreateModelFromLayer::GetPointGroupTransferModel()
{
    Ref<TStringListElement> made = As<TStringListElement>(FPointGroupTransferModel.Get());
    OwnPart(made, "PointGroupTransferModel");
    return FPointGroupTransferModel = made.Get();
}

TOwnerEntity* TCreateModelFromLayer::GetErrs()
{
    return OwnPart(FErrs, "Errors");
}

TModelScript* TCreateModelFromLayer::GetModelScript() const
{
    return FModelScript;
}

void TCreateModelFromLayer::SetModelScript(TModelScript* script)
{
    ExchangeFieldElement(FModelScript, script);
}

void TCreateModelFromLayer::SetData(TEntity* data)
{
    ExchangeFieldElement(FData, data);
}

// An Error raised while the script is made or the layer is read is turned into a message and ends
// the run before CreateModel, so the target layers are not touched.
void TCreateModelFromLayer::DoIt()
{
    StartProgress(FComment, 0, 0);
    SetProgressText("čtení dat...");
    ProcessMessages();
    try {
        CreateModelScript();
        if (FError > 0)
            return EndProgress();
        ReadData();
    } catch (const Error& error) {
        FError = 1;
        EndProgress();
        return ShowMessage(Prefixed(": " + error.Text()));
    }
    if (FError > 0)
        return EndProgress();
    SetProgressText("přenos do modelu...");
    ProcessMessages();
    CreateModel();
    // Comes after CreateModel, so the register is still there while the model is built. The
    // builder's own world is preferred, and the general one serves when it has none.
    if (FFreeRegisterIfPossible) {
        if (TWorld* world = WorldOf(this) ? WorldOf(this) : World(); world && world->GetObjectModel()) {
            if (TElement* reg = world->GetObjectModel()->FindElementName("TRegister"))
                kib::Free(reg);
        }
    }
    EndProgress();
}

void TCreateModelFromLayer::CreateModelScript()
{
    FError = 1;
    if (!FDataModel)
        return;
    Owned<TModelScriptCreator> creator = New<TModelScriptCreator>();
    creator->SetInput(FDataModel);
    creator->FDirectory = FDirectory;
    creator->DoIt();
    // TakeOutput hands the script over to this builder; otherwise it would stay with the creator,
    // which is gone at the end of this method.
    SetModelScript(OwnedAs<TModelScript>(creator->TakeOutput()).Release());
    FError = 0;
}

void TCreateModelFromLayer::ReadData()
{
    FError = 1;
    if (!FModelScript)
        return;
    // Read into a new entity first: a layer that cannot be read leaves the former data alone.
    Owned<TRectEntity> data = New<TRectEntity>();
    Owned<TModelByScriptCreator> reader = New<TModelByScriptCreator>();
    reader->SetInput(FModelScript);
    reader->SetOutput(data);
    if (FUseRectFilter) {
        reader->SetRect(FFilterMinX, FFilterMinY, FFilterMaxX, FFilterMaxY);
        reader->FUseRectFilter = true;
    }
    reader->DoIt();
    // An existing data entity is emptied and used again, so references to it stay valid. This
    // stands after the reader's DoIt, because an Error raised there must leave the old content in
    // place.
    if (FData)
        FData->FreeAll();
    else
        SetData(New<TRectEntity>().Release());
    for (TElement* part : data->Elements()) {
        auto* entity = As<TEntity>(part);
        // Empty parts are dropped, which also makes the Get(0) below valid.
        if (!entity || entity->NoElements())
            continue;
        for (const auto& [name, collectionClass] : kPartNames) {
            // The class of the part's first element decides the name, and the first match in the
            // table ends the search. A part that matches none keeps the name it came with.
            if (entity->Get(0)->Class().InheritsFrom(collectionClass())) {
                entity->SetName(name);
                break;
            }
        }
        FData->AddElement(entity);
    }
    // The parts were added without widening the rectangle, so it is worked out here once for all
    // of them.
    if (auto* rect = As<TRectEntity>(FData.Get()))
        rect->ResetAndUpdate();
    FError = 0;
}

// Data is nested as part, collection, elements: the part is found by name and its first element is
// returned as the collection. Only the first non-empty part of that name is looked at; if its
// collection is of another class the answer is null, as for a missing part.
TEntity* TCreateModelFromLayer::DataPart(const QString& name, const ClassInfo& collectionClass) const
{
    if (!FData)
        return nullptr;
    for (TElement* part : FData->ElementsView()) {
        auto* entity = As<TEntity>(part);
        if (!entity || entity->GetName() != name || entity->NoElements())
            continue;
        auto* collection = As<TEntity>(entity->Get(0));
        return collection && collection->Class().InheritsFrom(collectionClass) ? collection : nullptr;
    }
    return nullptr;
}

void TCreateModelFromLayer::CreateModel()
{
    FError = 1;
    if (!FData || FData->NoElements()) {
        PostTextMsg(tm_AddToProtocol, Prefixed(": Nebyla nalezena žádná data která by stála za import"));
        return;
    }
    // One row for each kind of geometry, so that lines, areas and points share the loop below. The
    // layer is held by reference to the builder's field, and the two flags tell a list that is
    // switched off from one that is merely empty.
    struct Kind {
        const char* part;
        const ClassInfo& collectionClass;
        Ref<TEntity>& layer;
        TEntity* groups;
        bool noGroups;
        TStringListElement* list;
        bool noList;
        const char* missing;
    };
    const Kind kinds[] = {
        {"LIN", TPolyLineCollection::StaticClass(), FLinesLayer, GetLineGroupTransferModel(),
         GetNoLineGroupTransferModel(), GetLineTransferModel(), GetNoLineTransferModel(),
         ": Není nastavena entita pro linie"},
        {"ARE", TAreaCollection::StaticClass(), FAreasLayer, GetAreaGroupTransferModel(),
         GetNoAreaGroupTransferModel(), GetAreaTransferModel(), GetNoAreaTransferModel(),
         ": Není nastavena entita pro plochy"},
        {"PNT", TPointCollection::StaticClass(), FPointsLayer, GetPointGroupTransferModel(),
         GetNoPointGroupTransferModel(), GetPointTransferModel(), GetNoPointTransferModel(),
         ": Není nastavena entita pro body"},
    };
    for (const Kind& kind : kinds) {
        TEntity* collection = DataPart(kind.part, kind.collectionClass);
        if (!collection)
            continue;
        // A missing layer costs only its own kind; the message is shown and the other kinds are
        // still transferred.
        if (!kind.layer) {
            ShowMessage(Prefixed(kind.missing));
            continue;
        }
        CreateSimpleModel(*collection, *kind.layer, kind.noGroups ? nullptr : kind.groups, kind.noGroups,
                          kind.noList ? nullptr : kind.list, kind.noList);
    }
    // Texts have no transfer lists, so they are always added unchanged.
    if (TEntity* texts = DataPart("TXT", TTextCollection::StaticClass())) {
        if (FTextsLayer)
            AddAll(*texts, *FTextsLayer);
        else
            ShowMessage(Prefixed(": Není nastavena entita pro texty"));
    }
    FError = 0;
}

// Answers true when there is nothing to refuse, so a caller can return the result directly as its
// own "go on". Repeated lines are shown once.
bool TCreateModelFromLayer::RefuseRecords(QStringList problems)
{
    if (problems.isEmpty())
        return true;
    problems.removeDuplicates();
    ShowMessage(Prefixed(": Data nelze převzít, model zůstal beze změny:\n" + problems.join('\n')));
    return false;
}

// Meant to be called for each index from 0 upwards, as the maximum is set only at index 0. With
// 120 elements the maximum is 119 and the display moves at 0, 50 and 100. With 50 or fewer the
// maximum is left alone and only index 0 reports.
void TCreateModelFromLayer::StepProgress(int index, int count)
{
    if (index == 0 && count > 50) {
        SetMaxProgress(count - 1);
        ProcessMessages();
    }
    if (index % 50 == 0) {
        SetProgress(index);
        Pump();
    }
}

void TCreateModelFromLayer::CreateSimpleModel(TEntity& from, TEntity& to, TEntity* groupTransfer,
                                              bool noGroupTransfer, TStringListElement* transfer,
                                              bool noTransfer)
{
    // With both kinds of list switched off there is nothing to rewrite, so the elements go over in
    // one step.
    if (noGroupTransfer && noTransfer)
        return AddAll(from, to);
    const TSuperList elements = from.Elements();
    for (int i = 0; i < elements.size(); ++i) {
        StepProgress(i, int(elements.size()));
        TElement* element = elements[i];
        const TStringListElement* rules = transfer;
        // Group lists take precedence over the general list: an element of group 7 uses the list
        // named "7". If there is no such list the general one does not step in, and the element is
        // added unchanged. Elements without a geometry group look under "0".
        if (groupTransfer) {
            const auto* carrier = As<TGeometryElement>(element);
            rules = GetGroupTransferModel(groupTransfer, QString::number(carrier ? carrier->GetGroup() : 0));
        }
        // Applied before the element is added, so the layer receives it with its properties
        // already set.
        ApplyTransferList(*element, rules);
        AddOne(to, element);
    }
}

TStringListElement* TCreateModelFromLayer::GetGroupTransferModel(TEntity* groupTransfer, const QString& group)
{
    return groupTransfer ? As<TStringListElement>(groupTransfer->FindElementName(group)) : nullptr;
}

// Handles three forms of item. DYNAMIC with the value Vek copies attribute Vek to a dynamic
// property Vek; "@PLO" with the value Plocha copies PLO to a dynamic property Plocha; any other
// name copies that attribute to the ordinary property named by the value. The dynamic forms need a
// TPropertyGeometryElement, and other elements are left as they are.
void TCreateModelFromLayer::ApplyTransferItem(TElement& element, const QString& name, const QString& value)
{
    const bool dynamic = name.compare("DYNAMIC", Qt::CaseInsensitive) == 0;
    if (dynamic || name.startsWith('@')) {
        auto* carrier = As<TPropertyGeometryElement>(&element);
        if (!carrier)
            return;
        const QString source = dynamic ? value : name.mid(1);
        const QString text = element.GetPropertyByName(source).ToText();
        carrier->GetPropertiesAnyway()->SetPropertyByName(value, text);
        return;
    }
    element.SetPropertyByName(value, element.GetPropertyByName(name).ToText());
}

// Items run in list order on one and the same element, so a later item reads what an earlier one
// has written. Changing the order of a list can therefore change its result. A null list changes
// nothing.
void TCreateModelFromLayer::ApplyTransferList(TElement& element, const TStringListElement* list)
{
    if (!list)
        return;
    for (int i = 0; i < list->Count(); ++i) {
        const TStringElement& item = list->GetSElems(i);
        ApplyTransferItem(element, TransferItemName(item), item.FValue);
    }
}

} // namespace kib
