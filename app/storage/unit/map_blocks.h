#pragma once

#include "app/forest/base/forest_set.h"

/// A forest map kept in blocks: folders below the map folder, each with the table DET.BLK\P0110.DBF of the
/// compartments, stands and stand groups that the block draws. The unit indexes those tables to know which
/// block draws a compartment or a stand group, and keeps the indexes in its catalogue entry's auxiliary
/// folder. They are trusted from then on, until they are built again.
namespace kib {

class TLesniCelek;
class TStringListElement;

/// Where one stand group, or a whole compartment ("*" for the three designations), is drawn.
class TOddDilPorSkABlokMapy : public TObecnyLesniPrvek {
    KIB_CLASS(TOddDilPorSkABlokMapy, TObecnyLesniPrvek)

public:
    /// "0012A1 2" without the collection's prefix.
    QString Key() const;

    int FSOdd = 0;
    QString FSDil;
    /// "-" where the block's table has no sub-compartments.
    QString FSPor;
    QString FSPsk;
    /// The block folder in the older map kind.
    QString FSDirKavonu;
    /// The block folder in the program's own map kind; "*" at its start stands for the map folder.
    QString FSDirZrnu;
};

/// In the order of the names, so that it can be searched by them.
class TOddDilPorSkABlokMapyMN : public TypedSet<TOddDilPorSkABlokMapy> {
    KIB_CLASS(TOddDilPorSkABlokMapyMN, TLesniMnozina)

public:
    TOddDilPorSkABlokMapyMN() : TypedSet("OddSkBlMap") {}

    /// The row of exactly that key, or null.
    TOddDilPorSkABlokMapy* Find(const QString& key) const;
};

/// The compartment-to-block list: "  12=M:\mapa\B1" lines, sorted.
TStringListElement* OddeleniABlokMapy(TLesniCelek& unit);
void nactiOddeleniABlokMapy(TLesniCelek& unit);
void vytvorOddeleniABlokMapy(TLesniCelek& unit);
/// Empty when unknown.
QString BlokMapyDleOddeleni(TLesniCelek& unit, int compartment);

TOddDilPorSkABlokMapyMN* OddDilPorSkABlokMapy(TLesniCelek& unit);
void NactiOddDilPorSkABlokMapy(TLesniCelek& unit);
void vytvorOddDilPorSkABlokMapy(TLesniCelek& unit);
/// A compartment drawn wholly in one block keeps a single row for it.
void smrskniOddDilPorSkABlokMapy(TLesniCelek& unit);
bool OddDilPorSkABlokMapyExistuje(TLesniCelek& unit);
/// Empty when unknown.
QString BlokMapyDleOddDilPorSk(TLesniCelek& unit, int compartment, const QString& subCompartment,
                               const QString& stand, const QString& group);

void RegisterMapBlocks();

} // namespace kib
