#pragma once

#include "app/forest/stands/designation_match.h"
#include "app/forest/tree/fwd.h"

#include <QString>

/// Designations across the stands of one sub-compartment.
namespace kib {

class TPorostMN;

/// The first letter from "a" that no stand has.
QString PrvniVolneOznPorostu(const TPorostMN& stands);

/// Gives the new stand "-" the place and the letter of `before`, and moves that stand and those behind it on
/// by a letter. The user may skip "i" and "l", which read badly on a map.
void VsunPorMinusZaPorostPosunOznaceni(TPorostMN& stands, TPorost* before);

/// Spaces do not count.
DesignationMatch<TPorostniSkupina> HledanaPSK(const TPorostMN& stands, const QString& designation);
DesignationMatch<TEtaz> HledanaEtaz(const TPorostMN& stands, const QString& designation);

// A stand group can be the template of others: its note then says "také::1a,2b;" ("also"). A malformed list
// is reported to the user.

struct TemplateListing {
    bool listed = false;
    bool malformed = false;
};
TemplateListing JeVSeznamuTake(const TPorostniSkupina* group, const QString& designation);

struct TemplateMatch : DesignationMatch<TPorostniSkupina> {
    bool malformed = false; ///< In any group.
};
TemplateMatch VzorovaPSK(const TPorostMN& stands, const QString& designation);

} // namespace kib
