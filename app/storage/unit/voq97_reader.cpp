/*
 * Builds the tree of a compartment from the tables of a TOvr set, starting at the current row of
 * TB_ODD. Nested walks go from subcompartments to stands, groups, storeys and species, and every
 * walk starts its table again from the first row. This relies on a detail table showing just the
 * rows that belong to the current row of its parent, so no reader may move a parent table while
 * its details are read. Most values pass through the name lists below, which pair an element's
 * property with a column. The free functions at the end read the header, bind code tables and find
 * or list compartments.
 */
#include "app/storage/unit/voq97_reader.h"

#include "app/codelists/tables/code_tables.h"
#include "app/forest/base/bark_switch.h"
#include "app/forest/base/text_helpers.h"
#include "app/forest/tree/all.h"
#include "app/storage/modules/voq97_module.h"
#include "platform/core/error.h"
#include "platform/core/prompt.h"
#include "platform/core/scoped_value.h"

namespace kib {

namespace {

/// One value of a row: the element's property and the table's column.
struct Column {
    const char* property;
    const char* column;
};

constexpr Column kSubCompartment[] = {{"DIL", "DIL"}};

// The names agree except for two: ZVL_STATUT is read from ZVL_STATUS, and OLH_98 from OLH.
constexpr Column kStand[] = {
    {"MAJ_KOD", "MAJ_KOD"},
    {"MAJ_DRUH", "MAJ_DRUH"},
    {"POR", "POR"},
    {"PAS_OHR", "PAS_OHR"},
    {"LES_OBL", "LES_OBL"},
    {"KAT_SPEC", "KAT_SPEC"},
    {"ZVL_STATUT", "ZVL_STATUS"},
    {"SDR_POR", "SDR_POR"},
    {"DRUH_POZ", "DRUH_POZ"},
    {"OLH_98", "OLH"},
};

constexpr Column kCategory[] = {{"KATEGORIE", "Ktg_str"}};

// The three area properties bear the same names here as for other land and other areas, but each
// table prefixes its columns: Plocha comes from BZL_P here, from JP_P and OST_P there. With KVAL_P
// it is the property that carries the suffix.
constexpr Column kNonStocked[] = {
    {"BZL", "BZL"},
    {"KU_KOD", "KU_KOD"},
    {"LES_URAD", "LES_URAD"},
    {"Plocha0", "BZL_P0"},
    {"Plocha", "BZL_P"},
    {"Vymera", "BZL_V"},
    {"KVAL_P_BZL", "KVAL_P"},
    {"BZL_VYUZ", "BZL_VYUZ"},
    {"POT_VLAST_BZL", "POT_VLAST"},
    {"SKUPPARC_BZL", "SKUPPARC"},
    {"BZL_DRUH", "Vyuziti"},
};

// The group's text is not in this list, because ReadGroup takes it from a table of notes.
constexpr Column kGroup[] = {
    {"PSK", "PSK"},
    {"LES_URAD", "LES_URAD"},
    {"KU_KOD", "KU_KOD"},
    {"LT", "LT"},
    {"SLT", "SLT"},
    {"PRIB_VZD", "PRIB_VZD"},
    {"HOSP_TVAR", "HOSP_TVAR"},
    {"TER_TYP", "TER_TYP"},
    {"Terenni_skupina", "Terenni_skupina"},
    {"Uzivatel", "Uzivatel"},
    {"HOSP_ZP", "HOSP_ZP"},
    {"PSK_P", "PSK_P"},
    {"PSK_P0", "PSK_P0"},
    {"PSK_V", "PSK_V"},
    {"KVAL_P", "KVAL_P"},
    {"POT_VLAST", "POT_VLAST"},
    {"SKUPPARC", "SKUPPARC"},
    {"DAN", "DAN"},
};

// Proposals are left out, as they come from three other views through ReadStoreyProposals.
constexpr Column kStorey[] = {
    {"ETAZ", "ETAZ"},
    {"HS", "HS"},
    {"ETAZ_PP", "ETAZ_PP"},
    {"ETAZ_PS", "ETAZ_PS"},
    {"OBMYTI", "OBMYTI"},
    {"OBN_DOBA", "OBN_DOBA"},
    {"POC_OBNOVY", "POC_OBNOVY"},
    {"VEK", "VEK"},
    {"ZAKM", "ZAKM"},
    {"M_Z_ZASOBY", "Metoda_zjisteni_zasoby"},
    {"Rok_zjisteni_zasoby", "Rok_zjisteni_zasoby"},
    {"MZDs", "MZD"},
    {"HOSP_TV", "HOSP_TV"},
};

constexpr Column kAfforestation[] = {{"ZAL_P", "N_Plocha"},
                                     {"ZAL_DR", "N_Zkratka_dreviny"},
                                     {"ZAL_DR_P", "N_Procento"},
                                     {"ZpZadZal", "ZpZadTV"}};

// The felling properties, such as DR_TV and DR_TO, are not columns of this table; ReadFellings
// sets them.
constexpr Column kSpecies[] = {
    {"DR_ZKR", "DR_ZKR"},
    {"ZAST", "ZAST"},
    {"TLOUSTKA", "TLOUSTKA"},
    {"VYSKA", "VYSKA"},
    {"BON_A", "BON_A"},
    {"ZAS_TAB_HA", "ZAS_TAB_HA"},
    {"DR_ZAS_HA", "DR_ZAS_HA"},
    {"DR_ZAS_CEL", "DR_ZAS_CELK"},
    {"POCET_KMENU", "POCET_KMENU"},
    {"VYCETNI_ZAKLADNA", "VYCETNI_ZAKLADNA"},
    {"GEN_KLAS", "GEN_KLAS"},
    {"VYB_STR", "VYB_STR"},
    {"DR_PUVOD", "PUVOD_DR"},
    {"IMISE", "IMISE"},
    {"PROC_SOUS", "PROC_SOUS"},
    {"DR_KVAL", "DR_KVAL"},
    {"BON_R", "BON_R"},
    {"Vi", "Vi"},
    {"METODA_ZJISTENI_PRIRUSTU", "METODA_ZJISTENI_PRIRUSTU"},
    {"DR_CBP", "DR_CBP"},
    {"PLOCHA_DREVINY", "PLOCHA_DREVINY"},
    {"ZPZADZAS", "ZPZADZAS"},
};

// Vazba stands in the list as an ordinary column because damage rows do not go through ReadLinks.
constexpr Column kDamage[] = {
    {"Vazba", "Vazba"}, {"POSKOZ_D", "Druh_poskozeni"}, {"POSKOZ_R", "Stupen_poskozeni"}};

constexpr Column kOtherLand[] = {
    {"JP", "JP"},
    {"JP_PUPFL", "JP_PUPFL"},
    {"KU_KOD", "KU_KOD"},
    {"LES_URAD", "LES_URAD"},
    {"Plocha0", "JP_P0"},
    {"Plocha", "JP_P"},
    {"Vymera", "JP_V"},
    {"KVAL_P_JP", "KVAL_P"},
    {"DRUH_POZ", "DRUH_POZ"},
    {"JP_VYUZ", "JP_VYUZ"},
    {"POT_VLAST_JP", "POT_VLAST"},
    {"SKUPPARC_JP", "SKUPPARC"},
    {"JP_DRUH", "Vyuziti"},
};

constexpr Column kOtherArea[] = {
    {"OST", "OST"},
    {"KU_KOD", "KU_KOD"},
    {"LES_URAD", "LES_URAD"},
    {"Plocha0", "OST_P0"},
    {"Plocha", "OST_P"},
    {"Vymera", "OST_V"},
    {"KVAL_P_OST", "KVAL_P"},
    {"DRUH_POZ", "DRUH_POZ"},
    {"OST_VYUZ", "OST_VYUZ"},
    {"POT_VLAST_OST", "POT_VLAST"},
    {"SKUPPARC_OST", "SKUPPARC"},
    {"OP_DRUH", "Vyuziti"},
};

/// A column in the kind that the table declares it.
Value ValueOf(const Field& field)
{
    switch (field.Type()) {
    case FieldType::Integer:
        return field.AsInteger();
    case FieldType::Float:
        return field.AsFloat();
    default:
        return field.AsString();
    }
}

// A refused property ends the row with an Error. Rows read outside Guarded, such as those of
// stands, groups and storeys, let it pass out of Read, and the compartment built so far is not
// returned.
void Set(TElement& element, const QString& property, const Value& value)
{
    if (!element.SetPropertyByName(property, value))
        throw Error(element.ClassName() + " nezná " + property);
}

/// Columns that an older set lacks leave the element as it is.
void ReadColumns(Dataset& row, TElement& element, std::span<const Column> columns)
{
    // The two sides are treated differently: a column missing from the table is skipped, while a
    // property that the element does not accept throws.
    for (const Column& column : columns) {
        if (const Field field = row.FindField(column.column))
            Set(element, column.property, ValueOf(field));
    }
}

/// The row's ID and parent ID, as every element but the compartment and a damage entry keeps them.
void ReadLinks(Dataset& row, TLesniPrvek& element)
{
    if (const Field id = row.FindField("ID"))
        element.FRId = id.AsInteger();
    if (const Field parent = row.FindField("VAZBA"))
        element.FVazba = parent.AsInteger();
}

/// An area starts with its own owner as the transformed one; a transformation may change that later.
void ReadRow(Dataset& row, TLesniPrvek& element, std::span<const Column> columns)
{
    ReadLinks(row, element);
    ReadColumns(row, element, columns);
    // This has to follow ReadColumns, so that an owner just read from the row is the one copied.
    if (auto* area = As<TLesniPlosnyPrvek>(&element)) {
        area->FMAJ_KODtransf = area->MAJ_KOD();
        area->FMAJ_DRUHtransf = area->MAJ_DRUH();
    }
}

QString Designation(TElement& element)
{
    return element.GetPropertyStringByName("CeleOznaceni");
}

/// A row reader that fails shows what it was reading, and keeps what it read before.
void Guarded(const QString& what, TElement& element, const std::function<void()>& read)
{
    // The caller goes on after a failure: a species whose row breaks off still gets its fellings
    // and damage read. The text of the exception is not shown.
    try {
        read();
    } catch (const std::exception&) {
        ShowMessage("Chyba při načítání " + what + " : " + Designation(element));
    }
}

// The set makes the new element its current one, which is returned. Callers treat null as a
// designation that the set already holds, and must check for it before reading the row.
template <class T>
T* AddUnique(TypedSet<T>& set, const QString& designation)
{
    set.SetNovyPrvek(designation);
    return set.GetAktualniPrvek();
}

/// Rows of a detail table, from its first to its end.
void EachRow(Dataset& table, const std::function<void()>& visit)
{
    // The walk ends with the table past its last row. A caller that needs a current row afterwards
    // has to position the table again.
    for (table.First(); !table.Eof(); table.Next())
        visit();
}

// Reads one compartment. It keeps references to the set and the status line, so both must outlive
// it; NactiOddeleni_db uses it for a single call.
class CompartmentReader {
public:
    CompartmentReader(TOvr& set, const StatusLine& info) : set_(set), info_(info) {}

