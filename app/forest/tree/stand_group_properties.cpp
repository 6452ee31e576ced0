/*
 * Registers the names under which a stand group's data can be read, written and called from
 * outside the class. KIB_PUBLISH runs three helpers in turn, for designation and site, for areas
 * and note, and for the care plan, and then adds the child collections and the methods itself.
 * Several names may lead to one field, as PRIB_VZD and GND do, so a write through one shows
 * through the other. What differs between such names is the path of the write: some go through a
 * setter with its checks, others straight into the field.
 */
#include "app/forest/areas/group_areas.h"
#include "app/forest/areas/intervention_areas.h"
#include "app/forest/tree/publishing.h"
#include "app/forest/tree/stand.h"

namespace kib {
namespace {

using Group = TPorostniSkupina;

/// Czech counts one, two to four, and more in three forms.
QString Counted(int count, const char* one, const char* few, const char* many)
{
    // A count of zero or less gives an empty text, so no sentence such as "0 částí." appears.
    if (count <= 0)
        return {};
    // The form for one is returned whole and must carry its own number, while the other two are
    // put behind the number and so begin with a space. With the texts for parts, 1 gives "1
    // část.", 3 gives "3 části." and 5 gives "5 částí.".
    return count == 1 ? one : QString::number(count) + (count <= 4 ? few : many);
}

int CarePlanRows(Group& group)
{
    // A storey takes one row more than it has species rows, and two at the least. Storeys with 0,
    // 1 and 3 species rows take 2, 2 and 4, so their group takes 8.
    return SumOf(group.Storeys(), [](TEtaz* storey) { return std::max(2, int(storey->Rows().size()) + 1); });
}

void PublishDesignationAndSite(Publisher<Group>& p)
{
    p.Computed("PSKzEtazi3", &Group::PSKzEtazi3);
    p.Computed("PSKzEtaziProKont", &Group::PSKzEtaziProKont);
    p.Field("PSK_Nactene", &Group::FPSK_Nactene);
    // Writes go through SetPSK, which refuses a designation that another group of the stand has.
    PublishInterpreted(p, "PSK", &Group::FPSK, &Group::SetPSK, &Group::FPSK);
    // Writes the field directly, past the refusal in SetPSK, so the caller answers for the
    // designation being unique in the stand.
    p.Field("PSKnatvrdo", &Group::FPSK).NotStored();
    // Spaces are taken out for reading alone; a write takes the same path through SetPSK as PSK
    // does.
    p.Property(
         "PSK_XML", [](Group& group) { return BezMezer(group.FPSK); }, &Group::SetPSK)
        .NotStored();
    // Makes alignment visible: a designation held as " 1a" reads "01a".
    p.Computed("PSKNuly", [](Group& group) { return NahradZnak(group.FPSK, u' ', u'0'); });
    // The edit mark is set on the group and all below it before SetPSK runs, so it stays even when
    // SetPSK refuses the designation.
    const auto rename = [](Group& group, const QString& designation) {
        group.NastavBylEditovan();
        group.SetPSK(designation);
    };
    PublishInterpreted(p, "PSKed", &Group::FPSK, rename, &Group::FPSK);
    // The second character alone: "3K" gives "K", and a code shorter than two characters gives an
    // empty text.
    p.Computed("STAN_RADA", [](Group& group) { return group.GetSLT().mid(1, 1); });
    p.Field("PRIB_VZD", &Group::FPRIB_VZD);
    p.Field("GND", &Group::FPRIB_VZD);
    p.Field("HOSP_TVAR", &Group::FHOSP_TVAR);
    p.Field("TER_TYP", &Group::FTER_TYP);
    p.Field("Terenni_skupina", &Group::FTerenni_skupina);
    PublishCodeName(p, "TER_TYP_Nazev", CodeTable::TB_TeTy1, "TER_TYP");
    p.Field("Uzivatel", &Group::FUzivatel);
    p.Field("HOSP_ZP", &Group::FHOSP_ZP);
    PublishCodeName(p, "HOSP_ZP_Nazev", CodeTable::TB_HZ, "HOSP_ZP");
}

void PublishAreasAndNote(Publisher<Group>& p)
{
    PublishInterpreted(p, "PSK_P", &Group::GetPlocha, SetPSK_P, &Group::FPlocha);
    // Reads the same area as PSK_P; the two names differ in the function that a write runs.
    p.Property("PSK_P_VOQ", &Group::GetPlocha, SetPSK_P_VOQ).NotStored();
    p.Property("PSK_P_XML", AreaText, SetAreaText).NotStored().NumberText();
    p.Property("PSK_P0_XML", MapAreaText, SetMapAreaText).NotStored().NumberText();
    p.Property("PSK_V_XML", OfficialAreaText, SetOfficialAreaText).NotStored().NumberText();
    p.Field("PSK_P0", &Group::FPlocha0);
    p.Field("PSK_V", &Group::FVymera);
    // Codes are kept in upper case, so "a" and "A" are stored alike. Code that sets FDAN itself
    // has to see to this.
    p.Property("DAN", &Group::FDAN, [](Group& group, const QString& code) { group.FDAN = code.toUpper(); });
    PublishCodeName(p, "DAN_Nazev", CodeTable::TB_Dan, "DAN");
    p.Computed("DAN_Vypoctena", &Group::DAN_Vypoctena);
    PublishCodeName(p, "POT_VLAST_Nazev", CodeTable::TB_Pot_vla, "POT_VLAST");
    p.Field("PSK_TEXT", &Group::FPSK_TEXT);
    p.Command("PRIDPOZN", &Group::PRIDPOZN);
    p.Computed("PocetRadkuProPlanPece", CarePlanRows);
    p.Computed("MAJ_KOD", &Group::MAJ_KOD);
    p.Computed("MAJ_DRUH", &Group::MAJ_DRUH);
    p.Computed("CelZakmZEtazi", CelZakmZEtazi);
    p.Computed("Zakm_PSK", Zakm_PSK);
    p.Alias("Zakm_PSK_XML", "Zakm_PSK");
    p.Computed("CeleOznaceni", &Group::CeleOznaceni);
    p.Computed("CeleOznaceniKratce", &Group::CeleOznaceniKratce);
    p.Computed("Ozn", &Group::FPSK);
    p.Command("PSK_KVAL_Vypocet", SetPSK_KVAL_Vypocet);
    p.Command("PSK_KVAL_BezVypoctu", SetPSK_KVAL_BezVypoctu);
    p.Computed("PSK_PzEtaz_PP", PSK_PzEtaz_PP);
    p.Field("SRAFA", &Group::FSRAFA);
    p.Property("Skup_TO_P", GetSkup_TO_P, SetSkup_TO_P).NotStored();
    p.Property("Skup_TV_P", GetSkup_TV_P, SetSkup_TV_P).NotStored();
    p.Property("Skup_PRO_P", GetSkup_PRO_P, SetSkup_PRO_P).NotStored();
    p.Property("Skup_TV_PRO_P", GetSkup_TV_PRO_P, SetSkup_TV_PRO_P).NotStored();
    // Reading gives zero whatever was written, so this name serves for assignment only. The field
    // FPomRek_DomVyst_P0135 can be read under its own published name.
    p.Property(
         "Skup_PomRek_DomVyst", [](Group&) { return 0.0; }, SetSkup_PomRek_DomVyst)
        .NotStored();
    p.Field("ZPUSOB_P0135", &Group::FZPUSOB_P0135);
    p.Property("Pl_Zasahu_P0135", GetPl_Zasahu_P0135, SetPl_Zasahu_P0135).NotStored();
    // Shares its getter with Pl_Zasahu_P0135 but not its setter, so the two names can't be
    // exchanged in an assignment.
    p.Property("Pripocti_Pl_P0135", GetPl_Zasahu_P0135, Pripocti_Pl_P0135).NotStored();
    p.Field("Proc_P0135", &Group::FProc_P0135);
    p.Field("ProcTO_P0135", &Group::FProcTO_P0135);
    p.Computed("JePritomenNMD_DTO", &Group::JePritomenNMD_DTO);
    p.Computed("NMD_Text", &Group::NMD_Text);
    p.Computed("DTO_Text", &Group::DTO_Text);
    p.Computed("ChybnyLT_Text", &Group::ChybnyLT_Text);
    p.Computed("Poznamka_Text", &Group::Poznamka_Text);
}

void PublishCarePlan(Publisher<Group>& p)
{
    p.Field("StareOzn", &Group::FStareOzn);
    p.Field("Face", &Group::FFace);
    p.Field("BotanLok", &Group::FBotanLok);
    p.Field("ZoolLok", &Group::FZoolLok);
    p.Field("GMFLok", &Group::FGMFLok);
    p.Field("StupPrir", &Group::FStupPrir);
    p.Field("TypManag", &Group::FTypManag);
    // A blank code gives an empty name without a search in the code table.
    p.Computed("TypManag_Nazev", [](Group& group) {
        return IsBlank(group.FTypManag) ? QString()
                                        : CodeName(group, CodeTable::TB_TypManag, group.FTypManag);
    });
    p.Field("TO_P_P0135", &Group::FTO_P_P0135).NotStored();
    p.Field("PomRek_DomVyst_P0135", &Group::FPomRek_DomVyst_P0135).NotStored();
    p.Field("PLT_PSK", &Group::FPLT);
    p.Field("TxtNepis", &Group::FTxtNepis);
    p.Field("KodLokDruh", &Group::FKodLokDruh);
    // Spaces go first, so that alignment doesn't count as a character: " 1a" gives "1" here and
    // "1a" in STP.
    p.Computed("TYP_POR", [](Group& group) { return BezMezer(group.FPSK).left(1); });
    p.Computed("STP", [](Group& group) { return BezMezer(group.FPSK).left(2); });
    p.Field("DIL_PLO", &Group::fDIL_PLO);
    p.Field("ST_PR", &Group::fST_PR);
    p.Field("SP_MNG", &Group::fSP_MNG);
    p.Field("NPS_Z_CIS", &Group::fNPS_Z_CIS);
    // The designation of the owning stand, or an empty text while the group has no stand above it.
    p.Computed("TVL",
               [](Group& group) { return group.OwnerPorost() ? group.OwnerPorost()->FPOR : QString(); });
    p.Field("STR_VRS", &Group::FSTR_VRS);
    p.Computed("PorostZeSLT", &Group::PorostZeSLT);
    p.Field("PocetCastiTezby", &Group::FPocetCastiTezby);
    p.Computed("PocetCastiTezbySlovne", [](Group& group) {
        return Counted(group.FPocetCastiTezby, "1 těžební plocha.", " těžební plochy.", " těžebních ploch.");
    });
    p.Field("PocetCasti", &Group::FPocetCasti);
    p.Computed("PocetCastiSlovneDleBelvaka",
               [](Group& group) { return Counted(group.FPocetCasti, "1 část.", " části.", " částí."); });
    // The form for one is empty, so a group in one piece gives no text at all, where
    // PocetCastiSlovneDleBelvaka gives "1 část.". From two parts on, both give the same.
    p.Computed("PocetCastiSlovne",
               [](Group& group) { return Counted(group.FPocetCasti, "", " části.", " částí."); });
}

} // namespace

KIB_PUBLISH(TPorostniSkupina, "E_LesOdd")
{
    PublishDesignationAndSite(p);
    PublishAreasAndNote(p);
    PublishCarePlan(p);

    p.Computed("EtazMN", &Group::EtazMN).Public();
    p.Computed("SmazanyEtazMN", &Group::SmazanyEtazMN).Public();
    p.Computed("CastParcelyMN", &Group::CastParcelyMN).Public();
    // The current element is asked for at each read, so the result follows the selection in the
    // set.
    p.Computed("Etaz", [](Group& group) { return group.EtazMN()->GetAktualniPrvek(); }).Public();
    p.Computed("CastParcely", [](Group& group) {
         return group.CastParcelyMN()->AktualniPrvekVzdy();
     }).Public();
    p.Computed("DvoumistnaEtaz", &Group::DvoumistnaEtaz).Public();

    // The index counts in the live set alone; storeys moved to the deleted set are reached through
    // SmazanyEtazMN.
    p.Method("GetIEtaz", [](Group& group, int index) { return group.EtazMN()->At(index); }, {"i"});
    p.Method("EtazJmenem", &Group::EtazJmenem, {"VEtaz"});
    p.Method("KopiePorostniSkupiny", &Group::KopiePorostniSkupiny);
    p.Method("PresunDoSmazEtaz", &Group::PresunDoSmazEtaz, {"storey"});
    p.Method("NastavBylEditovan", &Group::NastavBylEditovan);
    p.Method("smazNMD_Text", &Group::smazNMD_Text);
    p.Method("smazDTO_Text", &Group::smazDTO_Text);
}

} // namespace kib
