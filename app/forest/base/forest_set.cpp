#include "app/forest/base/forest_set.h"

#include "app/forest/base/property_number.h"
#include "app/forest/base/text_helpers.h"
#include "kernel/class_registry.h"
#include "kernel/reflection/publisher.h"
#include "platform/core/collation.h"
#include "platform/core/prompt.h"

#include <QScopeGuard>

#include <algorithm>
#include <cmath>

namespace kib {
namespace {

/// A number with more whole digits than significant ones is written with an exponent.
QString FixedText(double value, int precision, int decimals)
{
    precision = std::clamp(precision, 2, 15);
    const QString significant = FloatToGeneralStr(value, precision);
    const double rounded = StrToFloat(significant);
    return std::abs(rounded) < std::pow(10.0, precision) ? FloatToFixedStr(rounded, decimals) : significant;
}

void PublishSearches(Publisher<TLesniMnozina>& p)
{
    using Set = TLesniMnozina;
    const auto byValue = {"poleKtereZname", "hodnotaPoleKtereZname"};
    p.Method("PrvekPodleHodnotyProperty", &Set::PrvekPodleHodnotyProperty, byValue);
    p.Method("PrvekPodleHodnotyPropertyKontrolneVypisuj", &Set::PrvekPodleHodnotyPropertyKontrolneVypisuj,
             byValue);
    p.Method("PrvekPodleHodnotyPropertyOdZadu", &Set::PrvekPodleHodnotyPropertyOdZadu, byValue);
    p.Method("PocetPrvkuPodleHodnotyProperty", &Set::PocetPrvkuPodleHodnotyProperty, byValue);
    p.Method("HodnotaPropertyExistuje", &Set::HodnotaPropertyExistuje, byValue);
    p.Method("jakoPodleCiselniku", &Set::jakoPodleCiselniku,
             {"poleKtereZname", "hodnotaPoleKtereZname", "poleKtereHledameVCiselniku"});
    p.Method("NajdiSubstrVProperte", &Set::NajdiSubstrVProperte,
             {"poleKtereZname", "HledSubstr", "AktPrvek"});
    p.Method("NajdiSubstrVPropertach", &Set::NajdiSubstrVPropertach,
             {"poleKtereZname1", "HledSubstr1", "poleKtereZname2", "HledSubstr2", "AktPrvek"});

    const auto sorted = {"SProperta", "vzestupne"};
    p.Method("setridPodlePropertyString", &Set::setridPodlePropertyString, sorted);
    p.Method("setridPodlePropertyLongInt", &Set::setridPodlePropertyLongInt, sorted);
    p.Method("setridPodlePropertyStringPuvodni", &Set::setridPodlePropertyString, sorted);
    p.Method("setridPodlePropertyLongIntPuvodni", &Set::setridPodlePropertyLongInt, sorted);

    const auto sought = {"SProperta", "HlHodnota"};
    p.Method("GetNejblizsiPoradiIPodleSetridenePropertyString",
             &Set::GetNejblizsiPoradiIPodleSetridenePropertyString, sought);
    p.Method("GetNejblizsiPrvekPodleSetridenePropertyString",
             &Set::GetNejblizsiPrvekPodleSetridenePropertyString, sought);
    p.Method("GetIndexNejblizsihoPrvkuPodleSetridenePropertyString",
             &Set::GetIndexNejblizsihoPrvkuPodleSetridenePropertyString, sought);
    p.Method("GetIndexNejblizsihoPrvkuPodleSetridenePropertyLongInt",
             &Set::GetIndexNejblizsihoPrvkuPodleSetridenePropertyLongInt, sought);
    p.Method("GetNejblizsiPrvekPodleSetridenePropertyLongInt",
             &Set::GetNejblizsiPrvekPodleSetridenePropertyLongInt, sought);
    p.Method("nastavNeboVytvorAktualDleProperty", &Set::nastavNeboVytvorAktualDleProperty,
             {"VProperta", "HodnotaProperty"});

    const auto collected = {"SProperta", "HlHodnota", "RR"};
    p.Method("VsechnyPrvkyPodlePropertyString", &Set::VsechnyPrvkyPodlePropertyString, collected);
    p.Method("VsechnyPrvkyPodleSetridenePropertyString", &Set::VsechnyPrvkyPodleSetridenePropertyString,
             collected);

    const auto fromIndex = {"SProperta", "HlHodnota", "index"};
    p.Method("GetNejblizsiPredchazejiciIndexHledaneHodnoty",
             &Set::GetNejblizsiPredchazejiciIndexHledaneHodnoty, fromIndex);
    p.Method("ExistujePredchazejiciIndexHledaneHodnoty", &Set::ExistujePredchazejiciIndexHledaneHodnoty,
             fromIndex);
}

} // namespace

KIB_PUBLISH(TLesniMnozina, "ELesObec")
{
    p.Computed("PoradiAktualnihoPrvku", &Self::PoradiAktualnihoPrvku);
    p.Property("JmenoAktualnihoPrvku", &Self::GetJmenoAktualnihoPrvku, &Self::SetJmenoAktualnihoPrvku)
        .NotStored();
    p.Field("JmenoStarehoPrvku", &Self::FJmenoStarehoPrvku);
    p.Property("AktualniPrvek", &Self::GetAktualniPrvek, &Self::SetAktualniPrvek).NotStored();
    p.Computed("AktualniPrvekVzdy", &Self::AktualniPrvekVzdy);
    p.Computed("AktualniPrvekVzdyN", &Self::AktualniPrvekVzdyN);
    p.Computed("AktualniPrvekKdyzJe", &Self::AktualniPrvekKdyzJe);
    p.Command("NovyPrvek", &Self::SetNovyPrvek);
    p.Command("NovyPrvekVzdy", &Self::SetNovyPrvekVzdy);
    p.Command("NovyNeboAktualniPrvek", &Self::SetNovyNeboAktualniPrvek);
    p.Computed("PocetPrvku", &Self::PocetPrvku);
    p.Field("NechavatJenJedenPrvek", &Self::FNechavatJenJedenPrvek);
    p.Field("PredponaName", &Self::FPredponaName);
    p.Field("AdresaZrnu", &Self::FAdresaZrnu);
    p.Field("KontrolovatSdileni", &Self::FKontrolovatSdileni);
    p.Property("PouzeCteni", &Self::GetPouzeCteni, &Self::SetPouzeCteni).NotStored();

    p.Method("prvekDleJmena", &Self::prvekDleJmena, {"aStr"});
    p.Method("IncAktualniPrvek", &Self::IncAktualniPrvek);
    p.Method("DecAktualniPrvek", &Self::DecAktualniPrvek);
    p.Method("AktualniPrvekJeVMnozine", &Self::AktualniPrvekJeVMnozine);
    p.Method("PrvekJeVMnozine", &Self::PrvekJeVMnozine, {"VElement"});
    p.Method("SelektPocet", &Self::SelektPocet);
    p.Method("GetPrazdny", &Self::GetPrazdny);
    p.Method("SmazVsechnyPrvkyVMnozine", &Self::SmazVsechnyPrvkyVMnozine);
    p.Method("OdpojVsechnyPrvkyVMnozine", &Self::OdpojVsechnyPrvkyVMnozine);
    p.Method("pripojLesniMnozinu", &Self::pripojLesniMnozinu, {"LesMN"});
    p.Method("Suma", &Self::Suma, {"Properta"});
    p.Method("MaxPrvek", &Self::MaxPrvek, {"Properta"});
    p.Method("ZaSebouStr", &Self::ZaSebouStr, {"Properta", "Oddelovac"});
    p.Method("ZaSebouStrFlo", &Self::ZaSebouStrFlo, {"Properta", "Oddelovac", "delka", "desMista"});
    p.Method("VyplnHromadneHodnotu", &Self::VyplnHromadneHodnotu, {"Properta", "AStr"});
    p.Method("SetStringNasobnychHodnot", &Self::SetStringNasobnychHodnot, {"Properta", "AStr", "Oddelovac"});
    p.Method("SetStringNasobnychPrvku", &Self::SetStringNasobnychPrvku, {"AStr", "Oddelovac"});
    p.Method("OdhlasSeZeZapisu", &Self::OdhlasSeZeZapisu);
    p.Method("UlozDoZrnuPodleAdresy", &Self::UlozDoZrnuPodleAdresy, {"pocetZaloznichKopii"});
    PublishSearches(p);
}

TLesniMnozina::TLesniMnozina()
{
    historie = QStringLiteral("h");
}

const ClassInfo& TLesniMnozina::ElementClass() const
{
    if (!FClass)
        throw Error("Množina " + GetName() + " nemá určenou třídu prvků.");
    return *FClass;
}

void TLesniMnozina::AddElement(TElement* element)
{
    if (!element)
        return;
    if (FClass && !element->InheritsFrom(*FClass)) {
        ShowMessage(QString(R"(Prvek "%1" neni typem pro mnozinu "%2")").arg(element->GetName(), GetName()));
        return;
    }
    if (IsRestoringProperties()) { // A model file gives the collection back as it was saved.
        Inherited::AddElement(element);
        FAktualniPrvek = element;
        return;
    }

    QString name = element->StoreName() ? element->GetName() : QString();
    QString fullName;
    if (!HasPrefix(name)) {
        fullName = FullName(name);
        element->SetName(fullName);
    }
    if (!FNechavatJenJedenPrvek || !Contains(element))
        Inherited::AddElement(element);
    // Mostly there is no other element to free: the first compartment of a unit, or one added again.
    if (FNechavatJenJedenPrvek &&
        !std::ranges::all_of(ElementsView(), [&](const TElement* other) { return other == element; }))
        FreeElementsIf([&](TElement* other) { return other != element; });
    FAktualniPrvek = element;
    // An element that still holds the very name made for it has the short name that it was made of.
    const bool named =
        !name.isEmpty() && !fullName.isEmpty() && element->GetName().constData() == fullName.constData();
    if (named)
        FJmenoStarehoPrvku = std::move(name);
    else if (sharedFullName_ && !name.isNull() && name.constData() == sharedFullName_->constData() &&
             element->GetName().constData() == name.constData())
        FJmenoStarehoPrvku = *sharedShortName_; // what ShortName would cut out of the shared full name
    else
        FJmenoStarehoPrvku = ShortName(*element);
}

bool TLesniMnozina::HasPrefix(const QString& name) const
{
    // As startsWith answers: a null text starts only with a null one, an empty text only with an empty one,
    // and any other with an empty prefix.
    if (name.isNull())
        return FPredponaName.isNull();
    if (name.isEmpty())
        return FPredponaName.isEmpty();
    const qsizetype prefix = FPredponaName.size();
    return name.size() >= prefix && std::equal(FPredponaName.cbegin(), FPredponaName.cend(), name.cbegin());
}

bool TLesniMnozina::IsFullNameOf(QStringView name, QStringView shortName) const
{
    const qsizetype prefix = FPredponaName.size();
    // The short names tell most elements apart, so they are compared first.
    return name.size() == prefix + 1 + shortName.size() && SameText(name.sliced(prefix + 1), shortName) &&
           SameText(name.first(prefix), FPredponaName) && SameText(name.sliced(prefix, 1), u" ");
}

TElement* TLesniMnozina::prvekDleJmena(const QString& shortName)
{
    for (TElement* element : ElementsView()) {
        if (IsFullNameOf(element->GetName(), shortName))
            return element;
    }
    return nullptr;
}

TElement* TLesniMnozina::AddNewElement(const QString& name)
{
    return AddNamed(ElementClass(), name);
}

TElement* TLesniMnozina::AddNewShort(const QString& shortName)
{
    // Where AddElement would prefix the short name itself, it is given the short name, and keeps it as the
    // short name of the new element rather than cutting it out of the full name again.
    const bool prefixed = !shortName.isEmpty() && !HasPrefix(shortName) && !IsRestoringProperties();
    return AddNewElement(prefixed ? shortName : FullName(shortName));
}

void TLesniMnozina::SelectOrAddShort(const QString& shortName)
{
    // Making none current changes no name, so a second look-up would find nothing either.
    TElement* found = prvekDleJmena(shortName);
    SetAktualniPrvek(found);
    if (!found)
        AddNewShort(shortName);
}

void TLesniMnozina::SetNovyPrvek(const QString& shortName)
{
    if (prvekDleJmena(shortName))
        SetAktualniPrvek(nullptr);
    else
        AddNewShort(shortName);
}

void TLesniMnozina::SetNovyPrvekVzdy(const QString& name)
{
    AddNewElement(name);
}

void TLesniMnozina::AddNewSharingName(const QString& shortName, SharedName& shared)
{
    if (shortName.isEmpty() || FPredponaName.isEmpty() || IsRestoringProperties()) {
        AddNewElement(shortName);
        return;
    }
    // The texts that the memo holds are changed in place by no one: their data tell that they stand as the
    // name was made of them.
    const auto same = [](const QString& one, const QString& other) {
        return one.constData() == other.constData() && one.size() == other.size();
    };
    if (!same(shared.prefix, FPredponaName) || !same(shared.shortName, shortName)) {
        shared.prefix = FPredponaName;
        shared.shortName = shortName;
        shared.fullName = HasPrefix(shortName) ? QString() : FullName(shortName);
    }
    if (shared.fullName.isNull()) {
        AddNewElement(shortName);
        return;
    }
    sharedFullName_ = &shared.fullName;
    sharedShortName_ = &shortName;
    const auto forget = qScopeGuard([this] { sharedFullName_ = sharedShortName_ = nullptr; });
    AddNewElement(shared.fullName);
}

void TLesniMnozina::SetNovyNeboAktualniPrvek(const QString& shortName)
{
    SetJmenoAktualnihoPrvku(shortName);
    if (!FAktualniPrvek)
        SetNovyPrvek(shortName);
}

void TLesniMnozina::pripojLesniMnozinu(TLesniMnozina* other)
{
    AddAllFrom(other);
}

void TLesniMnozina::SmazVsechnyPrvkyVMnozine()
{
    FreeAll();
    SetAktualniPrvek(nullptr);
}

void TLesniMnozina::OdpojVsechnyPrvkyVMnozine()
{
    Clear();
    SetAktualniPrvek(nullptr);
}

void TLesniMnozina::SetAktualniPrvek(TElement* element)
{
    if (!AktualniPrvekJeVMnozine()) {
        FJmenoStarehoPrvku = QStringLiteral("PrvekNeni");
    } else {
        // The same element is mostly made current again, and its short name is kept already.
        const QString name = FAktualniPrvek->GetName();
        const qsizetype start = FPredponaName.size() + 1;
        if (start >= name.size() ||
            !std::ranges::equal(QStringView(name).sliced(start), QStringView(FJmenoStarehoPrvku)))
            FJmenoStarehoPrvku = name.mid(start);
    }
    // The same element made current again keeps its reference.
    if (!element || FAktualniPrvek.Get() != element)
        FAktualniPrvek = element;
}

TElement* TLesniMnozina::AktualniPrvekVzdy()
{
    if (!FAktualniPrvek)
        SetNovyNeboAktualniPrvek(QStringLiteral("Vzdy"));
    return FAktualniPrvek;
}

TElement* TLesniMnozina::AktualniPrvekVzdyN()
{
    if (!FAktualniPrvek && !NoElements())
        FAktualniPrvek = Get(0);
    return AktualniPrvekVzdy();
}

TElement* TLesniMnozina::AktualniPrvekKdyzJe()
{
    if (NoElements())
        FAktualniPrvek = nullptr;
    else if (!FAktualniPrvek)
        FAktualniPrvek = Get(GetLastIndex());
    return FAktualniPrvek;
}

QString TLesniMnozina::GetJmenoAktualnihoPrvku() const
{
    return AktualniPrvekJeVMnozine() ? ShortName(*FAktualniPrvek) : QStringLiteral("PrvekNeni");
}

void TLesniMnozina::SetJmenoAktualnihoPrvku(const QString& shortName)
{
    SetAktualniPrvek(prvekDleJmena(shortName));
}

int TLesniMnozina::IndexOfCurrent() const
{
    const bool hintHolds =
        currentIndexHint_ >= 0 && currentIndexHint_ < Count() && Get(currentIndexHint_) == FAktualniPrvek;
    if (!hintHolds)
        currentIndexHint_ = IndexOf(FAktualniPrvek);
    return currentIndexHint_;
}

int TLesniMnozina::PoradiAktualnihoPrvku() const
{
    return FAktualniPrvek ? IndexOfCurrent() : 0;
}

void TLesniMnozina::MoveCurrent(int step)
{
    const int index = IndexOfCurrent() + step;
    if (index >= 0 && index < Count()) {
        SetAktualniPrvek(Get(index));
        currentIndexHint_ = index;
    }
}

void TLesniMnozina::IncAktualniPrvek()
{
    MoveCurrent(1);
}

void TLesniMnozina::DecAktualniPrvek()
{
    MoveCurrent(-1);
}

int TLesniMnozina::PocetPrvku() const
{
    return FClass ? GetClassCount(*FClass) : Count();
}

int TLesniMnozina::SelektPocet() const
{
    return int(std::ranges::count(ElementsOf<TObecnyLesniPrvek>(), true, &TObecnyLesniPrvek::FSelekt));
}

TElement* TLesniMnozina::GetPrazdny()
{
    if (!FPrazdny)
        FPrazdny = ElementClass().New();
    return FPrazdny;
}

double TLesniMnozina::Suma(const QString& property)
{
    double sum = 0;
    for (TElement* element : Elements())
        sum += PropertyAsNumber(*element, property);
    return sum;
}

TElement* TLesniMnozina::MaxPrvek(const QString& property)
{
    TElement* greatest = nullptr;
    double maximum = -1e21;
    for (TElement* element : Elements()) {
        if (const double value = PropertyAsNumber(*element, property); value > maximum) {
            maximum = value;
            greatest = element;
        }
    }
    return greatest;
}

QString TLesniMnozina::ZaSebouStr(const QString& property, const QString& separator)
{
    QStringList values;
    for (TElement* element : Elements()) {
        if (const QString value = element->GetPropertyStringByName(property); !BezMezer(value).isEmpty())
            values.append(value);
    }
    return values.join(separator);
}

QString TLesniMnozina::ZaSebouStrFlo(const QString& property, const QString& separator, int precision,
                                     int decimals)
{
    QStringList values;
    for (TElement* element : Elements()) {
        if (element->HasPropertyByName(property))
            values.append(FixedText(PropertyAsNumber(*element, property), precision, decimals));
    }
    return values.join(separator);
}

void TLesniMnozina::VyplnHromadneHodnotu(const QString& property, const QString& value)
{
    ForEach([&](TElement& element) { element.SetPropertyStringByName(property, value); });
}

void TLesniMnozina::SetStringNasobnychHodnot(const QString& property, const QString& list, QChar separator)
{
    // The pieces between the separators, less a last one that is empty. A list of one piece, as most are, is
    // handed on as it stands. The copy keeps the pieces as they were while the setters run.
    const QString text = list;
    const bool isName = SameText(property, u"NAME");
    const QChar* const end = text.cend();
    const QChar* start = text.cbegin();
    for (int i = 0;; ++i) {
        const QChar* const stop = std::find(start, end, separator);
        if (stop == end && start == end)
            return;
        const QString piece = stop == end && start == text.cbegin() ? text : QString(start, stop - start);
        if (TElement* element = i < Count() ? Get(i) : AddNewElement({}))
            element->SetPropertyStringByName(property, isName ? FullName(piece) : piece);
        if (stop == end)
            return;
        start = stop + 1;
    }
}

void TLesniMnozina::SetStringNasobnychPrvku(const QString& list, QChar separator)
{
    SetStringNasobnychHodnot("NAME", list, separator);
}

} // namespace kib
