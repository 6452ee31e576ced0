/*
 * Repairs and combines forest models that already exist: it reattaches stand groups to the stand
 * lying under them, merges one model into another, copies selected units across, and merges or
 * frees repeated and empty units; the last tool swaps an element for a new one of another class.
 * The model tools lean on the model's current unit at each level: a Create call gets just a number
 * or a name, so the levels have to be entered from the top, LHC, LS, Oddeleni, Dilec, Porost,
 * before anything is made below them. Joining and duplicating end with UpdateAll, while the
 * connection check calls it first, before it searches by point.
 */
#include "app/geomtools/models/model_repair.h"

#include "app/geomtools/models/layer_values.h"
#include "app/gis/forest/forest_model.h"
#include "app/shell/interaction/forest_model_selector.h"
#include "geo/space/area_element.h"
#include "kernel/class_registry.h"
#include "kernel/reflection/publisher.h"
#include "platform/core/prompt.h"

namespace kib {

namespace {


void ResetRect(TEntity* layer)
{
    // A layer of another class has no rectangle to reset and is passed over.
    if (auto* rect = As<TRectEntity>(layer))
        rect->ResetAndUpdate();
}

/// A sub-compartment is one capital letter A to Z, a stand one small letter a to z; blanks do not count.
QString NormalName(const QString& name, bool capital)
{
    // Only the first character that is not a blank counts, and one outside the range falls back to
    // the first letter: for a sub-compartment " b2" gives "B", while "7", "Č" and an empty name
    // all give "A".
    QString compact = name;
    compact.remove(' ');
    const QChar first = compact.isEmpty() ? QChar() : capital ? compact[0].toUpper() : compact[0].toLower();
    const QChar low = capital ? u'A' : u'a';
    const QChar high = capital ? u'Z' : u'z';
    return first >= low && first <= high ? QString(first) : QString(low);
}

} // namespace

KIB_PUBLISH(TCheckForestConnection, "t_LHCUtils")
{
    p.Field("DetLayer", &Self::FDetLayer);
    p.Field("ForestModel", &Self::FForestModel);
    p.Field("FixPorost", &Self::FFixPorost);
    p.Field("Changed", &Self::FChanged).NotStored().Public();
}

// A group is attached to the stand under its first part that finds one; later parts only tell
// whether it also lies over another stand. With parts over stand S, over nothing and over stand T,
// the group goes to S, is listed under the missing stands for the second part and as split for the
// third.
void TCheckForestConnection::DoIt()
{
    FChanged = 0;
    // A run that cannot check leaves no lists of the run before, which a script would show as its own.
    kib::Free(GetOutput());
    SetOutput(nullptr);
    if (!FDetLayer)
        return ShowMessage("Není nastavena vrstva ploch DETailu");
    Owned<TForestModelSelector> selector = New<TForestModelSelector>();
    selector->SetFrameClassName("Tgis_Porost");
    if (FForestModel)
        selector->FForestModel = FForestModel.Get();
    else {
        // A model found here is kept in the field, so the next run takes it without searching.
        selector->FindInput(this);
        FForestModel = selector->FForestModel.Get();
    }
    if (!FForestModel)
        return ShowMessage("Nelze najít Model LHC");
    FForestModel->UpdateAll();
    ProgressScope progress(*this, "Kontrola propojení Lesa(DET) a Lesa(ZAK)", FDetLayer->GetLastIndex());

    // The lists are added to the tool itself, so they outlive the run and stay readable until the
    // next run frees them at its start.
    auto* output = Add<TOwnerEntity>();
    output->SetName("Chyby propojení DETailu na ZAK");
    SetOutput(output);
    auto* missing = output->Add<TOwnerEntity>();
    missing->SetName("Pod částí skupiny chybí porost");
    auto* split = output->Add<TOwnerEntity>();
    split->SetName("Skupina ve více porostech");
    const auto tell = [&] {
        SetProgressText(QString::number(missing->Count()) + " Porostů chybí a " + QString::number(split->Count()) +
                        " Skupin ve více porostech");
    };
    // Only the reference point of the part is looked up, not its whole area: a part reaching over
    // a border counts for the stand under that point.
    const auto standAt = [&](TAreaElement& part) -> Tgis_Porost* {
        const TDoubleCoord at = part.GetRefPoint();
        selector->FX = at.X;
        selector->FY = at.Y;
        selector->DoIt();
        return As<Tgis_Porost>(selector->GetActualFrame());
    };
    const auto attach = [&](Tgis_PorostniSkupina& group, Tgis_Porost& stand, QChar letter) {
        if (!FFixPorost)
            return group.Set_Porost(&stand);
        // With FixPorost the stand found by point only tells the sub-compartment. A group of stand
        // "b" whose point now falls in stand "c" goes under "b" of the sub-compartment that holds
        // "c".
        Tgis_Dilec* sub = stand.Get_Dilec();
        if (!sub)
            return group.Set_Porost(&stand);
        // CreatePorostName gets a letter alone, so the four upper levels are made current first;
        // otherwise the stand would be looked for or made under whatever unit the previous group
        // left behind.
        FForestModel->SetActualLHC(sub->Get_LHC());
        FForestModel->SetActualLS(sub->Get_LS());
        FForestModel->SetActualOddeleni(sub->Get_Oddeleni());
        FForestModel->SetActualDilec(sub);
        if (Tgis_Porost* target = FForestModel->CreatePorostName(QString(letter)))
            group.Set_Porost(target);
    };

    const TSuperList elements = FDetLayer->Elements();
    for (int i = 0; i < elements.size(); ++i) {
        progress.MoveTo(i);
        auto* group = As<Tgis_PorostniSkupina>(elements[i]);
        if (!group)
            continue;
        const Tgis_Porost* current = group->Get_Porost();
        // Both the stand and its letter are read before attach runs, since attach replaces the
        // stand. The letter is a blank when the group has no stand or an unnamed one.
        const QChar letter = current && !current->GetName().isEmpty() ? current->GetName()[0] : u' ';
        auto* area = GeometryOf<TAreaElement>(group);
        if (!area)
            continue;
        Tgis_Porost* first = nullptr;
        for (TAreaElement* part : area->Parts()) {
            Tgis_Porost* stand = standAt(*part);
            // A part over no stand reports the group, but the remaining parts are still tried, so
            // the group can yet be attached.
            if (!stand) {
                missing->AddElement(group);
                tell();
                if (area->Parts().size() == 1)
                    break;
                continue;
            }
            if (!first) {
                first = stand;
                attach(*group, *stand, letter);
                // Compared after attaching, so a group that ends under the stand it already had
                // does not raise Changed.
                if (group->Get_Porost() != current)
                    ++FChanged;
            } else if (stand != first) {
                // One differing stand is enough to call the group split, so the other parts are
                // not searched and the group enters this list once at most.
                split->AddElement(group);
                tell();
                break;
            }
        }
    }
    ShowMessage("Hotovo, " + QString::number(elements.size()) + " ploch aktualizováno, " +
                QString::number(missing->Count()) + " porostů nenalezeno, " + QString::number(split->Count()) +
                "por.sk ve více porostech");
}

KIB_PUBLISH(TJoinForestModel, "t_LHCUtils")
{
    p.Property("ForestModel", &Self::GetForestModel, &Self::SetForestModel);
    p.Field("ForestModel1", &Self::FForestModel1);
    p.Field("CHeckLHCNumber", &Self::FCHeckLHCNumber);
}

// The model is kept as the tool's input; an input of another class reads as null, which DoIt
// reports as a missing model.
Tgis_ForestModel* TJoinForestModel::GetForestModel() const
{
    return As<Tgis_ForestModel>(GetInput());
}

void TJoinForestModel::SetForestModel(Tgis_ForestModel* model)
{
    SetInput(model);
}

// The upper three levels are matched or made by number in the target, and the sub-compartments are
// then added whole, with everything below them. Their names are not compared here, so two of the
// same name may end up side by side in a compartment.
void TJoinForestModel::DoIt()
{
    Tgis_ForestModel* target = GetForestModel();
    if (!target || !FForestModel1)
        return ShowMessage("Chybí jeden z modelů LHC pro spojení!");
    for (Tgis_LHC* unit : FForestModel1->ElementsOf<Tgis_LHC>()) {
        // An empty target has no first unit to take, so one is created even when numbers are not
        // checked. Joining units 5 and 7 into an empty model then creates 5 and puts the contents
        // of 7 under it as well.
        if (FCHeckLHCNumber || target->NoElements())
            target->CreateLHCCislo(unit->GetCislo());
        else
            target->SetActualLHC(target->ElementsOf<Tgis_LHC>().front());
        for (Tgis_LS* district : unit->ItemsOf<Tgis_LS>()) {
            target->CreateLSCislo(district->GetCislo());
            for (Tgis_Oddeleni* compartment : district->ItemsOf<Tgis_Oddeleni>()) {
                Tgis_Oddeleni* into = target->CreateOddeleniCislo(compartment->GetCislo());
                if (!into)
                    continue;
                // The very sub-compartment objects of ForestModel1 are added, not copies, so a
                // later change to one shows wherever it is held.
                for (Tgis_Dilec* sub : compartment->ItemsOf<Tgis_Dilec>())
                    into->CheckItems().AddElement(sub);
            }
        }
    }
    target->UpdateAll();
    target->Sort();
}

KIB_PUBLISH(TDuplicateForestModelForSelect, "t_LHCUtils")
{
    p.Field("Select", &Self::FSelect);
    p.Field("DETAreas", &Self::FDETAreas);
    p.Field("ZAKAreas", &Self::FZAKAreas);
    p.Field("SelectIsZAK", &Self::FSelectIsZAK);
}

// Error tells why a run stopped: 1 for no model, 2 for something selected that is no forest unit,
// 3 for a unit of the wrong kind, 4 for a copy into the source's own model. The selection is
// checked item by item, so units copied before the stop remain in the model. An empty selection is
// no error.
void TDuplicateForestModelForSelect::DoIt()
{
    FError = 0;
    Tgis_ForestModel* target = GetForestModel();
    if (!target) {
        FError = 1;
        return ShowMessage("Chybí Forest Model!");
    }
    if (!FSelect || FSelect->NoElements())
        return;
    // Copies the group under the model's current stand, so the levels above must be entered before
    // the call. Its shape is added to what the group has, not put in its place.
    const auto copyGroup = [&](Tgis_PorostniSkupina& source) {
        Tgis_PorostniSkupina* group = target->CreateSkupinaName(source.GetName());
        if (!group)
            return;
        group->FVEK_ST = source.FVEK_ST;
        group->FBarva = source.FBarva;
        group->FZnacka = source.FZnacka;
        group->FLVS = source.FLVS;
        if (TGeometry* shape = source.GetGeometry())
            group->AddGeometry(shape);
        group->SetProperties(source.GetProperties());
        AddToLayerOnce(FDETAreas, group);
    };
    for (TElement* selected : FSelect->Elements()) {
        auto* unit = As<Tgis_ForestUnit>(selected);
        if (!unit) {
            FError = 2;
            return ShowMessage("ForestModel neznámý typ výběru!");
        }
        Tgis_Porost* source = As<Tgis_Porost>(unit);
        if (FSelectIsZAK && !source) {
            FError = 3;
            return ShowMessage("FM por Chybný typ výběru!");
        }
        if (!FSelectIsZAK) {
            if (!Is<Tgis_PorostniSkupina>(unit)) {
                FError = 3;
                return ShowMessage("FM psk Chybný typ výběru!");
            }
            // For a selected group the upper levels are read through its stand, so from here on
            // both kinds of selection follow the same path.
            source = unit->Get_Porost();
        }
        if (!source || !source->Get_LHC())
            continue;
        Tgis_LHC* sourceUnit = source->Get_LHC();
        // Has to be asked before CreateLHCCislo, after which the unit would be found in any case.
        const bool existed = target->GetLHCCislo(sourceUnit->GetCislo()) != nullptr;
        Tgis_LHC* into = target->CreateLHCCislo(sourceUnit->GetCislo());
        // Getting the source's own unit back means that the target is the model the selection came
        // from.
        if (into == sourceUnit) {
            FError = 4;
            return ShowMessage("Pokoušíte se duplikovat model LHC do sebe sama!");
        }
        if (!existed) {
            into->FNazev = sourceUnit->FNazev;
            into->FLHC_KZL = sourceUnit->FLHC_KZL;
        }
        // A level missing above the source is replaced by a fixed one: LS 1, Oddeleni 0, Dilec
        // "A". The copy thus has a full chain of parents.
        target->CreateLSCislo(source->Get_LS() ? source->Get_LS()->GetCislo() : 1);
        target->CreateOddeleniCislo(source->Get_Oddeleni() ? source->Get_Oddeleni()->GetCislo() : 0);
        target->CreateDilecName(source->Get_Dilec() ? source->Get_Dilec()->GetName() : "A");
        // A stand already in the target keeps its own attributes and shape; only a new one takes
        // them from the source. Selecting several groups of one stand therefore fills the stand
        // once.
        Tgis_Porost* stand = target->GetPorostName(source->GetName());
        if (!stand) {
            stand = target->CreatePorostName(source->GetName());
            if (!stand)
                continue;
            stand->FKVAL_P = source->FKVAL_P;
            stand->FBarva = source->FBarva;
            stand->FZnacka = source->FZnacka;
            stand->FKATS = source->FKATS;
            stand->FZVL_STATUT = source->FZVL_STATUT;
            stand->FKAT_Poznamka = source->FKAT_Poznamka;
            stand->SetProperties(source->GetProperties());
            if (TGeometry* shape = source->GetGeometry()) {
                stand->SetGeometry(shape);
                AddToLayerOnce(FZAKAreas, stand);
            }
        }
        if (FSelectIsZAK) {
            for (Tgis_PorostniSkupina* group : source->ItemsOf<Tgis_PorostniSkupina>())
                copyGroup(*group);
        } else {
            // The cast cannot give null here, because any other class has already ended the run
            // with error 3.
            copyGroup(*As<Tgis_PorostniSkupina>(unit));
        }
    }
    target->UpdateAll();
    ResetRect(FDETAreas);
    ResetRect(FZAKAreas);
}

KIB_PUBLISH(TSolveForestModelMishMash, "t_LHCUtils")
{
    p.Property("ForestModel", &Self::GetForestModel, &Self::SetForestModel);
    p.Field("FreeEmptyItems", &Self::FFreeEmptyItems);
    p.Field("ZAKAreas", &Self::FZAKAreas);
    p.Field("DETAreas", &Self::FDETAreas);
    p.Field("SilentMode", &Self::FSilentMode);
    p.Field("EmptyUnits", &Self::FEmptyUnits).NotStored().Public();
    p.Field("Changed", &Self::FChanged).NotStored().Public();
}

Tgis_ForestModel* TSolveForestModelMishMash::GetForestModel() const
{
    return As<Tgis_ForestModel>(GetInput());
}

void TSolveForestModelMishMash::SetForestModel(Tgis_ForestModel* model)
{
    SetInput(model);
}

void TSolveForestModelMishMash::DoIt()
{
    FError = 0;
    FEmptyUnits = 0;
    FChanged = 0;
    Tgis_ForestModel* model = GetForestModel();
    if (!model)
        return ShowMessage("Model LHC chybí nebo není modelem LHC!");
    // The forest units are only entry points: the work is done on the items below them, so a unit
    // at this level is neither merged nor freed.
    for (Tgis_LHC* unit : model->ElementsOf<Tgis_LHC>())
        SolveForestUnit(*unit);
    if (!FSilentMode)
        ShowMessage("V modelu LHC bylo odstraněno " + QString::number(FError) + " duplicit a myšmašů a " +
                    QString::number(FEmptyUnits) + " prázdných jednotek");
}

// Solves the items of one unit and calls itself for the levels below. An item with a twin is not
// entered itself: its children go to the twin, to be solved there.
void TSolveForestModelMishMash::SolveForestUnit(Tgis_ForestUnit& unit)
{
    auto* parent = As<Tgis_ItemsForestUnit>(&unit);
    if (!parent || parent->GetNoItems())
        return;
    // The loop frees items, so it walks a list taken beforehand. It runs from the back: for "A"
    // followed by "a", the "a" is renamed to "A" first and, once the lookup answers the earlier
    // one, hands over its children before that one is solved.
    const std::vector<Tgis_ForestUnit*> items = parent->ItemsOf();
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        const Ref<Tgis_ForestUnit> item = *it;
        if (!item)
            continue;
        // The name is put right before the lookup below, which would otherwise compare "a " with
        // "a" and see two different stands.
        if (const bool sub = Is<Tgis_Dilec>(item.Get()); sub || Is<Tgis_Porost>(item.Get())) {
            if (const QString name = NormalName(item->GetName(), sub); name != item->GetName()) {
                item->SetName(name);
                ++FChanged;
            }
        }
        Tgis_ForestUnit* first = nullptr;
        // Numbers decide only when both the item and its parent are numbered units; in the other
        // cases the name does.
        if (auto* numbered = As<Tgis_CisloForestUnit>(item.Get()); numbered && Is<Tgis_CisloForestUnit>(parent))
            first = static_cast<Tgis_CisloForestUnit*>(parent)->GetItemCislo(numbered->GetCislo());
        else
            first = parent->GetItemName(item->GetName());
        if (!first || first == item.Get()) {
            SolveForestUnit(*item);
            auto* divided = As<Tgis_ItemsForestUnit>(item.Get());
            // Judged after the recursion, so emptiness travels upwards: a stand without a shape
            // whose only group is bare loses the group first and then goes itself, making two
            // empty units. A unit whose item list was never made does not count as emptied, and
            // one with a shape is kept.
            const bool emptied = divided && divided->GetItems() && divided->GetNoItems() && !item->GetGeometry();
            const bool bareGroup = Is<Tgis_PorostniSkupina>(item.Get()) && !item->GetGeometry();
            if (FFreeEmptyItems && (emptied || bareGroup)) {
                kib::Free(item.Get());
                ++FEmptyUnits;
                ++FChanged;
                continue;
            }
            // Units without a shape stay out of the layers. The result of AddToLayerOnce is
            // summed, so a unit that is already there leaves Changed alone.
            if (item->GetGeometry() && Is<Tgis_Porost>(item.Get()))
                FChanged += AddToLayerOnce(FZAKAreas, item.Get());
            if (item->GetGeometry() && Is<Tgis_PorostniSkupina>(item.Get()))
                FChanged += AddToLayerOnce(FDETAreas, item.Get());
            continue;
        }
        // Children and shape are handed to the twin before the duplicate is freed, as they could
        // not be reached afterwards.
        if (auto* from = As<Tgis_ItemsForestUnit>(item.Get()); from && !from->GetNoItems()) {
            auto* into = As<Tgis_ItemsForestUnit>(first);
            for (Tgis_ForestUnit* child : from->ItemsOf())
                into->CheckItems().AddElement(child);
        }
        if (TGeometry* shape = item->GetGeometry())
            first->AddGeometry(shape);
        kib::Free(item.Get());
        ++FError;
        ++FChanged;
    }
}