    // TB_ODD must already stand on the wanted row, and it is not moved here. The number is kept
    // twice, as the name in text and as an integer. The caller owns the result.
    Owned<TOddeleni> Read()
    {
        ZobrazStav("V NactiOddeleni_db ", info_);
        Owned<TOddeleni> compartment = New<TOddeleni>();
        const Field number = set_.TB_ODD["ODD"];
        compartment->SetName(number.AsString());
        compartment->SetODD(number.AsInteger());
        ZobrazStav("Za NactiPolozkyOddeleni_db " + QString::number(compartment->FODD), info_);

        EachRow(set_.TB_DL, [&] { ReadSubCompartment(*compartment); });
        // The walks above have left both tables at their end. They go back to their first rows
        // before the land is read, because that land is given to the first stand.
        set_.TB_DL.First();
        set_.TB_Porost.First();
        ReadLandOfCompartment(*compartment);
        return compartment;
    }

private:
    void ReadSubCompartment(TOddeleni& compartment)
    {
        // A repeated letter makes no element, and its row is passed over.
        TDilec* subCompartment = AddUnique(*compartment.DilecMN(), set_.TB_DL["DIL"].AsString());
        if (!subCompartment)
            return;
        ReadRow(set_.TB_DL, *subCompartment, kSubCompartment);
        ZobrazStav("Za NactiPolozkyDilce_db " + Designation(*subCompartment), info_);
        EachRow(set_.TB_Porost, [&] { ReadStand(*subCompartment); });
    }

