#include "app/codelists/settings/decree_settings.h"

#include "app/forest/base/text_helpers.h"
#include "platform/core/ini_file.h"
#include "platform/core/paths.h"

namespace kib {

DecreeSwitches PhsSwitches;

namespace {

class GeneralSection {
public:
    explicit GeneralSection(const QString& decreeFolder) : file_(PhsIniPath(decreeFolder)) {}

    QString Text(const char* key, const char* fallback) const
    {
        return file_.ReadString("ObecneParametry", key, fallback);
    }
    bool IsYes(const char* key, bool fallback = false) const
    {
        return AsciiUpper(BezMezer(Text(key, fallback ? "ANO" : "NE"))) == "ANO";
    }

private:
    IniFile file_;
};

DecreeSwitches ReadSwitches(const GeneralSection& section, TableSetForm form)
{
    const bool paradox = form == TableSetForm::Paradox;
    const bool hasShortStatusList = !paradox || FileExists(ProgramFolder() + "CISELNIK/ZVL_STBzOchr.DB");
    return {
        .Katastr6mist9Mist = section.Text("Katastr6mist9Mist", "dleDat"),
        .DleMrazilaABrotlickaUpozadovaniSmrku = section.IsYes("DleMrazilaABrotlickaUpozadovaniSmrku"),
        .ODVOZ_TEZzHS = section.IsYes("ODVOZ_TEZzHS"),
        .VMzdNeexportovatMezeruJakoNuluAniKdyzMZDMusiByt =
            section.IsYes("VMzdNeexportovatMezeruJakoNuluAniKdyzMZDMusiByt"),
        .probirky_Z_Tabulky = section.IsYes("probirky_Z_Tabulky"),
        .ZasetrovatHodnotnePrimesy = section.IsYes("ZasetrovatHodnotnePrimesy"),
        .PocitatHSdleBeraWinPostaru = section.IsYes("PocitatHSdleBeraWinPostaru", true),
        .MZDNeniTreba = section.IsYes("MZDNeniTreba", paradox),
        .triditKategoriePredHSdleBERAWIN = section.IsYes("triditKategoriePredHSdleBERAWIN"),
        .DoplnovatKtgZvlOchrZeSamostTabulek = section.IsYes("DoplnovatKtgZvlOchrZeSamostTabulek", true),
        .CelOddZahrn = section.IsYes("CelOddZahrn"),
        .CiselnikZvlStBezOchrPrir = hasShortStatusList && section.IsYes("CiselnikZvlStBezOchrPrir", true),
        .ReviryOd1VKazdeSprave = JeAnoNeboTrue(section.Text("ReviryOd1VKazdeSprave", "NE")),
        .UsekyOd1VKazdemReviru = JeAnoNeboTrue(section.Text("UsekyOd1VKazdemReviru", "NE")),
    };
}

TZpusobVyplneniPovinnehoMZD MandatoryShareRule(const QString& name)
{
    using enum TZpusobVyplneniPovinnehoMZD;
    if (name == "dleCvikly")
        return dleCvikly;
    return name == "dleDranky2011" ? dleDranky2011 : normalne;
}

} // namespace

PlanEdition LoadDecreeSettings(const QString& decreeFolder, TableSetForm form)
{
    const GeneralSection section(decreeFolder);
    PhsSwitches = ReadSwitches(section, form);

    const bool sqlite = form == TableSetForm::Sqlite;
    return {
        .VerzeProPark = section.IsYes("VerzeProNarodniPark"),
        .VerzeProBukvin = sqlite && section.IsYes("VerzeProBukvin"),
        .VerzeProDolVras = section.IsYes("VerzeProDolniVrasko"),
        .VerzeProDolVras2027 = sqlite && section.IsYes("VerzeProDolniVrasko2027"),
        .VerzeProSLPBradlin = section.IsYes("VerzeProSLPBradlin"),
        .VerzeProToval = section.IsYes("VerzeProTOVAL"),
        .ZpusobVyplneniPovinnehoMZD =
            MandatoryShareRule(section.Text("ZpusobVyplneniPovinnehoMZD", "dleDranky2011")),
    };
}

QString PhsIniPath(const QString& decreeFolder)
{
    return JoinPath(decreeFolder, "phs.ini");
}

} // namespace kib
