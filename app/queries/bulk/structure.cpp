/*
 * Sorts the levels of a compartment, splits a sub-compartment into one for each stand, and adds
 * blank elements where a level is empty. All of it works directly on the collections of the
 * compartment passed in, and RegisterStructureOperations publishes it by name. The sort ends with
 * the species rows, whose ordering in turn calls that of the afforestation records, so one call
 * covers the whole tree. In the split, the stands move to their new parents first and lose their
 * stored identity, and only then does the old parent go to the deleted set.
 */
#include "app/queries/bulk/structure.h"

#include "app/forest/areas/group_areas.h"
#include "app/forest/tree/publishing.h"
#include "app/queries/bulk/changes.h"
#include "platform/core/prompt.h"

namespace kib {
namespace {

void SrovnejZalesneniPodleZastoupeni(TOddeleni& compartment)
{
    for (TEtaz* storey : compartment.Storeys()) {
        if (!storey->Afforestations().empty())
            storey->SrovnejZalesneniPodleZastoupeni();
    }
}

void SrovnejDrevinyPodleZastoupeni(TOddeleni& compartment)
{
    for (TEtaz* storey : compartment.Storeys())
        storey->SrovnejDrevinyPodleZastoupeni();
    SrovnejZalesneniPodleZastoupeni(compartment);
}

/// Its rows will be deleted with its old parent, so it has to be written anew.
void ForgetRows(TEntity& entity)
{
    if (auto* level = As<TLesniPrvek>(&entity)) {
        // An element that is no TLesniPrvek has none of these fields; its children are visited all
        // the same.
        level->FRId = level->FVazba = -1;
        level->FPuvodni_oznaceni = kNewElementMark;
    }
    for (TObecnyLesniPrvek* child : entity.ElementsOf<TObecnyLesniPrvek>())
        IsDeletedSet(child) ? child->FreeAll() : ForgetRows(*child);
}

/// Gives each stand of the first sub-compartment one of its own.
void doplnDilceKPorostum(TOddeleni& compartment)
{
    // Only the first sub-compartment is split. A compartment without any yields null and stays as
    // it is.
    TDilec* former = compartment.DilecMN()->At(0);
    if (!former)
        return;
    for (TPorost* stand : former->Stands()) {
        TDilec& own = *compartment.DilecMN()->AddNew();
        // A stand "a" gets a sub-compartment "A".
        own.SetDIL(stand->FPOR.toUpper());
        // RemoveElement has to detach the stand without freeing it, since the same object is
        // handed to the new parent next.
        former->PorostMN()->RemoveElement(stand);
        own.PorostMN()->AddElement(stand);
        ForgetRows(*stand);
    }
    // Has to wait until the last stand has left, or the stands still inside would go to the
    // deleted set with it.
    compartment.PresunDoSmazDilec(former);
}

void vytvorDilceDlePorostu(TOddeleni& compartment)
{
    // Stands of further sub-compartments would not be split, so the user gets a message and
    // nothing changes. doplnDilceKPorostum, published on its own, does not make this check.
    if (compartment.DilecMN()->Count() > 1)
        ShowMessage(QString("V oddeleni %1 je vice dilcu").arg(compartment.FODD));
    else
        doplnDilceKPorostum(compartment);
}

/// Null if the collection was not empty.
template <class Set>
auto* AddBlankIfEmpty(Set* set)
{
    return set->NoElements() ? set->AddNew() : nullptr;
}

/// So that a report has a line for every level.
void DoplnDrevineRadkyDoHolin(TOddeleni& compartment)
{
    for (TPorost* stand : compartment.Stands()) {
        AddBlankIfEmpty(stand->BezlesiMN());
        // Only a newly added blank gets this use; for land that already exists the pointer is
        // null.
        if (TJinyPozemek* land = AddBlankIfEmpty(stand->JinyPozemekMN()))
            land->FVYUZITI = "DJ";
        AddBlankIfEmpty(stand->OstatniMN());
    }
    for (TEtaz* storey : compartment.Storeys()) {
        AddBlankIfEmpty(storey->DrevinaMN());
        AddBlankIfEmpty(storey->ZalesneniMN());
    }
    // Rows are collected anew after the loop above, so the blank ones just added get a blank
    // damage record as well. The order from stands down to rows therefore matters.
    for (TDrevina* row : compartment.Rows())
        AddBlankIfEmpty(row->PoskozeniMN());
}

void prepoctiETAZ_PPzPSK_PdleKZL(TOddeleni& compartment)
{
    for (TPorostniSkupina* group : compartment.Groups())
        ETAZ_PPzPSK_PdleKZL(*group);
}

} // namespace

void SetridDilcePorAvsechno(TOddeleni& compartment)
{
    compartment.DilecMN()->setridPodlePropertyString("DIL", true);
    for (TDilec* subCompartment : compartment.SubCompartments())
        subCompartment->PorostMN()->setridPodlePropertyString("POR", true);
    for (TPorost* stand : compartment.Stands()) {
        stand->PorostniSkupinaMN()->setridPodlePropertyString("PSKNuly", true);
        // These three are sorted as numbers, which puts 9 before 10; sorted as text, 10 would come
        // first.
        stand->BezlesiMN()->setridPodlePropertyLongInt("BZL", true);
        stand->JinyPozemekMN()->setridPodlePropertyLongInt("JP", true);
        stand->OstatniMN()->setridPodlePropertyLongInt("OST", true);
    }
    for (TPorostniSkupina* group : compartment.Groups())
        group->EtazMN()->setridPodlePropertyString("ETAZnuly", true);
    // This also sorts the afforestation records, so they need no call of their own.
    SrovnejDrevinyPodleZastoupeni(compartment);
}

void RegisterStructureOperations()
{
    Publisher<TOddeleni>::Extend([](Publisher<TOddeleni>& p) {
        p.Method("SetridDilcePorAvsechno", SetridDilcePorAvsechno);
        p.Method("SrovnejDrevinyPodleZastoupeni", SrovnejDrevinyPodleZastoupeni);
        p.Method("SrovnejZalesneniPodleZastoupeni", SrovnejZalesneniPodleZastoupeni);
        p.Method("vytvorDilceDlePorostu", vytvorDilceDlePorostu);
        p.Method("doplnDilceKPorostum", doplnDilceKPorostum);
        p.Method("DoplnDrevineRadkyDoHolin", DoplnDrevineRadkyDoHolin);
        p.Method("prepoctiETAZ_PPzPSK_PdleKZL", prepoctiETAZ_PPzPSK_PdleKZL);
        p.Method("PocetDrevRadku",
                 [](TOddeleni& compartment) { return static_cast<int>(compartment.Rows().size()); });
    });
}

} // namespace kib
