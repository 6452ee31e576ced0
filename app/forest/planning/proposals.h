#pragma once

#include "app/forest/tree/fwd.h"

#include <functional>

/// Proposing and cancelling the interventions of a storey: cleaning (prořezávka), thinning (probírka),
/// regeneration felling (těžba) and afforestation (zalesnění). Nothing here asks the user.
namespace kib {

class TObecnyLesniPrvek;

/// Marks the element edited, and its cells as not entered by hand.
void NoteComputed(TObecnyLesniPrvek& element, std::initializer_list<const char*> cells);

/// One thinning of the whole storey, urgent up to 40 years, without volumes.
void ProposeThinningArea(TEtaz& storey);
/// Sets the percentage of a row's thinning, and the volumes that follow from it.
void ThinBy(TDrevina& row, int percent);
/// The same, noted as computed where the row's storey has cell marks.
void ProposeThinningOf(TDrevina& row, int percent);
/// Under a share of 25 % weed trees are thinned harder, and valuable species may be spared.
int AdjustedForAdmixture(int percent, const TDrevina& row, bool spareValuable);
/// Calls `apply` with the percentage of each of the decree's thinning rules that fits a row, in their order.
/// All rows count as edited.
void ForEachThinningRule(TEtaz& storey, const std::function<void(TDrevina& row, int percent)>& apply);

/// One urgent cleaning of the whole storey; the second only if the decree asks for one at its age.
void navrhniProrezavku1(TEtaz& storey);
void navrhniProrezavkuDlePHS1(TEtaz& storey);
/// One urgent thinning of what is not to be felled, without volumes.
void navrhniProbirku1(TEtaz& storey);
/// One thinning of the whole storey, with volumes by the decree's rules. For each species the last rule that
/// applies decides.
void navrhniNavrhniTVpuvProEtaz(TEtaz& storey);

void ZrusProrezavku(TEtaz& storey);
void ZrusProbirku(TEtaz& storey);
void ZrusTezbu(TEtaz& storey);
void ZrusZalesneni(TEtaz& storey);

/// These clear the volumes and leave the areas.
void SmazKubikyVProbirce(TEtaz& storey);
void SmazKubikyVTezbe(TEtaz& storey);

} // namespace kib
