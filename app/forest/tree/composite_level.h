#pragma once

#include "app/forest/tree/level.h"

namespace kib {

/// Whether the land-use split tells the user of a code that it does not know.
extern bool HlasitChybneVyuziti;

/// An area under a land-use code or a cadastral code.
class TRadekPole : public TElement {
    KIB_CLASS(TRadekPole, TElement)

public:
    const QString& GetKlasifikator() const { return FKlasifikator; }
    /// Keeps 30 characters, and says so if there are more.
    void SetKlasifikator(const QString& text);

    double FProPlocha = 0;
    int FSoucet = 0;

private:
    QString FKlasifikator;
};

/// The working table in which a level splits its area.
class TFPole : public TOwnerEntity {
    KIB_CLASS(TFPole, TOwnerEntity)

public:
    /// Counted from 1; the table grows as far as it is asked.
    TRadekPole& DejRadekPole(int row);
};

/// A level whose land is that of the levels below it: unit, owner, compartment, sub-compartment and stand.
/// Areas are hectares, summed at every read, without what has been deleted.
class TLesniSlozenyPrvek : public TLesniPrvek {
    KIB_CLASS(TLesniSlozenyPrvek, TLesniPrvek)

public:
    /// Stand land, by area and by official area.
    double PorostniPuda() const;
    double PorostniPuda_V() const;
    double PlochaBEZLESI() const;
    double PlochaOSTATNI() const;
    double PlochaLesnichPozemku() const { return PorostniPuda() + PlochaBEZLESI(); }
    /// Land that serves the forest's functions: stand land, non-stocked land and other land.
    double PlochaPUPFL() const;
    double VymeraPUPFL() const;
    double PlochaJinychPozemku() const { return PlochaPUPFL() - PlochaLesnichPozemku(); }
    /// Thinnings and cleanings in storeys of up to 40 years.
    double VychovaDo40let();
    void SetPouzivatPlochuJakoVymeruUVsech(bool use);

    /// Fills the row table with the non-stand areas by land use.
    void VypoctiPlochyVyuziti();
    void InicializujPoleVyuziti();
    /// The row of a classifier, or 0.
    int IndexVyuziti(const QString& code);
    /// The current row's area after that split.
    double PlochaVyuziti();

    TFPole& Pole();
    /// Throws if FAktualniVPoli is no row of the table.
    TRadekPole& CurrentRow();

    /// The rows in use, and the one that the properties read.
    int FPocetVPoli = 0;
    int FAktualniVPoli = 0;

private:
    using AreaOf = std::optional<double> (*)(const TLesniPlosnyPrvek&);

    /// The areas and composite levels directly below.
    std::vector<TElement*> Members() const;
    double SumAreas(AreaOf areaOf, bool roundRunningTotal) const;
    void AddLandUses(TLesniSlozenyPrvek& total) const;

    Owned<TFPole> FFPole;
};

} // namespace kib
