/*
 * Gives the levels of the plan their common behaviour: published storey sums, naming after a
 * designation, and the handling of children that are loaded or deleted. The collections of
 * categories, statuses and organisational levels come in pairs, one for live and one for deleted
 * elements. MoveToDeleted carries a child from the first kind to the second, unless its parent is
 * new.
 */
#include "app/forest/tree/level.h"

#include "app/forest/tree/classification.h"
#include "app/forest/tree/publishing.h"
#include "app/forest/tree/unit.h"

namespace kib {

KIB_PUBLISH(TLesniPrvek, "E_LesOdd")
{
    p.Field("KontrolaP0110", &Self::FKontrolaP0110);
    p.Field("JeNactenCely", &Self::FJeNactenCely).NotStored();
    p.Alias("ciselZarno", "ciselZarnoOwnEnt");

    static constexpr std::pair<const char*, const char*> kStoreySums[] = {
        {"POCET_KMENUCelkem", "Etaz_POCET_KMENU"},
        {"VYCETNI_ZAKLADNACelkem", "Etaz_VYCETNI_ZAKLADNA"},
        {"TVybCelkem", "Etaz_TVyb"},
        {"TL8_16Celkem", "Etaz_TL8_16"},
        {"TL16_24Celkem", "Etaz_TL16_24"},
        {"TL24_36Celkem", "Etaz_TL24_36"},
        {"TL36_52Celkem", "Etaz_TL36_52"},
        {"TL52_72Celkem", "Etaz_TL52_72"},
        {"TL72_plusCelkem", "Etaz_TL72_plus"},
        {"ZasobaCelkem", "Etaz_ZAS_CELK"},
        {"HektarovaZasobaCelkem", "Etaz_ZAS_HA"},
        {"SouseCelkem", "Etaz_OBJ_SOUS"},
        {"TezbyVychovne", "Etaz_TV"},
    };
    // Each pair is the published name and the storey property that it sums. The lambda holds its
    // own QString, built once here and not at every read.
    for (const auto& sum : kStoreySums)
        p.Computed(sum.first,
                   [term = QString(sum.second)](Self& level) { return level.SumaPodleProperty(term); });
    p.Computed("TezbyCelkem", [](Self& level) {
        return level.SumaPodleProperty("Etaz_TO") + level.SumaPodleProperty("Etaz_TV");
    });
    p.Computed("Cisla_Tel", [](Self& level) { return level.SumRetezecPodleProperty("CISLO_TEL", ", "); });
}

TAnoNeRozhodniSeSam TextNaAnoNeRozhodniSeSam(const QString& text)
{
    // Only the input is lowercased, so the texts compared with must stay in lower case. "TISKNOUT"
    // gives Ano; "podle dat", an empty text or an unknown one falls through to RozhodniSeSam.
    for (const auto value : {TAnoNeRozhodniSeSam::Ano, TAnoNeRozhodniSeSam::Ne}) {
        if (text.toLower() == AnoNeRozhodniSeSamNaText(value))
            return value;
    }
    return TAnoNeRozhodniSeSam::RozhodniSeSam;
}

QString AnoNeRozhodniSeSamNaText(TAnoNeRozhodniSeSam value)
{
    // Indexed by the enum's value, so the texts must keep the order Ano, Ne, RozhodniSeSam.
    static constexpr const char* kTexts[] = {"tisknout", "netisknout", "podle dat"};
    return kTexts[static_cast<int>(value)];
}

TLesniPrvek::TLesniPrvek()
{
    FRId = -1;
    FPuvodni_oznaceni = kNewElementMark;
}

TKategorie1MN* TLesniPrvek::Kategorie1MN()
{
    return Part(FKategorie1MN);
}

TZvlStMN* TLesniPrvek::ZvlStMN()
{
    return Part(FZvlStMN);
}

TOrg_UrovenMN* TLesniPrvek::Org_UrovenMN()
{
    return Part(FOrg_UrovenMN);
}

TKategorie1MN* TLesniPrvek::SmazanyKategorie1MN()
{
    return DeletedPart(FSmazanyKategorie1MN);
}

TZvlStMN* TLesniPrvek::SmazanyZvlStMN()
{
    return DeletedPart(FSmazanyZvlStMN);
}

TOrg_UrovenMN* TLesniPrvek::SmazanyOrg_UrovenMN()
{
    return DeletedPart(FSmazanyOrg_UrovenMN);
}

TLHC* TLesniPrvek::Unit() const
{
    return OwnerTypu<TLHC>();
}

void TLesniPrvek::AddElement(TElement* element)
{
    // Some stored properties are texts of a collection, so loading them has already made one. The file's own
    // has the rows' identities and colours too, and takes its place.
    if (IsRestoringProperties() && Is<TLesniMnozina>(element)) {
        // The match is by class and name, and the rebuilt collection goes before the new one is
        // added, so the two never stand side by side. The comparison keeps an element that is
        // already in place from being freed.
        if (TElement* rebuilt = FindPart(element->Class(), element->GetName()); rebuilt != element)
            FreeElement(rebuilt);
    }
    Inherited::AddElement(element);
}

void TLesniPrvek::NameAfter(QStringView designation, const char* prefixOutside)
{
    if (const auto* set = OwnerTypu<TLesniMnozina>()) {
        // A designation is mostly written again as it stands, and the name it gave is kept. Otherwise the
        // name that the element's collection made for it mostly has the room for the new one.
        if (StoreName() && set->HasFullName(FName, designation))
            return;
        const QString& prefix = set->FPredponaName;
        // The size is exact and every character is overwritten below, so nothing of the old name
        // remains. Prefix "ODD" and designation "12a" take 3 + 1 + 3 = 7 characters.
        FName.resize(prefix.size() + 1 + designation.size());
        QChar* out = std::copy(prefix.cbegin(), prefix.cend(), FName.data());
        *out++ = u' ';
        std::copy(designation.cbegin(), designation.cend(), out);
    } else if (prefixOutside) {
        QString name = QString::fromUtf8(prefixOutside) + u' ';
        name += designation;
        SetName(name);
    }
}

void TLesniPrvek::MoveToDeleted(TElement* child, TLesniMnozina* live, TLesniMnozina* deleted)
{
    if (!child)
        return;
    // The test is on this parent, not on the child. The child is destroyed here, so callers must
    // not use their pointer afterwards.
    if (BylNoveVytvoren()) {
        child->Free();
        return;
    }
    live->RemoveElement(child);
    // Otherwise the live set would still have as its current element one that now belongs to the
    // deleted set.
    if (live->GetAktualniPrvek() == child)
        live->SetAktualniPrvek(nullptr);
    deleted->AddElement(child);
}

} // namespace kib
