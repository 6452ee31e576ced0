/*
 * Turns the records of an old-format plan into the tree of a compartment, from sub-compartments
 * and stands down to species, afforestation and damage rows. Builder runs nested loops over one
 * shared cursor, and each loop lasts while the current record still belongs to its element. The
 * inner steps consume the records, and Advancing makes sure that every loop moves on. Errors are
 * caught at several levels, so that a bad record costs only part of the tree. The unit's header is
 * read separately, with defaults that the list of units may replace.
 */
#include "app/import/lhp160/compartment_builder.h"

#include "app/codelists/support/designations.h"
#include "app/codelists/support/number_helpers.h"
#include "app/forest/base/text_helpers.h"
#include "app/forest/stands/designation_tools.h"
#include "app/forest/tree/all.h"
#include "app/import/lhp160/record_reader.h"
#include "platform/core/date_time.h"
#include "platform/core/numbers.h"
#include "platform/core/paths.h"
#include "platform/core/prompt.h"
#include "platform/dataset/dataset.h"

namespace kib {

namespace {

// Built from the last two digits of field 10 and from field 31: 312 and 5 give "12" and "500", so
// "12500". The hundreds of field 10 are left to OwnershipKind, here 3, so an owner is identified
// only by both together.
QString OwnerKey(const TUnivStareLHP& cursor)
{
    return QString::number(cursor.Number(10) % 100) + QString::number(cursor.Number(31) * 100);
}

int OwnershipKind(const TUnivStareLHP& cursor)
{
    return cursor.Number(10) / 100;
}

QString GroupOf(const TUnivStareLHP& cursor)
{
    return NormalizujOznBezNuly(cursor.D(16));
}

/// The chain of current elements that the records go into.
class Builder {
public:
    Builder(TUnivStareLHP& cursor, const StatusLine& info) : cursor_(cursor), info_(info) {}

    // Expects the cursor on a record of the compartment, and leaves it on the first record of
    // another one or at the end. The members keep plain pointers into the tree, which the returned
    // object owns.
    Owned<TOddeleni> Compartment()
    {
        Owned<TOddeleni> compartment = New<TOddeleni>();
        compartment->SetName(cursor_.D(7));
        compartment->FODD = cursor_.Number(7);
        compartment_ = compartment.Get();
        ZobrazStav("Z lhp načítám oddělení " + cursor_.D(7), info_);
        while (!cursor_.Eof1() && cursor_.Number(7) == compartment_->FODD)
            Advancing([this] { SubCompartment(); });
        return compartment;
    }

private:
    // Each of these tests includes the one above it, so the end of the records ends all the loops
    // at once. They compare with the current elements, which must be set before the test is used.
    bool InCompartment() const { return !cursor_.Eof1() && cursor_.Number(7) == compartment_->FODD; }
    bool InSubCompartment() const { return InCompartment() && cursor_.D(8) == subCompartment_->FDIL; }
    bool InGroup() const
    {
        return InSubCompartment() && BezMezer(NormalizujOznBezNuly(group_->FPSK)) == BezMezer(GroupOf(cursor_));
    }

    /// Runs a step; one that consumed no record leaves that record behind, so that no record comes twice.
    void Advancing(const std::function<void()>& step)
    {
        // Calls nest without skipping twice: a record consumed by an inner step has moved the
        // position for the outer call as well.
        const int before = cursor_.Position();
        step();
        if (cursor_.Position() == before && !cursor_.Eof1())
            cursor_.Next();
    }

    void SubCompartment()
    {
        TDilecMN* subCompartments = compartment_->DilecMN();
        const QString letter = cursor_.D(8);
        subCompartments->SetNovyPrvek(letter);
        subCompartment_ = subCompartments->GetAktualniPrvek();
        if (!subCompartment_) {
            const QString compartment = QString::number(compartment_->FODD);
            ShowMessage("nelze přidat stejný dílec " + compartment + letter.trimmed() + ": v oddělení " +
                        compartment + " je už dříve, tyto jeho záznamy nebudou načteny");
            // Its records were read with the first run of the letter.
            while (InCompartment() && cursor_.D(8) == letter)
                cursor_.Next();
            return;
        }
        // Kept exactly as read, because InSubCompartment compares it with the raw field.
        subCompartment_->FDIL = letter;
        try {
            // An error that gets this far ends only this sub-compartment's loop. Compartment goes
            // on from wherever the cursor then stands.
            while (InSubCompartment())
                Advancing([this] { Stand(); });
        } catch (const Error&) {
            ShowMessage(" Bacha Bacha");
        }
    }

