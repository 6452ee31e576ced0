/*
 * Answers questions about how one storey's designation fits in with the others of its stand. Some
 * checks first narrow the storeys to those with the same number and then look at the index
 * character; the others compare names or numbers across the whole stand. The stand is taken as
 * const and the results are counts, flags or designations. Two of the checks also show a message
 * when they meet a designation they cannot place.
 */
#include "app/forest/stands/storey_checks.h"

#include "app/forest/base/text_helpers.h"
#include "app/forest/tree/all.h"
#include "platform/core/prompt.h"

namespace kib {
namespace {

constexpr int kIndexPosition = 2;

// Both "12" and "12 " have no index. The size test comes first because the character at offset 2
// may not exist.
bool HasIndex(const QString& designation)
{
    return designation.size() > kIndexPosition && designation[kIndexPosition] != u' ';
}

std::vector<TEtaz*> StoreysOfSameNumber(const TPorost& stand, const QString& designation)
{
    std::vector<TEtaz*> storeys = stand.Storeys();
    const int number = CisloZOznaceniEtaze(designation);
    std::erase_if(storeys, [&](const TEtaz* storey) { return CisloZOznaceniEtaze(storey->FETAZ) != number; });
    return storeys;
}

template <class Predicate>
int CountOf(const std::vector<TEtaz*>& storeys, Predicate matches)
{
    return int(std::ranges::count_if(storeys, matches, &TEtaz::FETAZ));
}

template <class AgeOrder>
std::optional<QString> FirstWithLaterIndex(const TPorost& stand, const QString& designation, int age,
                                           AgeOrder order)
{
    if (!HasIndex(designation))
        return std::nullopt;
    // Both comparisons are strict, so the storey asked about never matches itself, nor does one of
    // equal age or index. With " 1a" at age 40 and std::less, a " 1b" at age 30 is returned.
    for (const TEtaz* storey : StoreysOfSameNumber(stand, designation)) {
        if (HasIndex(storey->FETAZ) && storey->FETAZ[kIndexPosition] > designation[kIndexPosition] &&
            order(storey->FVEK, age))
            return storey->CeleOznaceni();
    }
    return std::nullopt;
}

} // namespace

int PocetEtaziBezIndexu(const TPorost& stand, const QString& designation)
{
    int count = 0;
    for (const TEtaz* storey : StoreysOfSameNumber(stand, designation)) {
        if (storey->FETAZ.size() <= kIndexPosition)
            ShowMessage("V etáži " + storey->CeleOznaceni() + " krátké označení etáže.*" + storey->FETAZ +
                        u'*');
        else if (!HasIndex(storey->FETAZ))
            ++count;
    }
    return count;
}

int PocetEtaziSIndexem(const TPorost& stand, const QString& designation)
{
    return CountOf(StoreysOfSameNumber(stand, designation), HasIndex);
}

bool ObsahujeShodnouEtaz(const TPorost& stand, const QString& designation)
{
    // A name of two characters or fewer never matches, not even itself, so asking for one ends in
    // the message and true.
    const int count = CountOf(stand.Storeys(), [&](const QString& name) {
        return name.size() > kIndexPosition && name == designation;
    });
    if (count == 0)
        ShowMessage("V " + stand.CeleOznaceni() + " podivná chyba při kontrole jedinečnosti etáže.");
    // The storey asked about is expected to be in the stand already and accounts for one match;
    // two or more mean a duplicate.
    return count != 1;
}

std::optional<QString> ObsahujeMladsiEtazSVyssimIndexem(const TPorost& stand, const QString& designation,
                                                        int age)
{
    return FirstWithLaterIndex(stand, designation, age, std::less());
}

std::optional<QString> ObsahujeMladsiEtazSNizsimIndexem(const TPorost& stand, const QString& designation,
                                                        int age)
{
    // Just the age order is reversed; the index must still be a later one.
    return FirstWithLaterIndex(stand, designation, age, std::greater());
}

bool ObsahujeOJednoMensiEtaz(const TPorost& stand, const QString& designation)
{
    const int number = TextNaInt(designation);
    // Numbers outside 2 to 10 pass without a search. For 5 there must be a storey numbered 4.
    return number < 2 || number > 10 ||
           CountOf(stand.Storeys(), [&](const QString& name) { return TextNaInt(name) == number - 1; }) > 0;
}

int PocetEtaziStejnehoOzn(const TPorost& stand, const QString& designation)
{
    return CountOf(stand.Storeys(),
                   [&](const QString& name) { return BezMezer(name) == BezMezer(designation); });
}

DesignationMatch<TEtaz> HledanaEtazvPorostu(const TPorost& stand, const QString& designation)
{
    return MatchAmong(stand.Storeys(),
                      [&](const TEtaz& storey) { return BezMezer(storey.FETAZ) == BezMezer(designation); });
}

} // namespace kib
