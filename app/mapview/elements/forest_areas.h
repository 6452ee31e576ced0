#pragma once

#include "app/gis/forest/stands.h"
#include "geo/kavon/elements.h"

/// What a forest map shows besides the plan's division.
namespace kib {

/// An area that the user has marked in a stand group. It answers with that group's designation and stand.
class Tgis_UserAreaElement : public Tgis_PorostniSkupina {
    KIB_CLASS(Tgis_UserAreaElement, Tgis_PorostniSkupina)
public:
    Tgis_PorostniSkupina* Get_Skupina() const;
    /// After null it belongs to the caller, unless it has another owner.
    void Set_Skupina(Tgis_PorostniSkupina* group);

    QString GetName() const override { return QString::number(FUserID); }
    int GetGroup() const override { return FDruh; }
    void SetGroup(int group) override { FDruh = group; }
    bool GetMultiElement() const override { return false; }
    Tgis_Porost* Get_Porost() const override;
    QString GetSkupina() const override;
    void SetSkupina(const QString& /*designation*/) override {}

    int FDruh = 0;
    int FUserID = 0;

protected:
    /// The list in which a stand group keeps areas of this class.
    virtual const ClassInfo& CollectionClass() const { return Tgis_UserCollection::StaticClass(); }

private:
    TEntity* Collection() const;
};

/// An area to be felled.
class TTEZPlocha : public Tgis_UserAreaElement {
    KIB_CLASS(TTEZPlocha, Tgis_UserAreaElement)
public:
    QString GetName() const override { return QString("TEZ %1:%2").arg(FZpusob).arg(FNalehavost); }
    int GetGroup() const override { return 135; }

    /// The method of felling, and its urgency.
    int FZpusob = 0;
    int FNalehavost = 0;

protected:
    const ClassInfo& CollectionClass() const override { return Tgis_TezbaCollection::StaticClass(); }
};

/// A felling too small to be an area.
class TTEZBod : public TKavonPointElement {
    KIB_CLASS(TTEZBod, TKavonPointElement)
public:
    int FNalehavost = 0;
};

/// A hatched area of the layer ARE_SRF.
class TSRFPlocha : public Tgis_ForestUnit {
    KIB_CLASS(TSRFPlocha, Tgis_ForestUnit)
public:
    int GetGroup() const override { return 144; }
};

class TSRFBod : public TKavonPointElement {
    KIB_CLASS(TSRFBod, TKavonPointElement)
public:
    int FVEK_ST = 0;
};

/// The ground of one forest type.
class Tgis_LT : public Tgis_ForestUnit {
    KIB_CLASS(Tgis_LT, Tgis_ForestUnit)
public:
    /// As the geometry measures it: in square metres, unlike the other units.
    double GetPlocha() const override;
    double GetVymera() const override { return FVymera; }
    QString GetPLT_() const { return FPLT.section(u'-', 0, 0); }

    double FVymera = 0;
    /// The forest type, and the group of types that it belongs to.
    QString FLT;
    QString FSLT;
    /// The forest region and its part.
    int FLES_OBL = 0;
    QString FLO_CAST;
    int FUdrzba = 0;
    QString FZmena;
    QString FTVL;
    QString FPLT;
    QString FPLT_Nazev;
    /// The management set.
    int FCHS = 0;
    QString FPCHS;
};

} // namespace kib
