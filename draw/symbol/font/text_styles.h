#pragma once

#include "kernel/entity.h"

namespace kib {

/// How the texts of one kind look. Sizes are in the unit of the text mode.
struct TextLook {
    /// The code by which texts name the style.
    int Druh = 0;
    quint8 RezimTextu = 0;
    quint8 Font = 0;
    double Vyska = 0;
    double KoefSirky = 0;
    /// In degrees.
    double Sklon = 0;
    double Rozestupy = 0;
    int Barva = 0;
    int DruhCary = 0;
    /// In millimetres on the map.
    double SilaPera = 0;
};

class TTextStyle : public TOwnerElement, public TextLook {
    KIB_CLASS(TTextStyle, TOwnerElement)
};

/// The styles of a file such as Styly.txt.
class TTextStyles : public TOwnerEntity {
    KIB_CLASS(TTextStyles, TOwnerEntity)
public:
    const QString& GetFileName() const { return FFileName; }
    /// Appends the file's styles; a missing file has none. A bad integer throws, after the styles before it
    /// have been added.
    void SetFileName(const QString& fileName);

    /// The first of that code, or null.
    TTextStyle* GetStyleOfCode(int code) const;

private:
    QString FFileName;
};

} // namespace kib