    // A stand here is the share of one owner in the sub-compartment. The records name no stand, so
    // it gets the first free letter, and Groups returns when a record comes whose owner has no
    // stand yet. The loop in SubCompartment then opens the next one.
    void Stand()
    {
        TPorostMN* stands = subCompartment_->PorostMN();
        const QString letter = PrvniVolneOznPorostu(*stands);
        stands->SetNovyPrvekVzdy(letter);
        stand_ = stands->GetAktualniPrvek();
        if (!stand_) {
            ShowMessage(" bacha porost je nil");
            return;
        }
        FillStand(letter);
        try {
            Groups();
        } catch (const Error&) {
            ShowMessage(" bacha cyklus NactiPorost_LHP");
        }
    }

    void FillStand(const QString& letter)
    {
        TPorost& stand = *stand_;
        stand.FPOR = letter;
        ZobrazStav("Z lhp načítám porost   " + stand.CeleOznaceni(), info_);
        stand.FPAS_OHR = cursor_.D(14);
        stand.FKATEG_ST = cursor_.D(9);
        stand.FDRUH_UZIV_ST = OwnershipKind(cursor_);
        stand.FTER_SK_POR_St = cursor_.D(13);
        stand.FDRUH_POZ = "10";
        stand.FSDR_POR = "N";
        // Groups compares each record with these two values, so they must be set before it runs.
        stand.FMAJ_DRUH = OwnershipKind(cursor_);
        stand.FMAJ_KOD = OwnerKey(cursor_);
        OrganisationalLevels();
        TKategorie1MN* categories = stand.Kategorie1MN();
        categories->SetNovyPrvek(cursor_.D(9));
        if (TElement* category = categories->GetAktualniPrvek())
            category->SetPropertyStringByName("KATEGORIE", cursor_.D(9));
        if (cursor_.PopisFileExistuje)
            stand.FPOR_TEXT += LabelledDescription(cursor_.SPopis.lines);
    }

    /// A stand may have two levels of the same number, so an equal second level is kept, and the rest of
    /// the stand filled behind it.
    void OrganisationalLevels()
    {
        TOrg_UrovenMN* levels = stand_->Org_UrovenMN();
        const std::pair<int, QString> wanted[] = {{1, cursor_.D(6)}, {2, cursor_.D(64)}};
        for (const auto& [count, name] : wanted) {
            // The place in the list decides, not the name: an empty list gets both levels, and a
            // list with one level gets only the second.
            if (levels->PocetPrvku() >= count)
                continue;
            levels->SetNovyPrvek(name);
            if (TElement* level = levels->GetAktualniPrvek())
                level->SetPropertyIntByName("ORG_UROVEN", TextNaInt(name));
        }
    }

    bool OfStandOwner() const
    {
        return OwnerKey(cursor_) == stand_->FMAJ_KOD && OwnershipKind(cursor_) == stand_->FMAJ_DRUH;
    }

    void Groups()
    {
        while (InSubCompartment() && OfStandOwner()) {
            // With owners A, B and A again, the first A record opens a stand and B ends its loop
            // and opens another. The third record then switches back to the stand of A instead of
            // opening a new one. If no stand matches, stand_ stays as it is and the loop condition
            // ends the loop.
            Advancing([this] { GroupAndStorey(); });
            if (OfStandOwner())
                continue;
            // The records of an owner that has a stand here already go on into that stand.
            for (TPorost* stand : subCompartment_->PorostMN()->Items()) {
                if (stand->FMAJ_KOD == OwnerKey(cursor_) && stand->FMAJ_DRUH == OwnershipKind(cursor_)) {
                    subCompartment_->PorostMN()->SetAktualniPrvek(stand);
                    stand_ = stand;
                }
            }
        }
    }

    void GroupAndStorey()
    {
        // Catching here lets the loop in Groups carry on with the next records of the same stand.
        try {
            FillGroupAndStorey();
        } catch (const Error&) {
            ShowMessage(" bacha NactiEtazSkupina");
        }
    }

