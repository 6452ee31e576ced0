/*
 * Supplies tests with a disposable copy of an empty plan and with a compartment tree full of known
 * values. EmptyPlan copies the folder that belongs to the chosen form and opens the database
 * inside the copy. FilledCompartment builds the tree from the top down, passing each element below
 * the compartment through AddFilled, which takes its values and colours from the table in
 * FilledValues.
 */
#pragma once

#include "app/forest/register.h"
#include "app/forest/tree/all.h"
#include "app/storage/schema/plan_column.h"
#include "platform/core/paths.h"
#include "platform/core/scoped_value.h"
#include "tests/support/test_support.h"

#include <QDirIterator>

namespace kib::test {

/// A copy of the program's empty plan, in the folder ZDROJ of a temporary one and with its PHS beside it.
class EmptyPlan {
public:
    // Relative paths are kept, subfolders included, so that Folder finds ZDROJ directly under
    // root. The program's own folder is only read.
    explicit EmptyPlan(PlanForm form) : form_(form)
    {
        const QDir source(ProgramPath(form == PlanForm::Paradox ? "PRAZDDATA" : "PrazdDatLite"));
        for (QDirIterator files(source.path(), QDir::Files, QDirIterator::Subdirectories); files.hasNext();) {
            const QString file = files.next();
            root.Write(source.relativeFilePath(file), ReadBytes(file));
        }
    }

    QString Folder() const { return root.Path("ZDROJ"); }
    // A Paradox plan is opened as a folder, an SQLite plan as the single file LHP.s3db within it.
    // The files lie in root, so keep this object for as long as the database is in use.
    DatabasePtr Open() const
    {
        return form_ == PlanForm::Paradox ? Database::Paradox(Folder())
                                          : Database::Sqlite(Folder() + "/LHP.s3db");
    }