    void ReadStand(TDilec& subCompartment)
    {
        // A repeated stand is left out with everything below it: its notes, categories,
        // non-stocked land and groups.
        TPorost* stand = AddUnique(*subCompartment.PorostMN(), set_.TB_Porost["POR"].AsString());
        if (!stand) {
            ShowMessage(Designation(subCompartment) + " vyskytuje se duplicitní označení porostu.");
            return;
        }
        ReadRow(set_.TB_Porost, *stand, kStand);
        ReadOrganisationLevels(*stand);
        ZobrazStav("Za NactiPolozkyPorostu_db " + Designation(subCompartment), info_);

        // Note rows are joined in table order with nothing between them, so "abc" and "def" become
        // "abcdef".
        EachRow(set_.TB_POR_POZN, [&] { stand->FPOR_TEXT += set_.TB_POR_POZN["POZNAMKA"].AsString(); });
        ReadCategories(*stand);
        EachRow(set_.Tb_BZL, [&] { ReadNonStocked(*stand); });
        EachRow(set_.TB_SK, [&] { ReadGroup(*stand); });
    }

    /// A second level equal to the first cannot be made; it is told, and the stand reads on.
    void ReadOrganisationLevels(TPorost& stand)
    {
        const int first = FieldOr(set_.TB_Porost, "ORG_UROVEN1");
        const int second = FieldOr(set_.TB_Porost, "ORG_UROVEN2");
        if (first <= 0 && second <= 0)
            return;
        // The first level is added even when it is 0 but the second is set. Levels 0 and 5 give
        // two entries, 0 and then 5, while 5 and 0 give just 5.
        AddLevel(stand, first);
        if (second > 0)
            AddLevel(stand, second);
    }

