#pragma once

#include <QString>

#include <span>

namespace kib {

/// The code lists of the program, and those tables of a plan that are looked up like code lists.
// clang-format off
enum class CodeTable {
    Tb9_6Win, TB_PorPO, TB_PorPP, TB_PorPR, TB_PorNPP, TB_PorNPR, TB_PorSCHU, TB_PorEVL, TB_PorNP, TB_PorCHKO,
    TB_PorKtg, TB_PorZvl, TB_Probir, TB_HS, TB_LT, TB_SLT, TB_Ktg, TB_PorKtg1, TB_PorZvlSt, TB_PLT_LT, TB_nal,
    TB_tvar, TB_HZ, TB_ZJZ, TB_ZVL_Stat, TB_ZVL_StatZkr, TB_Druh_vla, TB_PaOh, TB_LeOb98, TB_LeOb99, TB_Podob,
    TB_sdr_por, TB_Druh_poz, TB_Biotop, TB_Pot_vla, TB_TeTy1, TB_PLT, TB_EVL, TB_PO, TB_CHKO, TB_NP, TB_NPP,
    TB_NPR, TB_PP, TB_PR, TB_Schu, TB_ZONA1, TB_ZONA_2020, TB_LVS, TB_Gen_PUV, TB_TypManag, TB_TechTyp,
    TB_ORP, TB_KuOrpKraj, TB_KU6a, TB_KU6b, tbObce6, TB_Kval_P, TB_Duv_tezb, TB_Druh_Zal, TB_Dan, TB_Majetky,
    TB_OLH, TB_genKl, TB_imise98, TB_imise99, TB_puvod, TB_DrevCis, TB_posk, TB_OrgUr1, TB_OrgUr2, TB_OrgUr3,
    TB_MelDrVyhl, TB_Cis_Bezl, TB_Cis_Jine, TB_Cis_Ost, TB_Zp_TEZBY, TB_ODVOZ_TEZ, TB_RustTab,
    // These have no property in tciselnik.
    tb_OmezeniTO, tb_Katastry, fd_HospSoubPHS, FD_DrKtgPhs, FD_LesTypPhs, FD_SpecPodHsPHS, FD_KU, FD_Obce,
    FD_Obce6,
};
// clang-format on

inline constexpr size_t kCodeTableCount = size_t(CodeTable::FD_Obce6) + 1;

/// The names of one table. An empty one means that there is none.
struct CodeTableNames {
    CodeTable table;
    const char* facadeProperty;
    const char* paradoxProperty;
    /// In the folder "ciselnik". A table without a file is there only once a plan's storage has bound it.
    const char* paradoxFile;
    const char* sqliteProperty;
};

/// In the order of CodeTable.
std::span<const CodeTableNames> CodeTableCatalogue();

/// The path of a Paradox code table in the program folder. If a user has put a table beside our empty one
/// under a name that differs only in letter case, it is the user's.
QString ParadoxCodeTablePath(const QString& fileName);

/// The SQLite file with all code lists, in the program folder.
QString SqliteCodeTablesPath();

} // namespace kib
