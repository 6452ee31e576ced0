/*
 * Rebuilds the parcel groups of a model from the data of the parts: within a unit, parts with the
 * same key text share a group, and parts without FParZar go to group 0. The run checks everything
 * that can refuse first, then sets the marks, builds and numbers the groups, moves the parts that
 * lost their mark, and draws the borders last. Later steps rely on the marks and groups that
 * earlier ones leave in the model. Drawing may add groups, since a group whose areas lie apart is
 * split unless SimpleKatparMode is set.
 */
#include "app/geomtools/parcels/groups_from_parcels.h"

#include "app/geomtools/parcels/group_geometry.h"
#include "app/geomtools/parcels/model_walk.h"
#include "app/geomtools/parcels/parcel_search.h"
#include "app/gis/support/publishing.h"
#include "geo/space/quad_tree.h"
#include "geo/space/quad_tree_tools.h"
#include "kernel/message_codes.h"
#include "kernel/reflection/properties.h"
#include "kernel/reflection/publisher.h"
#include "platform/core/prompt.h"

namespace kib {

namespace {

/// Moves the gauge by a thousandth of its way at the least, and to its last position: a message for each
/// parcel costs more than the parcel's own work here, and shows the user nothing more.
void StepProgress(TTool& tool, int index, int last)
{
    // With last at 5000 the gauge moves at every fifth index. Below 1000 the division gives 0, and
    // the maximum with 1 keeps the remainder from dividing by zero.
    if (index % std::max(1, last / 1000) == 0 || index == last)
        tool.SetProgress(index);
}

} // namespace

KIB_PUBLISH(TCreateSKPfromPAR, "t_CreateSKPfromPAR")
{
    p.Field("ParcelModel", &Self::FParcelModel).NotStored();
    p.Field("ARE_PAR", &Self::FARE_PAR).NotStored();
    p.Field("LIN_PAR", &Self::FLIN_PAR).NotStored();
    p.Field("ARE_SKP", &Self::FARE_SKP).NotStored();
    p.Field("LIN_SKP", &Self::FLIN_SKP).NotStored();
    p.Field("FrameAreas", &Self::FFrameAreas);
    p.Field("Comment", &Self::FComment);
    p.Field("SKPColor", &Self::FSKPColor);
    p.Field("SimpleKatparMode", &Self::FSimpleKatparMode);
    p.Field("ResetParZar", &Self::FResetParZar);
    p.Field("SolveParZar", &Self::FSolveParZar);
    p.Field("ParzarByKATPAR_KOD13", &Self::FParzarByKATPAR_KOD13);
    p.Field("UseKATPAR_KOD", &Self::FUseKATPAR_KOD);
    p.Field("UseSuperID", &Self::FUseSuperID);
    p.Field("UsePUPFL", &Self::FUsePUPFL);
    p.Field("UsePUPFLc", &Self::FUsePUPFLc);
    p.Field("ByPropertyList", &Self::FByPropertyList);
    p.Field("NumberByProperty", &Self::FNumberByProperty);
    p.Command("QT", &Self::SetQT).Public();
    // Steps of DoIt can also be called one by one. They then run without its test of the inputs,
    // so the caller must have set the layers and the model they use.
    p.Method("CheckParcelyHierarchy", &Self::CheckParcelyHierarchy);
    p.Method("ResetSkupinyParcel", &Self::ResetSkupinyParcel);
    PublishTrigger(p, "FindParcelyNoParZar", &Self::FindParcelyNoParZar);
    PublishTrigger(p, "CreateSKPGeometry", &Self::CreateSKPGeometry);
    PublishTrigger(p, "PrepareQTree", &Self::PrepareQTree);
    PublishTrigger(p, "DoResetParZar", &Self::DoResetParZar);
}

void TCreateSKPfromPAR::Tell(const QString& text) const
{
    ShowMessage(FComment + "\r\n" + text);
}

void TCreateSKPfromPAR::SetQT(TRectEntityQTree* tree)
{
    // Setting the same tree again must do nothing: the lines below would free it and then store
    // it.
    if (tree == FQT.Get())
        return;
    kib::Free(FQT.Get());
    FQT = tree;
    // The tool takes the tree among its own elements, which keeps it after the Owned handle in
    // PrepareQTree has ended.
    if (tree && !Contains(tree))
        AddElement(tree);
}

void TCreateSKPfromPAR::DoIt()
{
    // The order gives the Error code: ARE_PAR 1, ARE_SKP 2, LIN_SKP 3, the model 4. LIN_PAR is not
    // required; without it the groups are built but no borders are drawn.
    if (!HasRequiredInputs(*this, FComment,
                           {{{bool(FARE_PAR), "ARE_PAR"}, {bool(FARE_SKP), "ARE_SKP"}, {bool(FLIN_SKP), "LIN_SKP"},
                             {bool(FParcelModel), "Model parcel"}}}))
        return;
    StartProgress(FComment, 0, 0);
    // Ends the progress on every way out below, the early returns included.
    const auto end = qScopeGuard([this] { EndProgress(); });
    PrepareQTree();
    // Every refusal comes before the first change: the planner's marks, groups and borders stay as they were.
    if (!CheckParcelyHierarchy() || !HasUnits() ||
        (FLIN_PAR && !CanDrawGroupBordersInto(*this, FComment, *FLIN_SKP))) {
        FError = kGroupsUnchanged;
        return;
    }
    // Has to precede the grouping, which sorts the parts by FParZar.
    if (FResetParZar)
        DoResetParZar();
    if (!ResetSkupinyParcel())
        return;
    // Runs between grouping and drawing: it moves parts into group 0 of their unit, which needs
    // the groups to be there, and the borders must be drawn from the result.
    if (FSolveParZar)
        FindParcelyNoParZar();
    CreateSKPGeometry();
    // Drawing the groups ends by fitting the model's rectangles; without parcel lines it draws nothing.
    if (!FLIN_PAR)
        FParcelModel->UpdateAll();
    ShowMessage("Operace se podařila ...");
    PostMsg(tm_ModelChanged);
}

void TCreateSKPfromPAR::PrepareQTree()
{
    // The old tree goes first, so in simple mode or without frame areas FQT is null and the keys
    // are built without a frame.
    SetQT(nullptr);
    if (FSimpleKatparMode)
        return;
    if (!FFrameAreas || FFrameAreas->NoElements()) {
        ShowMessage("Nebyly nalezeny žádné referenční plochy (Revíry)\r\n"
                    "skupiny budou tvořeny pouze na zákl. KATPAR_KOD a Katastru");
        return;
    }
    Owned<TRectEntityQTree> tree = QTreeOf(*FFrameAreas, "Revíry");
    SetQT(tree.Get());
}

void TCreateSKPfromPAR::DoResetParZar()
{
    for (auto* part : FARE_PAR->ElementsOf<Tgis_ParcelaCast>())
        part->FParZar = true;
}

bool TCreateSKPfromPAR::CheckParcelyHierarchy()
{
    if (FARE_PAR->NoElements()) {
        Tell("Nemohu v zadané vrstvě nalézt žádné parcely!");
        return false;
    }
    SetProgressText("Kontrola parcel");
    const int lastIndex = FARE_PAR->GetLastIndex();
    SetMaxProgress(lastIndex);
    int withoutUnit = 0;
    int index = 0;
    for (TElement* element : FARE_PAR->Elements()) {
        StepProgress(*this, index++, lastIndex);
        auto* part = As<Tgis_ParcelaCast>(element);
        if (!part) {
            Tell("údajná vrstva parcel neobsahuje parcely(resp.části parcel), ale objekty typu " +
                 element->ClassName());
            return false;
        }
        if (!part->GetKatastr())
            ++withoutUnit;
    }
    if (withoutUnit == 0)
        return true;
    // Parts without a unit stop the run only when no part has one: 3 of 10 are reported and the
    // work goes on, 10 of 10 refuse it.
    if (withoutUnit == FARE_PAR->Count()) {
        Tell("žádná z parcel nemá přiřazen katastr - operace končí!");
        return false;
    }
    Tell(QString("%1 z %2 parcel nemá přiřazen katastr!").arg(withoutUnit).arg(FARE_PAR->Count()));
    return true;
}

// Looks the property up once, in the part class itself; published stays null when that class has
// none of this name, and Read then asks the part by name.
TCreateSKPfromPAR::PartProperty::PartProperty(QString propertyName)
    : name(std::move(propertyName)), published(Tgis_ParcelaCast::StaticClass().FindProperty(name))
{
}

QString TCreateSKPfromPAR::PartProperty::Read(Tgis_ParcelaCast& part) const
{
    // A published property of the class itself is read as asking by name reads it.
    if (published && &part.Class() == &Tgis_ParcelaCast::StaticClass())
        return ReadPropertyValue(part, *published).ToText();
    return part.GetPropertyStringByName(name);
}

// Every part of the model gets a key: its fixed texts are made, and its properties found, once.
QString TCreateSKPfromPAR::KeyOf(Tgis_ParcelaCast& part)
{
    if (!owner_)
        owner_.emplace(QStringLiteral("VLASTNIK"));
    // The key joins the chosen values in a fixed order. Frame "7", KATPAR_KOD 10, UsePUPFLc with
    // the flag set and VLASTNIK "5" give "l7101v5"; with no frame tree and no option set, "nlv5".
    QString key;
    key.reserve(32);
    if (FQT) {
        const std::vector<TAreaElement*> areas = AreasOf(part.GetGeometry());
        // The reference point of the part's first area decides the frame. A part without areas, or
        // with that point in no frame, gets "l-1".
        TRectEntity* frame = areas.empty() ? nullptr : FindEntryAt(*FQT, areas.front()->GetRefPoint());
        key += frame ? QStringLiteral("l") + frame->GetName() : QStringLiteral("l-1");
    } else {
        key += QLatin1StringView("nl");
    }
    if (FUseKATPAR_KOD)
        key += QString::number(part.FKATPAR_KOD);
    if (FUseSuperID)
        key += QString::number(part.FSuperID);
    // UsePUPFLc reads the part's own flag and wins over UsePUPFL, which reads the parcel's; there
    // a part without a parcel counts as 2.
    if (FUsePUPFLc)
        key += part.FPUPFLc ? u'1' : u'2';
    else if (FUsePUPFL)
        key += part.GetParcela() && part.GetParcela()->FPUPFL ? u'1' : u'2';
    for (const PartProperty& property : properties_)
        key += property.Read(part);
    key += u'v';
    key += owner_->Read(part);
    return key;
}

bool TCreateSKPfromPAR::HasUnits() const
{
    if (!FParcelModel->NoElements())
        return true;
    Tell("Model parcel není modelem parcel nebo neobsahuje žádné katastry!");
    return false;
}

bool TCreateSKPfromPAR::ResetSkupinyParcel()
{
    // Without units nothing could be built again in place of the groups and borders that would go.
    if (!HasUnits())
        return false;
    SetProgressText("Rušení stávajících skupin Plochy ...");
    // Both layers are emptied before the walk over the units, which puts the new groups into
    // ARE_SKP as it goes; emptied later, they would be lost from it.
    FARE_SKP->FreeAll();
    SetProgressText("Rušení stávajících skupin Linie ...");
    FLIN_SKP->FreeAll();
    // The readers are made anew for each run, so a changed ByPropertyList takes effect. "A, B,,C"
    // gives A, B and C: names are trimmed and empty ones skipped.
    owner_.emplace(QStringLiteral("VLASTNIK"));
    properties_.clear();
    for (const QString& name : FByPropertyList.split(u',', Qt::SkipEmptyParts))
        properties_.emplace_back(name.trimmed());
    const QString caption = "Změna struktury dle Parametru... ";
    SetProgressText(caption);

    const std::vector<Tgis_Katastr*> units = FParcelModel->ElementsOf<Tgis_Katastr>();
    const int last = FParcelModel->GetLastIndex();
    for (size_t u = 0; u < units.size(); ++u) {
        Tgis_Katastr& unit = *units[u];
        SetProgressText(caption + QString("katastr %1/%2 č.%3").arg(u).arg(last).arg(unit.GetName()));
        // GroupsOf hands out a separate vector, so the groups can be freed while it is walked.
        for (Tgis_SkupinaParcel* group : GroupsOf(unit))
            kib::Free(group);
        const std::vector<Tgis_Parcela*> parcels = ParcelsOf(unit);
        if (!parcels.empty()) {
            FParcelModel->SetActualKatastr(&unit);
            const int lastParcel = static_cast<int>(parcels.size()) - 1;
            SetMaxProgress(lastParcel);
            int index = 0;
            for (Tgis_Parcela* parcel : parcels) {
                StepProgress(*this, index++, lastParcel);
                for (Tgis_ParcelaCast* part : parcel->Parts()) {
                    Tgis_SkupinaParcel* group = nullptr;
                    // The key is looked up within the unit, so equal keys in two units make two
                    // groups. It also stays in the group as its comment.
                    if (part->FParZar) {
                        // Every such group gets its number below; until then any number but 0 serves, and a
                        // group made here has one already.
                        group = unit.CreateSkupinaParcelComment(KeyOf(*part));
                        // Number 0 is kept for the parts without FParZar; a keyed group left at 0
                        // would be skipped by the numbering below.
                        if (group->GetCislo() == 0)
                            group->SetCislo(1);
                    } else {
                        group = unit.CreateSkupinaParcelCislo(0);
                        group->SetComment("NPZ");
                    }
                    part->SetSkupinaParcel(group);
                    // The last part walked decides the code of its group.
                    group->FKATPAR_KOD = part->FKATPAR_KOD;
                }
            }
        }
        // A unit whose parcels have no parts gets no group here; it still gets its (empty) list of them.
        if (!unit.GetSkupinyParcel()) {
            const Owned<Tgis_SkupinyParcel> list = New<Tgis_SkupinyParcel>();
            unit.SetSkupinyParcel(list.Get());
        }
        // Groups other than 0 are numbered 1, 2, 3 in the order of the unit's list. With
        // NumberByProperty the number comes from the group's first part instead, so two groups may
        // share one; a group without a part keeps its provisional number.
        int next = 1;
        for (Tgis_SkupinaParcel* group : GroupsOf(unit)) {
            if (group->GetCislo() != 0) {
                if (FNumberByProperty.isEmpty()) {
                    group->SetCislo(next++);
                } else if (Tgis_ParcelaCast* first = group->GetFirstParCast()) {
                    group->SetCislo(first->GetPropertyIntByName(FNumberByProperty));
                }
            }
            group->FBarva = FSKPColor;
            group->FZnacka = 1;
            FARE_SKP->AddElement(group);
        }
    }
    if (auto* layer = As<TRectEntity>(FARE_SKP.Get()))
        layer->Update();
    return true;
}

void TCreateSKPfromPAR::FindParcelyNoParZar()
{
    SetProgressText("Solve parzar: plochy");
    const Owned<TFindParcelyNoParZar> islands = New<TFindParcelyNoParZar>();
    islands->SetInput(FARE_PAR);
    islands->FTest = true;
    islands->DoIt();
    if (FParzarByKATPAR_KOD13) {
        SetProgressText("Solve parzar: KATPAR_KOD 13");
        // Comes after the island search and before the move to group 0, so the loop below sees the
        // marks as both rules have left them.
        for (auto* part : FARE_PAR->ElementsOf<Tgis_ParcelaCast>()) {
            if (part->FKATPAR_KOD == 13)
                part->FParZar = false;
        }
    }
    const std::vector<Tgis_Katastr*> units = FParcelModel->ElementsOf<Tgis_Katastr>();
    for (size_t u = 0; u < units.size(); ++u) {
        Tgis_Katastr& unit = *units[u];
        SetProgressText(QString("PARZAR false do 0:katastr %1/%2 č.%3")
                            .arg(u).arg(FParcelModel->GetLastIndex()).arg(unit.GetName()));
        for (Tgis_Parcela* parcel : ParcelsOf(unit)) {
            for (Tgis_ParcelaCast* part : parcel->Parts()) {
                // The part changes group, but no numbering follows, so the other groups keep the
                // numbers they were given.
                if (!part->FParZar)
                    part->SetSkupinaParcel(unit.CreateSkupinaParcelCislo(0));
            }
        }
    }
}

void TCreateSKPfromPAR::CreateSKPGeometry()
{
    if (!FLIN_PAR)
        return;
    SetProgressText("Tvorba geometrického obrazu");
    SetMaxProgress(0);
    Owned<TEntity> areas = DrawGroupBorders(*this, *FLIN_PAR, *FLIN_SKP, FSolveParZar);
    // Stands before the null test, so the rectangles are fitted even when no areas came back; DoIt
    // relies on that whenever LIN_PAR is set.
    FParcelModel->UpdateAll();
    if (!areas)
        return;
    const auto give = [&](TPolyLineAreaElement& area, Tgis_SkupinaParcel& found, Tgis_ParcelaCast* part) {
        Tgis_SkupinaParcel* group = &found;
        // The first area found for a group becomes its shape. In simple mode further areas join
        // the same group; otherwise each makes a new one, so a group in three pieces ends as three
        // groups.
        if (FSimpleKatparMode || group->GetNoGeometry()) {
            group->AddGeometry(&area);
            if (part)
                group->FKATPAR_KOD = part->FKATPAR_KOD;
            return;
        }
        // A piece apart from what the group has already: a group of its own.
        Tgis_Katastr* unit = group->GetKatastr();
        const Owned<Tgis_SkupinaParcel> made = New<Tgis_SkupinaParcel>();
        Tgis_SkupinaParcel* piece = made.Get();
        // The piece joins the unit before the groups are counted, so it counts itself: beside
        // groups 1 to 3 it gets number 4.
        unit->AddSkupinaParcel(piece);
        piece->AddGeometry(&area);
        piece->SetCislo(GroupCountOf(*unit));
        piece->FKATPAR_KOD = group->FKATPAR_KOD;
        piece->FBarva = group->FBarva;
        piece->FZnacka = group->FZnacka;
        // The comment is the group's key, and the plus sign tells the piece from the group it was
        // cut from.
        piece->SetComment(group->GetComment() + "+");
        FARE_SKP->AddElement(piece);
        // The members are collected before any is moved, because moving a part changes the very
        // lists being read. Parts of whole parcels that have no shape are left out and stay with
        // the first group.
        std::vector<Tgis_ParcelaCast*> members;
        for (Tgis_Parcela* parcel : WholeParcelsOf(*group)) {
            for (Tgis_ParcelaCast* member : parcel->Parts()) {
                if (!member->GetNoGeometry())
                    members.push_back(member);
            }
        }
        for (Tgis_ParcelaCast* member : SinglePartsOf(*group))
            members.push_back(member);
        // A member whose point lies off the piece's rectangle is not inside it: the whole group is walked for
        // each piece, so the outline is tested only near it. The rectangle is widened by more than the
        // rounding of its corners.
        constexpr double kRectSlack = 1e-6;
        const TDoubleRect bounds = area.GetDoubleRect();
        const TDoubleRect near = bounds.Grown(kRectSlack);
        for (auto member = members.rbegin(); member != members.rend(); ++member) {
            const TDoubleCoord point = (*member)->GetRefPoint();
            // Where the area has no valid rectangle the quick test is skipped and the outline
            // alone decides.
            if ((!bounds.IsValid() || near.Contains(point)) && area.XYIsInside(point.X, point.Y))
                (*member)->SetSkupinaParcel(piece);
        }
    };
    // Passes the same FSolveParZar as the drawing of the borders, so that areas and borders go by
    // the same parts.
    ForEachAreaOnGroup(*FParcelModel, *areas, FARE_PAR, FSolveParZar, give);
    // Needed a second time, since shapes and new groups have come into the model after the first
    // call.
    FParcelModel->UpdateAll();
}

} // namespace kib