    void AddLevel(TPorost& stand, int level)
    {
        // The number serves as the designation, so levels 7 and 7 clash and the second one ends in
        // the message.
        if (TOrg_Uroven* added = AddUnique(*stand.Org_UrovenMN(), QString::number(level)))
            added->FORG_UROVEN = level;
        else
            ShowMessage(Designation(stand) + " vyskytuje se duplicitní organizační úroveň " +
                        QString::number(level) + ".");
    }

    static int FieldOr(Dataset& table, const char* column)
    {
        const Field field = table.FindField(column);
        // A missing column counts as 0, which ReadOrganisationLevels takes as no level.
        return field ? field.AsInteger() : 0;
    }

    void ReadCategories(TPorost& stand)
    {
        Dataset& overlaps = set_.TB_PREKRYV;
        // The loop is written out because a visitor of EachRow cannot stop the walk. The first
        // repeat ends the reading: of A, B, A, C the stand gets A and B.
        for (overlaps.First(); !overlaps.Eof(); overlaps.Next()) {
            const QString code = overlaps["Ktg_str"].AsString();
            TKategorie1* category = AddUnique(*stand.Kategorie1MN(), code);
            if (!category) {
                ShowMessage(Designation(stand) + " KTG:\"" + code +
                            "\" vyskytuje se duplicitní označení kategorie v překryvu.");
                return;
            }
            Guarded("kategorie", *category, [&] { ReadRow(overlaps, *category, kCategory); });
        }
    }

    void ReadNonStocked(TPorost& stand)
    {
        const int number = set_.Tb_BZL["BZL"].AsInteger();
        if (number == 0) {
            ShowMessage(Designation(stand) + " vyskytuje se chybné označení bezlesi.");
            return;
        }
        const QString designation = QString::number(number);
        TBezlesi* land = AddUnique(*stand.BezlesiMN(), designation);
        // A repeated number is kept under a letter instead of being dropped. Three rows numbered
        // 101 become 101, 101a and 101b; the loop runs until the set accepts a designation, so
        // land is never null after it.
        for (char16_t letter = u'a'; !land; ++letter)
            land = AddUnique(*stand.BezlesiMN(), designation + QChar(letter));
        Guarded("bezlesí", *land, [&] { ReadRow(set_.Tb_BZL, *land, kNonStocked); });
    }

    void ReadGroup(TPorost& stand)
    {
        TPorostniSkupina* group = AddUnique(*stand.PorostniSkupinaMN(), set_.TB_SK["PSK"].AsString());
        if (!group) {
            ShowMessage(Designation(stand) + " vyskytuje se duplicitní označení porostní skupiny.");
            return;
        }
        ReadRow(set_.TB_SK, *group, kGroup);
        // Just the row on which the notes table stands is taken, whereas the notes of a stand are
        // joined from all rows.
        if (!set_.TB_PS_POZN.IsEmpty())
            group->SetPropertyStringByName("PSK_TEXT", set_.TB_PS_POZN["Poznamka"].AsString());
        EachRow(set_.TB_ETAZ, [&] { ReadStorey(*group); });
    }

