#include "app/reports/statistics/statistics.h"

#include "app/forest/tree/all.h"
#include "app/reports/excel/report_frame.h"
#include "app/reports/statistics/statistics_set.h"
#include "app/reports/statistics/statistics_walk.h"
#include "app/storage/unit/forest_unit.h"
#include "kernel/class_registry.h"
#include "kernel/message.h"
#include "kernel/reflection/publisher.h"
#include "kernel/world.h"
#include "platform/core/error.h"
#include "platform/core/ini_file.h"
#include "platform/core/paths.h"
#include "platform/core/prompt.h"
#include "platform/core/rename_log.h"
#include "platform/core/safe_file.h"
#include "platform/widgets/modal.h"
#include "script/command_line.h"

#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QVBoxLayout>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <optional>

namespace kib {
namespace {

/// A set of the unit: its property, its class and, for the six thinning lists, their kind.
struct Accessor {
    const char* property;
    const char* className;
    int kind = -1;
};

constexpr Accessor kAccessors[] = {
    {"LPlanovaneProrezavky", "TProbirkyVEtazichMN", 0},
    {"LPlanovaneProrezavkyNal1", "TProbirkyVEtazichMN", 1},
    {"LProbirkaDo40", "TProbirkyVEtazichMN", 2},
    {"LProbirkaDo40Nal1", "TProbirkyVEtazichMN", 3},
    {"LProbirkaNad40", "TProbirkyVEtazichMN", 4},
    {"LProbirkaNad40Nal1", "TProbirkyVEtazichMN", 5},
    {"LUkolyTezby", "TUkolyTezbyMN"},
    {"LUkolyTV", "TUkolyTVMN"},
    {"LUkolyTVDo40", "TUkolyTVDo40MN"},
    {"LUkolyTVNad40", "TUkolyTVNad40MN"},
    {"LUkolyProrez", "TUkolyProrezMN"},
    {"LUkolyZalesneni", "TUkolyZalesneniMN"},
    {"LKubikyTezbyDleDrevin", "TKubikyTezbyDleDrevinMN"},
    {"OddeleniPoOrgUrovnichMN", "TOddeleniPoOrgUrovnichMN"},
    {"PlochyLesnichTypu1MN", "TPlochyLesnichTypuMN"},
    {"PlochyLesnichTypuCil_HSMN", "TPlochyLesnichTypuMN"},
    {"VybLHPPlesikMN", "TVybLHPPlesikMN"},
    {"VybLHPPlesikDrevinyMN", "TVybLHPPlesikDrevinyMN"},
    {"PlochyDR_LoupaniMN", "TPlochyDR_LoupaniMN"},
    {"PlochyOLHMN", "TPlochyOLHMN"},
    {"PlochyDR_ImiseMN", "TPlochyDR_ImiseMN"},
    {"PlochyORP_FenKlasMN", "TPlochyORP_FenKlasMN"},
    {"PlochyORP_KatParKodMN", "TPlochyORP_KatParKodMN"},
    {"PlochyORP_SK_BzlJpOstMN", "TPlochyORP_SK_BzlJpOstMN"},
    {"PlochyVychZasahMN", "TPlochyVychZasahMN"},
    {"PlochyAPocetJPRLMN", "TPlochyAPocetJPRLMN"},
    {"PlochyVEK_STMN", "TPlochyVEK_STMN"},
    {"PlochyVEK_VyskaMN", "TPlochyVEK_VyskaMN"},
    {"KubikyVEK_STdrevMN", "TKubikyVEK_STdrevMN"},
    {"PlochyObmytObnDobaMN", "TPlochyObmytObnDobaMN"},
    {"PlochyZAl_DRUHMN", "TPlochyZAl_DRUHMN"},
    {"PlochyTrofickychRadMN", "TPlochyTrofickychRadMN"},
    {"PlochyLesnichTypuBelvakMN", "TPlochyLesnichTypuBelvakMN"},
    {"KubikySousiMN", "TKubikySousiMN"},
    {"PlochyCilHSzLTMN", "TPlochyCilHSzLTMN"},
    {"PlochyCilHSDrevMN", "TPlochyCilHSDrevMN"},
    {"PlochyCilHSzHSMN", "TPlochyCilHSzHSMN"},
    {"PlochyLvsMN", "TPlochyLvsMN"},
    {"PlochyPloMN", "TPlochyPLOMN"},
    {"UznanePorostyMN", "TUznanePorostyMN"},
    {"LEtazStup1MN", "TEtazStup1MN"},
    {"LEtazStup1DrevMN", "TEtazStup1DrevMN"},
    {"LViceEtazStup1aMN", "TViceEtazStup1aMN"},
    {"LViceEtazStup2aMN", "TViceEtazStup2aMN"},
    {"LViceEtazStup3aMN", "TViceEtazStup3aMN"},
    {"LViceEtazStup4aMN", "TViceEtazStup4aMN"},
    {"LViceEtazStupVseMN", "TViceEtazStupVseMN"},
    {"LSeznPSKsChybnymLTMN", "TSeznPSKsChybnymLTMN"},
    {"LJPRLMajitMN", "TJPRLMajitMN"},
    {"LSeznDrevinHmotnMN", "TSeznDrevinHmotnMN"},
    {"LZpusobZjZasobMN", "TZpusobZjZasobMN"},
    {"LHoliny_vxyzMN", "THoliny_vxyzMN"},
    {"LMytEtZakm6MN", "TMytEtZakm6MN"},
    {"LVelkeTezbyMN", "TVelkeTezbyMN"},
    {"LDuvodyTezbyVsechnyMN", "TDuvodyTezbyVsechnyMN"},
    {"LDuvodyTezbypod60letMN", "TDuvodyTezbypod60letMN"},
    {"LDuvodyTezbyVetsi1HaMN", "TDuvodyTezbyVetsi1HaMN"},
    {"LEtazeDleKtgHSMN", "TEtazeDleKtgHSMN"},
    {"LEtazeDleReviruHSMN", "TEtazeDleReviruHSMN"},
    {"PorostyPoKategoriichMN", "TPorostyPoKategoriichMN"},
    {"PorostyPoKategoriichBzlJpMN", "TPorostyPoKategoriichBzlJpMN"},
    {"KategPorMN", "TKategPorMN"},
    {"PrirustyPoHS_ZvlSt_KtgMN", "TPrirustyPoHS_ZvlSt_KtgMN"},
    {"PlochyOchrPrirMN", "TPlochyOchrPrirMN"},
    {"SkupinyOchrPrirMN", "TSkupinyOchrPrirMN"},
};

/// The per-compartment step: each set in turn, with the suffix of its progress text (none where null) and
/// its accumulation method.
struct Feed {
    const char* property;
    const char* suffix;
    const char* method = "PripoctiOddeleni";
};

constexpr Feed kFeeds[] = {
    {"OddeleniPoOrgUrovnichMN", " do tabulky OddOrgUr.db"},
    {"PlochyLesnichTypu1MN", " do tabulky CHS_LT.db"},
    {"PlochyLesnichTypuCil_HSMN", " do tabulky CHS_LT.db", "PripoctiOddeleniCIL_HS"},
    {"VybLHPPlesikMN", " do tabulky VybLHPPle.db"},
    {"VybLHPPlesikDrevinyMN", " do tabulky VybLHPPleDr.db"},
    {"PlochyDR_LoupaniMN", " do tabulky ttt1.db"},
    {"PlochyOLHMN", " do tabulky PlochyOLH.db"},
    {"PlochyDR_ImiseMN", " do tabulky ttt2.db"},
    {"PlochyORP_FenKlasMN", " do tabulky ttt3.db"},
    {"PlochyORP_KatParKodMN", " do tabulky ttt4.db"},
    {"PlochyORP_SK_BzlJpOstMN", " do tabulky ttt5.db"},
    {"PlochyVychZasahMN", " do tabulky ttt6.db"},
    {"PlochyAPocetJPRLMN", " do tabulky ttt7.db"},
    {"PlochyVEK_STMN", " do tabulky ttt8.db"},
    {"PlochyVEK_VyskaMN", " do  PlochyVEK_Vyska "},
    {"KubikyVEK_STdrevMN", " do tabulky ttt8a.db"},
    {"PlochyObmytObnDobaMN", " do tabulky ttt8.db"},
    {"PlochyZAl_DRUHMN", " do tabulky ttt9.db"},
    {"PlochyTrofickychRadMN", " do tabulky TROF.db"},
    {"PlochyLesnichTypuBelvakMN", " do tabulky LT.db"},
    {"KubikySousiMN", " do tabulky LT.db"},
    {"PlochyCilHSzLTMN", " do tabulky CilHS.db"},
    {"PlochyCilHSzHSMN", nullptr},
    {"PlochyCilHSDrevMN", " do tabulky CilHSDr.db"},
    {"PlochyLvsMN", " do tabulky LVS.db"},
    {"PlochyPloMN", " do tabulky PLO.db"},
    {"LEtazStup1MN", " do tabulky LEtazStup1.db"},
    {"LEtazStup1DrevMN", " do tabulky EtSt1Dr.db"},
    {"LViceEtazStup1aMN", " do tabulky LViceEtazStup1.db"},
    {"LViceEtazStup2aMN", nullptr},
    {"LViceEtazStup3aMN", nullptr},
    {"LViceEtazStup4aMN", nullptr},
    {"LViceEtazStupVseMN", nullptr},
    {"LSeznDrevinHmotnMN", " do tabulky LSeznDrevinHmotn.db"},
    {"LJPRLMajitMN", " do tabulky JPRLMajit.db"},
    {"LZpusobZjZasobMN", " do tabulky LZpusobZjZasob.db"},
    {"LHoliny_vxyzMN", " do tabulky LHoliny_vxyz.db"},
    {"LMytEtZakm6MN", " do tabulky LMytEtZakm6.db"},
    {"LVelkeTezbyMN", " do tabulky LVelkeTezby.db"},
    {"LDuvodyTezbyVsechnyMN", " do tabulky LDuvTezVse.db"},
    {"LDuvodyTezbypod60letMN", " do tabulky LDuvTezpod60.db"},
    {"LDuvodyTezbyVetsi1HaMN", " do tabulky LDuvTez1Ha.db"},
    {"LEtazeDleKtgHSMN", " do tabulky LEtazeDleKtgHS.db"},
    {"LEtazeDleReviruHSMN", " do tabulky LEtazeDleReviruHS.db"},
    {"LPlanovaneProrezavky", " do tabulky PlanovaneProrezavky"},
    {"LPlanovaneProrezavkyNal1", " do tabulky PlanovaneProrezavkyNal1 "},
    {"LProbirkaDo40", " do tabulky ProbirkaDo40"},
    {"LProbirkaDo40Nal1", " do tabulky ProbirkaDo40Nal1"},
    {"LProbirkaNad40", " do tabulky ProbirkaNad40"},
    {"LProbirkaNad40Nal1", " do tabulky ProbirkaNad40Nal1"},
    {"LUkolyTezby", " do tabulky UkolyTezby"},
    {"LUkolyTV", " do tabulky UkolyTV "},
    {"LUkolyTVDo40", " do tabulky UkolyTVDo40"},
    {"LUkolyTVNad40", " do tabulky UkolyTVNad40"},
    {"LUkolyProrez", " do tabulky UkolyProrez"},
    {"LUkolyZalesneni", " do tabulky UkolyZalesneni"},
    {"LKubikyTezbyDleDrevin", " do tabulky KubTezDr"},
    {"PorostyPoKategoriichMN", " do tabulky PorPoKtg.db"},
    {"PorostyPoKategoriichBzlJpMN", " do tabulky PorPoKtgBzlJp.db"},
    {"KategPorMN", " do tabulky KategPor.db"},
    {"PrirustyPoHS_ZvlSt_KtgMN", " do tabulky Prirusty.db"},
    {"PlochyOchrPrirMN", " do tabulky PlOchrPrir.db"},
    {"SkupinyOchrPrirMN", " do tabulky SkOchrPrir.db"},
};

/// A result table, in the order of writing: its set, its name, whether the VOQ97 form has it, the texts
/// around it, the set's method that writes it, the switch that governs it, and the group of the dialog.
struct Step {
    const char* property;
    const char* table;
    bool voq97;
    const char* before;
    const char* after;
    const char* group;
    const char* method = "DoTabulky";
    const char* switchName = "ProvadetVypocet";
};

constexpr const char* kStoreys = "Etáže a dřeviny";
constexpr const char* kFellings = "Těžby a důvody těžeb";
constexpr const char* kTending = "Výchova a úkoly";
constexpr const char* kAreas = "Plochy a zásoby";
constexpr const char* kCategories = "Kategorie, organizace a ochrana přírody";

constexpr Step kSteps[] = {
    {"LEtazStup1MN", "EtSt1", true, "Ukládám TbEtazStup1 ", "Ruším TbEtazStup1 ", kStoreys},
    {"LEtazStup1DrevMN", "EtSt1Dr", true, "Ukládám TbEtazStup1drev ", "Ruším TbEtazStup1drev ", kStoreys},
    {"LViceEtazStup1aMN", "VicEtSt1a", true, "Ukládám TbViceEtazStup1a ", "Ruším TbViceEtazStup1a ",
     kStoreys},
    {"LViceEtazStup2aMN", "VicEtSt2a", true, "Ukládám TbViceEtazStup2a ", "Ruším TbViceEtazStup2a ",
     kStoreys},
    {"LViceEtazStup3aMN", "VicEtSt3a", true, "Ukládám TbViceEtazStup3a ", "Ruším TbViceEtazStup3a ",
     kStoreys},
    {"LViceEtazStup4aMN", "VicEtSt4a", true, "Ukládám TbViceEtazStup4a ", "Ruším TbViceEtazStup4a ",
     kStoreys},
    {"LViceEtazStupVseMN", "VicEtStVse", true, "Ukládám TbViceEtazStupVse ", "Ruším TbViceEtazStupVse ",
     kStoreys},
    {"LSeznDrevinHmotnMN", "DrevHmot", true, "Ukládám TbSeznDrevinHmotn ", "Ruším TbSeznDrevinHmotn ",
     kStoreys},
    {"LZpusobZjZasobMN", "ZpZZasob", true, "Ukládám TbZpusobZjZasob ", "Ruším TbZpusobZjZasob ", kStoreys},
    {"LHoliny_vxyzMN", "Hol_vxyz", true, "Ukládám TbHoliny_vxyz ", "Ruším TbHoliny_vxyz ", kFellings},
    {"LMytEtZakm6MN", "MytZakm6", true, "Ukládám TbMytEtZakm6 ", "Ruším TbMytEtZakm6 ", kFellings},
    {"LVelkeTezbyMN", "VEL_TEZB", true, "Ukládám TbVelkeTezby ", "Ruším TbVelkeTezby ", kFellings},
    {"LDuvodyTezbyVsechnyMN", "DUV_TEZBVse", true, "Ukládám TbDuvodyTezbyVse ", "Ruším TbDuvodyTezbyVse ",
     kFellings},
    {"LDuvodyTezbypod60letMN", "DUV_TEZBpod60", true, "Ukládám TbDuvodyTezbypod60 ",
     "Ruším TbDuvodyTezbypod60 ", kFellings},
    {"LDuvodyTezbyVetsi1HaMN", "DUV_TEZB1ha", true, "Ukládám TbDuvodyTezby1ha ", "Ruším TbDuvodyTezby1ha ",
     kFellings},
    {"LEtazeDleKtgHSMN", "EtKtgHS", true, "Ukládám TbEtazeDleKtgHS ", "Ruším TbEtazeDleKtgHS ", kCategories,
     "DoTabulky", "ProvadetVypocetEt"},
    {"LEtazeDleKtgHSMN", "KtgHS", true, "Ukládám TbDleKtgHS ", "Ruším TbDleKtgHS ", kCategories,
     "DoTabulkyJenHS", "ProvadetVypocetSum"},
    {"LEtazeDleReviruHSMN", "EtRevirHS", true, "Ukládám TbEtazeDleReviruHS ", "Ruším TbEtazeDleReviruHS ",
     kCategories},
    {"LPlanovaneProrezavky", "Pror", true, "Ukládám TbPlanovaneProrezavky ", "Ruším TbPlanovaneProrezavky ",
     kTending},
    {"LPlanovaneProrezavkyNal1", "ProrNal", true, "Ukládám TbPlanovaneProrezavkyNal1 ",
     "Ruším TbPlanovaneProrezavkyNal1 ", kTending},
    {"LProbirkaDo40", "Do40", true, "Ukládám TbProbirkaDo40 ", "Ruším TbProbirkaDo40 ", kTending},
    {"LProbirkaDo40Nal1", "Do40Nal", true, "Ukládám TbProbirkaDo40Nal1 ", "Ruším TbProbirkaDo40Nal1 ",
     kTending},
    {"LProbirkaNad40", "Nad40", true, "Ukládám TbProbirkaNad40 ", "Ruším TbProbirkaNad40 ", kTending},
    {"LProbirkaNad40Nal1", "Nad40Nal", true, "Ukládám TbProbirkaNad40Nal1 ", "Ruším TbProbirkaNad40Nal1 ",
     kTending},
    {"LUkolyTezby", "UkolyTez", true, "Ukládám TbUkolyTezby ", "Ruším TbUkolyTezby ", kTending},
    {"LUkolyTV", "UkTV", true, "Ukládám TbUkolyTV ", "Ruším TbUkolyTV ", kTending},
    {"LUkolyTVDo40", "UkDo40", true, "Ukládám TbUkolyTVDo40 ", "Ruším TbUkolyTVDo40 ", kTending},
    {"LUkolyTVNad40", "UkNad40", true, "Ukládám TbUkolyTVNad40 ", "Ruším TbUkolyTVNad40 ", kTending},
    {"LUkolyProrez", "UkPror", true, "Ukládám TbUkolyProrez ", "Ruším TbUkolyProrez ", kTending},
    {"LKubikyTezbyDleDrevin", "KubTezDr", true, "Ukládám TBKubikyTezbyDleDrevin ",
     "Ruším TBKubikyTezbyDleDrevin ", kFellings},
    {"PlochyLesnichTypu1MN", "CHS_LT", false, "Ukládám CHS_LT ", "Ruším TbPlochyLesnichTypu1 ", kAreas},
    {"PlochyLesnichTypuCil_HSMN", "Cil_HS_LT", false, "Ukládám CilHS_LT ", "Ruším TbPlochyLesnichTypuCIL_HS ",
     kAreas},
    {"PlochyDR_LoupaniMN", "Loupani", false, "Ukládám 101010.db ", "Ruším TbPlochyDR_Loupani ", kAreas},
    {"PlochyOLHMN", "PlochyOLH", false, "Ukládám PlochOLH.db ", "Ruším TbPlochyOLH ", kAreas},
    {"VybLHPPlesikMN", "VybLHPPle", false, "Ukládám VybLHPPle.db ", "Ruším TbVybLHPPlesik ", kStoreys},
    {"PlochyDR_ImiseMN", "PlDrImise", false, "Ukládám 9999.db ", "Ruším TbPlochyDR_Imise ", kAreas},
    {"PlochyORP_FenKlasMN", "ORPFenKl", false, "Ukládám 8888.db ", "Ruším TbPlochyORP_FenKlas ", kAreas},
    {"PlochyORP_KatParKodMN", "KatParKod", false, "Ukládám 7777.db ", "Ruším TbPlochyORP_KatParKod ", kAreas},
    {"PlochyORP_SK_BzlJpOstMN", "SkBzlJpOst", false, "Ukládám 6666.db ", "Ruším TbPlochyORP_SK_BzlJpOst ",
     kAreas},
    {"PlochyVychZasahMN", "PlVychZas", false, "Ukládám 5555.db ", "Ruším TbPlochyVychZasah ", kTending},
    {"PlochyAPocetJPRLMN", "PocJPRL", false, "Ukládám 4444.db ", "Ruším TbPlochyAPocetJPRL ", kAreas},
    {"PlochyVEK_STMN", "plVek", false, "Ukládám 3333.db ", "Ruším TbPlochyVEK_ST ", kAreas},
    {"KubikyVEK_STdrevMN", "KubVekDr", false, "Ukládám  KubikyVEK_STdrev.db ", "Ruším TbKubikyVEK_STdrev ",
     kAreas},
    {"KubikySousiMN", "KubSOUSI", false, "Ukládám  KubikySousi.db ", "Ruším TbKubikySousi ", kAreas},
    {"PlochyObmytObnDobaMN", "ObmObnD", false, "Ukládám 3333.db ", "Ruším TbPlochyObmObnD ", kAreas},
    {"PlochyZAl_DRUHMN", "plZAl_DR", false, "Ukládám 2222.db ", "Ruším TbPlochyZAl_DRUH ", kTending},
    {"PlochyLesnichTypuBelvakMN", "LT_LT", false, "Ukládám LT_LT.db ", "Ruším TbPlochyLesnichTypuBelvak ",
     kAreas},
    {"PlochyTrofickychRadMN", "TROF", false, "Ukládám TROF.db ", "Ruším TbPlochyTrofickychRad ", kAreas},
    {"PlochyCilHSzLTMN", "CilHSzLT", false, "Ukládám CilHSzLT.db ", "Ruším TbPlochyCilHSzLT ", kAreas},
    {"PlochyCilHSzHSMN", "CilHSzHS", false, "Ukládám CilHSzHS.db ", "Ruším TbPlochyCilHSzHS ", kAreas},
    {"PlochyCilHSDrevMN", "CilHSDr", false, "Ukládám CilHSDrev.db ", "Ruším TbPlochyCilHSDrev ", kAreas},
    {"PlochyLvsMN", "Lvs", false, "Ukládám Lvs.db ", "Ruším TbPlochyLVS ", kAreas},
    {"PlochyPloMN", "PLO", false, "Ukládám PLO.db ", "Ruším TbPlochyPLO ", kAreas},
    {"OddeleniPoOrgUrovnichMN", "OddOrgUr", true, "Ukládám OddOrgUr.db ", "Ruším TbOddeleniPoOrgUrovnich ",
     kCategories},
    {"PorostyPoKategoriichBzlJpMN", "PorKtgBzJ", true, "Ukládám PorKtgBzJ.db ",
     "Ruším TbPorostyPoKategoriichBzlJp ", kCategories},
    {"PorostyPoKategoriichMN", "PorPoKtg", true, "Ukládám PorPoKtg.db ", "Ruším TbPorostyPoKategoriichBzlJp ",
     kCategories},
    {"KategPorMN", "KategPor", true, "Ukládám KategPor.db ", "Ruším TbKategPor ", kCategories},
    {"PrirustyPoHS_ZvlSt_KtgMN", "Prirusty", true, "Ukládám prirPoHs.db ", "Ruším TbPrirustyPoHS_ZvlSt_Ktg ",
     kCategories},
    {"PlochyOchrPrirMN", "PlOchrPrir", true, "Ukládám PlOchrPrir.db ", "Ruším TbPlOchrPrir ", kCategories},
    {"SkupinyOchrPrirMN", "SkOchrPrir", true, "Ukládám SkOchrPrir.db ", "Ruším TbSkOchrPrir ", kCategories},
};

const Accessor* FindAccessor(const QString& property)
{
    for (const Accessor& accessor : kAccessors)
        if (property == QLatin1String(accessor.property))
            return &accessor;
    return nullptr;
}

/// Opens the plan's tables, when nothing has yet, so that the unit knows how it was loaded.
void OpenSource(TLesniCelek& unit)
{
    if (!unit.FJakBylNacten.isEmpty())
        return;
    switch (unit.GetTypDatLHP()) {
    case TTypDatLHP::voq97:
        unit.LOvr();
        break;
    case TTypDatLHP::voq98:
        unit.LOvr98();
        break;
    case TTypDatLHP::DBlite:
        unit.LOvr98VCL();
        break;
    default:
        break;
    }
}

/// The set behind the property, made empty and switched off on first use; null while its class is not
/// there.
TStatistickaMnozina* SetOf(TLesniCelek& unit, const QString& property)
{
    if (auto* found = As<TStatistickaMnozina>(unit.FindElementName(property)))
        return found;
    const Accessor* accessor = FindAccessor(property);
    const ClassInfo* setClass = accessor ? GetZarnoClass(accessor->className) : nullptr;
    if (!setClass || !setClass->CanCreate())
        return nullptr;
    // The rows that a set starts with take their names from the code lists of the plan's kind, as those
    // that a run adds do.
    OpenSource(unit);
    Owned<TElement> made = setClass->New();
    made->SetName(property);
    auto* set = As<TStatistickaMnozina>(unit.Adopt(std::move(made)));
    if (set && accessor->kind >= 0)
        set->SetPropertyIntByName("TypProbirkyVEtazich", accessor->kind);
    return set;
}

TStatistickaMnozina* ExistingSet(TLesniCelek& unit, const QString& property)
{
    return As<TStatistickaMnozina>(unit.FindElementName(property));
}

bool running = false;

/// One run at a time: the progress texts let the user start another, or close the project.
class [[nodiscard]] RunGuard {
public:
    RunGuard()
    {
        if (running)
            throw Error("Výpočet statistik už běží; počkejte, až skončí.");
        running = true;
    }
    ~RunGuard() { running = false; }
    RunGuard(const RunGuard&) = delete;

private:
    LongJob job_;
};

QString Number(TOddeleni* compartment)
{
    return QString::number(compartment->GetPropertyIntByName("ODD"));
}

void CallIfThere(TElement* set, const char* method, std::initializer_list<Value> arguments)
{
    if (set && set->Class().FindMethod(QString::fromLatin1(method)))
        set->CallMethodByName(method, arguments);
}

void PripoctiOddeleniDoVypoctu(TLesniCelek& unit)
{
    TOddeleni* compartment = unit.LHC()->Oddeleni();
    if (!compartment)
        return;
    const StatusLine status = unit.StatusOrMainWindow();
    const QString number = Number(compartment);
    const statistics::CompartmentWalk walk(*compartment);
    // The sets only read the stand data: its code tables and code books stay where they are.
    const KeptHolders holders;
    for (const Feed& feed : kFeeds) {
        if (feed.suffix)
            ZobrazStav("Zpracovávám oddělení " + number + feed.suffix, status);
        TStatistickaMnozina* set = SetOf(unit, feed.property);
        if (!set)
            continue;
        set->inputOddeleni = compartment;
        set->info = status;
        if (QLatin1String(feed.method) == QLatin1String("PripoctiOddeleni"))
            set->PripoctiOddeleni();
        else
            CallIfThere(set, feed.method, {});
    }
}

void PripoctiOddeleniDoUznanychPorostu(TLesniCelek& unit, bool tiskAB)
{
    TOddeleni* compartment = unit.LHC()->Oddeleni();
    if (!compartment)
        return;
    ZobrazStav("Zpracovávám oddělení " + Number(compartment) + " do uznanych porostu ",
               unit.StatusOrMainWindow());
    TStatistickaMnozina* set = SetOf(unit, "UznanePorostyMN");
    set->SetPropertyBooleanByName("TiskAB", tiskAB);
    set->inputOddeleni = compartment;
    set->PripoctiOddeleni();
}

bool LoadedFromPlan(TLesniCelek& unit)
{
    OpenSource(unit);
    return unit.FJakBylNacten == kLoadedAsVoq97 || unit.FJakBylNacten == kLoadedAsVoq98 ||
           unit.GetTypDatLHP() == TTypDatLHP::DBlite;
}

/// The number of the plan's first compartment after `after`, or 0.
int NextCompartment(TLesniCelek& unit, int after)
{
    try {
        if (TStringListElement* list = unit.SeznamOddeleni())
            for (int i = 0; i < list->Count(); ++i)
                if (const int number = list->GetString(i).trimmed().toInt(); number > after)
                    return number;
    } catch (const Error&) {
    }
    return 0;
}

/// Feeds every compartment; a compartment that cannot be read stops the walk with a message that names it.
void Walk(TLesniCelek& unit, const std::function<void()>& feed)
{
    int last = 0;
    try {
        WalkCompartments(unit, [&](TOddeleni& compartment) {
            last = compartment.GetPropertyIntByName("ODD");
            feed();
        });
    } catch (const Error& error) {
        const int failed = NextCompartment(unit, last);
        const QString which = failed ? "Oddělení " + QString::number(failed)
                              : last ? "Oddělení za oddělením " + QString::number(last)
                                     : QString("První oddělení");
        throw Error(which + " nelze načíst: " + error.Text());
    }
}

void ProvedVypocty(TLesniCelek& unit)
{
    RunGuard guard;
    if (LoadedFromPlan(unit))
        Walk(unit, [&] { PripoctiOddeleniDoVypoctu(unit); });
    CallIfThere(SetOf(unit, "PlochyCilHSDrevMN"), "dopocitejDreviny", {unit.PHSNazev()});
    QStringList lines;
    for (const Accessor& accessor : kAccessors)
        if (TStatistickaMnozina* set = ExistingSet(unit, accessor.property))
            lines += std::exchange(set->protokol, {});
    if (!lines.isEmpty())
        ShowMessage("Výpočet statistik vynechal:\n" + lines.join('\n'));
}

/// Frees every set but the recognised stands, which their reports filter in place and which add up over
/// runs, so that a second run in the same unit gives the same tables as the first.
void smazVypocty(TLesniCelek& unit)
{
    RunGuard guard;
    for (const Accessor& accessor : kAccessors)
        if (QLatin1String(accessor.property) != QLatin1String("UznanePorostyMN"))
            if (TStatistickaMnozina* set = ExistingSet(unit, accessor.property))
                set->Free();
}

void provedVypoctyProUznanePorosty(TLesniCelek& unit, bool tiskAB)
{
    RunGuard guard;
    Walk(unit, [&] { PripoctiOddeleniDoUznanychPorostu(unit, tiskAB); });
}

QString ResultFolder(TLesniCelek& unit)
{
    return JoinPath(unit.ZdrojNazev(), "vypocty");
}

/// Whether a file is part of a Paradox or dBase table: its data, its memo, its indexes and its checks. A
/// workbook or any other file that shares the table's name is not, and stays where it is.
bool IsTableFile(const QFileInfo& file)
{
    static const QRegularExpression kTableSuffix(
        "^(db|px|mb|val|tv|dbf|dbt|mdx|ndx|[xy][0-9a-f]{2}|[xy]g[0-9a-f])$",
        QRegularExpression::CaseInsensitiveOption);
    return kTableSuffix.match(file.suffix()).hasMatch();
}

/// The files of each table in a folder, by the table's name folded: a table's files are found whatever their
/// case. The folder is listed once for all the tables.
QHash<QString, QFileInfoList> TableFilesIn(const QString& folder)
{
    QHash<QString, QFileInfoList> tables;
    for (const QFileInfo& file : QDir(folder).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot))
        if (IsTableFile(file))
            tables[file.completeBaseName().toCaseFolded()].append(file);
    return tables;
}

/// Whether the old file of a table may be replaced: a folder in its place, a file that may not be written (a
/// colleague's shared read-only) and a folder that lets nobody move it may not.
bool Replaceable(const QFileInfo& file)
{
    try {
        RequireReplaceable(file.filePath());
    } catch (const FileError&) {
        return false;
    }
    return QFileInfo(file.absolutePath()).isWritable();
}

/// The names in a folder, hidden ones too; none where it is not there.
QStringList EntriesOf(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

/// The folder that a run writes aside goes, a link in its name with it but never what the link leads to. One
/// that will not go is cleared by a later run.
void ClearAway(const QString& folder)
{
    try {
        DeleteFolder(folder);
    } catch (const FileError&) {
    }
}

/// The folders in which a run puts its new tables (`.zapisovane`) and the old ones that they replace
/// (`.nahrazovane`): each run makes its own beside the folder of results, so that two runs into one folder, in two
/// programs or two windows, keep apart. Earlier versions used these names themselves.
const QString kWritten = QStringLiteral(".zapisovane");
const QString kReplaced = QStringLiteral(".nahrazovane");

/// The folders of that name that runs made in the folder, under the fixed name of earlier versions too.
QStringList FoldersOfRuns(const QString& folder, const QString& name)
{
    QStringList folders;
    const QString fixed = JoinPath(folder, name);
    if (QFileInfo(ResolvePath(fixed)).exists() || QFileInfo(ResolvePath(fixed)).isSymLink())
        folders.append(fixed);
    for (const QString& aside : FoldersAside(fixed))
        folders.append(JoinPath(folder, aside));
    return folders;
}

/// The files that a run which ended moved into the folder beside tables whose old files it put aside in
/// `replaced`, and that those old files lack, such as a new index of a table that had none: put back without
/// them, the old tables would stand beside files that no longer match them. A run puts every old file aside
/// before it moves a new one in, and a table's data file first: only a data file in the folder under the name
/// of the old one shows that the table's new files had come. Until then the files of the table that stand in
/// the folder are old ones, and stay.
QStringList NewFilesBesideOld(const QString& folder, const QString& replaced)
{
    static const QRegularExpression kDataSuffix("^(db|dbf)$", QRegularExpression::CaseInsensitiveOption);
    const QHash<QString, QFileInfoList> standing = TableFilesIn(folder);
    const QHash<QString, QFileInfoList> old = TableFilesIn(replaced);
    QStringList added;
    for (auto table = old.cbegin(); table != old.cend(); ++table) {
        const QFileInfoList& here = standing.value(table.key());
        const auto named = [](const QFileInfoList& files, const QString& name,
                              Qt::CaseSensitivity sensitivity) {
            return std::ranges::any_of(files, [&](const QFileInfo& file) {
                return file.fileName().compare(name, sensitivity) == 0;
            });
        };
        const bool newCame = std::ranges::any_of(table.value(), [&](const QFileInfo& former) {
            return kDataSuffix.match(former.suffix()).hasMatch() &&
                   named(here, former.fileName(), Qt::CaseInsensitive);
        });
        if (!newCame)
            continue;
        for (const QFileInfo& file : here)
            if (!named(table.value(), file.fileName(), Qt::CaseSensitive) && file.isFile() &&
                !file.isSymLink())
                added.append(file.filePath());
    }
    return added;
}

/// What runs that ended before they were done left in the folder, while this run holds it (`told`: the disk
/// can tell whether a folder is held). Their new tables go. Their old tables come back into the folder over
/// what stood there in their place, as the planner would put them back by hand, and their folder goes; old
/// tables that will not come back keep every table where it is until the planner has put them back. On a disk
/// that cannot tell a run that ended from one in flight, old tables left are only told. Answers the folders
/// that stay because the disk cannot tell whether their run still goes: such a run may be writing its tables,
/// or about to move its old ones into a folder that it has just made.
QStringList TidyAfterEndedRuns(const QString& folder, bool told)
{
    QStringList undecided;
    // No run makes a link in these names, so none holds tables of ours: it goes unlooked into.
    const auto isLink = [](const QString& path) { return QFileInfo(ResolvePath(path)).isSymLink(); };
    for (const QString& written : FoldersOfRuns(folder, kWritten)) {
        const std::optional<bool> inUse = isLink(written) ? false
                                          : told          ? FolderInUse(written)
                                                          : std::nullopt;
        if (inUse == false)
            ClearAway(written);
        else if (!inUse)
            undecided.append(written);
    }
    for (const QString& replaced : FoldersOfRuns(folder, kReplaced)) {
        if (isLink(replaced)) {
            ClearAway(replaced);
            continue;
        }
        if (told) {
            for (const QString& added : NewFilesBesideOld(ResolvePath(folder), ResolvePath(replaced)))
                (void)QFile::remove(added);
            for (const QString& name : EntriesOf(replaced)) {
                const QFileInfo file(JoinPath(ResolvePath(replaced), name));
                std::error_code failed;
                if (file.isFile() && !file.isSymLink()) {
                    const QString back = JoinPath(ResolvePath(folder), name);
                    const OwnEntryMove move(file.filePath(), back);
                    std::filesystem::rename(file.filesystemFilePath(), QFileInfo(back).filesystemFilePath(), failed);
                    if (!failed)
                        move.Done();
                }
            }
        }
        if (const QStringList kept = EntriesOf(replaced); !kept.isEmpty() && told)
            throw Error("Ve složce " + replaced + " zůstaly tabulky, které se při minulém ukládání nepodařilo vrátit "
                        "na místo (" + kept.join(", ") + "). Vraťte je do složky " + folder +
                        " a složku smažte; výsledky nebyly uloženy.");
        // Its run may still be moving its tables, as well as one that ended amid its moves.
        else if (!kept.isEmpty())
            throw Error("Ve složce " + replaced + " jsou tabulky (" + kept.join(", ") +
                        "), které do ní odložilo jiné spuštění výpočtů. Tento disk neumí říci, zda to ukládání ještě "
                        "běží, proto výsledky nebyly uloženy. Neukládá-li do složky " + folder +
                        " výsledky žádný jiný program, vraťte tabulky do složky " + folder + " a složku smažte.");
        if (told)
            ClearAway(replaced);
        else
            undecided.append(replaced);
    }
    return undecided;
}

/// Tells the planner of the folders that other runs put aside and that stay since the disk cannot tell
/// whether those runs still go: each once while the program runs, as the planner may leave them until no run
/// is left.
void TellUndecided(const QString& folder, const QStringList& undecided)
{
    static QSet<QString> told;
    QStringList names;
    for (const QString& path : undecided)
        if (!told.contains(path)) {
            told.insert(path);
            names.append(QFileInfo(path).fileName());
        }
    if (names.isEmpty())
        return;
    ShowMessage(
        "Ve složce " + folder + " zůstaly složky " + names.join(", ") +
        ", do kterých ukládalo výsledky jiné spuštění výpočtů. Tento disk neumí říci, zda to ukládání ještě "
        "běží, proto složky zůstaly, jak jsou. Neukládá-li do složky " +
        folder + " výsledky žádný jiný program, smažte je.");
}

/// Ends a run whose wait for the folder of results the user broke off; nothing of the folder has changed by
/// then.
struct WaitBroken {};

/// A run before that moves its tables is done in less; a longer wait is said.
constexpr std::chrono::seconds kSilentWait{2};

/// Holds the folder of results where one run at a time moves tables, once whoever moves tables there has let
/// go: a run in another program, or a program stuck on a share that never lets go. A wait of more than a
/// moment says in the status line and the protocol what it waits for, and the user's break of the script that
/// runs the statistics (Esc in the map, Přerušit) ends it with WaitBroken.
class MovingHold {
public:
    MovingHold(const QString& folder, const StatusLine& status)
        : hold_(folder, FolderHold::Waiting::UntilFree,
                [&folder, &status, told = false, script = Ref<TCommandLine>(TCommandLine::Running())](
                    std::chrono::milliseconds waited) mutable {
                    if (waited >= kSilentWait && !std::exchange(told, true))
                        PostProtocolLine("Složku " + folder +
                                         " právě drží jiný program, který do ní ukládá výpočty; "
                                         "čekám, až ji uvolní. Čekání lze přerušit klávesou Esc.");
                    if (told)
                        ZobrazStav("Čekám, až jiný program uvolní složku " + folder + " ", status);
                    else
                        LetMessagesRun();
                    return !(script && script->BreakWork());
                })
    {
        if (hold_.GaveUp())
            throw WaitBroken{};
    }

    bool Holds() const { return hold_.Holds(); }

private:
    FolderHold hold_;
};

/// Moves a table's file, told to the kept names of both folders as the program's own change.
bool MoveTableFile(const QString& from, const QString& to)
{
    const OwnEntryMove move(ResolvePath(from), ResolvePath(ExtractFilePath(to)) + ExtractFileName(to));
    if (!QFile::rename(from, to))
        return false;
    move.Done();
    return true;
}

/// Moves the tables written aside into the folder. The old files go into a folder of their own first, and
/// come back when any file cannot be moved, so that one table that cannot be replaced leaves all as they
/// were. Each new file keeps the access rights of the old file of its name. Old files that cannot come back
/// stay in their folder, which the failure names, and the next run puts them back. One run at a time moves tables
/// in the folder: another waits until this one is done.
QStringList PutInPlace(const QString& aside, const QString& folder, const QStringList& tables,
                       const StatusLine& status)
{
    const MovingHold moving(folder, status);
    QStringList undecided = TidyAfterEndedRuns(folder, moving.Holds());
    // The run's own folder of new tables, which it holds, is not another's.
    undecided.removeIf(
        [&](const QString& path) { return QFileInfo(path).fileName() == QFileInfo(aside).fileName(); });
    const QHash<QString, QFileInfoList> old = TableFilesIn(folder);
    const QHash<QString, QFileInfoList> made = TableFilesIn(aside);
    for (const QString& table : tables)
        for (const QFileInfo& file : old.value(table.toCaseFolded()))
            if (!Replaceable(file))
                throw Error("Tabulku " + table + " nelze nahradit: " + file.filePath());
    for (const QString& table : tables)
        for (const QFileInfo& file : made.value(table.toCaseFolded()))
            for (const QFileInfo& former : old.value(table.toCaseFolded()))
                if (former.fileName().compare(file.fileName(), Qt::CaseInsensitive) == 0)
                    TakeAccessRightsOf(former.filePath(), file.filePath());
    QString replaced;
    try {
        replaced = MakeFolderAside(JoinPath(folder, kReplaced));
    } catch (const FileError&) {
        throw Error("Složku " + JoinPath(folder, kReplaced) + " nelze vytvořit.");
    }
    // Each move done, as where the file went and where it came from, to be undone in reverse.
    std::vector<std::pair<QString, QString>> moves;
    // Old files that cannot be put back are told, and stay where they went.
    const auto undo = [&]() -> QString {
        for (auto move = moves.rbegin(); move != moves.rend(); ++move)
            MoveTableFile(move->first, move->second);
        const QStringList kept = EntriesOf(replaced);
        if (kept.isEmpty()) {
            ClearAway(replaced);
            return {};
        }
        return "\nPůvodní soubory " + kept.join(", ") + " se nepodařilo vrátit na místo a zůstaly ve složce " +
               replaced + "; vraťte je odtud do složky " + folder + ".";
    };
    const auto move = [&](const QString& from, const QString& to, const QString& failure) {
        if (!MoveTableFile(from, to))
            throw Error(failure + undo());
        moves.emplace_back(to, from);
        if (!to.startsWith(replaced))
            NoteMovedIntoPlace(to);
    };
    for (const QString& table : tables)
        for (const QFileInfo& file : old.value(table.toCaseFolded()))
            move(file.filePath(), JoinPath(replaced, file.fileName()),
                 "Tabulku " + table + " nelze nahradit: " + file.filePath());
    for (const QString& table : tables)
        for (const QFileInfo& file : made.value(table.toCaseFolded()))
            move(file.filePath(), JoinPath(folder, file.fileName()),
                 "Tabulku " + table + " nelze uložit do " + folder);
    ClearAway(replaced);
    return undecided;
}

/// The folder into which a run writes its new tables, held while the run lives. It is made where no other run
/// moves tables, after what ended runs left is tidied away.
struct WrittenAside {
    WrittenAside(const QString& folder, const StatusLine& status)
    {
        const MovingHold moving(folder, status);
        undecided = TidyAfterEndedRuns(folder, moving.Holds());
        try {
            path = MakeFolderAside(JoinPath(folder, kWritten));
        } catch (const FileError&) {
            throw Error("Složku " + JoinPath(folder, kWritten) + " nelze vytvořit.");
        }
        hold.emplace(path);
    }
    ~WrittenAside() { ClearAway(path); }

    QString path;
    std::optional<FolderHold> hold;
    /// The folders of other runs that stay since the disk cannot tell whether those runs still go.
    QStringList undecided;
};

void SaveTables(TLesniCelek& unit, const StatusLine& status)
{
    ZobrazStav("Vytvářím TbOddeleniPoOrgUrovnich ", status);
    OpenSource(unit);
    const bool voq97 = unit.FJakBylNacten == kLoadedAsVoq97;
    const bool paradox = voq97 || unit.FJakBylNacten == kLoadedAsVoq98;
    const bool dbase = unit.GetTypDatLHP() == TTypDatLHP::DBlite;
    const QString folder = ResultFolder(unit);
    if ((paradox || dbase) && !QDir().mkpath(folder))
        throw Error("Složku " + folder + " nelze vytvořit.");
    std::optional<WrittenAside> writtenAside;
    if (paradox || dbase)
        writtenAside.emplace(folder, status);
    const QString aside = writtenAside ? writtenAside->path : QString();
    QStringList written;
    QStringList undecided;
    QStringList lacking;
    QStringList cut;
    try {
        for (const Step& step : kSteps) {
            if (QLatin1String(step.property) == QLatin1String("PlochyVEK_STMN"))
                CallIfThere(SetOf(unit, "PlochyObmytObnDobaMN"), "DoplnNormalituDoPlochyVEK_ST",
                            {SetOf(unit, "PlochyVEK_STMN")});
            ZobrazStav(step.before, status);
            TStatistickaMnozina* set = SetOf(unit, step.property);
            if (set && set->Zapnuto(step.method) && set->MaTabulku(step.method)) {
                if (!(dbase || (paradox && (step.voq97 || !voq97))))
                    lacking.append(step.table);
                else {
                    try {
                        cut += set->ZapisTabulku(step.method, {aside, step.table, !dbase}, status);
                    } catch (const Error& error) {
                        throw Error("Tabulku " + QString(step.table) + " nelze zapsat: " + error.Text());
                    }
                    written.append(step.table);
                }
            }
            ZobrazStav(step.after, status);
        }
        if (writtenAside)
            undecided += PutInPlace(aside, folder, written, status);
    } catch (...) {
        writtenAside.reset();
        throw;
    }
    if (writtenAside)
        undecided += writtenAside->undecided;
    writtenAside.reset();
    undecided.removeDuplicates();
    TellUndecided(folder, undecided);
    if (!lacking.isEmpty())
        ShowMessage("Tato podoba plánu nemá tabulky " + lacking.join(", ") + "; nebyly uloženy.");
    // The tables' widths are those of their readers; a text that does not fit is cut, and said.
    if (!cut.isEmpty())
        ShowMessage("Texty delší než jejich sloupec byly v tabulkách zkráceny:\n" + cut.join('\n'));
    ZobrazStav("Výsledky uloženy ", status);
}

void UlozVypocty(TLesniCelek& unit)
{
    RunGuard guard;
    const StatusLine status = unit.StatusOrMainWindow();
    try {
        SaveTables(unit, status);
    } catch (const WaitBroken&) {
        // The script that the user broke off stops after this line, and says so.
        const QString told = "Ukládání výpočtů do složky " + ResultFolder(unit) +
                             " bylo přerušeno, tabulky zůstaly, jak byly.";
        PostProtocolLine(told);
        ZobrazStav(told, status);
    }
}

// The choice of tables, kept in KIB.INI.

QString IniPath()
{
    return JoinPath(ProgramFolder(), "KIB.INI");
}
const QString kIniSection = QStringLiteral("Vypocty");

/// The tables whose sets are there, in the order of writing.
std::vector<const Step*> OfferedSteps()
{
    std::vector<const Step*> offered;
    for (const Step& step : kSteps) {
        const Accessor* accessor = FindAccessor(step.property);
        const ClassInfo* setClass = accessor ? GetZarnoClass(accessor->className) : nullptr;
        if (setClass && FindSetKind(accessor->className))
            offered.push_back(&step);
    }
    return offered;
}

bool Chosen(const IniFile& ini, const Step& step)
{
    return ini.ReadBool(kIniSection, step.table, true);
}

/// The sets without a table of their own that the reports read beside a table's set: they are computed
/// when that table is. The stand owners go with the species volumes, which the same walk fills; the
/// afforestation tasks with any of the other planned tasks.
constexpr std::pair<const char*, const char*> kCompanions[] = {
    {"VybLHPPle", "VybLHPPlesikDrevinyMN"}, {"plVek", "PlochyVEK_VyskaMN"},  {"DrevHmot", "LJPRLMajitMN"},
    {"UkolyTez", "LUkolyZalesneni"},        {"UkTV", "LUkolyZalesneni"},     {"UkDo40", "LUkolyZalesneni"},
    {"UkNad40", "LUkolyZalesneni"},         {"UkPror", "LUkolyZalesneni"},
};

void SwitchOn(TLesniCelek& unit, const Step& step)
{
    if (TStatistickaMnozina* set = SetOf(unit, step.property))
        set->SetPropertyBooleanByName(step.switchName, true);
    for (const auto& [table, companion] : kCompanions)
        if (QLatin1String(step.table) == QLatin1String(table))
            if (TStatistickaMnozina* set = SetOf(unit, companion))
                set->SetPropertyBooleanByName("ProvadetVypocet", true);
}

const QString kGrowthTableChoice = QStringLiteral("VekVyskaZRustoveTabulky");

/// Whether the run takes the spruce ages and heights from the growth-table workbook: the dialog's box,
/// which needs the setting.
bool VekVyskaZRustoveTabulky(TLesniCelek&)
{
    return !GrowthTableWorkbook().isEmpty() &&
           IniFile(IniPath()).ReadBool(kIniSection, kGrowthTableChoice, false);
}

/// Asks which tables to make, and keeps the choice. False when the user cancels.
bool VyberVypocty(TLesniCelek&)
{
    QDialog dialog;
    dialog.setWindowTitle("Výpočet statistik");
    auto* layout = new QVBoxLayout(&dialog);
    std::vector<std::pair<const char*, QGridLayout*>> groups;
    std::vector<std::pair<const Step*, QCheckBox*>> boxes;
    const IniFile ini(IniPath());
    for (const char* group : {kStoreys, kTending, kFellings, kCategories, kAreas}) {
        QGridLayout* grid = nullptr;
        for (const Step* step : OfferedSteps()) {
            if (step->group != group)
                continue;
            if (!grid) {
                auto* box = new QGroupBox(group, &dialog);
                grid = new QGridLayout(box);
                layout->addWidget(box);
            }
            auto* check = new QCheckBox(step->table);
            check->setObjectName(step->table);
            check->setChecked(Chosen(ini, *step));
            grid->addWidget(check, grid->count() / 4, grid->count() % 4);
            boxes.emplace_back(step, check);
        }
    }
    auto* growthTable = new QCheckBox("Věk a výška z růstové tabulky", &dialog);
    growthTable->setObjectName(kGrowthTableChoice);
    const bool hasGrowthTable = !GrowthTableWorkbook().isEmpty();
    growthTable->setEnabled(hasGrowthTable);
    growthTable->setChecked(hasGrowthTable && ini.ReadBool(kIniSection, kGrowthTableChoice, false));
    growthTable->setToolTip(hasGrowthTable ? GrowthTableWorkbook()
                                           : QString("KIB.INI neudává sešit růstové tabulky (oddíl Vypocty, "
                                                     "RustovaTabulka)."));
    layout->addWidget(growthTable);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    if (RunModal(dialog) != QDialog::Accepted)
        return false;
    IniFile out(IniPath());
    for (const auto& [step, check] : boxes)
        out.WriteString(kIniSection, step->table, check->isChecked() ? "1" : "0");
    if (hasGrowthTable)
        out.WriteString(kIniSection, kGrowthTableChoice, growthTable->isChecked() ? "1" : "0");
    return true;
}

/// Switches on the sets of the tables chosen last in the dialog.
void ZapniVybraneVypocty(TLesniCelek& unit)
{
    const IniFile ini(IniPath());
    for (const Step* step : OfferedSteps())
        if (Chosen(ini, *step))
            SwitchOn(unit, *step);
}

/// Switches on the sets of the tables named, joined by ",".
void ZapniVypocty(TLesniCelek& unit, const QString& tables)
{
    const QStringList names = tables.split(',', Qt::SkipEmptyParts);
    for (const Step& step : kSteps)
        if (names.contains(QLatin1String(step.table), Qt::CaseInsensitive))
            SwitchOn(unit, step);
}

} // namespace

bool StatisticsRunning()
{
    return running;
}

void RegisterStatistics()
{
    static bool registered = false;
    if (std::exchange(registered, true))
        return;
    RegisterStatisticsSets();
    Publisher<TLesniCelek>::Extend([](Publisher<TLesniCelek>& p) {
        for (const Accessor& accessor : kAccessors) {
            const QString property = accessor.property;
            p.Computed(accessor.property,
                       [property](TLesniCelek& unit) -> TElement* { return SetOf(unit, property); });
        }
        p.Method("ProvedVypocty", ProvedVypocty);
        p.Method("UlozVypocty", UlozVypocty);
        p.Method("smazVypocty", smazVypocty);
        p.Method("provedVypoctyProUznanePorosty", provedVypoctyProUznanePorosty, {"TiskAB"});
        p.Method("PripoctiOddeleniDoVypoctu", PripoctiOddeleniDoVypoctu);
        p.Method("PripoctiOddeleniDoUznanychPorostu", PripoctiOddeleniDoUznanychPorostu, {"TiskAB"});
        p.Method("VyberVypocty", VyberVypocty);
        p.Method("ZapniVypocty", ZapniVypocty, {"Tabulky"});
        p.Method("ZapniVybraneVypocty", ZapniVybraneVypocty);
        p.Computed("SlozkaVypoctu", ResultFolder);
        p.Computed("VekVyskaZRustoveTabulky", VekVyskaZRustoveTabulky);
    });
}

} // namespace kib
