#pragma once

#include "app/mapview/sheets/space_tree.h"
#include "draw/geometry/coordinate_systems.h"

namespace kib {

class TSMO;
class TSMO_10;
class TSMO_25;
class TSMO_5;
class TSMO_50;
class TZTM;

/// One sheet of a map-sheet system: a rectangle that knows its scale, number and abbreviation, its
/// neighbours of the same level, and how to make its finer sheets, which hang in its own space tree.
class TMapSpace : public TSpaceTree {
    KIB_CLASS(TMapSpace, TSpaceTree)

public:
    enum class Side { Top, Bottom, Left, Right };

    /// As it was set, also when empty.
    QString GetName() const override { return FName; }

    QString GetZkratka() const { return FZkratka; }
    void SetZkratka(const QString& abbreviation) { FZkratka = abbreviation; }
    int GetCislo() const { return FCislo; }
    void SetCislo(int number) { FCislo = number; }
    virtual QString GetFullName();
    virtual QString GetColRowText() { return {}; }

    /// The denominator of the sheet's scale; 0 for a plain map space, which ignores writing.
    virtual double GetScale() const { return 0; }
    virtual void SetScale(double /*scale*/) {}
    /// The sheet's size on paper in metres.
    double GetPageWidth() const;
    double GetPageHeight() const;

    /// The sheet of the same level beside this one, its name and full name: none and empty for a plain map
    /// space.
    TMapSpace* GetNeighbour(Side side);
    QString GetNeighbourName(Side side);
    QString GetNeighbourFullName(Side side);

    /// The nearest SMO root or ZTM root among the sheet itself and its owners.
    TSMO* GetSMO();
    TZTM* GetZTM();

    /// A new sheet of the same class with the same place, name, abbreviation and number, and its finer
    /// sheets. The caller owns it.
    virtual Owned<TMapSpace> GetSelfCopyWithDetail();
    /// Makes the finer sheets.
    virtual void MakeDetail() {}

    void Load(ValueReader& reader, const ElementIndex& index) override;
    void Save(ValueWriter& writer) override;

    bool FSelected = false;
    bool FTouched = false;

protected:
    /// The neighbours are found at the centre moved by the sheet's size; a zero size has none.
    virtual TDoubleCoord SheetSize() const { return {}; }
    /// The system's sheet of this one's level at a point, its name and its full name.
    virtual TMapSpace* LevelSheetAt(TDoubleCoord /*point*/) { return nullptr; }
    virtual QString LevelNameAt(TDoubleCoord /*point*/) { return {}; }
    virtual QString LevelFullNameAt(TDoubleCoord /*point*/) { return {}; }
    /// The copy's fields besides those of every map space, and its detail.
    virtual void CopyInto(TMapSpace& copy);

    int FCislo = 0;
    QString FZkratka;

private:
    TDoubleCoord NeighbourPoint(Side side) const;
};

/// The levels of the SMO sheet system.
enum class SmoLevel { SMO_2, SMO_5, SMO_10, SMO_25, SMO_50 };

/// Where a point lies in the SMO grid: its SMO 50 sheet and the indices of the finer levels in it.
struct SmoPlace {
    TSMO_50* sheet = nullptr;
    /// SMO 5 column and row, counted from the east and the north edge of the SMO 50 sheet.
    int col = 0;
    int row = 0;
    int col10 = 0;
    int row10 = 0;
    int no25 = 0;
    int no2 = 0;
};

/// The quarter of an SMO 50 sheet that holds an SMO 5 sheet: 1 north-west, 2 north-east, 3 south-west,
/// 4 south-east.
int Get_SMO_25_No(int col, int row);

/// A sheet at 1:2 000, a quarter of an SMO 5 sheet, and the base of the SMO sheets.
class TSMO_2 : public TMapSpace {
    KIB_CLASS(TSMO_2, TMapSpace)

public:
    double GetScale() const override { return 2000; }
    QString GetColRowText() override;
    virtual SmoLevel Level() const { return SmoLevel::SMO_2; }
    /// Not made in this system.
    TSMO_10* Create_SMO_10() { return nullptr; }

