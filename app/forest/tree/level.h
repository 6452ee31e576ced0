#pragma once

#include "app/forest/base/forest_set.h"
#include "app/forest/tree/fwd.h"
#include "kernel/reflection/class_info.h"
#include "platform/core/numbers.h"

namespace kib {

/// A print switch: yes, no, or as the data suggest.
enum class TAnoNeRozhodniSeSam { Ano, Ne, RozhodniSeSam };
KIB_ENUM(TAnoNeRozhodniSeSam, "Ano", "Ne", "RozhodniSeSam")

TAnoNeRozhodniSeSam TextNaAnoNeRozhodniSeSam(const QString& text);
QString AnoNeRozhodniSeSamNaText(TAnoNeRozhodniSeSam value);

/// The level at which a bulk operation fills in values.
enum class TUrovenPlneni {
    poOddeleni,
    poDilec,
    poPorost,
    poSkupinu,
    PoEtaz,
    PoNavrh,
    PoDrevinu,
    PoEvidenci,
    PoPoskoz,
    PoZalesneni,
    PoJine,
    PoOstatni,
    PoBezlesi,
    poKategorii1,
    PoZvlSt,
    PoNeplnit,
};
KIB_ENUM(TUrovenPlneni, "poOddeleni", "poDilec", "poPorost", "poSkupinu", "PoEtaz", "PoNavrh", "PoDrevinu",
         "PoEvidenci", "PoPoskoz", "PoZalesneni", "PoJine", "PoOstatni", "PoBezlesi", "poKategorii1",
         "PoZvlSt", "PoNeplnit")

/// One level of the plan's designation: unit, compartment, sub-compartment, stand, stand group, storey,
/// species row, and the records that hang on them. Each keeps its children in collections that are made on
/// first use.
class TLesniPrvek : public TObecnyLesniPrvek {
    KIB_CLASS(TLesniPrvek, TObecnyLesniPrvek)

public:
    TLesniPrvek();

    /// Free for checks and scripts.
    int FKontrolaP0110 = 0;
    /// Whether it was loaded with all its children.
    bool FJeNactenCely = true;

    /// Forest categories, special statuses and organisational levels. Stands and other land have them.
    TKategorie1MN* Kategorie1MN();
    TZvlStMN* ZvlStMN();
    TOrg_UrovenMN* Org_UrovenMN();
    TKategorie1MN* SmazanyKategorie1MN();
    TZvlStMN* SmazanyZvlStMN();
    TOrg_UrovenMN* SmazanyOrg_UrovenMN();

    bool MaSmazany() override { return HasDeletedElements(); }

    /// The unit above, or null.
    TLHC* Unit() const;

    void AddElement(TElement* element) override;

protected:
    /// Takes the name that its collection gives to a designation. Outside one it uses the prefix, if any.
    void NameAfter(QStringView designation, const char* prefixOutside = nullptr);

    /// Moves a child to the set from which the storage deletes rows. The child of a new element has no row,
    /// and is freed.
    void MoveToDeleted(TElement* child, TLesniMnozina* live, TLesniMnozina* deleted);

    /// The elements of a collection that may not have been made, without making it.
    template <class Set>
    auto ItemsOf(const Ref<Set>& cache) const
    {
        const Set* set = cache ? cache.Get() : ExistingPart<Set>();
        return set ? set->Items() : decltype(set->Items())();
    }
    /// Calls `visit` for each element of such a collection, without making it or a list of its elements. The
    /// visit may not add or take away elements of the collection; Items gives a list that may.
    template <class Set, class Visit>
    void EachItemOf(const Ref<Set>& cache, Visit&& visit) const
    {
        using Item = std::remove_pointer_t<decltype(std::declval<const Set&>().At(0))>;
        if (const Set* set = cache ? cache.Get() : ExistingPart<Set>()) {
            for (TElement* element : set->ElementsView()) {
                if (Item* item = As<Item>(element))
                    visit(item);
            }
        }
    }

private:
    Ref<TKategorie1MN> FKategorie1MN;
    Ref<TZvlStMN> FZvlStMN;
    Ref<TOrg_UrovenMN> FOrg_UrovenMN;
    Ref<TKategorie1MN> FSmazanyKategorie1MN;
    Ref<TZvlStMN> FSmazanyZvlStMN;
    Ref<TOrg_UrovenMN> FSmazanyOrg_UrovenMN;
};

/// The children of all parents, in order.
template <class Parent, class Children>
auto Gather(const std::vector<Parent*>& parents, Children children)
{
    std::invoke_result_t<Children, Parent*> all;
    for (Parent* parent : parents) {
        // Each parent's children come in one piece: the list grows once for them, not once for each child.
        const auto some = std::invoke(children, parent);
        all.insert(all.end(), some.begin(), some.end());
    }
    return all;
}

/// What a walk that calls its visitor with each T gives, in one list.
template <class T, class Walk>
std::vector<T*> Collected(Walk walk)
{
    std::vector<T*> all;
    walk([&](T* item) { all.push_back(item); });
    return all;
}

/// The sum of one value over some elements. Whole numbers are summed in 64 bits and the sum held within the
/// range of int, which a damaged plan's values at its ends would overflow.
template <class T, class Term>
auto SumOf(const std::vector<T*>& elements, Term term)
{
    using Value = std::remove_cvref_t<std::invoke_result_t<Term, T*>>;
    std::conditional_t<std::is_same_v<Value, int>, qint64, Value> sum = 0;
    for (T* element : elements)
        sum += std::invoke(term, element);
    if constexpr (std::is_same_v<Value, int>)
        return SaturatedInt(sum);
    else
        return sum;
}

/// The last of the elements that matches, or null.
template <class T, class Predicate>
T* LastThat(const std::vector<T*>& elements, Predicate matches)
{
    const auto found = std::find_if(elements.rbegin(), elements.rend(), matches);
    return found != elements.rend() ? *found : nullptr;
}

} // namespace kib
