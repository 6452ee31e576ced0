#include "app/codelists/settings/print_settings.h"

#include "app/codelists/settings/decree_settings.h"
#include "app/forest/base/text_helpers.h"
#include "kernel/reflection/publisher.h"
#include "platform/core/ini_file.h"
#include "platform/core/prompt.h"

namespace kib {
namespace {

const QString kSection = "Hosp_Kniha";

template <class T>
struct Setting {
    const char* property;
    T TObsahPhsIni::*field;
    const char* key;
    T fallback = {};
};

constexpr Setting<int> kNumbers[] = {
    {"Strana1", &TObsahPhsIni::FStrana1, "Cislovat_od_strany"},
    {"Strana_Pozadovana_k_tisku", &TObsahPhsIni::FStrana_Pozadovana_k_tisku, "Tisknout_jen_stranu"},
    {"PenWidth3", &TObsahPhsIni::FPenWidth3, "TloustkaSilneCary"},
};

constexpr Setting<bool> kFlags[] = {
    {"TisknoutMajitele", &TObsahPhsIni::FTisknoutMajitele, "Tisk_Majitele", true},
    {"TisknoutNasobnost", &TObsahPhsIni::FTisknoutNasobnost, "Tisk_Nasobnost", true},
    {"mistoDilcePorost", &TObsahPhsIni::FmistoDilcePorost, "Misto_Dilce_Porost", false},
    {"dilecIPorost", &TObsahPhsIni::FdilecIPorost, "I_Dilec_I_Porost", true},
    {"tisknoutDruh_maj", &TObsahPhsIni::FtisknoutDruh_maj, "Tisk_Druh_maj", true},
    {"tisknoutOdb_hosp", &TObsahPhsIni::FtisknoutOdb_hosp, "Tisk_OLH", true},
    {"tisknoutPlDrZal", &TObsahPhsIni::FtisknoutPlDrZal, "Tisk_Plocha_dreviny_k_zalesneni", true},
    {"Zhustene", &TObsahPhsIni::FZhustene, "Zhusteny_Tisk", true},
    {"mistoRelSchw", &TObsahPhsIni::FmistoRelSchw, "Rel_Bon_Dle_Schwappacha", true},
    {"vymeru", &TObsahPhsIni::Fvymeru, "Tisk_Vymera", false},
    {"nasobneZasahy", &TObsahPhsIni::FnasobneZasahy, "Tisk_Nasobnost_Zasahu", true},
    {"t0vimisich", &TObsahPhsIni::Ft0vimisich, "Tisk_Nasobnost_Zasahu", true},
    {"AniDilecAniPorost", &TObsahPhsIni::FAniDilecAniPorost, "Tisk_VEvidenciKZL_DilecPorost", true},
};

bool ReadFlag(const IniFile& file, const QString& key, bool fallback)
{
    return JeAnoNeboTrue(file.ReadString(kSection, key, fallback ? "ANO" : "NE"));
}

/// Each layout has a key of its own. The last that says yes wins.
int ReadPageLayout(const IniFile& file)
{
    const QStringList keys = {"Jednostr_jako_leve", "Jen_leve_stranky", "Jen_prave_stranky", "Oboustranne",
                              "Jednostr_jako_prave"};
    std::optional<int> chosen;
    for (int layout = 0; layout < keys.size(); ++layout) {
        if (!ReadFlag(file, keys[layout], layout == 0))
            continue;
        if (chosen)
            ShowMessage("Z parametrů \"" + keys.join("\",\"") + "\"  může mít ANO jen jeden.");
        chosen = layout;
    }
    return chosen.value_or(4);
}

} // namespace

KIB_PUBLISH(TObsahPhsIni, "Lescisel")
{
    for (const Setting<int>& number : kNumbers)
        p.Field(number.property, number.field);
    p.Field("levaPrava", &Self::FlevaPrava);
    for (const Setting<bool>& flag : kFlags)
        p.Field(flag.property, flag.field);
    p.Field("tiskniEvidenciKZL", &Self::FtiskniEvidenciKZL);
    p.Field("tiskniEvidenciObce", &Self::FtiskniEvidenciObce);
    p.Field("jazyk", &Self::Fjazyk);
}

void TObsahPhsIni::LoadFrom(const QString& decreeFolder)
{
    const IniFile file(PhsIniPath(decreeFolder));
    for (const Setting<int>& number : kNumbers)
        this->*number.field = TextNaInt(file.ReadString(kSection, number.key));
    for (const Setting<bool>& flag : kFlags)
        this->*flag.field = ReadFlag(file, flag.key, flag.fallback);
    FlevaPrava = ReadPageLayout(file);
    Fjazyk = TextNaJazyk(file.ReadString(kSection, "Jazyk", "CESKY"));
}

} // namespace kib
