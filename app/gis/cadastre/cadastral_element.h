#pragma once

#include "app/gis/support/child_index.h"
#include "app/gis/support/model_tree.h"
#include "geo/space/collections.h"
#include "geo/space/geometry_element.h"

namespace kib {

class Tgis_Katastr;
class Tgis_Majitel;
class TGis_OLH;
class Tgis_Parcela;
class Tgis_SkupinaParcel;

/// A piece of the cadastre on the map. Its name is its number.
class Tgis_KatastralElement : public TPropertyGeometryElement {
    KIB_CLASS(Tgis_KatastralElement, TPropertyGeometryElement)
public:
    bool GetMultiElement() const override { return true; }
    QString GetName() const override { return QString::number(FCislo); }
    void SetName(const QString& /*name*/) override {}

    int GetCislo() const { return FCislo; }
    void SetCislo(int number);

    /// The owner and the forest manager. Setting one takes the element from the former.
    virtual Tgis_Majitel* GetMajitel() const;
    virtual void SetMajitel(Tgis_Majitel* owner);
    virtual TGis_OLH* GetOLH() const;
    virtual void SetOLH(TGis_OLH* manager);
    /// Whether all that it consists of has the same.
    virtual bool GetSameMajitel() const { return true; }
    virtual bool GetSameOLH() const { return true; }

    /// The identifier in the register's data.
    QString FaID;
    int FBarva = 0;
    int FZnacka = 0;

private:
    int FCislo = 0;
};

/// What lies within a cadastral unit: a parcel group, a parcel or a part. An owner or a manager of the whole
/// unit goes before its own.
class Tgis_ParcelaElement : public Tgis_KatastralElement {
    KIB_CLASS(Tgis_ParcelaElement, Tgis_KatastralElement)
public:
    /// In square metres, as measured on the map.
    virtual double GetPlocha() const;
    double GetPlocha_ha() const;

    virtual Tgis_Katastr* GetKatastr() const = 0;
    virtual void SetKatastr(Tgis_Katastr* /*unit*/) {}
    /// The unit's two codes; -1 without a unit.
    int GetKU_KOD() const;
    int GetKU_KOD_() const;
    Tgis_Majitel* GetKUMajitel() const;
    TGis_OLH* GetKUOLH() const;

    /// The number (-1 without one) and the comment of its parcel group. Only a group itself takes new ones.
    int GetSKUPAR_CIS() const;
    QString GetSKUPAR_Comment() const;
    virtual void SetSKUPAR_CIS(int /*number*/) {}
    virtual void SetSKUPAR_Comment(const QString& /*comment*/) {}

    /// Whether the parcel has several parts, and the sum of their recorded areas.
    virtual bool GetMultiparcela() const { return false; }
    virtual double GetMultiVymera() const { return 0; }

    /// The area that the register records.
    double FVymera = 0;
    int FKATPAR_KOD = 0;
    /// The quality of the position.
    quint8 FKVAL_P = 0;
    QString FTEL_ID;

protected:
    virtual const Tgis_SkupinaParcel* ParcelGroup() const = 0;
};

/// The parcel groups of a cadastral unit.
class Tgis_SkupinyParcel : public Indexed<FixedName<TAreaCollection>> {
    KIB_CLASS(Tgis_SkupinyParcel, TAreaCollection)
public:
    Tgis_SkupinyParcel() : Indexed("Skupiny parcel") {}

    Tgis_SkupinaParcel* FindNumber(int number);
    /// Blind to case.
    Tgis_SkupinaParcel* FindComment(const QString& comment);
};

/// All parcels of a cadastral unit.
class Tgis_KParcely : public Indexed<FixedName<TAreaCollection>> {
    KIB_CLASS(Tgis_KParcely, TAreaCollection)
public:
    Tgis_KParcely() : Indexed("PARCELY K") {}
};

/// The parcels that belong to a group as a whole.
class Tgis_Parcely : public Indexed<FixedName<TAreaCollection>> {
    KIB_CLASS(Tgis_Parcely, TAreaCollection)
public:
    Tgis_Parcely() : Indexed("Parcely") {}
};

/// The parts that belong to a group one by one.
class Tgis_ParCasti : public FixedName<TAreaCollection> {
    KIB_CLASS(Tgis_ParCasti, TAreaCollection)
public:
    Tgis_ParCasti() : FixedName("Parcely_Cast") {}
};

} // namespace kib
