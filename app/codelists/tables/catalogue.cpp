/*
 * Holds one row of names per code table: the properties under which the facade, the Paradox holder
 * and the SQLite holder publish it, and the Paradox file it is opened from. The holders walk these
 * rows to publish their properties, and the array is also indexed by enumerator to find a file, so
 * the order of rows matters as much as their content. Two functions give the places on disk where
 * the code tables of either store lie.
 */
#include "app/codelists/tables/catalogue.h"

#include "platform/core/paths.h"

namespace kib {
namespace {

using enum CodeTable;

// A missing name is written as "" and not as a null pointer, because readers test the first
// character. With an empty file name, as for TB_HS, tciselnik_TB::Table has nothing to open and
// answers null until SetTable has bound a dataset. TB_KU6a and TB_KU6b have separate Paradox files
// but share the property "FD_KU6", as both use one slot in the SQLite holder. The rows from
// tb_OmezeniTO on have no facade property, but the facade still reaches them by enumerator.
constexpr CodeTableNames kCatalogue[] = {
    {Tb9_6Win, "Tb9_6Win", "Tb9_6Win", "9_6_WIN.db", "fd9_6Win"},
    {TB_PorPO, "TB_PorPO", "Tb_PorPO", "", "fd_PorPO"},
    {TB_PorPP, "TB_PorPP", "Tb_PorPP", "", "fd_PorPP"},
    {TB_PorPR, "TB_PorPR", "Tb_PorPR", "", "fd_PorPR"},
    {TB_PorNPP, "TB_PorNPP", "Tb_PorNPP", "", "fd_PorNPP"},
    {TB_PorNPR, "TB_PorNPR", "Tb_PorNPR", "", "fd_PorNPR"},
    {TB_PorSCHU, "TB_PorSCHU", "Tb_PorSCHU", "", "fd_PorSCHU"},
    {TB_PorEVL, "TB_PorEVL", "Tb_PorEVL", "", "fd_PorEVL"},
    {TB_PorNP, "TB_PorNP", "Tb_PorNP", "", "fd_PorNP"},
    {TB_PorCHKO, "TB_PorCHKO", "Tb_PorCHKO", "", "fd_PorCHKO"},
    {TB_PorKtg, "TB_PorKtg", "Tb_PorKtg", "", "fd_PorKtg"},
    {TB_PorZvl, "TB_PorZvl", "Tb_PorZvl", "", "fd_PorZvl"},
    {TB_Probir, "TB_Probir", "Tb_Probir", "", "fd_Probir"},
    {TB_HS, "TB_HS", "Tb_HS", "", "fd_HS"},
    {TB_LT, "TB_LT", "Tb_LT", "Cis_LT.db", "fd_LT"},
    {TB_SLT, "TB_SLT", "Tb_SLT", "Cis_SLT.db", "fd_SLT"},
    {TB_Ktg, "TB_Ktg", "Tb_Ktg", "Kategori.db", "fd_Ktg"},
    {TB_PorKtg1, "TB_PorKtg1", "Tb_PorKtg1", "", "fd_PorKtg1"},
    {TB_PorZvlSt, "TB_PorZvlSt", "Tb_PorZvlSt", "", "fd_PorZvlSt"},
    {TB_PLT_LT, "TB_PLT_LT", "tb_PLT_LT", "", "fd_PLT_LT"},
    {TB_nal, "TB_nal", "tb_nal", "Cis_nale.db", "fd_nal"},
    {TB_tvar, "TB_tvar", "tb_tvar", "tvar.db", "fd_tvar"},
    {TB_HZ, "TB_HZ", "tb_HZ", "Zpusob.db", "fd_HZ"},
    {TB_ZJZ, "TB_ZJZ", "tb_ZJZ", "CIS_ZJZ.DB", "fd_ZJZ"},
    {TB_ZVL_Stat, "TB_ZVL_Stat", "tb_ZVL_Stat", "ZVL_STAT.DB", "fd_ZVL_Stat"},
    {TB_ZVL_StatZkr, "TB_ZVL_StatZkr", "tb_ZVL_StatZkr", "ZVL_St_Zkr.DB", "fd_ZVL_StatZkr"},
    {TB_Druh_vla, "TB_Druh_vla", "tb_Druh_vla", "DRUH_VLA.DB", "fd_Druh_vla"},
    {TB_PaOh, "TB_PaOh", "Tb_PaOh", "CIS_PAOH.DB", "fd_PaOh"},
    {TB_LeOb98, "TB_LeOb98", "tb_LeOb98", "Cis_LeOb.db", "fd_LeOb98"},
    {TB_LeOb99, "TB_LeOb99", "tb_LeOb99", "CisLeOb99.db", "fd_LeOb99"},
    {TB_Podob, "TB_Podob", "tb_Podob", "Cis_Podob.db", "fd_Podob"},
    {TB_sdr_por, "TB_sdr_por", "tb_sdr_por", "SDR_POR.DB", "fd_sdr_por"},
    {TB_Druh_poz, "TB_Druh_poz", "tb_Druh_poz", "DRUH_POZ.DB", "fd_Druh_poz"},
    {TB_Biotop, "TB_Biotop", "tb_Biotop", "Biotop.DB", "fd_Biotop"},
    {TB_Pot_vla, "TB_Pot_vla", "tb_Pot_vla", "POT_VLA.DB", "fd_Pot_vla"},
    {TB_TeTy1, "TB_TeTy1", "tb_TeTy1", "CIS_TETY.DB", "fd_TeTy1"},
    {TB_PLT, "TB_PLT", "tb_PLT", "CIS_PLT.DB", "fd_PLT"},
    {TB_EVL, "TB_EVL", "tb_EVL", "C_OCHR_EVL.DB", "fd_EVL"},
    {TB_PO, "TB_PO", "tb_PO", "C_OCHR_PO.DB", "fd_PO"},
    {TB_CHKO, "TB_CHKO", "tb_CHKO", "C_OCHR_CHKO.DB", "fd_CHKO"},
    {TB_NP, "TB_NP", "tb_NP", "C_OCHR_NP.DB", "fd_NP"},
    {TB_NPP, "TB_NPP", "tb_NPP", "C_OCHR_NPP.DB", "fd_NPP"},
    {TB_NPR, "TB_NPR", "tb_NPR", "C_OCHR_NPR.DB", "fd_NPR"},
    {TB_PP, "TB_PP", "tb_PP", "C_OCHR_PP.DB", "fd_PP"},
    {TB_PR, "TB_PR", "tb_PR", "C_OCHR_PR.DB", "fd_PR"},
    {TB_Schu, "TB_Schu", "TB_SCHU", "C_OCHR_SCHU.DB", "fd_SCHU"},
    {TB_ZONA1, "TB_ZONA1", "tb_ZONA1", "C_OCHR_ZONY.DB", "fd_ZONA1"},
    {TB_ZONA_2020, "TB_ZONA_2020", "tb_ZONA_2020", "C_OCHR_ZONYNP2022.DB", "fd_ZONA_2020"},
    {TB_LVS, "TB_LVS", "tb_LVS", "CIS_LVS.DB", "fd_LVS"},
    {TB_Gen_PUV, "TB_Gen_PUV", "tb_Gen_PUV", "CIS_Gen_PUV.DB", "fd_Gen_PUV"},
    {TB_TypManag, "TB_TypManag", "tb_TypManag", "CISManag.DB", "fd_TypManag"},
    {TB_TechTyp, "TB_TechTyp", "tb_TechTyp", "technTyp.DB", "fd_TechTyp"},
    {TB_ORP, "TB_ORP", "tb_ORP", "ORP.DB", "fd_ORP"},
    {TB_KuOrpKraj, "TB_KuOrpKraj", "tb_KuOrpKraj", "KuOrpKraj.DB", "fd_KuOrpKraj"},
    {TB_KU6a, "TB_KU6a", "tb_KU6a", "KU6.DB", "FD_KU6"},
    {TB_KU6b, "TB_KU6b", "tb_KU6b", "KU.DB", "FD_KU6"},
    {tbObce6, "tbObce6", "tbObce6", "Obce.db", "fdObce6"},
    {TB_Kval_P, "TB_Kval_P", "tb_Kval_P", "Kval_P.db", "fd_Kval_P"},
    {TB_Duv_tezb, "TB_Duv_tezb", "tb_Duv_tezb", "Duv_Tezb.db", "fd_Duv_tezb"},
    {TB_Druh_Zal, "TB_Druh_Zal", "tb_Druh_Zal", "Druh_Zal.db", "fd_Druh_Zal"},
    {TB_Dan, "TB_Dan", "tb_Dan", "Cis_Dan.db", "fd_Dan"},
    {TB_Majetky, "TB_Majetky", "tb_Majetky", "", "fd_Majetky"},
    {TB_OLH, "TB_OLH", "tb_OLH", "", "fd_OLH"},
    {TB_genKl, "TB_genKl", "tb_genKl", "Gen_Klas.db", "fd_genKl"},
    {TB_imise98, "TB_imise98", "tb_imise98", "Imise.db", "fd_imise98"},
    {TB_imise99, "TB_imise99", "tb_imise99", "Imise99.db", "fd_imise99"},
    {TB_puvod, "TB_puvod", "Tb_puvod", "PUVOD_DR.DB", "fd_puvod"},
    {TB_DrevCis, "TB_DrevCis", "tb_DrevCis", "CIS_DREV.DB", "fd_DrevCis"},
    {TB_posk, "TB_posk", "tb_posk", "Cis_Posk.DB", "fd_posk"},
    {TB_OrgUr1, "TB_OrgUr1", "Tb_OrgUr1", "", "fd_OrgUr1"},
    {TB_OrgUr2, "TB_OrgUr2", "Tb_OrgUr2", "", "fd_OrgUr2"},
    {TB_OrgUr3, "TB_OrgUr3", "Tb_OrgUr3", "", "fd_OrgUr3"},
    {TB_MelDrVyhl, "TB_MelDrVyhl", "TB_MelDrVyhl", "", "fd_MelDrVyhl"},
    {TB_Cis_Bezl, "TB_Cis_Bezl", "TB_Cis_Bezl", "Cis_Bezl.db", "fd_Cis_Bezl"},
    {TB_Cis_Jine, "TB_Cis_Jine", "TB_Cis_Jine", "Cis_Jine.db", "fd_Cis_Jine"},
    {TB_Cis_Ost, "TB_Cis_Ost", "TB_Cis_Ost", "Cis_ost.db", "fd_Cis_Ost"},
    {TB_Zp_TEZBY, "TB_Zp_TEZBY", "TB_Zp_TEZBY", "Zp_TEZBY.db", "fd_Zp_TEZBY"},
    {TB_ODVOZ_TEZ, "TB_ODVOZ_TEZ", "TB_ODVOZ_TEZ", "ODV_TEZ.db", "fd_ODVOZ_TEZ"},
    {TB_RustTab, "TB_RustTab", "Tb_RustTab", "RustTab.DB", "fd_RustTab"},
    {tb_OmezeniTO, "", "tb_OmezeniTO", "CisOmezeniTO.db", "fd_OmezeniTO"},
    {tb_Katastry, "", "tb_Katastry", "", ""},
    {fd_HospSoubPHS, "", "", "", "fd_HospSoubPHS"},
    {FD_DrKtgPhs, "", "", "", "FD_DrKtgPhs"},
    {FD_LesTypPhs, "", "", "", "FD_LesTypPhs"},
    {FD_SpecPodHsPHS, "", "", "", "FD_SpecPodHsPHS"},
    {FD_KU, "", "", "", "FD_KU"},
    {FD_Obce, "", "", "", "FD_Obce"},
    {FD_Obce6, "", "", "", "FD_Obce6"},
};

// kCodeTableCount is derived from FD_Obce6, so an enumerator added after that one needs the
// constant changed too. An enumerator added before it without a row here stops the build.
static_assert(std::size(kCatalogue) == kCodeTableCount);
// Row n must describe enumerator n, since look-ups use size_t(table) as the index. Equal
// neighbours count as sorted, so a copied row needs its first field changed.
static_assert(std::ranges::is_sorted(kCatalogue, {}, &CodeTableNames::table));

} // namespace

std::span<const CodeTableNames> CodeTableCatalogue()
{
    // The array is static, so references to its rows stay valid after the caller's loop; the
    // property lambdas of the holders rely on that.
    return kCatalogue;
}

QString ParadoxCodeTablePath(const QString& fileName)
{
    const QDir folder(ResolvePath(ProgramFolder() + "ciselnik"));
    // QDir matches name filters without regard to case unless told otherwise, and QDir::Size puts
    // the largest file first. Where an empty "tvar.db" and a filled "TVAR.DB" lie side by side,
    // both match and the larger is taken. With no match the requested name itself is joined to the
    // folder, so the caller learns of the absence when it opens the table.
    return folder.filePath(folder.entryList({fileName}, QDir::Files, QDir::Size).value(0, fileName));
}

QString SqliteCodeTablesPath()
{
    return ResolvePath(ProgramFolder() + "CiselLITE/ciselniky.s3db");
}

} // namespace kib
