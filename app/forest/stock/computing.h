#pragma once

#include "app/forest/tree/all.h"
#include "app/forest/tree/publishing.h"

/// What the computations of stocks and areas have in common. They work on the fields of the species rows,
/// which are over bark whatever ZasobyBezKury says.
namespace kib {

/// The plan keeps areas to hundredths of a hectare, so one up to this is none.
constexpr double kSmallestArea = 0.004;

/// What a row takes from its storey; all 0 for a row without one.
struct StoreyFigures {
    int age = 0;
    int stocking = 0;
    double area = 0;        ///< ETAZ_PS
    double reducedArea = 0; ///< ETAZ_PP
    double thinningArea = 0;
    double fellingArea = 0;
};

inline StoreyFigures StoreyOf(const TDrevina& row)
{
    const TEtaz* storey = row.OwnerEtaz();
    if (!storey)
        return {};
    return {storey->FVEK, storey->FZAKM, storey->FETAZ_PS, storey->FETAZ_PP, storey->FTV_P, storey->FTO_P};
}

/// The area of the stand group above; 0 without one.
inline double GroupAreaOf(const TLesniPrvek& element)
{
    const TPorostniSkupina* group = element.OwnerTypu<TPorostniSkupina>();
    return group ? group->GetPlocha() : 0;
}

/// Writes a field of the element, which counts as edited only if the value is new.
template <class V>
void Update(TObecnyLesniPrvek& element, V& field, std::type_identity_t<V> value)
{
    if (field != value) {
        field = value;
        element.SetBylEditovan(true);
    }
}

inline int PercentOf(double whole, double percent)
{
    return RoundToInt(whole * percent / 100);
}

/// A percentage of an area, to hundredths of a hectare.
inline double AreaShare(double area, int percent)
{
    return RoundToInt(area * percent) / 100.0;
}

/// The first of the elements with the greatest value, or null.
template <class T, class Term>
T* Greatest(const std::vector<T*>& elements, Term term)
{
    const auto found = std::ranges::max_element(elements, {}, term);
    return found != elements.end() ? *found : nullptr;
}

} // namespace kib
