#pragma once

#include "app/forest/tree/fwd.h"

/// The areas that the felling map gives for a stand group, and their way into its storeys. The kinds are
/// regeneration felling (TO), thinning (TV) and cleaning (PRO).
namespace kib {

/// The map's area of the kind that the group's hatching code stands for. Another code has none.
double GetPl_Zasahu_P0135(const TPorostniSkupina& group);
void SetPl_Zasahu_P0135(TPorostniSkupina& group, double area);
void Pripocti_Pl_P0135(TPorostniSkupina& group, double area);

/// The sums over the storeys.
double GetSkup_TO_P(const TPorostniSkupina& group);
double GetSkup_TV_P(const TPorostniSkupina& group);
double GetSkup_PRO_P(const TPorostniSkupina& group);
double GetSkup_TV_PRO_P(const TPorostniSkupina& group);

/// Goes to every storey that has a felling, or else to the oldest.
void SetSkup_TO_P(TPorostniSkupina& group, double area);
/// These go to the one storey that has such an intervention. The user is told if there is none, or several.
void SetSkup_TV_P(TPorostniSkupina& group, double area);
void SetSkup_PRO_P(TPorostniSkupina& group, double area);
/// The plan has no place for these two, and the user is told so.
void SetSkup_TV_PRO_P(TPorostniSkupina& group, double area);
void SetSkup_PomRek_DomVyst(TPorostniSkupina& group, double area);

} // namespace kib
