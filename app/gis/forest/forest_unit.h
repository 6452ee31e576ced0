#pragma once

#include "app/gis/support/model_tree.h"
#include "geo/space/geometry_element.h"

namespace kib {

class Tgis_Dilec;
class Tgis_LHC;
class Tgis_LS;
class Tgis_Oddeleni;
class Tgis_Porost;
class Tgis_Taxator;

/// A piece of forest on the map, at any level of the plan's division.
class Tgis_ForestUnit : public TPropertyGeometryElement {
    KIB_CLASS(Tgis_ForestUnit, TPropertyGeometryElement)
public:
    bool GetMultiElement() const override { return true; }

    // The units above; null where a link is missing.
    virtual Tgis_ForestUnit* GetParentUnit() const { return nullptr; }
    virtual Tgis_Porost* Get_Porost() const { return nullptr; }
    virtual void Set_Porost(Tgis_Porost* /*stand*/) {}
    Tgis_Dilec* Get_Dilec() const;
    Tgis_Oddeleni* Get_Oddeleni() const;
    Tgis_LS* Get_LS() const;
    Tgis_LHC* Get_LHC() const;

    /// The measured and the recorded area, in hectares.
    virtual double GetPlocha() const { return 0; }
    virtual double GetVymera() const { return 0; }

    int GetRestriction() const { return FRestriction; }
    virtual void SetRestriction(int code) { FRestriction = code; }

    /// The surveyor of the highest unit that has one, from the compartment down to this unit.
    Tgis_Taxator* Get_Taxator() const;
    /// If a unit above has another surveyor, that one keeps all the other units of this level.
    virtual void Set_Taxator(Tgis_Taxator* surveyor);
    /// The unit that the surveyor was given: this one, one above it, or null.
    const Tgis_ForestUnit* GetSurveyedUnit() const;
    /// The level of that unit: "ODD", "DIL", "POR", "PSK", or "?".
    virtual QString GetVoqPro() const;
    /// Gives the surveyor every unit of exactly that class, from here down, that has none.
    virtual void PriradTaxatora(Tgis_Taxator* surveyor, const ClassInfo& unitClass);
    /// The colour and symbol codes are read wherever the unit is drawn.
    void PrefetchParts(int step) const override;

    int FVOQ_ID = 0;
    QString FVOQ_IDS;
    int FBarva = 0;
    int FZnacka = 0;

protected:
    /// Null for a level that is not given to surveyors.
    virtual const char* SurveyLevel() const { return nullptr; }
    /// Of the unit's own shape.
    double GeometryHectares() const;
    double GeometryFixedArea() const;

private:
    int FRestriction = 0;
};

/// A storey.
class Tgis_Etaz : public Tgis_ForestUnit {
    KIB_CLASS(Tgis_Etaz, Tgis_ForestUnit)
};

/// The units that make up a unit.
class Tgis_ForestModelCollection : public FixedName<TOwnerEntity> {
    KIB_CLASS(Tgis_ForestModelCollection, TOwnerEntity)
public:
    Tgis_ForestUnit* GetForestUnit(int index) const { return As<Tgis_ForestUnit>(Get(index)); }

protected:
    explicit Tgis_ForestModelCollection(const char* name) : FixedName(name) {}
};

/// A unit that is divided into smaller ones.
class Tgis_ItemsForestUnit : public Tgis_ForestUnit {
    KIB_CLASS(Tgis_ItemsForestUnit, Tgis_ForestUnit)
public:
    /// Null for a level without children.
    virtual const ClassInfo* ItemCollectionClass() const { return nullptr; }
    virtual const ClassInfo* ItemElementClass() const { return nullptr; }

    /// Null until the first child is made.
    Tgis_ForestModelCollection* GetItems() const;
    void SetItems(Tgis_ForestModelCollection* items);
    /// The collection, made if it is missing. Throws on a level without children.
    Tgis_ForestModelCollection& CheckItems();
    bool GetNoItems() const;
    template <class T = Tgis_ForestUnit>
    std::vector<T*> ItemsOf() const
    {
        return ChildrenOf<T>(GetItems());
    }

    /// Blind to case.
    Tgis_ForestUnit* GetItemName(const QString& name) const;
    /// Always a new child.
    Tgis_ForestUnit* CreateItemName(const QString& name);

    /// From the bottom up, fits the rectangle of every unit without a shape to its children.
    void UpdateAll();

    double GetPlocha() const override;
    double GetVymera() const override;
    void SetRestriction(int code) override;
    /// The units below lose the surveyors of their own.
    void Set_Taxator(Tgis_Taxator* surveyor) override;
    void PriradTaxatora(Tgis_Taxator* surveyor, const ClassInfo& unitClass) override;

private:
    ChildList<Tgis_ForestModelCollection> items_{*this};
};

/// A unit known by a number, which is also its name.
class Tgis_CisloForestUnit : public Tgis_ItemsForestUnit {
    KIB_CLASS(Tgis_CisloForestUnit, Tgis_ItemsForestUnit)
public:
    int GetCislo() const { return FCislo; }
    void SetCislo(int number);
    QString GetName() const override { return QString::number(FCislo); }
    /// Ignores a text that is no integer.
    void SetName(const QString& name) override;

    Tgis_CisloForestUnit* GetItemCislo(int number) const;
    /// Always a new child.
    Tgis_CisloForestUnit* CreateItemCislo(int number);

private:
    int FCislo = 0;
};

} // namespace kib
