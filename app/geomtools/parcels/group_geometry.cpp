/*
 * Gives parcel groups new areas and border lines, made from the parcel lines.
 * TCreateSKPGeometry::DoIt first runs the checks that can refuse, then empties the layers in
 * ResetAll, lets DrawGroupBorders copy the lines that the border test picks and build areas from
 * them, and has ForEachAreaOnGroup find the group at each area's reference point. The order is
 * fixed, since ResetAll may move parts to another group and empties the layer that the borders are
 * drawn into. HasRequiredInputs and CanDrawGroupBordersInto report a refusal through FError of the
 * tool they are given.
 */
#include "app/geomtools/parcels/group_geometry.h"

#include "app/geomtools/areas/areas_from_lines.h"
#include "app/geomtools/cleaning/border_tests.h"
#include "app/geomtools/lines/line_transfer.h"
#include "app/gis/cadastre/parcel_model.h"
#include "app/gis/support/publishing.h"
#include "app/shell/interaction/parcel_model_selector.h"
#include "geo/kavon/elements.h"
#include "geo/space/area_element.h"
#include "geo/space/poly_element.h"
#include "kernel/message.h"
#include "kernel/message_codes.h"
#include "kernel/reflection/publisher.h"
#include "platform/core/prompt.h"

namespace kib {

// FError gets the position of the missing input, counted from 1, and a later one overwrites an
// earlier: with the first and third missing it is 3, and the message names the third. Success
// leaves it at 0.
bool HasRequiredInputs(TTool& tool, const QString& comment, const std::array<std::pair<bool, const char*>, 4>& inputs)
{
    tool.FError = 0;
    for (size_t i = 0; i < inputs.size(); ++i) {
        if (!inputs[i].first)
            tool.FError = int(i) + 1;
    }
    if (tool.FError == 0)
        return true;
    ShowMessage(comment + "\r\nPovinný parametr " + inputs[tool.FError - 1].second + " chybí");
    return false;
}

// A layer that fits leaves FError as it was, so a caller that has set it beforehand must clear it
// itself.
bool CanDrawGroupBordersInto(TTool& tool, const QString& comment, const TEntity& linSkp)
{
    if (As<TRectEntity>(&linSkp))
        return true;
    tool.FError = kGroupsUnchanged;
    ShowMessage(comment + "\r\nvrstva LIN_SKP není vrstvou mapy, ale objektem typu " + linSkp.ClassName() +
                "; hranice skupin do ní nelze nakreslit - operace končí!");
    return false;
}

void ForEachAreaOnGroup(Tgis_ParcelModel& model, const TEntity& areas, const TEntity* parts, bool useParZar,
                        const std::function<void(TPolyLineAreaElement&, Tgis_SkupinaParcel&, Tgis_ParcelaCast*)>& visit)
{
    // The model given, not the one of the project.
    const Owned<TParcelModelSelector> selector = New<TParcelModelSelector>();
    selector->FSelectByParcely = true;
    selector->FParcelModel = &model;
    if (parts)
        selector->IndexParts(*parts);
    for (auto* area : areas.ElementsOf<TPolyLineAreaElement>()) {
        const TDoubleCoord at = area->GetRefPoint();
        selector->FX = at.X;
        selector->FY = at.Y;
        selector->DoIt();
        Tgis_SkupinaParcel* group = selector->GetActualSkupinaParcel();
        Tgis_ParcelaCast* part = selector->FActualParCast;
        // A part without FParZar takes its area away from the group. Where no part was found the
        // group stands, so visit has to expect a null part.
        if (useParZar && part && !part->FParZar)
            group = nullptr;
        if (group)
            visit(*area, *group, part);
    }
}

Owned<TEntity> DrawGroupBorders(TTool& tool, TEntity& linPar, TEntity& linSkp, bool useParZar)
{
    // Another kind of layer gives back an empty result before anything is copied, so the caller
    // tests the areas before using them.
    auto* groupLines = As<TRectEntity>(&linSkp);
    if (!groupLines)
        return {};
    const Owned<THraniceSKPTestTool> border = New<THraniceSKPTestTool>();
    border->FUseParZar = useParZar;
    const Owned<TQuickEntity> borders = New<TQuickEntity>();
    int done = 0;
    for (auto* element : linPar.ElementsOf<TKavonLineElement>()) {
        if (++done % 50 == 0)
            LetMessagesRun();
        border->SetInput(element->GetGeometry());
        border->DoIt();
        if (!border->FResult)
            borders->AddElement(element);
    }
    tool.SetProgressText("kopie linií...");
    const Owned<TCopyLinesFromTo> copy = New<TCopyLinesFromTo>();
    copy->SetInput(borders.Get());
    copy->SetOutput(&linSkp);
    copy->FDontSaveNewLines = true;
    copy->DoIt();
    borders->Clear();
    groupLines->Update();
    tool.SetProgressText("Tvorba ploch skupin ...");
    return BuildAreasOfLines(*groupLines);
}

KIB_PUBLISH(TCreateSKPGeometry, "t_CreateSKPGeometry")
{
    p.Field("LIN_PAR", &Self::FLIN_PAR).NotStored();
    p.Field("ARE_SKP", &Self::FARE_SKP).NotStored();
    p.Field("LIN_SKP", &Self::FLIN_SKP).NotStored();
    p.Field("ParcelModel", &Self::FParcelModel).NotStored();
    p.Field("Comment", &Self::FComment);
    p.Field("SKPColor", &Self::FSKPColor);
    p.Field("FreeEmptySKP", &Self::FFreeEmptySKP);
    p.Field("UseParZar", &Self::FUseParZar);
    PublishTrigger(p, "ResetAll", &Self::ResetAll);
}

void TCreateSKPGeometry::DoIt()
{
    if (!HasRequiredInputs(*this, FComment,
                           {{{bool(FLIN_PAR), "LIN_PAR"}, {bool(FARE_SKP), "ARE_SKP"}, {bool(FLIN_SKP), "LIN_SKP"},
                             {bool(FParcelModel), "Model parcel"}}}))
        return;
    // Every refusal comes before the layers are emptied: the groups keep their areas and borders.
    FError = kGroupsUnchanged;
    if (FParcelModel->Count() == 0)
        return ShowMessage(FComment + "\r\nModel parcel není modelem parcel nebo neobsahuje žádné katastry!");
    if (!CanDrawGroupBordersInto(*this, FComment, *FLIN_SKP))
        return;
    // Only a filled line layer leads to the question, and any answer but Yes leaves FError at
    // kGroupsUnchanged.
    if (FLIN_SKP->Count() > 0 &&
        Ask("Skupiny parcel už jakousi geometrii mají, ta bude zrušena a nahrazena novou. Pokračovat?",
            {Answer::Yes, Answer::No}, Answer::No) != Answer::Yes)
        return;
    FError = 0;

    SetProgressText(FComment);
    ResetAll();

    SetProgressText("Přenos linií z parcel...");
    Owned<TEntity> areas = DrawGroupBorders(*this, *FLIN_PAR, *FLIN_SKP, FUseParZar);
    FParcelModel->UpdateAll();
    if (areas) {
        ForEachAreaOnGroup(*FParcelModel, *areas, nullptr, FUseParZar,
                           [](TPolyLineAreaElement& area, Tgis_SkupinaParcel& group, Tgis_ParcelaCast* part) {
                               // A group found under several areas gets each of them, and keeps
                               // the FKATPAR_KOD of the last one that has a part.
                               group.AddGeometry(&area);
                               if (part)
                                   group.FKATPAR_KOD = part->FKATPAR_KOD;
                           });
    }
    FParcelModel->UpdateAll();
    ShowMessage("Operace se podařila (patrně)...");
    PostMsg(tm_ModelChanged);
}

void TCreateSKPGeometry::ResetAll()
{
    SetProgressText("Rušení stávajících skupin Plochy ...");
    FARE_SKP->FreeAll();
    SetProgressText("Rušení stávajících skupin Linie ...");
    FLIN_SKP->FreeAll();
    SetProgressText("Inicializace skupin: ");
    const int last = FParcelModel->GetLastIndex();
    int index = 0;
    for (Tgis_Katastr* unit : FParcelModel->ElementsOf<Tgis_Katastr>()) {
        // CreateSkupinaParcelCislo takes only a number, so this unit has to be the current one for
        // group 0 to be made in it.
        FParcelModel->SetActualKatastr(unit);
        SetProgressText(QString("Inicializace skupin: katastr %1/%2 č.%3").arg(index++).arg(last).arg(unit->GetName()));
        if (FUseParZar) {
            std::vector<Tgis_ParcelaCast*> outside;
            for (Tgis_Parcela* parcel : unit->GetParcely() ? unit->GetParcely()->ElementsOf<Tgis_Parcela>()
                                                           : std::vector<Tgis_Parcela*>{}) {
                for (Tgis_ParcelaCast* part : parcel->Parts()) {
                    if (!part->FParZar)
                        outside.push_back(part);
                }
            }
            // The parts are gathered first, so that group 0 is asked for only where a part needs
            // it. The move comes before the groups are read: group 0 is then coloured and put into
            // the layer with the rest, and a group that the move left empty can be freed below.
            if (!outside.empty()) {
                Tgis_SkupinaParcel* zero = FParcelModel->CreateSkupinaParcelCislo(0);
                for (Tgis_ParcelaCast* part : outside)
                    part->SetSkupinaParcel(zero);
            }
        }
        Tgis_SkupinyParcel* groups = unit->GetSkupinyParcel();
        if (!groups)
            continue;
        // The walk runs over a list of its own, so freeing a group does not disturb it.
        const auto all = groups->ElementsOf<Tgis_SkupinaParcel>();
        for (auto group = all.rbegin(); group != all.rend(); ++group) {
            (*group)->SetGeometry(nullptr);
            // Both tests are needed, since a group may hold no whole parcel and still hold parts.
            // A freed group does not reach the area layer.
            if (FFreeEmptySKP && (*group)->GetNoParcela() && (*group)->GetNoParcast()) {
                kib::Free(*group);
                continue;
            }
            (*group)->FBarva = FSKPColor;
            (*group)->FZnacka = 1;
            FARE_SKP->AddElement(*group);
        }
    }
    // Unlike the line layer, the area layer may be of another type; it is then filled but not
    // updated.
    if (auto* layer = As<TRectEntity>(FARE_SKP.Get()))
        layer->Update();
}

} // namespace kib
