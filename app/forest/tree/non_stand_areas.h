#pragma once

#include "app/forest/tree/area_element.h"

namespace kib {

/// A cadastral parcel, or the part of one that lies in a stand group or in a non-stand area. Plocha0 and
/// Vymera are those of the whole parcel.
class TCastParcely : public TLesniPlosnyPrvek {
    KIB_CLASS(TCastParcely, TLesniPlosnyPrvek)

public:
    QString FPAR_SKU_KN;
    QString FPAR_CIS;
    QString FPAR_POD;
    QString FPAR_DIL;
    /// The part's own area.
    double FCP_P0 = 0;
    QString FCP_CAST;
    QString FDRUH_POZ;
};

KIB_FOREST_SET(TCastParcelyMN, TCastParcely, "CParc");

/// Land of a stand on which no trees are described. It is known by a number.
class TLesniPlosnyNeporostniPrvek : public TLesniPlosnyPrvek {
    KIB_CLASS(TLesniPlosnyNeporostniPrvek, TLesniPlosnyPrvek)

public:
    /// BZL, JP or OST.
    int GetNumber() const { return number_; }
    void SetNumber(int number);
    QString CeleOznaceni() const;
    QString CeleOznaceniKratce() const;

    /// Sets the area's quality, and takes the official area or the map's as that says.
    void RecomputeArea(int quality);

    TCastParcelyMN* CastParcelyMN() { return Part(FCastParcelyMN); }
    TCastParcely* CastParcely() { return CastParcelyMN()->AktualniPrvekVzdyN(); }

    /// The kind of land, a code of the class's own code list.
    QString FVYUZITI;
    QString FINV_CIS;

protected:
    /// What stands before the number in a full designation.
    virtual const char* Label() const { return ""; }

private:
    int number_ = 0;
    Ref<TCastParcelyMN> FCastParcelyMN;
};

/// Non-stocked forest land: rides, landings, nurseries.
class TBezlesi : public TLesniPlosnyNeporostniPrvek {
    KIB_CLASS(TBezlesi, TLesniPlosnyNeporostniPrvek)

public:
    const CellNames& MarkedCells() const override;

    QString FBZL_VYUZ;

protected:
    const char* Label() const override { return " Bezlesí: "; }
};

/// Other land that serves the forest: paved roads, ponds, meadows for game.
class TJinyPozemek : public TLesniPlosnyNeporostniPrvek {
    KIB_CLASS(TJinyPozemek, TLesniPlosnyNeporostniPrvek)

public:
    const CellNames& MarkedCells() const override;

    QString FJP_PUPFL;
    QString FDRUH_POZ;
    QString FJP_VYUZ;

protected:
    const char* Label() const override { return " JinPoz: "; }
};

/// An area of the estate that is not forest land at all.
class TOstatni : public TLesniPlosnyNeporostniPrvek {
    KIB_CLASS(TOstatni, TLesniPlosnyNeporostniPrvek)

public:
    TOstatni() { FPlocha = 1; }
    const CellNames& MarkedCells() const override;

    QString FDRUH_POZ;
    QString FOST_VYUZ;

protected:
    const char* Label() const override { return " Ostatni: "; }
};

KIB_FOREST_SET(TBezlesiMN, TBezlesi, "BZL");
KIB_FOREST_SET(TJinyPozemekMN, TJinyPozemek, "JINE");
KIB_FOREST_SET(TOstatniMN, TOstatni, "OST");

} // namespace kib
