// Cancels whole interventions, or derives them from the areas and stocks of the storeys.

#include "app/forest/planning/proposals.h"
#include "app/forest/tree/publishing.h"
#include "app/queries/bulk/changes.h"
#include "app/queries/bulk/fill_ins.h"

namespace kib {
namespace {

// Also clears the ground for EtatDleKoefDoTezbyObnovni, which writes its own volumes afterwards.
void CancelInterventions(TEtaz& storey)
{
    ZrusProrezavku(storey);
    ZrusProbirku(storey);
    ZrusTezbu(storey);
    ZrusZalesneni(storey);
}

void SmazVsechnyZasahy(TOddeleni& compartment)
{
    for (TEtaz* storey : compartment.Storeys())
        CancelInterventions(*storey);
}

// Unlike CancelInterventions, this leaves what ZrusProrezavku and ZrusProbirku would cancel.
void ZrusZalesneniATezby(TOddeleni& compartment)
{
    for (TEtaz* storey : compartment.Storeys()) {
        ZrusTezbu(*storey);
        ZrusZalesneni(*storey);
    }
}

// Scripts know it as ZrusZalesneni, the name of the function called here for each storey.
void CancelAfforestations(TOddeleni& compartment)
{
    for (TEtaz* storey : compartment.Storeys())
        ZrusZalesneni(*storey);
}

template <class Level>
void MakeEachCurrent(const std::vector<Level*>& elements)
{
    // Each element is made current in the set that owns it, so the last one visited in every set
    // stays current, not just one for the whole compartment.
    for (Level* element : elements)
        element->OwnerLesniMnozina()->SetAktualniPrvek(element);
}

/// Leaves the last element of each level current.
void OpravProbirkyProTomvala(TOddeleni& compartment)
{
    MakeEachCurrent(compartment.SubCompartments());
    MakeEachCurrent(compartment.Stands());
    MakeEachCurrent(compartment.Groups());
    MakeEachCurrent(compartment.Storeys());
    for (TEtaz* storey : compartment.Storeys()) {
        // The code is compared as it stands, so spaces or a capital P would keep the storey out.
        if (storey->FHS == u"451p") {
            ZrusProbirku(*storey);
            ZrusProrezavku(*storey);
        }
    }
}

void SmazEtazeKdeNejsouKubikyTezby(TOddeleni& compartment)
{
    for (TPorostniSkupina* group : compartment.Groups()) {
        for (TEtaz* storey : group->Storeys()) {
            // A storey stays if it has either a thinning or a felling volume.
            if (storey->Etaz_TV() == 0 && storey->Etaz_TO() == 0)
                group->PresunDoSmazEtaz(storey);
        }
        // The storeys are asked for again, after the removals. A group that had none to begin with
        // goes too.
        if (group->Storeys().empty())
            group->OwnerPorost()->PresunDoSmazPorostniSkupinu(group);
    }
}

void smazprazdneZalesneni(TOddeleni& compartment)
{
    for (TZalesneni* record : Gather(compartment.Storeys(), &TEtaz::Afforestations)) {
        // A species made up only of spaces counts as empty.
        if (BezMezer(record->FZAL_DR).isEmpty())
            record->OwnerEtaz()->PresunDoSmazZalesneni(record);
    }
}

void PlHolinyDoZalesneni(TOddeleni& compartment)
{
    for (TEtaz* storey : compartment.Storeys()) {
        // Age 0 and no tree rows together identify the storeys meant here; one with rows is passed
        // over even at age 0.
        if (storey->FVEK == 0 && storey->Rows().empty())
            Assign(*storey, "ZAL_P", storey->FETAZ_PP);
    }
}

void PlTezbyDoZalesneni(TOddeleni& compartment)
{
    for (TEtaz* storey : compartment.Storeys()) {
        // Other kinds keep their planted area. For these two it is replaced even when the felled
        // area is 0.
        if (storey->FZAL_DRUH == u"3" || storey->FZAL_DRUH == u"4")
            Assign(*storey, "ZAL_P", storey->FTO_P);
    }
}

void FellFraction(TEtaz& storey, double fraction)
{
    // The fields are written directly and not through Store, so the cells are passed to
    // NoteComputed by name afterwards. A field added here needs the same thought.
    storey.FTO_NAL = storey.FTO_DUVOD = "0";
    // The area is that of the whole storey although only a fraction of the volume is cut: a
    // fraction of 0.1 takes 24 from a row with 240.
    storey.FTO_P = storey.FETAZ_PS;
    storey.FTO_ZPUSOB = "6";
    NoteComputed(storey, {"TO_P_VOQ", "TO_ZPUSOB", "TO_NAL"});
    for (TDrevina* row : storey.Rows())
        Assign(*row, "DR_TO", RoundToInt(fraction * row->GetDR_ZAS_CEL()));
}

void ThinFraction(TEtaz& storey, double fraction)
{
    storey.FTV_NAL = "0";
    storey.FTV_P = storey.FETAZ_PS;
    storey.FTV_POC = 1;
    NoteComputed(storey, {"TV_P_VOQ", "TV_POC"});
    for (TDrevina* row : storey.Rows()) {
        Assign(*row, "DR_TV", RoundToInt(fraction * row->GetDR_ZAS_CEL()));
        // The fraction is a share of 1, and only this field holds it in percent. With 0.15, a
        // stock of 200 gives a volume of 30 and a percentage of 15, and 120 per hectare gives 18.
        Store(*row, &TDrevina::FN_ProcentoTV, RoundToInt(fraction * 100));
        Assign(*row, "N_ObjemHaTV", RoundToInt(fraction * row->GetDR_ZAS_HA()));
    }
}

/// In the zone "ZPB" a fixed fraction of the stock is cut, in place of all that was planned.
void EtatDleKoefDoTezbyObnovni(TOddeleni& compartment, double fraction)
{
    for (TEtaz* storey : compartment.Storeys()) {
        // Spaces and letter case do not matter, so "zpb" qualifies as well.
        if (BezMezer(storey->OwnerPorost()->FZONACE).toUpper() != u"ZPB")
            continue;
        // Cancelling comes before the test of the stock, so a storey without stock loses its plans
        // and gets nothing in return.
        CancelInterventions(*storey);
        if (storey->Etaz_ZAS_CELK() <= 0)
            continue;
        // Age 60 is still thinned, and felling starts at 61.
        if (storey->FVEK > 60)
            FellFraction(*storey, fraction);
        else
            ThinFraction(*storey, fraction);
    }
}

} // namespace

void RegisterInterventions()
{
    Publisher<TOddeleni>::Extend([](Publisher<TOddeleni>& p) {
        p.Method("SmazVsechnyZasahy", SmazVsechnyZasahy);
        p.Method("ZrusZalesneniATezby", ZrusZalesneniATezby);
        p.Method("ZrusZalesneni", CancelAfforestations);
        p.Method("OpravProbirkyProTomvala", OpravProbirkyProTomvala);
        p.Method("SmazEtazeKdeNejsouKubikyTezby", SmazEtazeKdeNejsouKubikyTezby);
        p.Method("smazprazdneZalesneni", smazprazdneZalesneni);
        p.Method("PlHolinyDoZalesneni", PlHolinyDoZalesneni);
        p.Method("PlTezbyDoZalesneni", PlTezbyDoZalesneni);
        // The fraction is passed under the name "koef".
        p.Method("EtatDleKoefDoTezbyObnovni", EtatDleKoefDoTezbyObnovni, {"koef"});
    });
}

} // namespace kib