    void FillGroupAndStorey()
    {
        const QString designation = GroupOf(cursor_);
        TPorostniSkupinaMN* groups = stand_->PorostniSkupinaMN();
        groups->SetNovyPrvek(designation);
        group_ = groups->GetAktualniPrvek();
        // The designation was refused, so only this record is passed over. The next record of the
        // same group comes through here again.
        if (!group_) {
            ShowMessage(stand_->CeleOznaceni() + " vyskytuje se duplicitní označení porostní skupiny." +
                        cursor_.D(16));
            cursor_.Next();
            return;
        }
        // Field 17 counts hundredths, so 125 gives 1.25. The group's three areas and both areas of
        // its storey start from this same value.
        const double area = cursor_.Number(17) / 100.0;
        group_->FPSK = designation;
        ZobrazStav("Z lhp načítám porSkup    " + group_->CeleOznaceni(), info_);
        group_->SetPropertyStringByName("LT", cursor_.D(21));
        group_->SetPropertyStringByName("SLT", cursor_.D(21).left(2));
        group_->SetPropertyIntByName("PRIB_VZD", cursor_.Number(60));
        group_->SetPropertyStringByName("TER_TYP", cursor_.D(38));
        group_->SetPropertyStringByName("Terenni_skupina", cursor_.D(13));
        for (const char* name : {"PSK_P", "PSK_P0", "PSK_V"})
            group_->SetPropertyFloatByName(name, area);

        TEtazMN* storeys = group_->EtazMN();
        // Each group gets one storey, under the group's own designation. Its values come from the
        // group's first record, and the later ones add only rows and proposals.
        storeys->SetNovyPrvek(designation);
        storey_ = storeys->GetAktualniPrvek();
        if (!storey_)
            throw Error("");
        TEtaz& storey = *storey_;
        storey.SetPropertyStringByName("ETAZ", designation);
        ZobrazStav("Z lhp načítám etáž      " + storey.CeleOznaceni(), info_);
        storey.SetPropertyIntByName("VEK", cursor_.Number(18));
        storey.SetPropertyStringByName("HS", cursor_.D(59) + cursor_.D(19));
        storey.SetPropertyFloatByName("ETAZ_PP", area);
        storey.SetPropertyFloatByName("ETAZ_PS", area);
        // Field 20 packs two numbers: 11030 gives 110 for OBMYTI and 30 for OBN_DOBA.
        storey.SetPropertyIntByName("OBMYTI", cursor_.Number(20) / 100);
        storey.SetPropertyIntByName("OBN_DOBA", cursor_.Number(20) % 100);
        storey.SetPropertyIntByName("ZAKM", cursor_.Number(22));
        storey.SetPropertyIntByName("ZP_TEZ_ST", cursor_.Number(37));
        storey.SetPropertyIntByName("TER_TYP_ST", cursor_.Number(38));
        storey.SetPropertyIntByName("NALEH_ST", cursor_.Number(46));
        storey.SetPropertyIntByName("M_Z_ZASOBY", cursor_.Number(62));
        storey.SetPropertyStringByName("HOSP_TV", "V");

        // The cursor has not moved yet, so the first pass reads the same record that has just
        // filled the group and storey.
        while (InGroup())
            Advancing([this] { SpeciesRow(); });
        // Has to wait for the end of the loop, when the afforestation rows of all the group's
        // records are in place.
        storey.ZalesneniMN()->ProcentaZalesneniDlePlochyZalesneni();
    }

    /// Adds a proposal area of the record to the storey; once the sum is there, the record's urgency
    /// counts, and an urgency of 3 means two interventions of urgency 1.
    void Proposal(const char* area, int field, const char* urgency, const char* count)
    {
        TEtaz& storey = *storey_;
        // The records of a group add up: fields of 150 and 50 give 1.5 and then 2.
        const double sum = storey.GetPropertyFloatByName(area) + cursor_.Number(field) / 100.0;
        storey.SetPropertyFloatByName(area, sum);
        // The test looks at the sum and not at the record's own share. Once the sum is above zero,
        // a later record replaces the urgency even if it adds no area itself.
        if (StejneNaDesetinna(3, sum, 0))
            return;
        storey.SetPropertyStringByName(urgency, cursor_.D(46));
        // A proposal without a count gets a reason instead, and keeps an urgency of 3 as it is.
        if (!count) {
            storey.SetPropertyStringByName("TO_DUVOD", "1");
            return;
        }
        storey.SetPropertyIntByName(count, 1);
        if (BezMezer(cursor_.D(46)) == "3") {
            storey.SetPropertyStringByName(urgency, "1");
            storey.SetPropertyIntByName(count, 2);
        }
    }

