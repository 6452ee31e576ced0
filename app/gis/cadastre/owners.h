#pragma once

#include "app/gis/support/child_index.h"

/// Who owns the land and who manages it. Each holds its pieces of the cadastre as its elements, so a piece
/// finds its owner among its owners.
namespace kib {

class tgis_Tel;

/// An owner of land.
class Tgis_Majitel : public TOwnerEntity {
    KIB_CLASS(Tgis_Majitel, TOwnerEntity)
public:
    /// One digit for the kind of owner, then the owner's code.
    const QString& GetCislo() const { return FCislo; }
    void SetCislo(const QString& number);
    /// These two follow from the number, unless FFixMaj is set.
    int GetMAJ_DRUH() const;
    void SetMAJ_DRUH(int kind) { FMAJ_DRUH = kind; }
    QString GetMAJ_KOD() const;
    void SetMAJ_KOD(const QString& code) { FMAJ_KOD = code; }

    QString GetFullName() const;
    QString GetName() const override;
    void SetName(const QString& /*name*/) override {}

    tgis_Tel* GetTel() const;
    /// Whether the ownership title is shared.
    bool GetMultimajitel() const;
    /// Takes number, name and address from a person of the register, or from the person who holds a share.
    void SetBy(TElement* source);

    QString FJmeno;
    QString FPrijmeni;
    QString FAdresa;
    QString FComment;
    /// Surname first.
    bool FSwapJmeno = false;
    /// What the element's name shows in place of the number.
    bool FFullNameToName = false;
    bool FAdresaToName = false;
    bool FFixMaj = false;

private:
    QString FCislo;
    int FMAJ_DRUH = 0;
    QString FMAJ_KOD;
};

/// The list of owners. What is looked up or created becomes the current owner.
class Tgis_Majitele : public Indexed<TOwnerEntity> {
    KIB_CLASS(Tgis_Majitele, TOwnerEntity)
public:
    /// Letter case matters.
    Tgis_Majitel* GetMajitelCislo(const QString& number);
    Tgis_Majitel* CreateMajitelCislo(const QString& number);
    /// This list's counterpart of an owner from anywhere, copied if there is none of that number.
    Tgis_Majitel* CreateMajitelByMajitel(Tgis_Majitel* owner);
    void SortByCislo();

    Ref<Tgis_Majitel> FActualMajitel;
};

/// A licensed forest manager. The element's name is the identifier.
class TGis_OLH : public TOwnerEntity {
    KIB_CLASS(TGis_OLH, TOwnerEntity)
public:
    QString GetFullName() const { return FJmeno + u' ' + FPrijmeni; }
    QString GetName() const override { return FOLH_ID; }

    QString FOLH_ID;
    QString FOLH_PR_TIT;
    QString FJmeno;
    QString FPrijmeni;
    QString FAdresa;
    QString FComment;
};

/// The list of forest managers. What is looked up or created becomes the current manager.
class TGis_OLHs : public TOwnerEntity {
    KIB_CLASS(TGis_OLHs, TOwnerEntity)
public:
    TGis_OLH* GetOLH_ID(const QString& id);
    TGis_OLH* CreateOLH_ID(const QString& id);
    /// This list's counterpart of a manager from anywhere, copied if there is none with that identifier.
    TGis_OLH* CreateOLHByOLH(TGis_OLH* manager);

    Ref<TGis_OLH> FActualOLH;
};

} // namespace kib
