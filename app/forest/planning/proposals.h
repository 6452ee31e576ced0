#pragma once

#include "app/forest/tree/fwd.h"

/// Proposing and cancelling the interventions of a storey: cleaning (prořezávka), thinning (probírka),
/// regeneration felling (těžba) and afforestation (zalesnění). Nothing here asks the user.
namespace kib {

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
