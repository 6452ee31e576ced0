#pragma once

#include "app/forest/tree/fwd.h"

/// Nature protection between the areas of a stand and the link tables (link_table.h), of which each kind of
/// protected area has its own. A kind whose table the plan lacks is left as it is.
namespace kib {

struct ProtectionKind;

/// Takes the codes of one kind. `allLevels` gathers those of which an area can have several from every level,
/// and not only from the nearest.
void FillProtection(TLesniPlosnyPrvek& area, const ProtectionKind& kind, bool allLevels);
/// Adds the rows' texts to the notes of the stand group or of the stand.
void FillProtectionText(TLesniPlosnyPrvek& area, const ProtectionKind& kind, bool allLevels);

/// The two above for all kinds.
void DoplnOchrPrirDleKategPor2(TLesniPlosnyPrvek& area);
void DoplnOchrPrirText(TLesniPlosnyPrvek& area);

/// These use the link tables or the stand-category table, as the plan's settings say.
void DoplnOchrPrirDleKategPor(TLesniPlosnyPrvek& area, bool askBeforeChange);
void DoplnPoznamkuDleKategPor(TLesniPlosnyPrvek& area);

// Writing only adds rows, and throws Error at the first that cannot be written.

/// The kinds in which all areas of the stand agree.
void doplnDoTabulekOchrPrirKdyzJsouVCelemPorostu(TPorost& stand);
/// The kinds in which they do not.
void doplnDoTabulek_OchrPrir(TLesniPlosnyPrvek& area);
/// Gives the whole stand what any of its areas has. The large protected areas are those of the first.
void doplnDoTabulekOchrPrirKdyzJsouVCelemPorostuProVsechno(TPorost& stand);

} // namespace kib
