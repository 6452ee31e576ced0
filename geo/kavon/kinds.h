#pragma once

#include "kernel/entity.h"

namespace kib {

/// A kind of line or point, such as a forest road: its name and code, and how its elements should look.
class TKavonDruh : public TOwnerElement {
    KIB_CLASS(TKavonDruh, TOwnerElement)
public:
    quint16 FDruh = 0;
    quint16 FBarva = 0;
    quint16 FZnacka = 0;
};

/// Kinds, one of which may be selected.
class TKavonDruhCollection : public TOwnerEntity {
    KIB_CLASS(TKavonDruhCollection, TOwnerEntity)
public:
    TKavonDruh* AddDruh(const QString& name, int code, int color, int symbol);
    /// Selects the kind with that code, or none, and answers it.
    TKavonDruh* SelectDruh(int code);
    TKavonDruh* GetSelected() const { return FSelected; }

private:
    Ref<TKavonDruh> FSelected;
};

/// The table of kinds, kept in the world's object model.
class TKavonDruhy : public TOwnerEntity {
    KIB_CLASS(TKavonDruhy, TOwnerEntity)
public:
    /// The line kinds and the point kinds.
    TKavonDruhCollection* GetL() { return NamedPart<TKavonDruhCollection>("L"); }
    TKavonDruhCollection* GetB() { return NamedPart<TKavonDruhCollection>("B"); }

    /// These select the kind with that code, or none, and answer it.
    TKavonDruh* SetFindLDruhKod(int code) { return GetL()->SelectDruh(code); }
    TKavonDruh* SetFindBDruhKod(int code) { return GetB()->SelectDruh(code); }
};

} // namespace kib