    const TempFolder root;

private:
    PlanForm form_;
};

/// Every edition at once, so that all columns are in use.
inline constexpr PlanEdition kAllEditions = {true, true, true, true, true, true};

/// What FilledCompartment gives each class: "name=value" for a property, "name#number" for a cell's colour.
inline QStringList FilledValues(const ClassInfo& elementClass)
{
    // Items are separated by exactly one space, and an underscore in a value stands for a space.
    // The space at the end matters because more items are appended; at the end of a finished list,
    // or doubled, it would yield an empty item.
    const QString protection =
        "KU_KOD=654321 LES_URAD=3101 KVAL_P=2 POT_VLAST=3 SKUPPARC=4 EVL_KOD=11 NPP_KOD=12 "
        "NPR_KOD=13 PO_KOD=14 CHKO_KOD=15 CHKO_Z_KOD=2 NP_KOD=17 NP_Z_KOD=3 NP_Z_KOD_2020=B "
        "PP_KOD=19 PR_KOD=20 SCHU_KOD=21 MNG_REZIM=R1 CISLO_TEL_Lom=7/8 Plocha0=2,51 "
        "Plocha=2,5 Vymera=2,49 EVL_KOD#5 ";
    const QString site = protection + "LT=4S1 LVS=4 SLT=4S PLT=4S2 CIL_HS=45 ";
    // A name may occur twice, once with a value and once with a colour, as LT=4S1 and LT#42 do for
    // TPorostniSkupina. POR_TEXT repeats 14 characters 40 times, which gives a text of 560
    // characters with accented letters and a space at its end.
    const std::map<QString, QString> values = {
        {"TDilec", "DIL#5"},
        {"TPorost",
         "MAJ_KOD=M12 MAJ_DRUH=3 PAS_OHR=C LES_OBL=16 LES_PODOBL=16a KAT_SPEC=2 Vyb_Les=A BezPrir=7 "
         "ORG_UROVEN1=1 ORG_UROVEN2=22 ORG_UROVEN3=333 SDR_POR=S DRUH_POZ=10 OLH_98=77 ZONACE=2a "
         "CISLO_ZONY=9 MAJ_KOD#42 POR_TEXT=" +
             QString("Žluťoučký_kůň_").repeated(40)},
        {"TZvlSt", "ZVL_STATUT#5"},
        {"TKategorie1", "KATEGORIE#5"},
        {"TPorostniSkupina",
         site +
             "PRIB_VZD=300 HOSP_TVAR=V TER_TYP=11 Terenni_skupina=A Uzivatel=5 HOSP_ZP=2 DAN=A TxtNepis=nic "
             "PocetCasti=2 StareOzn=1x Face=F BotanLok=b ZoolLok=z StupPrir=3 TypManag=t KodLokDruh=k "
             "STR_VRS=2 PSK_TEXT=Poznámka PSK_P_VOQ#5 LT#42 PSK_TEXT#2"},
        {"TEtaz",
         "HS=451 ETAZ_PP=2,5 ETAZ_PS=2,25 PODIL_ET=90 OBMYTI=110 OBN_DOBA=30 POC_OBNOVY=91 VEK=95 ZAKM=9 "
         "M_Z_ZASOBY=1 KVAL_HS=1 Rok_zjisteni_zasoby=1998 MZDs=25 HOSP_TV=1 EtVedle=A TO_ZPUSOB=2 "
         "OMEZ_TEZ=1 TBH_P=0,5 ProcentoTBH=20 TO_DUVOD=3 PRO_P=0,25 PRO_NAL=1 PRO_POC=2 TV_P=1,5 TV_NAL=2 "
         "TV_POC=1 TO_P=0,75 TO_NAL=1 ZAL_DRUH=3 ETAZ_PS#5 TV_NAL#42 TO_DUVOD#5 ZAL_DRUH#5"},
        {"TDrevina",
         "ZAST=50 TLOUSTKA=32 VYSKA=28 BON_A=28 ZAS_TAB_HA=520 DR_ZAS_HA=234 DR_ZAS_CEL=527 "
         "POCET_KMENU=400 VYCETNI_ZAKLADNA=21,5 GEN_KLAS=B VYB_STR=V DR_PUVOD=2 IMISE=0/1 PROC_SOUS=5 "
         "DR_KVAL=1 Vi=1,25 METODA_ZJISTENI_PRIRUSTU=1 ZPZADZAS=1 GEN_PUVOD=2 GEN_PUVOD_OBLAST=16-4 "
         "RS_KLON=3 POC_JEHL=6 DR_TV=40 N_ProcentoTV=8 N_ObjemHaTV=18 ZpZadTV=2 DR_TO=150 ZpZadTO=1 "
         "TVyb=1 TL8_16=2 TL16_24=3 TL24_36=4 TL36_52=5 TL52_72=6 TL72_plus=7 DR_ZAS_CEL#42 DR_TV#5"},
        {"TPoskozeni", "POSKOZ_R=30 POSKOZ_R#5"},
        {"TZalesneni", "ZAL_P=0,4 ZAL_DR_P=50 ZpZadZal=2 ZAL_DR_P#5"},
        {"TBezlesi", site + "BZL_VYUZ=skládka BZL_DRUH=LS INV_CIS=A1 LT_BZL#5 BZL_P_st#42"},
        {"TJinyPozemek", site + "JP_VYUZ=cesta JP_DRUH=LC JP_PUPFL=A DRUH_POZ=14 INV_CIS=A2 KU_KOD_JP#5"},
        {"TOstatni", protection + "OST_VYUZ=louka OP_DRUH=LO DRUH_POZ=7 INV_CIS=A3 OP_DRUH#5"},
    };
    // The lookup needs the exact class name; a derived class does not fall back on its base.
    // TOddeleni has no entry and gets an empty list, which is why Describe leaves the compartment
    // out of its paths.
    const auto found = values.find(elementClass.Name());
    return found == values.end() ? QStringList() : found->second.split(u' ');
}

/// A new element of the collection, with its designation and the values of FilledValues.
template <class T>
T* AddFilled(TypedSet<T>* set, const char* designationProperty, const QString& designation)
{
    // This has to be a named variable: an unnamed temporary would end with this statement, before
    // the values are set. The listed KU_KOD, 654321, has six digits.
    const ScopedValue sixDigits(PhsSwitches.Katastr6mist9Mist, "KU6mist");
    T* element = set->AddNew(designation);
    element->SetPropertyStringByName(designationProperty, designation);
    element->VlastnostiMNCreate();
    // "DR_TV#5" sets the colour number 5 on DR_TV, while "POR_TEXT=Žluťoučký_kůň_" sets the text
    // with spaces for the underscores. Underscores in names stay, since only the part after the
    // first equals sign is changed. A value must not contain a number sign, or the whole item
    // would be taken for a colour.
    for (const QString& item : FilledValues(T::StaticClass())) {
        if (item.contains(u'#'))
            element->SetBarva(item.section(u'#', 0, 0), CisloNaBarvu(item.section(u'#', 1).toInt()));
        else
            element->SetPropertyStringByName(item.section(u'=', 0, 0),
                                             item.section(u'=', 1).replace(u'_', u' '));
    }
    return element;
}

/// Sub-compartments A and B, each with the stand "a". A stand has a category, two statuses, land of each kind
/// and the groups 10 and 11; a group one storey, with spruce and beech, their damage, and afforestation.
inline Owned<TOddeleni> FilledCompartment(int number)
{
    RegisterForest();
    Owned<TOddeleni> compartment = New<TOddeleni>();
    compartment->SetODD(number);
    // Each letter yields 28 elements, 56 in all below the compartment. The stand "a" occurs under
    // both letters, so a designation identifies an element only together with its parents.
    for (const char* letter : {"A", "B"}) {
        TPorost* stand = AddFilled(AddFilled(compartment->DilecMN(), "DIL", letter)->PorostMN(), "POR", "a");
        AddFilled(stand->Kategorie1MN(), "KATEGORIE", "21a");
        for (const char* status : {"22", "31"})
            AddFilled(stand->ZvlStMN(), "ZVL_STATUT", status);
        AddFilled(stand->BezlesiMN(), "BZL", "101");
        AddFilled(stand->JinyPozemekMN(), "JP", "501");
        AddFilled(stand->OstatniMN(), "OST", "901");
        for (const char* group : {"10", "11"}) {
            // The storey bears the designation of its group: group 10 holds storey 10.
            TEtaz* storey =
                AddFilled(AddFilled(stand->PorostniSkupinaMN(), "PSK", group)->EtazMN(), "ETAZ", group);
            for (const char* code : {"SM", "BK"}) {
                // Elements of one class get the same values whatever their designation. Both
                // species therefore have ZAST=50, which makes 100 for the storey.
                TDrevina* species = AddFilled(storey->DrevinaMN(), "DR_ZKR", code);
                for (const char* kind : {"1", "2"})
                    AddFilled(species->PoskozeniMN(), "POSKOZ_D", kind);
                // Afforestation hangs on the storey, beside the species of the same code and not
                // beneath it.
                AddFilled(storey->ZalesneniMN(), "ZAL_DR", code);
            }
        }
    }
    return compartment;
}

} // namespace kib::test