    /// A repeated storey is told and passed over with its afforestation and species rows.
    void ReadStorey(TPorostniSkupina& group)
    {
        // Called at every storey row, repeated ones included, before any detail table of the
        // storey is read. Keep it ahead of those reads.
        set_.nastavSetrange1();
        TEtaz* storey = AddUnique(*group.EtazMN(), set_.TB_ETAZ["ETAZ"].AsString());
        if (!storey) {
            ShowMessage(Designation(group) + " vyskytuje se duplicitní označení etáže " +
                        set_.TB_ETAZ["ETAZ"].AsString().trimmed() + ".");
            return;
        }
        ReadRow(set_.TB_ETAZ, *storey, kStorey);
        ReadStoreyProposals(*storey);
        EachRow(set_.TB_ZAL, [&] { ReadAfforestation(*storey); });
        EachRow(set_.TB_DR, [&] { ReadSpecies(*storey); });
    }

    // Sets the area, the urgency and a third value for each of three kinds of proposal, from the
    // first row of its view. An empty view still writes: with no row in TB_Pror, PRO_P becomes
    // 0.0, PRO_NAL an empty text and PRO_POC 0.
    void ReadStoreyProposals(TEtaz& storey)
    {
        // The first three names are properties of the storey. The columns for area and urgency are
        // the same in all three views, so just the third column is named.
        struct Proposal {
            Dataset& view;
            const char* area;
            const char* urgency;
            const char* third;
            const char* thirdColumn;
        };
        const Proposal proposals[] = {
            {set_.TB_Pror, "PRO_P", "PRO_NAL", "PRO_POC", "Pocet_Zasahu"},
            {set_.TB_NAVRH, "TV_P", "TV_NAL", "TV_POC", "Pocet_Zasahu"},
            {set_.TB_TEZOB, "TO_P", "TO_NAL", "TO_DUVOD", "Duvod"},
        };
        for (const Proposal& proposal : proposals) {
            const bool empty = proposal.view.IsEmpty();
            if (!empty)
                proposal.view.First();
            const auto value = [&](const char* column, const Value& none) {
                // Columns are touched only when the view has a row; otherwise the given default is
                // used.
                return empty ? none : ValueOf(proposal.view[column]);
            };
            // The third value is a text for TO_DUVOD and a count for the other two, and the
            // default has to be of the same kind.
            const bool textThird = QString(proposal.third) == "TO_DUVOD";
            Set(storey, proposal.area, value("N_Plocha", 0.0));
            Set(storey, proposal.urgency, value("N_Nalehavost", QString()));
            Set(storey, proposal.third, value(proposal.thirdColumn, textThird ? Value(QString()) : Value(0)));
        }
    }

    void ReadAfforestation(TEtaz& storey)
    {
        Dataset& view = set_.TB_ZAL;
        TZalesneni* afforestation = AddUnique(*storey.ZalesneniMN(), view["N_Zkratka_dreviny"].AsString());
        if (!afforestation) {
            ShowMessage(Designation(storey) + " vyskytuje se duplicitní drevina k zalesnění.");
            return;
        }
        Guarded("zalesnění", *afforestation, [&] {
            // This value belongs to the storey and not to the afforestation. Each accepted row
            // writes it again, so with several species the last row's value stays.
            Set(storey, "ZAL_DRUH", view["N_Druh_Vykonu"].AsString());
            ReadRow(view, *afforestation, kAfforestation);
        });
    }

    void ReadSpecies(TEtaz& storey)
    {
        Dataset& rows = set_.TB_DR;
        const QString code = rows["DR_ZKR"].AsString();
        // A row with PROC_SOUS of 100 is treated as a dead tree entry, which may stand beside a
        // living one of the same species.
        const bool dead = rows["PROC_SOUS"].AsInteger() == 100;
        TDrevinaMN& set = *storey.DrevinaMN();
        TDrevina* species = AddUnique(set, code);
        if (!species) {
            // The code is taken, so the element that holds it is made current to see whether it is
            // the dead one. Its FPROC_SOUS comes from its own row, read earlier.
            set.SetJmenoAktualnihoPrvku(code);
            TDrevina* earlier = set.GetAktualniPrvek();
            species = nullptr;
            // Dead first, then living: with code SM the earlier element is renamed "SMs DREV",
            // which frees "SM" for the living one.
            if (earlier && earlier->FPROC_SOUS == 100) {
                earlier->SetName(code + "s DREV");
                species = AddUnique(set, code);
            }
            // Living first, then dead: the earlier element keeps "SM" and this one goes in as
            // "SMs". Two living rows satisfy neither branch, so the second ends in the message
            // below.
            if (dead)
                species = AddUnique(set, code + "s");
        }
        if (!species) {
            ShowMessage(Designation(storey) + " vyskytuje se duplicitní drevina.");
            return;
        }
        // The switch is shared by the whole program. It stays off for the species row and for the
        // volumes that ReadFellings sets, and gets its former value back when this method is left,
        // also by an exception.
        const ScopedValue overBark(ZasobyBezKury, false);
        Guarded("dřeviny", *species, [&] { ReadRow(rows, *species, kSpecies); });
        // The code from the table is passed on, because the element's own designation may carry an
        // added "s" that the proposal tables do not use.
        ReadFellings(*species, code);
        EachRow(set_.Tb_Poskoz, [&] { ReadDamage(*species); });
    }

