/*
 * Binds property names to the fields, accessors and stock calculations of a species row, in groups
 * that KIB_PUBLISH runs one after another. Interpreted properties go through the accessors in
 * normal use but hand over the bare field while properties are being restored. Views marked
 * NotStored give the same data in another form, such as text for the exchange format, or add the
 * marking of edits. Some properties find others by name when they are used, so renaming one can
 * break another.
 */
#include "app/forest/stock/increments.h"
#include "app/forest/stock/row_fellings.h"
#include "app/forest/stock/row_stock.h"
#include "app/forest/tree/publishing.h"
#include "app/forest/tree/species_row.h"
#include "app/forest/tree/storey.h"
#include "platform/core/numbers.h"

namespace kib {
namespace {

using Row = TDrevina;

void PublishVolume(Publisher<Row>& p, const char* name, int Row::*volume)
{
    // Normal access sees the volume under bark when the switch is on. Restoring moves the
    // over-bark number itself, so that a copy suffers no conversion or rounding and does not
    // depend on the species being there first.
    PublishInterpreted(
        p, name, [volume](Row& row) { return row.Volume(volume); },
        [volume](Row& row, int value) { row.SetVolume(volume, value); }, volume);
}

QString ThinningColors(Row& row)
{
    // One digit for each thinning cell, in the order of kThinningCells; SetThinningColors relies
    // on that order.
    QString digits;
    for (const QString& cell : kThinningCells)
        digits += QString::number(BarvaNaCislo(row.GetBarva(cell)));
    return digits;
}

void SetThinningColors(Row& row, const QString& digits)
{
    // Digit i colours cell i. The text must have a digit for every cell, since past its end
    // StrToInt is given an empty string.
    for (int i = 0; i < std::ssize(kThinningCells); ++i)
        row.SetBarva(kThinningCells[i], CisloNaBarvu(StrToInt(digits.mid(i, 1))));
}

QString ImmissionName(Row& row)
{
    const QString zone = row.GetIMISE();
    // GetIMISE has turned a stored "01" into "0/1". The look-up goes back to "01", except for
    // DBlite data, where "0/1" is itself looked up.
    const bool storedShort = zone == u"0/1" && row.GetTypDatLHP() != TTypDatLHP::DBlite;
    return CodeName(row, CodeTable::TB_imise98, storedShort ? "01" : zone);
}

void PublishMensuration(Publisher<Row>& p)
{
    PublishInterpreted(p, "DR_ZKR", &Row::GetDR_ZKR, &Row::SetDR_ZKR, &Row::FDR_ZKR);
    // The same code for editing: a write marks the row and its damage records as edited, even if
    // the species stays the same.
    p.Property("DR_ZKRed", &Row::GetDR_ZKR, [](Row& row, const QString& species) {
         row.NastavBylEditovan();
         row.SetDR_ZKR(species);
     }).NotStored();
    p.Computed("DR_KOD", &Row::DR_KOD);
    p.Field("ZAST", &Row::FZAST);
    p.Computed("ZAKM_DRV", ZAKM_DRV);
    p.Field("TLOUSTKA", &Row::FTLOUSTKA);
    p.Field("VYSKA", &Row::FVYSKA);
    // The getter is the bare field, but the setter is not: an entered 3 is taken as class 3 and
    // stored as its absolute index. While restoring, a 3 stays a 3.
    PublishInterpreted(p, "BON_A", &Row::FBON_A, &Row::SetBON_A, &Row::FBON_A);
    // An imported text goes through SetBON_A too, so 1 to 9 is converted here as well.
    p.Property(
         "BON_A_XML", [](Row& row) { return NumberUnlessZero(row.FBON_A); },
         [](Row& row, const QString& text) { row.SetBON_A(TextNaInt(text)); })
        .NotStored()
        .Reads(IsWholeNumberText);
    PublishVolume(p, "ZAS_TAB_HA", &Row::FZAS_TAB_HA2);
    // A second name for the same field; the editing twin "DR_ZAS_TABed" finds its original by it.
    PublishVolume(p, "DR_ZAS_TAB", &Row::FZAS_TAB_HA2);
    PublishVolume(p, "DR_ZAS_HA", &Row::FDR_ZAS_HA2);
    PublishVolume(p, "DR_ZAS_CEL", &Row::FDR_ZAS_CEL2);
    p.Field("POCET_KMENU", &Row::FPOCET_KMENU);
    p.Field("VYCETNI_ZAKLADNA", &Row::FVYCETNI_ZAKLADNA);
    p.Computed("POCET_KMENUVypocteny", POCET_KMENUVypocteny);
    p.Computed("VYCETNI_ZAKLADNATabul", VYCETNI_ZAKLADNATabul);
    p.Computed("VYCETNI_ZAKLADNATabulPoNovu", VYCETNI_ZAKLADNATabulPoNovu);
}

void PublishQuality(Publisher<Row>& p)
{
    // Reading may give a "C" derived from the age. Copies and model files take the entered text,
    // so the derived class never becomes an entered one through them.
    PublishInterpreted(p, "GEN_KLAS", &Row::GetGEN_KLAS, &Row::FGEN_KLAS, &Row::FGEN_KLAS);
    // Looks up the class as GEN_KLAS reads it, so a derived "C" gets its name too.
    PublishCodeName(p, "GEN_KLAS_nazev", CodeTable::TB_genKl, "GEN_KLAS");
    p.Field("VYB_STR", &Row::FVYB_STR);
    // "V" reads as 99 and any other text that is no number as 0. A written 99 is stored as "99",
    // not as "V", and still reads as 99.
    p.Property(
         "VYB_STRInt", [](Row& row) { return row.FVYB_STR == u"V" ? 99 : StrToIntDef(row.FVYB_STR, 0); },
         [](Row& row, int trees) { row.FVYB_STR = QString::number(trees); })
        .NotStored();
    p.Alias("VYB_STR_XML", "VYB_STRInt");
    p.Field("DR_PUVOD", &Row::FDR_PUVOD);
    // A blank origin gives an empty text; CodeName would be asked for an empty code and could
    // answer with its marker of a failed look-up.
    p.Computed("DR_PUVOD_nazev", [](Row& row) {
        return IsBlank(row.FDR_PUVOD) ? QString()
                                      : CodeName(row, CodeTable::TB_puvod, TrimControls(row.FDR_PUVOD));
    });
    p.Computed("HMOT", HMOT);
    p.Computed("HMOT_vratTab1", HMOT_vratTab1);
    p.Computed("HMOT_XML", [](Row& row) { return ExchangeNumber(HMOT(row), 2); });
    PublishInterpreted(p, "IMISE", &Row::GetIMISE, &Row::SetIMISE, &Row::FIMISE);
    p.Computed("IMISE_nazev", ImmissionName);
    p.Field("PROC_SOUS", &Row::FPROC_SOUS);
    // Only the whole percentage is kept, so a volume can read back changed: 12 out of 500 becomes
    // 2 percent, which reads as 10.
    p.Property("OBJ_SOUS", &Row::GetOBJ_SOUS, &Row::SetOBJ_SOUS).NotStored();
    p.Field("DR_KVAL", &Row::FDR_KVAL);
    // Reading works the class out from species, age and absolute index. Writing sets FBON_R, which
    // has no part in that calculation.
    p.Property("BON_R", &Row::GetBON_R, &Row::FBON_R).NotStored();
    p.Property(
         "BON_R_XML", [](Row& row) { return NumberUnlessZero(row.GetBON_R()); },
         [](Row& row, const QString& text) { row.FBON_R = TextNaInt(text); })
        .NotStored()
        .Reads(IsWholeNumberText);
    // Writing here changes the absolute site index, as BON_A does for 1 to 9.
    p.Property("BON_RVyhl", &Row::GetBON_RVyhl, &Row::SetBON_RVyhl).NotStored();
    p.Computed("BON_AVypoctena", &Row::BON_AVypoctena);
    p.Field("Vi", &Row::FVi);
    p.Field("METODA_ZJISTENI_PRIRUSTU", &Row::FMETODA_ZJISTENI_PRIRUSTU);
    // Outside restoring, each reading first splits the storey's area anew among all its rows.
    PublishInterpreted(p, "PLOCHA_DREVINY", &Row::GetPLOCHA_DREVINY, &Row::FPLOCHA_DREVINY,
                       &Row::FPLOCHA_DREVINY);
    // The same field without that recomputation, for a look at what is stored.
    p.Field("FFPLOCHA_DREVINY", &Row::FPLOCHA_DREVINY);
    // Reads through the recomputing getter. An imported area therefore lasts only until the next
    // such reading if the row has a storey.
    p.Property(
         "PLOCHA_DREVINY_XML",
         [](Row& row) { return ExchangeNumber(RoundToDecimals(row.GetPLOCHA_DREVINY(), 2), 2); },
         [](Row& row, const QString& text) { row.FPLOCHA_DREVINY = TextNaReal(text); })
        .NotStored()
        .NumberText();
    p.Field("POC_JEHL", &Row::FPOC_JEHL);
    p.Field("ROCNIKY_JEHLIC", &Row::FPOC_JEHL);
}

void PublishFellings(Publisher<Row>& p)
{
    p.Computed("DR_TObarva", [](Row& row) { return BarvaNaCislo(row.GetBarva("DR_TO")); });
    p.Field("ZPZADZAS", &Row::FZPZADZAS);
    p.Field("DR_STAV_ZPRAC", &Row::FDR_STAV_ZPRAC);
    // A percentage has no bark to convert and is a plain field, unlike the volumes next to it.
    p.Field("N_ProcentoTV", &Row::FN_ProcentoTV);
    PublishVolume(p, "N_ObjemHaTV", &Row::FN_ObjemHaTV2);
    PublishVolume(p, "DR_TV", &Row::FDR_TV2);
    p.Property("BarvaTV", ThinningColors, SetThinningColors).NotStored();
    // With no stock the division gives infinity or no number at all. ThinnedDiameter tests the
    // stock before it uses the fraction and answers 0.
    p.Computed("PrumerTloustTV",
               [](Row& row) { return row.ThinnedDiameter(double(row.GetDR_TV()) / row.GetDR_ZAS_CEL()); });
    p.Computed("PrumerTloustTVzeSpoctenehoProcentaTV", PrumerTloustTVzeSpoctenehoProcentaTV);
    p.Computed("KontrolniN_ObjemHaTV", KontrolniN_ObjemHaTV);
    p.Computed("SpocteneN_ProcentoTV", SpocteneN_ProcentoTV);
    p.Computed("SpocteneN_ObjemHaTV", SpocteneN_ObjemHaTV);
    p.Computed("SpocteneDR_TV", SpocteneDR_TV);
    p.Field("ZpZadTV", &Row::FZpZadTV);
    p.Field("TV_STAV_ZPRAC", &Row::FTV_STAV_ZPRAC);
    p.Field("ZpZadTO", &Row::FZpZadTO);
    p.Field("TO_STAV_ZPRAC", &Row::FTO_STAV_ZPRAC);
    PublishVolume(p, "DR_TO", &Row::FDR_TO2);
    p.Field("DR_TVYB", &Row::FDR_TVYB);
}

void PublishTexts(Publisher<Row>& p)
{
    // Builds the getter that joins one property of all damage records. The property is named by
    // text, so it must stay published for TPoskozeni.
    const auto damages = [](const char* property, const char* separator) {
        return [=](Row& row) {
            return row.Damages().empty() ? QString() : row.PoskozeniMN()->ZaSebouStr(property, separator);
        };
    };
    p.Computed("Poskozeni_Slovne_Prelamane", damages("POSKOZ_Slovne", "@$&"));
    p.Computed("Poskozeni_Ciselne_Prelamane", damages("POSKOZ_Ciselne", "@$&"));
    p.Computed("Poskozeni_Ciselne_sMezerou", damages("POSKOZ_Ciselne", " "));
    p.Computed("DR_NAZ", &Row::DR_NAZ);
    p.Alias("DR_ZKR_nazev", "DR_NAZ");
    p.Computed("Nazev_nemecky", [](Row& row) { return SpeciesColumn(row, row.GetDR_ZKR(), "POP_NEMEC"); });
    p.Computed("Zkratka_nebo_Nazev_nemecky",
               [](Row& row) { return GermanSpeciesText(row, row.GetDR_ZKR()); });
    // A row without a species gives 0 without a look-up, since an empty code has no number to
    // convert.
    p.Computed("Cislo_SLHP96", [](Row& row) {
        return row.GetDR_ZKR().isEmpty() ? 0 : StrToInt(SpeciesColumn(row, row.GetDR_ZKR(), "Cislo_SLHP"));
    });
    // Here the conversion has a fallback: a column text that is no number gives 0.
    p.Computed("Cislo_SLHP186", [](Row& row) {
        return StrToIntDef(SpeciesColumn(row, row.GetDR_ZKR(), "Cislo_Slhp186").trimmed(), 0);
    });
    p.Computed("DR_ZKRvPoradku", [](Row& row) { return IsKnownSpecies(row, row.GetDR_ZKR(), false); });
    p.Computed("Jehlicnaty", &Row::Jehlicnaty);
}

void PublishReducedAreas(Publisher<Row>& p)
{
    p.Computed("RedukovanaPlochaDrDleZasoby", RedukovanaPlochaDrDleZasoby);
    p.Computed("ZastoupenizRedukPl", ZastoupenizRedukPl);
    p.Computed("RedukovanaPlochaDrevT0", RedukovanaPlochaDrevT0);
    p.Computed("RedukovanaPlocha", RedukovanaPlocha);
    p.Computed("VypoctenaTabulkovaZasoba", VypoctenaTabulkovaZasoba);
    p.Computed("VypoctenaTabulkovaZasobaPoNovu", VypoctenaTabulkovaZasobaPoNovu);
}

/// A view of a text that is stored before it. Restoring the view too would overwrite the text.
template <class Getter, class Method>
void PublishEntryMethod(Publisher<Row>& p, const char* name, Getter getter, void (*setter)(Row&, Method))
{
    // The type of the property's value is deduced from the setter's second parameter, so the
    // getter must return something that fits it.
    p.Property(name, getter, [setter](Row& row, Method method) {
        if (!IsRestoringProperties())
            setter(row, method);
    });
}

void PublishTableStocks(Publisher<Row>& p)
{
    p.Computed("VypoctenaDR_ZAS_HAzTabulek", VypoctenaDR_ZAS_HAzTabulek);
    p.Computed("VypoctenaDR_ZAS_HAzTabulekPoNovu", VypoctenaDR_ZAS_HAzTabulekPoNovu);
    p.Computed("KontrolniDR_ZAS_HADleETAZ_PS", KontrolniDR_ZAS_HADleETAZ_PS);
    p.Computed("VypoctenaDR_ZAS_CELzTabulekDleETAZ_PS", VypoctenaDR_ZAS_CELzTabulekDleETAZ_PS);
    p.Computed("VypoctenaDR_ZAS_CELzTabulekDleETAZ_PSponovu", VypoctenaDR_ZAS_CELzTabulekDleETAZ_PSponovu);
    p.Computed("KontrolniDR_ZAS_CEL", KontrolniDR_ZAS_CEL);
    PublishEntryMethod(p, "ZpZadZasT", ZpZadZasT, SetZpZadZasT);
    PublishEntryMethod(p, "ZpZadTVT", ZpZadTVT, SetZpZadTVT);
}

void PublishIncrements(Publisher<Row>& p)
{
    // These three take one member each from the same calculation, which is called anew for every
    // property read.
    p.Computed("BeznyPrirTab", [](Row& row) { return TableIncrements(row).current; });
    p.Computed("CPPTab", [](Row& row) { return TableIncrements(row).totalMean; });
    p.Computed("PMPTab", [](Row& row) { return TableIncrements(row).meanAtRotation; });
    p.Computed("BeznyPrirSkut", BeznyPrirSkut);
    p.Computed("CPPSkut", CPPSkut);
    p.Computed("PMPSkut", PMPSkut);
    p.Alias("DR_CPP", "CPPSkut");
    p.Alias("DR_PMP", "PMPSkut");
    // Reads through the function GetDR_CBP but writes straight to the field; "ffDR_CBP" shows the
    // field itself.
    PublishInterpreted(p, "DR_CBP", GetDR_CBP, &Row::FDR_CBP, &Row::FDR_CBP);
}

/// The twin "...ed" of a property, which writes only a new value, and then marks the row edited.
template <class V>
void PublishEditingTwin(Publisher<Row>& p, const QString& name)
{
    // Cuts off the "ed": "DR_ZAS_HAed" works on "DR_ZAS_HA". The name must end in these two
    // letters, and the original must be published with a value that converts to V.
    const QString original = name.chopped(2);
    const auto get = [original](Row& row) { return TraitsOf<V>::From(row.GetPropertyByName(original)); };
    const auto set = [=](Row& row, V value) {
        // Compares what the user sees, under bark if the switch is on. Entering the displayed
        // number again thus neither marks the row nor sends the stored volume through the
        // conversion.
        if (value == get(row))
            return;
        // Goes through the original property, so its own conversion applies.
        row.SetPropertyByName(original, ToValue(value));
        row.SetBylEditovan(true);
    };
    p.Property(name, get, set).NotStored();
}

void PublishStockWriters(Publisher<Row>& p)
{
    for (const char* name : {"DR_ZAS_TABed", "DR_ZAS_HAed", "DR_ZAS_CELed", "POCET_KMENUed"})
        PublishEditingTwin<int>(p, name);
    // Basal area has fractions, which the int version would cut off.
    PublishEditingTwin<double>(p, "VYCETNI_ZAKLADNAed");

    // Writing the stock per hectare also gives four related cells the colour clInfoBk; the written
    // cell is not among them.
    const auto setFromInventory = [](Row& row, int perHectare) {
        row.SetVolume(&Row::FDR_ZAS_HA2, perHectare);
        for (const char* cell : {"ZAST_VOQ", "DR_ZAS_CEL_VOQ", "POCET_KMENU_VOQ", "VYCETNI_ZAKLADNA_VOQ"})
            row.SetBarva(cell, clInfoBk);
    };
    p.Property("DR_ZAS_HA_VOQ", &Row::GetDR_ZAS_HA, setFromInventory).NotStored();
    // The other three names are plain aliases: a write through them changes the value and colours
    // nothing.
    p.Alias("DR_ZAS_CEL_VOQ", "DR_ZAS_CEL");
    p.Alias("POCET_KMENU_VOQ", "POCET_KMENU");
    p.Alias("VYCETNI_ZAKLADNA_VOQ", "VYCETNI_ZAKLADNA");
}

} // namespace

KIB_PUBLISH(TDrevina, "E_LesOdd")
{
    // PublishFellings comes before PublishTableStocks, so the texts on how stock and thinning were
    // entered are published ahead of the entry methods that are views of them. Keep this order.
    PublishMensuration(p);
    PublishQuality(p);
    PublishFellings(p);
    PublishTexts(p);
    PublishReducedAreas(p);
    p.Computed("PoskozeniMN", &Row::PoskozeniMN);
    p.Computed("SmazanyPoskozeniMN", &Row::SmazanyPoskozeniMN);
    p.Computed("Poskozeni", [](Row& row) { return row.PoskozeniMN()->GetAktualniPrvek(); });
    p.Computed("CeleOznaceni", &Row::CeleOznaceni);
    PublishTableStocks(p);
    PublishIncrements(p);
    p.Field("ffDR_CBP", &Row::FDR_CBP);
    // Metres of height over centimetres of diameter: 24 m at 30 cm gives 0.8. Without a diameter
    // the value is 1, which avoids the division by zero.
    p.Computed("StihlKoef",
               [](Row& row) { return row.FTLOUSTKA > 0 ? double(row.FVYSKA) / row.FTLOUSTKA : 1; });
    p.Computed("VyskaAVekVPoradku", &Row::VyskaAVekVPoradku);
    p.Field("Volny", &Row::FVolny);
    PublishStockWriters(p);
    p.Field("ZDR_REP", &Row::FZDR_REP);
    p.Field("HK", &Row::FHK);
    p.Field("JedinaProTO_P", &Row::FJedinaProTO_P);
    p.Field("JedinaProTV_P", &Row::FJedinaProTV_P);
    p.Computed("DR_ZAS_CELzeZASTaZAKM", DR_ZAS_CELzeZASTaZAKM);
    p.Computed("MamodrouBarvuVZasobach", &Row::MamodrouBarvuVZasobach);
    // A constant: no colours are examined for the thinnings.
    p.Computed("MamodrouBarvuVProbirkach", [](Row&) { return false; });
    // The storey's percentage applied to the row's stock as the user sees it: 30 percent of 250
    // gives 75. A row without a storey gives 0.
    p.Computed("SpocteneDR_TO", [](Row& row) {
        const TEtaz* storey = row.OwnerEtaz();
        return storey ? RoundToInt(double(storey->PROC_HS()) * row.GetDR_ZAS_CEL() / 100) : 0;
    });
    // The selection felling and the diameter classes follow the bark switch like the other
    // volumes, through the same helper.
    PublishVolume(p, "TVyb", &Row::FTVyb);
    PublishVolume(p, "TL8_16", &Row::FTL8_16);
    PublishVolume(p, "TL16_24", &Row::FTL16_24);
    PublishVolume(p, "TL24_36", &Row::FTL24_36);
    PublishVolume(p, "TL36_52", &Row::FTL36_52);
    PublishVolume(p, "TL52_72", &Row::FTL52_72);
    PublishVolume(p, "TL72_plus", &Row::FTL72_plus);
    p.Field("GEN_PUVOD", &Row::FGEN_PUVOD);
    p.Field("GEN_PUVOD_OBLAST", &Row::FGEN_PUVOD_OBLAST);
    p.Field("RS_KLON", &Row::FRS_KLON);
    p.Field("Id_TV", &Row::FId_TV);
    p.Field("Id_TO", &Row::FId_TO);
    // The first three characters, or the whole text if it is shorter.
    p.Computed("GEN_PUVOD_OBLAST_ZKR", [](Row& row) { return row.FGEN_PUVOD_OBLAST.left(3); });
    PublishCodeName(p, "GEN_PUVOD_NAZEV", CodeTable::TB_Gen_PUV, "GEN_PUVOD");

    p.Computed("BON_AvPoradku", &Row::BON_AvPoradku).Public();
    p.Computed("OwnerEtaz", &Row::OwnerEtaz).Public();
    p.Method("GetIPoskozeni", [](Row& row, int index) { return row.PoskozeniMN()->At(index); }, {"index"});
    p.Method("KopieDreviny", &Row::KopieDreviny);
    p.Method("PresunDoSmazPoskozeni", &Row::PresunDoSmazPoskozeni, {"record"});
    p.Method("MaNejvyssiZastZEtaze", &Row::MaNejvyssiZastZEtaze);
    p.Method("drevVoqTab", &Row::drevVoqTab);
}

} // namespace kib
