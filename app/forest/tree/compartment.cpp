#include "app/forest/tree/compartment.h"

#include "app/codelists/support/designations.h"
#include "app/codelists/support/number_helpers.h"
#include "app/forest/tree/publishing.h"
#include "app/forest/tree/unit.h"
#include "platform/core/prompt.h"

namespace kib {
namespace {

const QString kUnnamed = QStringLiteral("-");

TPorost* FirstStand(TDilec& subCompartment)
{
    TPorostMN& stands = *subCompartment.PorostMN();
    if (stands.NoElements())
        stands.AddNew()->SetPOR(kUnnamed);
    stands.SetAktualniPrvek(stands.At(0));
    return stands.At(0);
}

/// A missing stand takes its owner, region and the like from `model`, if there is one.
TPorost& FindOrAddStand(TDilec& subCompartment, const QString& designation, TPorost* model)
{
    TPorostMN& stands = *subCompartment.PorostMN();
    if (TPorost* found = designation.isEmpty() ? stands.At(0) : stands.prvekDleJmena(designation))
        return *found;

    auto& stand = static_cast<TPorost&>(*stands.Adopt(model ? CopyOf(*model) : New<TPorost>()));
    if (model) {
        stand.SetPOR(kUnnamed);
        stand.FPOR_TEXT.clear();
        stand.FVazba = subCompartment.FRId;
    }
    stand.VlastnostiMNCreateKdyzNejsou();
    stand.SetPOR(designation);
    return stand;
}

template <class Set>
void AddUnlessPresent(Set& areas, int number)
{
    if (std::ranges::count(areas.Items(), number, &TLesniPlosnyNeporostniPrvek::GetNumber) == 0)
        areas.AddNew()->SetNumber(number);
}

void AddPartUnlessPresent(TPorost& stand, const QString& part)
{
    if (JeCisloBZL(part))
        AddUnlessPresent(*stand.BezlesiMN(), TextNaInt(part));
    else if (JeCisloJP(part))
        AddUnlessPresent(*stand.JinyPozemekMN(), TextNaInt(part));
    else if (JeCisloOST(part))
        AddUnlessPresent(*stand.OstatniMN(), TextNaInt(part));
    else if (JeOznPSK(part) && !stand.PorostniSkupinaJmenem(NormalizujOznPSK(part)))
        stand.PorostniSkupinaMN()->AddNew()->SetPSK(part);
}

} // namespace

KIB_PUBLISH(TDilec, "E_LesOdd")
{
    const auto rename = [](Self& subCompartment, const QString& letter) {
        subCompartment.SetDIL(letter);
        subCompartment.NastavBylEditovan();
    };
    PublishInterpreted(p, "DIL", &Self::FDIL, &Self::SetDIL, &Self::FDIL);
    PublishInterpreted(p, "DILed", &Self::FDIL, rename, &Self::FDIL);
    p.Computed("CeleOznaceni", &Self::CeleOznaceni);
    p.Computed("CeleOznaceniKratce", &Self::CeleOznaceniKratce);

    p.Computed("PorostMN", &Self::PorostMN).Public();
    p.Computed("SmazanyPorostMN", &Self::SmazanyPorostMN).Public();
    p.Computed("Porost", [](Self& level) { return level.PorostMN()->GetAktualniPrvek(); }).Public();
    p.Field("TransforDleMajiteleMN", &Self::FTransforDleMajiteleMN).Public();
    p.Computed("OwnerOddeleni", &Self::OwnerOddeleni).Public();
    p.Method("GetIPorost", [](Self& level, int index) { return level.PorostMN()->At(index); }, {"index"});
    p.Method("PorostJmenem", &Self::PorostJmenem, {"por"});
    p.Method("PresunDoSmazPorost", &Self::PresunDoSmazPorost, {"stand"});
    p.Method("NastavBylEditovan", &Self::NastavBylEditovan);
    p.Method("KopieDilce", &Self::KopieDilce);
    p.Method("pocetSkupBzlJpOst", &Self::pocetSkupBzlJpOst);
}

KIB_PUBLISH(TOddeleni, "E_LesOdd")
{
    p.Property("ODD", &Self::FODD, &Self::SetODD);
    p.Alias("ODD_ID", "RId");
    p.Computed("OwnerLHC_KOD", [](Self& level) { return level.Unit() ? level.Unit()->FLHC_KOD : 0; });
    p.Computed("OwnerLHC_NAZ", [](Self& level) { return level.Unit() ? level.Unit()->FLHC_NAZ : QString(); });
    p.Computed("DilecMN", &Self::DilecMN);
    p.Computed("SmazanyDilecMN", &Self::SmazanyDilecMN);
    p.Computed("Dilec", [](Self& level) { return level.DilecMN()->GetAktualniPrvek(); });
    p.Field("Ulozeno", &Self::FUlozeno).NotStored();

    p.Field("chybaVTransformaci", &Self::FchybaVTransformaci).Public();
    p.Computed("OwnerLHC", &Self::OwnerLHC).Public();
    p.Method("GetIDilec", [](Self& level, int index) { return level.DilecMN()->At(index); }, {"index"});
    p.Method("DilecJmenem", &Self::DilecJmenem, {"dil"});
    p.Method("PosledniPorostVOddeleni", &Self::PosledniPorostVOddeleni);
    p.Method("PresunDoSmazDilec", &Self::PresunDoSmazDilec, {"dilec"});
    p.Method("NastavBylEditovan", &Self::NastavBylEditovan);
    p.Method("KopieOddeleni", &Self::KopieOddeleni);
    p.Method("NastavNeboVytvorPrvniPorost", &Self::NastavNeboVytvorPrvniPorost);
    p.Method("NastavNeboVytvorPrvniPorost1", &Self::NastavNeboVytvorPrvniPorost1);
    p.Method("zmenitJenVek", &Self::zmenitJenVek, {"oKolikRoku"});
    p.Method("DoplnBezlJinOSTKdyzNeni", &Self::DoplnBezlJinOSTKdyzNeni, {"dil", "por", "vPskBzlJpO"});
    p.Method("DoplnPorSkupBezlJinOSTKdyzNeni", &Self::DoplnPorSkupBezlJinOSTKdyzNeni,
             {"dil", "por", "vPskBzlJpO"});
    p.Method("doplnPodil_TO_P", &Self::doplnPodil_TO_P);
    p.Method("nastavZdaMenitPlochy", &Self::nastavZdaMenitPlochy);
    p.Method("doplnTLHPopisyPorostu", &Self::doplnTLHPopisyPorostu, {"popisy"});
    p.Method("Prevladajici_LVS", &Self::Prevladajici_LVS);
    p.Method("Prevladajici_SLT", &Self::Prevladajici_SLT);
    p.Method("Prevladajici_CIL_HS", &Self::Prevladajici_CIL_HS);
    p.Method("Prevladajici_LT", &Self::Prevladajici_LT);
    p.Method("Id_z_Orgur", &Self::Id_z_Orgur);
    p.Method("pocetSkupBzlJpOst", &Self::pocetSkupBzlJpOst);
}

KIB_PUBLISH(TDilecMoje, "E_LesOdd") {}
KIB_PUBLISH(TOddeleniMoje, "E_LesOdd") {}

KIB_PUBLISH(TDilecMN, "E_LesOdd")
{
    p.Computed("Dilec", &Self::GetAktualniPrvek);
}

KIB_PUBLISH(TOddeleniMN, "E_LesOdd")
{
    p.Computed("Oddeleni", &Self::GetAktualniPrvek);
}

TOddeleni* TDilec::OwnerOddeleni() const
{
    return OwnerTypu<TOddeleni>();
}

QString TDilec::CeleOznaceni() const
{
    const TOddeleni* compartment = OwnerOddeleni();
    return compartment ? compartment->GetName() + FDIL : FDIL;
}

QString TDilec::CeleOznaceniKratce() const
{
    const TOddeleni* compartment = OwnerOddeleni();
    return compartment ? QString::number(compartment->FODD) + FDIL : FDIL;
}

const CellNames& TDilec::MarkedCells() const
{
    static const CellNames cells{"DIL"};
    return cells;
}

Owned<TDilec> TDilec::KopieDilce()
{
    Owned<TDilec> copy = CopyOf(*this);
    for (TPorost* stand : Stands())
        copy->PorostMN()->Adopt(stand->KopiePorostu());
    return copy;
}

void TDilec::NastavBylEditovan()
{
    SetBylEditovan(true);
    for (TPorost* stand : Stands())
        stand->NastavBylEditovan();
}

void TDilec::SetDIL(const QString& letter)
{
    FDIL = letter;
    NameAfter(letter, "DIL");
}

void TDilec::PresunDoSmazPorost(TPorost* stand)
{
    MoveToDeleted(stand, PorostMN(), SmazanyPorostMN());
}

Owned<TOddeleni> TOddeleni::KopieOddeleni()
{
    Owned<TOddeleni> copy = CopyOf(*this);
    for (TDilec* subCompartment : SubCompartments())
        copy->DilecMN()->Adopt(subCompartment->KopieDilce());
    return copy;
}

void TOddeleni::NastavBylEditovan()
{
    SetBylEditovan(true);
    for (TDilec* subCompartment : SubCompartments())
        subCompartment->NastavBylEditovan();
}

void TOddeleni::SetODD(int number)
{
    FODD = number;
    NameAfter(QString::number(number));
}

void TOddeleni::PresunDoSmazDilec(TDilec* subCompartment)
{
    MoveToDeleted(subCompartment, DilecMN(), SmazanyDilecMN());
}

TPorost* TOddeleni::PosledniPorostVOddeleni() const
{
    const std::vector<TPorost*> stands = Stands();
    return stands.empty() ? nullptr : stands.back();
}

int TOddeleni::Id_z_Orgur() const
{
    const std::vector<TDilec*> subCompartments = SubCompartments();
    const TPorost* stand = subCompartments.empty() ? nullptr : subCompartments.front()->PorostMN()->At(0);
    if (!stand)
        return 0;
    const auto level = [stand](int position) -> qint64 { return TextNaInt(stand->GetOrgLevel(position)); };
    const bool oneLevel = Unit() && Unit()->FPUVOD_DAT == u"LHP 160";
    return static_cast<int>(oneLevel ? level(0) : level(0) * 1'000'000 + level(1) * 1000 + level(2));
}

void TOddeleni::NastavNeboVytvorPrvniPorost()
{
    NastavNeboVytvorPrvniPorost1();
    for (TDilec* subCompartment : SubCompartments())
        FirstStand(*subCompartment);
    for (TPorost* stand : Stands()) {
        if (!stand->Groups().empty())
            stand->PorostniSkupinaMN()->SetAktualniPrvek(stand->Groups().front());
    }
}

void TOddeleni::NastavNeboVytvorPrvniPorost1()
{
    if (DilecMN()->NoElements())
        DilecMN()->AddNew()->SetDIL(kUnnamed);
    DilecMN()->SetAktualniPrvek(DilecMN()->At(0));
    FirstStand(*DilecMN()->At(0));
}

TDilec& TOddeleni::FindOrAddSubCompartment(const QString& letter)
{
    if (TDilec* found = letter.isEmpty() ? DilecMN()->At(0) : DilecJmenem(letter))
        return *found;
    TDilec& added = *DilecMN()->AddNew();
    added.SetDIL(letter);
    return added;
}

void TOddeleni::DoplnBezlJinOSTKdyzNeni(const QString& letter, const QString& stand, const QString& part)
{
    if (!JeCisloBZL(part) && !JeCisloJP(part) && !JeCisloOST(part))
        return;
    TDilec& subCompartment = FindOrAddSubCompartment(letter);
    AddPartUnlessPresent(FindOrAddStand(subCompartment, stand, PosledniPorostVOddeleni()), part);
}

void TOddeleni::DoplnPorSkupBezlJinOSTKdyzNeni(const QString& letter, const QString& stand,
                                               const QString& part)
{
    TDilec& subCompartment = FindOrAddSubCompartment(letter);
    AddPartUnlessPresent(FindOrAddStand(subCompartment, stand, subCompartment.PorostMN()->At(0)), part);
}

void TOddeleni::zmenitJenVek(int years)
{
    for (TEtaz* storey : years != 0 ? Storeys() : std::vector<TEtaz*>()) {
        storey->FVEK += years;
        storey->SetBylEditovan(true);
    }
}

void TOddeleni::doplnPodil_TO_P()
{
    for (const TPorostniSkupina* group : Groups()) {
        const double area = group->GetPlocha();
        for (TEtaz* storey : group->Storeys())
            storey->FPodil_TO_P = area > 0.0001 ? storey->FTO_P / area : 0;
    }
}

void TOddeleni::nastavZdaMenitPlochy()
{
    for (const TPorostniSkupina* group : Groups()) {
        const double area = group->GetPlocha();
        for (TEtaz* storey : group->Storeys()) {
            const std::vector<TDrevina*> rows = storey->Rows();
            const QString fellingEntry = rows.empty() ? QString() : TrimControls(rows.front()->FZpZadTO);
            storey->FETAZ_PSMenit = StejneNaDesetinna(2, storey->FETAZ_PS, area);
            storey->FPRO_PMenit = StejneNaDesetinna(2, storey->FPRO_P, area);
            storey->FTV_PMenit = StejneNaDesetinna(2, storey->FTV_P, area);
            storey->FTO_PMenit = fellingEntry == u"1" || fellingEntry == u"3";
            storey->FPlochaZalesneniMenit = StejneNaDesetinna(4, storey->GetZAL_P(), area);
        }
    }
}

void TOddeleni::doplnTLHPopisyPorostu(TOwPopisTextMN* descriptions)
{
    if (!descriptions)
        return;
    for (TPorost* stand : Stands()) {
        bool described = false;
        for (const TOwPopisText* description : descriptions->Items()) {
            if (description->ODD() != FODD || description->PORDIL() != stand->OwnerDilec()->FDIL)
                continue;
            if (std::exchange(described, true)) {
                ShowMessage("Pro porost " + stand->CeleOznaceni() + " se vyskytuje více textů.");
            } else {
                stand->FPOR_TEXT += description->LabelledText();
                stand->SetBylEditovan(true);
            }
        }
    }
}

} // namespace kib