    void ReadFellings(TDrevina& species, const QString& code)
    {
        // A successful search leaves TB_NAVRH on the row of the species, from which the values are
        // then read. Without a proposal the four values are written as zeros and an empty text.
        if (!set_.TB_NAVRH.IsEmpty() && set_.HL_NAVRH.FindText(code, true)) {
            Guarded("těžby výchovné", species, [&] {
                Dataset& row = set_.TB_NAVRH;
                Set(species, "DR_TV", ValueOf(row["N_Objem"]));
                Set(species, "N_ProcentoTV", ValueOf(row["N_Procento"]));
                Set(species, "N_ObjemHaTV", ValueOf(row["N_ObjemHa"]));
                Set(species, "ZpZadTV", ValueOf(row["ZpZadTV"]));
            });
        } else {
            Set(species, "DR_TV", 0);
            Set(species, "N_ProcentoTV", 0);
            Set(species, "N_ObjemHaTV", 0);
            Set(species, "ZpZadTV", QString());
        }

        // Having no renewal felling at all is normal and passes in silence. A felling that has
        // rows, but none for this species, is told before the zeros are written.
        const bool planned = !set_.TB_TEZOB.IsEmpty();
        if (planned && set_.HL_TezOB.FindText(code, true)) {
            Guarded("těžby obnovní", species, [&] {
                Set(species, "DR_TO", ValueOf(set_.TB_TEZOB["N_Objem"]));
                Set(species, "ZpZadTO", ValueOf(set_.TB_TEZOB["ZpZadTV"]));
                // No column feeds DR_TVYB here; it is set to 0 with a felling and without one.
                Set(species, "DR_TVYB", 0);
            });
            return;
        }
        if (planned)
            ShowMessage(Designation(species) + "chybí v TO dřevina . Zruš TO a navrhni jej znovu.");
        Set(species, "DR_TO", 0);
        Set(species, "ZpZadTO", QString());
        Set(species, "DR_TVYB", 0);
    }

    void ReadDamage(TDrevina& species)
    {
        Dataset& rows = set_.Tb_Poskoz;
        TPoskozeni* damage = AddUnique(*species.PoskozeniMN(), rows["Druh_poskozeni"].AsString());
        if (!damage) {
            ShowMessage(Designation(species) + " vyskytuje se duplicitní označení poškození.");
            return;
        }
        Guarded("poškození", *damage, [&] {
            // The entry does not take over the ID of its row; its link to the species row comes
            // from the Vazba column.
            damage->FRId = 0;
            ReadColumns(rows, *damage, kDamage);
        });
    }

    /// In this set other land and other areas belong to the compartment; they go to its first stand.
    void ReadLandOfCompartment(TOddeleni& compartment)
    {
        // This makes a first stand when the compartment has none and leaves it current. The chain
        // of current elements on the next line depends on it, also for a compartment without any
        // subcompartment.
        compartment.NastavNeboVytvorPrvniPorost();
        TPorost* stand = compartment.DilecMN()->GetAktualniPrvek()->PorostMN()->GetAktualniPrvek();
        EachRow(set_.Tb_jine, [&] {
            // Unlike the other sets, this one is asked for a new element in any case, so repeated
            // designations are kept and no null check follows.
            stand->JinyPozemekMN()->SetNovyPrvekVzdy(set_.Tb_jine["JP"].AsString());
            TJinyPozemek* land = stand->JinyPozemekMN()->GetAktualniPrvek();
            ZobrazStav("Za jinypozemek " + Designation(*land), info_);
            Guarded("jiného pozemku", *land, [&] { ReadRow(set_.Tb_jine, *land, kOtherLand); });
            if (const Field categories = set_.Tb_jine.FindField("Kategorie"))
                land->Kategorie1MN()->SetNovaKategorieVcetnePrekryvu(categories.AsString());
        });
        EachRow(set_.Tb_ost, [&] {
            ZobrazStav("Pred ostatni ", info_);
            TOstatni* area = AddUnique(*stand->OstatniMN(), set_.Tb_ost["OST"].AsString());
            // A repeated designation is passed over without a message.
            if (!area)
                return;
            ZobrazStav("Za Ostatni " + Designation(*area), info_);
            Guarded("ostatní plochy", *area, [&] { ReadRow(set_.Tb_ost, *area, kOtherArea); });
        });
    }