    void SpeciesRow()
    {
        // Names the last step begun, so that the message after an error tells how far the record
        // got.
        QString label = "0";
        try {
            // A storey without an age gets no species rows. This one call then consumes all the
            // remaining records of the group, taking only afforestation and the PRO_P proposal
            // from them.
            if (storey_->GetPropertyIntByName("VEK") <= 0) {
                while (InGroup()) {
                    label = "50";
                    Afforestation();
                    label = "51";
                    Proposal("PRO_P", 47, "PRO_NAL", "PRO_POC");
                    label = "59";
                    cursor_.Next();
                }
                return;
            }
            label = "1";
            TDrevinaMN* rows = storey_->DrevinaMN();
            rows->SetNovyPrvekVzdy(cursor_.D(23).trimmed());
            TDrevina* row = rows->GetAktualniPrvek();
            if (!row)
                throw Error("");
            label = "3";
            row->SetPropertyStringByName("DR_ZKR", cursor_.D(23));
            ZobrazStav("Z lhp načítám drevinu  " + row->CeleOznaceni(), info_);
            label = "5";
            const int groupArea = cursor_.Number(17);
            row->SetPropertyIntByName("ZAST", cursor_.Number(24));
            row->SetPropertyIntByName("TLOUSTKA", cursor_.Number(27));
            row->SetPropertyIntByName("VYSKA", cursor_.Number(26));
            row->SetPropertyIntByName("BON_A", cursor_.Number(28));
            row->SetPropertyIntByName("ZAS_TAB_HA", cursor_.Number(30));
            row->SetPropertyIntByName("DR_ZAS_CEL", cursor_.Number(32));
            label = "11";
            // The area is in hundredths, hence the factor of 100: a volume of 300 on an area field
            // of 150 gives 200 per hectare. Without an area the result is 0, which avoids a
            // division by zero.
            row->SetPropertyIntByName(
                "DR_ZAS_HA", groupArea <= 0 ? 0 : int(RoundToEven(cursor_.Number(32) * 100.0 / groupArea)));
            row->SetPropertyIntByName("POCET_KMENU", 0);
            row->SetPropertyFloatByName("VYCETNI_ZAKLADNA", 0);
            row->SetPropertyStringByName("GEN_KLAS", cursor_.D(28));
            row->SetPropertyStringByName("IMISE", cursor_.D(61));
            row->SetPropertyStringByName("DR_KVAL", cursor_.D(45));
            row->SetPropertyFloatByName("PLOCHA_DREVINY", cursor_.Number(25) / 100.0);
            row->SetPropertyStringByName("ZPZADZAS", "8");
            label = "19";
            row->SetPropertyIntByName("DR_TV", cursor_.Number(44));
            row->SetPropertyIntByName("N_ProcentoTV", cursor_.Number(43));
            label = "21";
            // Reads back two values set above, so it must follow them: 200 per hectare at 15
            // percent gives 30.
            const double perHectare = row->GetPropertyFloatByName("DR_ZAS_HA");
            row->SetPropertyIntByName("N_ObjemHaTV",
                                      int(RoundToEven(perHectare * row->GetPropertyIntByName("N_ProcentoTV") / 100)));
            row->SetPropertyStringByName("ZpZadTV", "3");
            row->SetPropertyIntByName("DR_TO", cursor_.Number(40));
            row->SetPropertyStringByName("ZpZadTO", "1");
            label = "25";
            // The proposals and the afforestation go to the storey, which all species rows of the
            // group share. Only the damage belongs to the row itself.
            Proposal("PRO_P", 47, "PRO_NAL", "PRO_POC");
            label = "33";
            Proposal("TV_P", 42, "TV_NAL", "TV_POC");
            label = "41";
            Proposal("TO_P", 39, "TO_NAL", nullptr);
            label = "46";
            Afforestation();
            label = "47";
            Damage(*row);
            label = "48";
            // Comes last because every step above reads the current record.
            cursor_.Next();
        } catch (const Error&) {
            // The caller leaves a record that was not consumed behind.
            ShowMessage(" bacha NactiDrevinaZalesneni chyb=" + label);
        }
    }

