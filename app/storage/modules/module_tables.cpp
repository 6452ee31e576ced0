/*
 * Two constant lists tie a purpose to the names under which each form stores its table. They are
 * handed out as spans over static arrays, so nothing is copied and a span stays valid for the
 * whole run. The Paradox module walks both: the code tables once, when it is created, and the
 * decree tables when it closes or opens them. The order of the entries is the order in which it
 * opens them.
 */
#include "app/storage/modules/module_tables.h"

namespace kib {

namespace {

using enum CodeTable;

// The purpose is the key, not the name. In the Paradox form DUV_TEZB serves both TB_Duv_tezb and
// tb_OmezeniTO, and in the SQLite form Obce serves both FD_Obce and FD_Obce6. An entry without a
// fourth value keeps the empty order that ModuleTable gives it.
constexpr ModuleTable kCodeTables[] = {
    {TB_LT, "CisLT", "CisLT"},
    {TB_SLT, "Cis_SLT", "Cis_SLT"},
    {TB_Ktg, "KATEGORI", "KATEGORI"},
    {TB_PLT_LT, "PLT_LT", "PLT_LT", "LT;PLO"},
    {TB_nal, "CIS_NALEKomb", "cis_nalekomb"},
    {TB_tvar, "TVAR", "tvar"},
    {TB_HZ, "ZPUSOB", "zpusob"},
    {TB_ZJZ, "CIS_ZJZ", "cis_ZJZ"},
    {TB_ZVL_Stat, "ZVL_STAT", "ZVL_STAT"},
    {TB_Druh_vla, "DRUH_VLA", "DRUH_VLA"},
    {TB_PaOh, "CIS_PAOH", "cis_PAOH"},
    {TB_LeOb98, "CIS_LEOB", "cis_LEOB"},
    {TB_LeOb99, "CISLOB99", "CISLOB99"},
    {TB_sdr_por, "SDR_POR", "SDR_POR"},
    {TB_Druh_poz, "DRUH_POZ", "DRUH_POZ"},
    {TB_Pot_vla, "POT_VLA", "Pot_VLA"},
    {TB_TeTy1, "CIS_TETY", "CIS_TETY"},
    {TB_Kval_P, "KVAL_P", "KVAL_P"},
    {TB_Duv_tezb, "DUV_TEZB", "DUV_TEZB"},
    {tb_OmezeniTO, "DUV_TEZB", "CisOmezeniTO"},
    {TB_Druh_Zal, "DRUH_ZAL", "DRUH_ZAL"},
    {TB_Dan, "CIS_DAN", "CIS_DAN"},
    {TB_genKl, "GEN_KLAS", "GEN_KLAS"},
    {TB_imise98, "IMISE", "IMISE"},
    {TB_imise99, "IMISE99", "IMISE99"},
    {TB_puvod, "PUVOD_DR", "Puvod_Dr"},
    {TB_posk, "CISPOSK1", "CISPOSK1"},
    {TB_DrevCis, "CIS_DREV", "CIS_DREV"},
    {TB_Cis_Bezl, "CIS_BEZL", "CIS_BEZL"},
    {TB_Cis_Jine, "Cis_jine", "Cis_jine"},
    {TB_Zp_TEZBY, "ZP_TEZBY", "ZP_TEZBY"},
    {TB_ODVOZ_TEZ, "ODV_TEZ", "ODV_TEZ"},
    {TB_RustTab, "RustTab", "RustTab", "DR_ZKR;BONITA;VEK;VEK_PRED"},
    // The Paradox holder opens these by itself.
    {TB_ZVL_StatZkr, "", "ZVL_ST_zkr"},
    {TB_LVS, "", "CIS_LVS"},
    {TB_TypManag, "", "cismanag"},
    {TB_PLT, "", "cis_PLT"},
    {TB_Podob, "", "CIS_Podob"},
    {TB_Cis_Ost, "", "cis_ost"},
    {Tb9_6Win, "", "A9_6_win"},
    {FD_KU, "", "KU"},
    {FD_Obce, "", "Obce"},
    {FD_Obce6, "", "Obce"},
    {TB_ORP, "", "Orp"},
    {TB_KU6a, "", "KU6"},
    {TB_KuOrpKraj, "", "KuOrpKraj"},
    {TB_Schu, "", "c_ochr_schu"},
    {TB_PO, "", "c_ochr_po"},
    {TB_PP, "", "c_ochr_pp"},
    {TB_PR, "", "c_ochr_pr"},
    {TB_NPR, "", "c_ochr_npr"},
    {TB_NPP, "", "c_ochr_npp"},
    {TB_EVL, "", "c_ochr_evl"},
    {TB_NP, "", "c_ochr_np"},
    {TB_CHKO, "", "c_ochr_chko"},
    {TB_ZONA1, "", "c_ochr_zony"},
    {TB_ZONA_2020, "", "C_OCHR_ZONYNP2022"},
};

// ID comes last, so it only decides between rows of the same stand.
constexpr char kByStand[] = "ODDELENI;DILEC;POROST;ID";
// PSKBzlJp stands before ID, so the rows that share it within a stand stay together.
constexpr char kByPart[] = "ODDELENI;DILEC;POROST;PSKBzlJp;ID";

// An entry here only binds a table. Whether the Paradox module creates a missing one depends on
// the decree schema, so a table that is to be created must be entered there as well.
constexpr ModuleTable kDecreeTables[] = {
    {TB_OrgUr1, "ORGUR1", "orgur1"},
    {TB_OrgUr2, "ORGUR2", "orgur2"},
    {TB_OrgUr3, "ORGUR3", "orgur3"},
    {TB_Majetky, "MAJETKY", "MAJETKY", "MAJ_KOD"},
    {tb_Katastry, "KATASTRY", ""},
    {TB_OLH, "OLH", "OLH"},
    {TB_HS, "TAB_HS", "TAB_HS"},
    {TB_Probir, "Probir", "Probir"},
    {TB_MelDrVyhl, "MelDrVyhl", "MelDrVyhl"},
    {TB_PorKtg1, "KATEGPOR", "kategpor", "ODD;DIL;POR;ID"},
    {TB_PorZvlSt, "ZvlStPOR", ""},
    {TB_PorPO, "PorPO", "PorPO", kByPart},
    {TB_PorPP, "PorPP", "PorPP", kByPart},
    {TB_PorPR, "PorPR", "PorPR", kByPart},
    {TB_PorNPR, "PorNPR", "PorNPR", kByPart},
    {TB_PorNPP, "PorNPP", "PorNPP", kByPart},
    {TB_PorEVL, "PorEVL", "PorEVL", kByPart},
    {TB_PorSCHU, "PorSCHU", "PorSCHU", kByPart},
    {TB_PorCHKO, "PorCHKO", "PorCHKO", kByPart},
    {TB_PorNP, "PorNP", "PorNP", kByPart},
    {TB_PorZvl, "PorZvl", "PorZvl", kByStand},
    {TB_PorKtg, "PorKtg", "PorKtg", kByStand},
    {fd_HospSoubPHS, "", "HospSoubPHS"},
    {FD_DrKtgPhs, "", "DrKtgPhs"},
    {FD_LesTypPhs, "", "LesTypPhs"},
    {FD_SpecPodHsPHS, "", "SpecPodHsPHS"},
};

} // namespace

std::span<const ModuleTable> ModuleCodeTables()
{
    return kCodeTables;
}

std::span<const ModuleTable> ModuleDecreeTables()
{
    return kDecreeTables;
}

} // namespace kib