    TOvr& set_;
    const StatusLine& info_;
};

/// The decree tables of the set, and the code-list properties that they serve.
constexpr CodeTable kBoundTables[] = {
    CodeTable::TB_HS,  CodeTable::TB_PorKtg1, CodeTable::TB_Majetky, CodeTable::tb_Katastry,
    CodeTable::TB_OLH, CodeTable::TB_OrgUr1,  CodeTable::TB_OrgUr2,  CodeTable::TB_posk,
};

} // namespace

void NactiHlavickuLHC_db(TLHC& header, TOvr& set)
{
    Dataset& row = set.Tb_LHC;
    header.FLHC_KOD = row["LHC_KOD"].AsInteger();
    header.FLHC_NAZ = row["LHC_NAZ"].AsString();
    header.FLHP_OD = row["LHP_OD"].AsString();
    header.FLHP_DO = row["LHP_DO"].AsString();
    header.FPUVOD_DAT = "VOQ 97";
    // The two values stand or fall together: if either cannot be read, both become -1, even when
    // the first was read well.
    try {
        header.FETAT_TO = row["ETAT_TO"].AsInteger();
        header.FETAT_TV = row["ETAT_TV"].AsInteger();
    } catch (const std::exception&) {
        header.FETAT_TO = -1;
        header.FETAT_TV = -1;
    }
    // The default set above stays when the column is missing, null or "0"; any other text replaces
    // it.
    if (const Field origin = row.FindField("Puv_Dat"); origin && !origin.IsNull() && origin.AsString() != "0")
        header.FPUVOD_DAT = origin.AsString();
}

void PrevezmiCiselnikyZOvr(tciselnik_TB& codeTables, TOvr& set)
{
    for (const CodeTable table : kBoundTables) {
        // A table that the set does not hold leaves the present binding of the code tables as it
        // is.
        if (TMujTFDQueryTTable* bound = set.Table(table))
            codeTables.SetTable(table, bound);
    }
}

Owned<TOddeleni> NactiOddeleni_db(TOvr& set, const StatusLine& info)
{
    return CompartmentReader(set, info).Read();
}

Owned<TOddeleni> NactiOddeleniDleCisla_db(const QString& number, TOvr& set)
{
    const int unit = set.Tb_LHC["ID"].AsInteger();
    // The search goes by unit and number and may stop on the next higher row. With compartments 11
    // and 14, looking for 12 can land on 14, so the row found has to be checked.
    set.TB_ODD.FindNearest({unit, TextNaInt(number)});
    // The end is tested before any column is read. The number is compared as text, so "012" does
    // not match a row whose text is "12", although both give the same search key.
    if (set.TB_ODD.Eof() || set.TB_ODD["VAZBA"].AsInteger() != unit || set.TB_ODD["ODD"].AsString() != number)
        return nullptr;
    return NactiOddeleni_db(set);
}

std::vector<int> Voq97CompartmentNumbers(TOvr& set)
{
    const int unit = set.Tb_LHC["ID"].AsInteger();
    std::vector<int> numbers;
    Dataset& rows = set.TB_ODD;
    const Field parent = rows["VAZBA"];
    const Field number = rows["ODD"];
    // The whole table is walked and other units' rows are skipped. Numbers come in table order
    // with repeats kept. TB_ODD is left at its end, so position it again before NactiOddeleni_db.
    for (rows.First(); !rows.Eof(); rows.Next()) {
        if (parent.AsInteger() == unit)
            numbers.push_back(number.AsInteger());
    }
    return numbers;
}

} // namespace kib
