#pragma once

#include "geo/space/geometry.h"
#include "geo/space/properties.h"
#include "kernel/values/list_elements.h"

namespace kib {

/// A field worker's pin on the map, with a text, photos, recordings and attributes of the user's own.
class Tgis_Note : public TPointElement {
    KIB_CLASS(Tgis_Note, TPointElement)
public:
    // The names of the attached files. The lists are children; setting one frees the one before.
    TStringListElement* GetImages() const { return FImages; }
    TStringListElement* GetAudios() const { return FAudios; }
    void SetImages(TStringListElement* list);
    void SetAudios(TStringListElement* list);
    bool NoImages() const { return !FImages || FImages->NoElements(); }
    bool NoAudios() const { return !FAudios || FAudios->NoElements(); }
    /// These make the list if it is missing, and answer true.
    bool CheckImages();
    bool CheckAudios();

    TProperties* GetProperties() { return FindElementClass<TProperties>(); }
    void SetProperties(TProperties* properties);
    bool NoProperties() { return GetProperties() == nullptr; }

    /// It has the same identifier, and shares nothing.
    Owned<Tgis_Note> MakeSelfCopy();

    void AddElement(TElement* element) override;
    bool HasPropertyByName(const QString& name) override;
    Value GetPropertyByName(const QString& name) override;
    bool SetPropertyByName(const QString& name, const Value& value) override;

    bool Life_Cycle_Is_Implemented() const override { return true; }
    TDateTime GetLife_Cycle_Start() const override { return FLife_Cycle_Start; }
    TDateTime GetLife_Cycle_End() const override { return FLife_Cycle_End; }
    void SetLife_Cycle_Start(TDateTime start) override { FLife_Cycle_Start = start; }
    void SetLife_Cycle_End(TDateTime end) override { FLife_Cycle_End = end; }
    bool Life_Cycle_Start_Store() const override { return FLife_Cycle_Start > 0; }
    bool Life_Cycle_End_Store() const override { return FLife_Cycle_End > 0; }

    /// The code of a bitmap symbol; below 1 the note shows its layer's picture.
    int FSymbol = 0;
    QString FText;

private:
    Ref<TStringListElement> FImages;
    Ref<TStringListElement> FAudios;
    TDateTime FLife_Cycle_Start = 0;
    TDateTime FLife_Cycle_End = 0;
};

/// A point of a user's layer.
class Tgis_PointElement : public TPointElement {
    KIB_CLASS(Tgis_PointElement, TPointElement)
public:
    int FGroup = 0;
    int FSymbol = 0;
    int FColor = 0;
    int FComment = 0;
    int FStatus = 0;
};

/// A picture that notes and layers name by its code.
class TZarno_BMSymbol : public TOwnerEntity {
    KIB_CLASS(TZarno_BMSymbol, TOwnerEntity)
public:
    QString GetName() const override;

    int Fcode = 0;
    /// In the icon folder.
    QString FFileName;
    /// The drawn size, and the hot spot from the left edge and down from the bottom one, in units of 0.23 mm.
    int FWidth = 0;
    int FHeight = 0;
    int FX = 0;
    int FY = 0;
    QString FComment;
};

/// The catalogue of bitmap symbols: "SymbolZ" in the object model.
class TZarno_SymbolZ : public TOwnerEntity {
    KIB_CLASS(TZarno_SymbolZ, TOwnerEntity)
public:
    /// Makes the symbol with that code, or none, the actual one.
    TZarno_BMSymbol* DoFindCode(int code);
    TZarno_BMSymbol* GetSymbolZ(int index) const { return As<TZarno_BMSymbol>(Get(index)); }

    Ref<TZarno_BMSymbol> FActualSymbol;
};

} // namespace kib