    void Afforestation()
    {
        // A record has room for three afforestations of three fields each: species number, kind
        // and area in hundredths, as in 48, 49 and 50. A species number of 0 marks an unused
        // place. The kind is kept on the storey, so the last place in use decides it.
        for (const int first : {48, 51, 54}) {
            const int number = cursor_.Number(first);
            if (number == 0)
                continue;
            const QString code = ZkratkaDrevinyStareVety(number);
            TZalesneniMN* rows = storey_->ZalesneniMN();
            rows->SetNovyPrvekVzdy(code);
            TZalesneni* row = rows->GetAktualniPrvek();
            row->SetZAL_DR(code);
            ZobrazStav("Z lhp načítám zalesnění  " + row->CeleOznaceni(), info_);
            storey_->SetPropertyStringByName("ZAL_DRUH", cursor_.D(first + 1));
            row->FZAL_P = cursor_.Number(first + 2) / 100.0;
            row->FZpZadZal = 2;
        }
    }

    void Damage(TDrevina& row)
    {
        // Two places of two fields each, 33 with 34 and 35 with 36. The first field gives both
        // POSKOZ_D and POSKOZ_ST, and the second is multiplied by ten, so 3 becomes 30. A first
        // field of 0 means no damage.
        for (const auto& [kind, text] : {std::pair(33, "Z lhp načítám 1.poskozeni  "),
                                         std::pair(35, "Z lhp načítám 2.poskozeni  ")}) {
            const int number = cursor_.Number(kind);
            if (number == 0)
                continue;
            TPoskozeniMN* damage = row.PoskozeniMN();
            damage->SetNovyPrvekVzdy(cursor_.D(kind));
            TElement* entry = damage->GetAktualniPrvek();
            ZobrazStav(text + row.CeleOznaceni(), info_);
            entry->SetPropertyIntByName("POSKOZ_D", number);
            entry->SetPropertyIntByName("POSKOZ_ST", number);
            entry->SetPropertyIntByName("POSKOZ_R", cursor_.Number(kind + 1) * 10);
        }
    }

    TUnivStareLHP& cursor_;
    const StatusLine& info_;
    TOddeleni* compartment_ = nullptr;
    TDilec* subCompartment_ = nullptr;
    TPorost* stand_ = nullptr;
    TPorostniSkupina* group_ = nullptr;
    TEtaz* storey_ = nullptr;
};

/// The list of units may name the unit's plan period and name.
void ReadUnitList(TLHC& unit)
{
    try {
        Dataset units(Database::Paradox(JoinPath(ProgramFolder(), "ciselnik")), "SEZLHC00");
        units.SetReadOnly(true);
        units.Open();
        const QString code = QString::number(unit.FLHC_KOD);
        const Field a = units.FindField("A");
        for (units.First(); !units.Eof(); units.Next()) {
            // The column A may be missing from the table; if it is there, only rows that leave it
            // empty count. The first match ends the search.
            if (units["LHC_KOD"].AsString().trimmed() != code || (a && !a.AsString().isEmpty()))
                continue;
            unit.FLHP_OD = units["LHP_OD"].AsString();
            unit.FLHP_DO = units["LHP_DO"].AsString();
            unit.FLHC_NAZ = units["LHC_NAZ"].AsString();
            break;
        }
    } catch (const Error&) {
        // If the table cannot be opened, the unit keeps the name and dates it had before the call.
        ShowMessage("Nebudou načteny položky LHP_OD,LHP_DO,LHC_NAZ z číselníku LHC");
    }
}

} // namespace

void NactiHlavickuLHCzeStareVety(TLHC& unit, TUnivStareLHP& cursor)
{
    const QString code = cursor.UnitCode();
    unit.FLHC_KOD = TextNaInt(code);
    unit.FLHC_NAZ = "Ze staré věty :" + code + "  " + cursor.D(1);
    unit.FLHP_OD = DateToStr(Today());
    unit.FLHP_DO.clear();
    unit.FPUVOD_DAT = "LHP 160";
    // Must come last: it searches by the code set above, and what it finds replaces the
    // provisional name and dates.
    ReadUnitList(unit);
}

// Called once for each compartment, with the cursor left where the next call can begin. The
// Builder lasts only for the call, while the cursor and the status line belong to the caller.
Owned<TOddeleni> NactiOddeleniZeStareVety(TUnivStareLHP& cursor, const StatusLine& info)
{
    return Builder(cursor, info).Compartment();
}

} // namespace kib
