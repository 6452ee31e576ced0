/*
 * Ties free functions to the names by which they can be called on a species row, a storey, a group
 * or a compartment. RegisterComputations gives the Publisher of each class one or more callbacks,
 * and each callback receives that Publisher and enters its block of names. Storeys have two
 * callbacks, one for stocks and one for planning, which extend the same Publisher. The functions
 * come from the included headers; only a few small lambdas are written here, among them those that
 * carry a group function over to a whole compartment.
 */
#include "app/forest/computations.h"

#include "app/forest/areas/group_areas.h"
#include "app/forest/planning/ameliorating_share.h"
#include "app/forest/planning/management_set.h"
#include "app/forest/planning/proposals.h"
#include "app/forest/stock/row_fellings.h"
#include "app/forest/stock/row_stock.h"
#include "app/forest/stock/scenarios.h"
#include "app/forest/stock/site_indices.h"
#include "app/forest/stock/storey_fellings.h"
#include "app/forest/stock/storey_stock.h"
#include "app/forest/tree/all.h"
#include "kernel/reflection/publisher.h"

namespace kib {

namespace {

void PublishRowMethods(Publisher<TDrevina>& p)
{
    // Storeys are passed to a function of this name too, so the lambda settles which argument type
    // is meant. A bare function name cannot choose between overloads when it is handed over as a
    // value.
    p.Method("vypoctiZasoby", [](TDrevina& row) { vypoctiZasoby(row); });
    p.Method("vypoctiZasobyPonovu", vypoctiZasobyPonovu);
    p.Method("Zasoba_z_TL_ST", Zasoba_z_TL_ST);
    p.Method("VypocetPoImportu_z_XML", VypocetPoImportu_z_XML);
    p.Method("vypoctiTVDleZpZadTV", vypoctiTVDleZpZadTV);
    p.Method("dopoctiTO", dopoctiTO);
    p.Method("GetDR_ZKRjeMelioracni", GetDR_ZKRjeMelioracni);
}

void PublishStoreyStock(Publisher<TEtaz>& p)
{
    p.Method("vypoctiZasoby", [](TEtaz& storey) { vypoctiZasoby(storey); });
    p.Method("ZpZadZasEt", ZpZadZasEt);
    p.Method("upravZpZadZasDleM_Z_ZASOBY", upravZpZadZasDleM_Z_ZASOBY);
    p.Method("drevinaVeKtereSeMuzeOpravovatZastoupeni", drevinaVeKtereSeMuzeOpravovatZastoupeni);
    p.Method("upravZasobyZakmZastDleetaz_PS", upravZasobyZakmZastDleetaz_PS);
    p.Method("VypoctiZastoupeni", VypoctiZastoupeni);
    p.Method("DR_TVPodlePlochy", DR_TVPodlePlochy);
    p.Method("DR_TOPodlePlochy", DR_TOPodlePlochy);
    p.Method("DoplnDR_TOPoTBH", DoplnDR_TOPoTBH);
    p.Method("upravProcentoZalesneni", upravProcentoZalesneni);
    p.Method("upravPlochuZalesneni", upravPlochuZalesneni);
    p.Method("vypoctiZasoby_A_UberTezbuProZamot", vypoctiZasoby_A_UberTezbuProZamot);
    p.Method("UpravVek1", UpravVek1);
    p.Method("UpravZakm", UpravZakm);
    p.Method("UpravVysky1", UpravVysky1);
    // The scenario that changes nothing.
    p.Method("zamot1", [](TEtaz&) {});
}

void PublishStoreyPlanning(Publisher<TEtaz>& p)
{
    p.Computed("PovolenaTezbaDleObmytiHS", PovolenaTezbaDleObmytiHS);
    p.Method("ZakladniMZDDleCilHS", ZakladniMZDDleCilHS);
    p.Method("procentoMZDProVladNariz", procentoMZDProVladNariz);
    // Answers false without looking at the storey, so a caller gets the same answer whatever the
    // storey holds.
    p.Method("zalesneniSnizujeMZDDrevin", [](TEtaz&) { return false; });
    // The braces name the argument that a caller gives after the storey itself.
    p.Method("procentoDrevinDleRadkuDrKtgPhs", procentoDrevinDleRadkuDrKtgPhs, {"supporting"});
    p.Method("navrhniNavrhniTVpuvProEtaz", navrhniNavrhniTVpuvProEtaz);
    p.Method("navrhniProrezavku1", navrhniProrezavku1);
    p.Method("navrhniProrezavkuDlePHS1", navrhniProrezavkuDlePHS1);
    p.Method("navrhniProbirku1", navrhniProbirku1);
    p.Method("ZrusProrezavku", ZrusProrezavku);
    p.Method("ZrusProbirku", ZrusProbirku);
    p.Method("ZrusTezbu", ZrusTezbu);
    p.Method("ZrusZalesneni", ZrusZalesneni);
    p.Method("SmazKubikyVProbirce", SmazKubikyVProbirce);
    p.Method("SmazKubikyVTezbe", SmazKubikyVTezbe);
}

void PublishGroupMethods(Publisher<TPorostniSkupina>& p)
{
    p.Method("PlochyEtazizPSK_P", PlochyEtazizPSK_P);
    p.Method("ETAZ_PSzPSK_P", ETAZ_PSzPSK_P);
    p.Method("ETAZ_PPzPSK_PdleKZL", ETAZ_PPzPSK_PdleKZL);
    p.Method("upravPodlePSK_P", upravPodlePSK_P);
    p.Method("upravPodlePSK_PBezZasob", upravPodlePSK_PBezZasob);
    p.Method("NastavZdaMenitPodleBarev", NastavZdaMenitPodleBarev);
    p.Method("NastavBarvynaMenitVse", NastavBarvynaMenitVse);
}

// Turns an operation on one group into one on a whole compartment. The closure holds its own copy
// of the function pointer, so it stays usable after this call has returned. Groups are handled in
// the order of Groups(), and a compartment without groups is left as it was.
auto ForEachGroup(void (*operation)(TPorostniSkupina&))
{
    return [operation](TOddeleni& compartment) {
        for (TPorostniSkupina* group : compartment.Groups())
            operation(*group);
    };
}

void PublishCompartmentMethods(Publisher<TOddeleni>& p)
{
    // The parameter type of ForEachGroup picks the function that works on a group, so the same
    // published name serves one group or all groups of a compartment.
    p.Method("NastavBarvynaMenitVse", ForEachGroup(NastavBarvynaMenitVse));
    p.Method("NastavZdaMenitPodleBarev", ForEachGroup(NastavZdaMenitPodleBarev));
    p.Method("bonitaPrumernaAVB", bonitaPrumernaAVB, {"species"});
    p.Method("doplnBonityumladsich", doplnBonityumladsich);
}

} // namespace

void RegisterComputations()
{
    static bool registered = false;
    // std::exchange sets the flag and returns its old value: the first call sees false and goes
    // on, a later one sees true and leaves. Without this, a second call would extend each
    // Publisher again.
    if (std::exchange(registered, true))
        return;
    Publisher<TDrevina>::Extend(PublishRowMethods);
    Publisher<TEtaz>::Extend(PublishStoreyStock);
    Publisher<TEtaz>::Extend(PublishStoreyPlanning);
    Publisher<TPorostniSkupina>::Extend(PublishGroupMethods);
    Publisher<TOddeleni>::Extend(PublishCompartmentMethods);
}

} // namespace kib
