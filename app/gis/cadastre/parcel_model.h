#pragma once

#include "app/gis/cadastre/cadastral_unit.h"
#include "app/gis/cadastre/parcel.h"
#include "app/gis/cadastre/parcel_group.h"
#include "app/gis/cadastre/parcel_part.h"

namespace kib {

/// The root of the cadastre on the map; its elements are cadastral units.
///
/// It has a current element on each level. Each Get... looks in the current unit or parcel and makes what it
/// finds current, even if that is null. Each Create... does the same but adds what is missing. Without a
/// current element to look in, both answer null.
class Tgis_ParcelModel : public TRectEntity {
    KIB_CLASS(Tgis_ParcelModel, TRectEntity)
public:
    // Setting one clears those below it.
    Tgis_Katastr* GetActualKatastr() const { return cursors_.Get<Tgis_Katastr>(); }
    Tgis_SkupinaParcel* GetActualSkupinaParcel() const { return cursors_.Get<Tgis_SkupinaParcel>(); }
    Tgis_Parcela* GetActualParcela() const { return cursors_.Get<Tgis_Parcela>(); }
    Tgis_ParcelaCast* GetActualParCast() const { return cursors_.Get<Tgis_ParcelaCast>(); }
    void SetActualKatastr(Tgis_Katastr* unit) { cursors_.Set(unit); }
    void SetActualSkupinaParcel(Tgis_SkupinaParcel* group) { cursors_.Set(group); }
    void SetActualParcela(Tgis_Parcela* parcel) { cursors_.Set(parcel); }
    void SetActualParCast(Tgis_ParcelaCast* part) { cursors_.Set(part); }

    Tgis_Katastr* GetKatastrCislo(int number);
    Tgis_Katastr* CreateKatastrCislo(int number);

    Tgis_SkupinaParcel* GetSkupinaParcelCislo(int number);
    Tgis_SkupinaParcel* CreateSkupinaParcelCislo(int number);
    Tgis_SkupinaParcel* GetSkupinaParcelComment(const QString& comment);
    Tgis_SkupinaParcel* CreateSkupinaParcelComment(const QString& comment);

    /// The parcel's group becomes current too. A negative `formerUnit` means any.
    Tgis_Parcela* GetParcelaCislo(int number, int subNumber, int formerUnit);
    /// A new parcel joins the current group.
    Tgis_Parcela* CreateParcelaCislo(int number, int subNumber, int formerUnit);

    // The operations of the current parcel.
    Tgis_ParcelaCast* CreateParCast();
    Tgis_ParcelaCast* GetParCastPKCislo(int number, int subNumber, bool gp, bool useGP);
    Tgis_ParcelaCast* CreateParCastPKCislo(int number, int subNumber);
    Tgis_ParcelaCast* GetParCastPKCisloDil(int number, int subNumber, int piece, bool gp, bool useGP);
    Tgis_ParcelaCast* CreateParCastPKCisloDil(int number, int subNumber, int piece);
    Tgis_ParcelaCast* GetParCastDil(int piece, bool gp, bool useGP);
    Tgis_ParcelaCast* CreateParCastDil(int piece);
    Tgis_ParcelaCast* GetParCastID(const QString& id);
    Tgis_ParcelaCast* CreateParCastID(const QString& id);

    void UpdateAll();
    /// Everything by its numbers.
    void Sort();
    /// Ends all links to the forest.
    void Disconnect();
    void FreeAll() override;

    /// Whether writing a number, such as Katastr_Cislo, creates the element that is missing.
    bool FAutoCreate = false;
    // Kept for the tools that build and check the model.
    bool FFullTest = false;
    int FVersion = 0;

private:
    template <class Parent, class Operation, class... Arguments>
    auto* SelectIn(Operation operation, const Arguments&... arguments);
    /// "15", "15/2", or "15/2\612345" with the code of the former unit.
    void SelectParcel(const QString& text);

    Cursors<Tgis_Katastr, Tgis_SkupinaParcel, Tgis_Parcela, Tgis_ParcelaCast> cursors_;
};

} // namespace kib
