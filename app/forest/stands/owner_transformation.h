#pragma once

#include "app/forest/tree/fwd.h"

/// Stamps owners from a list of stands onto the stand groups of a compartment that has just been loaded.
/// Orders that do not fit are reported to the user.
namespace kib {

class TTransforDleMajiteleMN;

/// Nothing is transformed while this is off.
extern bool TransformovatDleMajitele;

/// The orders are sorted by compartment. A missing sub-compartment stops it, and sets chybaVTransformaci.
void TransformujMajiteleOddeleni(TOddeleni* compartment, TTransforDleMajiteleMN* orders);
/// Carries out the orders that the sub-compartment holds, and drops them.
void TransformujMajiteleDilce(TDilec& subCompartment);

} // namespace kib
