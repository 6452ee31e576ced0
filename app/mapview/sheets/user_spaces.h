#pragma once

#include "app/mapview/sheets/map_space.h"
#include "geo/space/properties.h"

namespace kib {

class TMapsZM;

/// A sheet that the user draws, with its own scale and free properties.
class TUserMapSpace : public TMapSpace {
    KIB_CLASS(TUserMapSpace, TMapSpace)

public:
    double GetScale() const override { return FScale; }
    void SetScale(double scale) override { FScale = scale; }

    /// The one set, else the first TProperties among the elements; null when there is none.
    TProperties* GetProperties();
    /// Frees the former one.
    void SetProperties(TProperties* properties);
    /// Makes a TDynamicProperties when there is none.
    TProperties* GetPropertiesAnyway();
    bool NoProperties() { return GetProperties() == nullptr; }

    bool HasPropertyByName(const QString& name) override;
    Value GetPropertyByName(const QString& name) override;
    bool SetPropertyByName(const QString& name, const Value& value) override;

private:
    double FScale = 0;
    Ref<TProperties> FProperties;
};

/// A map space whose scale and rotation follow a sheet of the national base map (ZM).
class TZMSpace : public TMapSpace {
    KIB_CLASS(TZMSpace, TMapSpace)

public:
    /// The element "ZM" among its own, made on first use.
    TMapsZM* GetZM();
    /// Copies the level numbers and the pen of another ZM element; none changes nothing.
    void SetZM(TMapsZM* zm);

    double GetScale() const override;
    /// Rounds to the nearest integer, halves to even.
    void SetScale(double scale) override;
    double GetAngle();
    double GetRAngle() { return -GetAngle(); }

private:
    Ref<TMapsZM> FZM;
};

/// A 1:5 000 sheet of the ZTM system, and the base of its sheets.
class TZTM_5 : public TMapSpace {
    KIB_CLASS(TZTM_5, TMapSpace)

public:
    double GetScale() const override { return 5000; }
    /// The Nazev of the nearest ZTM 50 sheet, a space and the sheet's name.
    QString GetFullName() override;

    int FCol = 0;
    int FRow = 0;

protected:
    TDoubleCoord SheetSize() const override { return {2500, 2000}; }
    TMapSpace* LevelSheetAt(TDoubleCoord point) override;
    QString LevelNameAt(TDoubleCoord point) override;
    QString LevelFullNameAt(TDoubleCoord point) override;
};

/// A 1:10 000 ZTM sheet, which makes its 1:5 000 sheets.
class TZTM_10 : public TZTM_5 {
    KIB_CLASS(TZTM_10, TZTM_5)

public:
    double GetScale() const override { return 10000; }
    virtual Owned<TZTM_5> New_ZTM_5() { return New<TZTM_5>(); }
    /// Numbers 1 to 25; an existing sheet of the number is answered.
    TZTM_5* Add_ZTM_5_ByNo(int number);
    TZTM_5* Get_ZTM_5_ByNo(int number) const;
    /// The sheets 1 to 4.
    void MakeDetail() override;

protected:
    TDoubleCoord SheetSize() const override { return {5000, 4000}; }
};

class TZTM_25 : public TZTM_5 {
    KIB_CLASS(TZTM_25, TZTM_5)

public:
    double GetScale() const override { return 25000; }

protected:
    TDoubleCoord SheetSize() const override { return {12500, 10000}; }
};

/// The 1:50 000 level of the ZTM system. Its finer levels are not made; its detail is that of a ZTM 10
/// sheet in its north-west corner.
class TZTM_50 : public TZTM_10 {
    KIB_CLASS(TZTM_50, TZTM_10)

public:
    double GetScale() const override { return 0; }
    virtual Owned<TZTM_10> New_ZTM_10() { return nullptr; }
    virtual Owned<TZTM_25> New_ZTM_25() { return nullptr; }
    TZTM_10* Add_ZTM_10_ByNo(int number);
    void Add_ZTM_10(TZTM_10* /*sheet*/) {}
    void Add_ZTM_25(TZTM_25* /*sheet*/) {}
    TZTM_25* Add_ZTM_25_ByAb(const QString& /*abbreviation*/) { return nullptr; }
    TZTM_10* Get_ZTM_10_Byno(int /*number*/) const { return nullptr; }
    TZTM_25* Get_ZTM_25_ByAb(const QString& /*abbreviation*/) const { return nullptr; }
    TZTM_5* Add_ZTM_5_ByNo2(int /*number10*/, int /*number*/) { return nullptr; }
    TZTM_5* Get_ZTM_5_ByNo2(int /*number10*/, int /*number*/) const { return nullptr; }
    virtual void Make10Detail() {}
    virtual void Make25Detail() {}
    TMapSpace* GetSelfCopyWithDetail10() { return nullptr; }
    TMapSpace* GetSelfCopyWithDetail25() { return nullptr; }

    QString FNazev;

protected:
    TDoubleCoord SheetSize() const override { return {}; }
};

class TZTM_100 : public TZTM_50 {
    KIB_CLASS(TZTM_100, TZTM_50)

public:
    TZTM_50* Get_ZTM_50_ByAb(const QString& /*abbreviation*/) const { return nullptr; }
    void SetNextZTM_50(TElement* /*sheet*/) {}
};

/// The root of the ZTM system. Its lookups are not built: they find no sheet and give empty names.
class TZTM : public TZTM_100 {
    KIB_CLASS(TZTM, TZTM_100)

public:
    virtual Owned<TZTM_100> New_ZTM_100() { return nullptr; }
    void Add_ZTM_100(TElement* /*sheet*/) {}
    void Add_ZTM_50(TElement* /*sheet*/) {}
    void Add_ZTM_50_ByName(const QString& /*name*/) {}
    void Add_ZTM_10_ByName(const QString& /*name*/) {}
    TMapSpace* GetSheetAt(double /*scale*/, double /*x*/, double /*y*/) const { return nullptr; }
    QString GetNameAt(double /*scale*/, double /*x*/, double /*y*/) const { return {}; }
    void SetEntityCommand(TElement* /*entity*/) {}

    /// Nothing sets it.
    Ref<TWCS> FWCS;
};

} // namespace kib