KIB_PUBLISH(TExchangeElementClass, "t_ExchangeElementClass")
{
    p.Property("SrcClassName", [](const Self& s) { return s.FSrcClassName; }, &Self::SetSrcClassName);
    p.Property("DstClassName", [](const Self& s) { return s.FDstClassName; }, &Self::SetDstClassName);
}

void TExchangeElementClass::SetSrcClassName(const QString& name)
{
    // The class is looked up when the name is set, so DoIt only works with names that came through
    // the setters.
    FSrcClassName = name;
    FSrcClass = GetZarnoClass(name);
}

void TExchangeElementClass::SetDstClassName(const QString& name)
{
    FDstClassName = name;
    FDstClass = GetZarnoClass(name);
}

// Each letter is set before the check that follows it, so the one left at return tells how far the
// run came. "D" therefore also stands when there is no destination class or no element could be
// made of it.
void TExchangeElementClass::DoIt()
{
    FResult = "I";
    TElement* input = GetInput();
    if (!input)
        return;
    FResult = "S";
    if (!FSrcClass || !input->Class().InheritsFrom(*FSrcClass))
        return;
    FResult = "D";
    if (!FDstClass)
        return;
    Owned<TElement> made = CreateElementByName(FDstClass->Name());
    if (!made)
        return;
    // The loop changes who owns the input, so it goes over a copy of the owners.
    const std::vector<TEntity*> owners(input->Owners().begin(), input->Owners().end());
    for (TEntity* owner : owners) {
        // Inserting before removing keeps the place: for an input at 3 the new element takes 3,
        // the input moves to 4 and is then removed.
        const int at = owner->IndexOf(input);
        owner->InsertElement(at, made);
        owner->RemoveElement(input);
    }
    auto* from = As<TEntity>(input);
    if (auto* into = As<TEntity>(made.Get()); from && into) {
        for (TElement* child : from->Elements())
            into->AddElement(child);
    }
    made->SetName(input->GetName());
    SetOutput(made);
    // Held by nothing else, the new element stays with the tool for the caller to take.
    if (owners.empty())
        AddElement(made);
    // The owners, or the tool, hold the element by now; without the release it would be destroyed
    // when this method ends.
    made.Release();
    kib::Free(input);
}

} // namespace kib