    void Load(ValueReader& reader, const ElementIndex& index) override;
    void Save(ValueWriter& writer) override;

    int FCol = 0;
    int FRow = 0;

protected:
    TDoubleCoord SheetSize() const override { return {1250, 1000}; }
    TMapSpace* LevelSheetAt(TDoubleCoord point) override;
    QString LevelNameAt(TDoubleCoord point) override;
    QString LevelFullNameAt(TDoubleCoord point) override;
    void CopyInto(TMapSpace& copy) override;
    void LoadColRow(ValueReader& reader);
    void SaveColRow(ValueWriter& writer) const;
};

/// A sheet at 1:5 000: one of the hundred of an SMO 50 sheet, holding its four SMO 2 sheets once made.
class TSMO_5 : public TSMO_2 {
    KIB_CLASS(TSMO_5, TSMO_2)

public:
    double GetScale() const override { return 5000; }
    QString GetColRowText() override;
    SmoLevel Level() const override { return SmoLevel::SMO_5; }

    virtual Owned<TSMO_2> Create_SMO_2() { return New<TSMO_2>(); }
    /// Column and row are 0 for the east or north half, anything else for the west or south one.
    TSMO_2* Get_SMO_2_ByCR(int col, int row) const;
    TSMO_2* Add_SMO_2_ByCR(int col, int row);
    void MakeDetail() override;

    void Load(ValueReader& reader, const ElementIndex& index) override;
    void Save(ValueWriter& writer) override;

protected:
    TDoubleCoord SheetSize() const override { return {2500, 2000}; }
};

/// A sheet at 1:10 000, of four SMO 5 sheets. Its column and row are those of its north-east SMO 5 sheet.
class TSMO_10 : public TSMO_5 {
    KIB_CLASS(TSMO_10, TSMO_5)

public:
    double GetScale() const override { return 10000; }
    SmoLevel Level() const override { return SmoLevel::SMO_10; }

    virtual Owned<TSMO_5> New_SMO_5() { return New<TSMO_5>(); }
    TSMO_5* Get_SMO_5_ByCR(int col, int row) const;
    TSMO_5* Add_SMO_5_ByCR(int col, int row);
    void MakeDetail() override;

protected:
    TDoubleCoord SheetSize() const override { return {5000, 4000}; }
};

/// A sheet at 1:25 000, a quarter of an SMO 50 sheet. It lies among the plain elements of its SMO 50 sheet,
/// not in its space tree.
class TSMO_25 : public TSMO_5 {
    KIB_CLASS(TSMO_25, TSMO_5)

public:
    double GetScale() const override { return 25000; }
    QString GetColRowText() override { return "25-" + QString::number(FCislo); }
    SmoLevel Level() const override { return SmoLevel::SMO_25; }

    /// Lists the existing SMO 5 sheets of its quarter among its elements; they keep their owner.
    virtual void Make5Detail();
    void MakeDetail() override {}

protected:
    TDoubleCoord SheetSize() const override { return {12500, 10000}; }
    void CopyInto(TMapSpace& copy) override;
};

/// A sheet at 1:50 000 of the S-JTSK grid, 25 by 20 km.
class TSMO_50 : public TSMO_10 {
    KIB_CLASS(TSMO_50, TSMO_10)

public:
    double GetScale() const override { return 50000; }
    QString GetColRowText() override { return {}; }
    SmoLevel Level() const override { return SmoLevel::SMO_50; }

    virtual Owned<TSMO_10> New_SMO_10() { return New<TSMO_10>(); }
    virtual Owned<TSMO_25> New_SMO_25() { return New<TSMO_25>(); }

    /// Odd indices count as the even one below.
    TSMO_10* Get_SMO_10_ByCR(int col, int row) const;
    TSMO_5* Get_SMO_5_ByCR(int col, int row) const;
    TSMO_25* Get_SMO_25_ByCR(int col, int row) const;
    TSMO_10* Add_SMO_10_ByCR(int col, int row);
    TSMO_5* Add_SMO_5_ByCR(int col, int row);
    TSMO_25* Add_SMO_25_ByCR(int col, int row);
    /// Always a new sheet, the first of the plain elements.
    TSMO_25* Add_SMO_25_ByNo(int number);
    void Add_SMO_10(TSMO_10* sheet) { AddSpace(sheet); }
    void Add_SMO_25(TSMO_25* sheet);

