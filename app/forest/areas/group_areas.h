#pragma once

#include "app/forest/tree/fwd.h"

/// How the area of a stand group is carried down to its storeys and to what is planned in them. A storey has
/// an area of its own (ETAZ_PS), and a reduced one (ETAZ_PP) by which storeys above one another divide the
/// group.
namespace kib {

/// Only stores the area. Both ignore one of 0.001 ha or less.
void SetPSK_P(TPorostniSkupina& group, double area);
/// Recomputes everything that was not entered by hand.
void SetPSK_P_VOQ(TPorostniSkupina& group, double area);

/// Takes the official area for the quality codes 0 and 1, else the measured one, and recomputes with or
/// without the stocks.
void SetPSK_KVAL_Vypocet(TPorostniSkupina& group, int quality);
void SetPSK_KVAL_BezVypoctu(TPorostniSkupina& group, int quality);

/// Takes the marks off the storeys' areas.
void NastavBarvynaMenitVse(TPorostniSkupina& group);
/// Lets exactly those areas change that are not marked.
void NastavZdaMenitPodleBarev(TPorostniSkupina& group);

/// The whole recomputation after a change from StaraPlocha to Plocha.
void upravPodlePSK_P(TPorostniSkupina& group);
void upravPodlePSK_PBezZasob(TPorostniSkupina& group);
/// Its first part: the areas of the storeys and of their interventions.
void PlochyEtazizPSK_P(TPorostniSkupina& group);
/// Its last part: the reduced areas, which add up to the group's.
void ETAZ_PPzPSK_PdleKZL(TPorostniSkupina& group);

/// Derives each storey's area from its share of the group, or the share from an area entered by hand.
void ETAZ_PSzPSK_P(TPorostniSkupina& group);

double PSK_PzEtaz_PP(const TPorostniSkupina& group);
int CelZakmZEtazi(const TPorostniSkupina& group);
/// The storeys' stocking weighted by their areas; 0 for a group without area.
int Zakm_PSK(const TPorostniSkupina& group);

} // namespace kib
