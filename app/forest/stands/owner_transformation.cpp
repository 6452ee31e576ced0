/*
 * Carries owners from a sorted list of orders to stand groups in two stages. The compartment stage
 * finds the run of orders for its number and hands them out to the sub-compartments; the second
 * stage then goes through each sub-compartment, looks up the stands and stamps their groups.
 * Stamping starts only after the handing out has succeeded, so a missing sub-compartment leaves
 * the groups of the whole compartment as they were.
 */
#include "app/forest/stands/owner_transformation.h"

#include "app/codelists/books/holdings.h"
#include "app/forest/tree/all.h"
#include "platform/core/prompt.h"

namespace kib {

bool TransformovatDleMajitele = false;

namespace {

// Called once to skip an order and again at the end just for its message. An order whose stand is
// named but not found is not repeated there.
bool NamesStandOrComplains(const TTransforDleMajitele& order)
{
    if (order.FPOR.isEmpty())
        ShowMessage("V transformaci " + order.celeOzn() + " chybí označení porostu.");
    return !order.FPOR.isEmpty();
}

} // namespace

void TransformujMajiteleOddeleni(TOddeleni* compartment, TTransforDleMajiteleMN* orders)
{
    if (!compartment || !orders || !TransformovatDleMajitele)
        return;
    // Cleared on each run, so the flag speaks of the latest transformation alone.
    compartment->FchybaVTransformaci = false;
    // The orders of one compartment must lie side by side, since just one index and one count come
    // back.
    const ElementRun run =
        orders->PrvniIndexAPocetStejnychPrvkuPodleSetridenePropertyLongInt("ODD", compartment->FODD);
    orders->FIndexPrvniho = run.first;
    orders->FPocet = run.count;

    for (int i = run.first; i < run.first + run.count; ++i) {
        TTransforDleMajitele* order = orders->At(i);
        TDilec* subCompartment = compartment->DilecJmenem(order->FDIL);
        if (!subCompartment) {
            ShowMessage("V oddělení " + QString::number(compartment->FODD) + "neexistuje dílec \"" +
                        order->FDIL + '"');
            compartment->FchybaVTransformaci = true;
            return;
        }
        if (!subCompartment->FTransforDleMajiteleMN)
            subCompartment->FTransforDleMajiteleMN = New<TTransforDleMajiteleMN>();
        subCompartment->FTransforDleMajiteleMN->AddElement(order);
    }
    for (TDilec* subCompartment : compartment->DilecMN()->Items())
        TransformujMajiteleDilce(*subCompartment);
}

void TransformujMajiteleDilce(TDilec& subCompartment)
{
    // Moving the list out leaves the orders in a local that ends with this call, so they are not
    // applied a second time.
    const Owned<TTransforDleMajiteleMN> orders = std::move(subCompartment.FTransforDleMajiteleMN);
    if (!orders)
        return;
    for (const TTransforDleMajitele* order : orders->Items()) {
        if (!NamesStandOrComplains(*order))
            continue;
        if (const TPorost* stand = subCompartment.PorostJmenem(order->FPOR)) {
            // The owner goes to the transformed fields of the stand groups. The stand's own
            // FMAJ_KOD and FMAJ_DRUH are not touched here.
            for (TPorostniSkupina* group : stand->Groups()) {
                group->FMAJ_KODtransf = order->FMAJ_KOD;
                group->FMAJ_DRUHtransf = order->FMAJ_DRUH;
            }
        } else {
            ShowMessage("V dílci " + subCompartment.CeleOznaceni() + " chybí porost \"" + order->FPOR + '"');
        }
    }
    // The orders that could not be used are listed once more at the end.
    for (const TTransforDleMajitele* order : orders->Items())
        NamesStandOrComplains(*order);
    if (!orders->NoElements())
        subCompartment.PorostMN()->SetAktualniPrvek(subCompartment.PorostMN()->At(0));
}

} // namespace kib
