#pragma once

#include "app/forest/base/forest_set.h"

namespace kib {

/// How a grid shows, and prints, one property of a collection's elements.
class TVlastnostiSloupcu : public TOwnerEntity {
    KIB_CLASS(TVlastnostiSloupcu, TOwnerEntity)

public:
    /// The column, or for null a hidden one whose texts are "neni" and whose positions and width are -1.
    static const TVlastnostiSloupcu& OrNone(const TVlastnostiSloupcu* column);

    QString FNadpis;
    QString FNazevProperty;
    int FIndexVGridu = 0; ///< -1 for a hidden column.
    int FIndexPropertyVElementu = 0;
    int FSirka = 0; ///< In pixels.
    bool FViditelny = false;
    TPoziceTisku FPoziceTisku = TPoziceTisku::naLevo;
    int FPocetZnaku = 0; ///< In print; 0 for no limit.
    int FDesMista = 0;
    QChar FTypPolozky;
};

/// The columns of one grid.
class TVlastnostiSloupcuMN : public TypedSet<TVlastnostiSloupcu> {
    KIB_CLASS(TVlastnostiSloupcuMN, TLesniMnozina)

public:
    TVlastnostiSloupcuMN() : TypedSet(QStringLiteral("SLOUP")) {}

    /// A visible column for each property that the forest class publishes.
    static Owned<TVlastnostiSloupcuMN> CreatePodle(const ClassInfo& elementClass);

    /// Numbers and counts the visible columns.
    void IndexujSe();

    int pocetViditelnychPolozek = 0;
};

} // namespace kib