    virtual void Make10Detail();
    virtual void Make25Detail();
    void MakeDetail() override;
    Owned<TMapSpace> GetSelfCopyWithDetail10();
    Owned<TMapSpace> GetSelfCopyWithDetail25();

protected:
    TDoubleCoord SheetSize() const override { return {25000, 20000}; }

private:
    Owned<TMapSpace> CopyWith(void (TSMO_50::*detail)());
};

/// The SMO sheet system: its space tree holds the SMO 50 sheets, read from a sheet list. Every name at a
/// point is computed from the SMO 50 sheet alone; finer sheet objects exist only where detail was made.
class TSMO : public TSMO_50 {
    KIB_CLASS(TSMO, TSMO_50)

public:
    void Create() override;

    virtual Owned<TSMO_50> New_SMO_50() { return New<TSMO_50>(); }

    /// Reads a sheet list file. A missing file throws; so does a line without column and row, naming the
    /// file and the line, and then no sheet of the file is added.
    void Create_SMO_50_ByScript(const QString& fileName);
    void SetAutoCreate50(bool create);
    void Add_SMO_50(TSMO_50* sheet) { AddSpace(sheet); }
    TSMO_50* Add_SMO_50_ByName(int col, int row, const QString& abbreviation, const QString& name);
    void Add_SMO_25(TSMO_25* sheet) { AddSpace(sheet); }
    TSMO_5* Add_SMO_5_ByAbbrev(int col, int row, const QString& abbreviation);

    /// The SMO 50 sheet and the indices of a point; no sheet on an edge or outside.
    SmoPlace Locate(double x, double y) const;

    // Sheets at a point; none where no detail was made.
    TSMO_50* GetSMO_50(double x, double y) const;
    TSMO_25* GetSMO_25(double x, double y) const;
    TSMO_10* GetSMO_10(double x, double y);
    TSMO_5* GetSMO_5(double x, double y);
    /// SMO 2 sheets are not looked up by point.
    TSMO_2* GetSMO_2(double /*x*/, double /*y*/) const { return nullptr; }
    TMapSpace* GetSheet(SmoLevel level, double x, double y);
    TElement* GetUserMapSpace(double x, double y);

    QString GetName(SmoLevel level, double x, double y) const;
    QString GetFullName(SmoLevel level, double x, double y) const;

    struct Names {
        QString name50 = " ";
        QString name25;
        QString name10 = " ";
        QString name5 = " ";
        QString name2 = " ";
    };
    /// What the map-space frame shows: single spaces outside the grid, the SMO 25 number and the SMO 2
    /// suffix alone.
    void GetSMONamesByCoord(double x, double y, Names& names) const;

    TSMO_50* Get_SMO_50_ByName(const QString& name) const;
    TSMO_50* Get_SMO_50_ByAbbrev(const QString& abbreviation) const;
    /// The SMO 50 sheet of that abbreviation, which its SMO 25 sheets share.
    TSMO_50* Get_SMO_25_ByAbbrev(const QString& abbreviation) const
    {
        return Get_SMO_50_ByAbbrev(abbreviation);
    }
    std::vector<TSMO_50*> Sheets50() const;

    /// Make the SMO 10, or the SMO 10 and SMO 5, sheets that overlap the rectangle entity.
    void SetCreate10DetailByEntity(TElement* entity) { CreateDetailByEntity(entity, false); }
    void SetCreate5DetailByEntity(TElement* entity) { CreateDetailByEntity(entity, true); }

    TWCS* GetWCS() const { return FWCS; }
    Ref<TWCS> FWCS;

private:
    void CreateDetailByEntity(TElement* entity, bool withSMO5);
    TDoubleCoord ToInternal(double yJtsk, double xJtsk) const;
};

} // namespace kib
