#pragma once

#include "app/storage/sources/catalogue_item.h"
#include "platform/core/machine.h"

namespace kib {

class TStringListElement;

/// The forest units that this computer knows of. It is filled from the auxiliary folders ("*.pom") under
/// AdresarPomDatu, or by searching the drives of qvk.ini's [ProhledavaneDisky] for plans of the kinds in
/// [NacitaneFormaty]; saving gives each entry its auxiliary folder.
class TpolozkaSeznamuCelkuMN : public TypedSet<TpolozkaSeznamuCelku> {
    KIB_CLASS(TpolozkaSeznamuCelkuMN, TLesniMnozina)

public:
    TpolozkaSeznamuCelkuMN() : TypedSet("POL_LHC") {}

    /// Adds every plan found on the searched drives of the computer, without looking for duplicates. The folders
    /// that it passes over, plans that cannot be read and folders that may not be entered, are told once.
    void nactiZPocitace();
    /// The same over the drives given.
    void nactiZPocitace(const std::vector<Drive>& drives);
    /// Empties the catalogue and reads the auxiliary folders. Hidden entries are left out, unless
    /// `includeHidden`, which makes them visible.
    void NactizAdresaruPomDat(bool includeHidden);
    void UlozAdresarePomDat();

    /// The last entry of exactly these values, or null.
    TpolozkaSeznamuCelku* VyhovujiciPolozka(int code, int codeId, const QString& dataFolder,
                                            const QString& firstYear) const;
    /// The most similar entry, the earlier of equals; null when all differ wholly.
    TpolozkaSeznamuCelku* PodobnaPolozka(const TpolozkaSeznamuCelku& probe,
                                         TPodobnostPolozkyCelku& similarity) const;
    /// The rectangles of all entries that overlap the one given; they stay in their entries too.
    Owned<TObdelnikyMN> PrekryvajiciSeObdelniky(TObdelniky* rectangle, bool onlySideBySide) const;

    /// The two lists of qvk.ini, read on first use.
    TStringListElement* ProhledavaneDisky();
    TStringListElement* NacitaneFormaty();

    QString FAdresarPomDatu;
    QString FTriditLHC;
    QString FAdresaMojeMapSQL;
    bool FMistoRozhodnutiDokumenty = false;

private:
    /// Where the auxiliary folders lie.
    QString AuxiliaryRoot() const;
    /// Adds the plan of the found file when it is of a kind taken; throws Error when the file cannot be read.
    void TakeOver(const QString& file, const QStringList& kinds);

    Owned<TStringListElement> FProhledavaneDisky;
    Owned<TStringListElement> FNacitaneFormaty;
};

/// How closely the catalogue's entry `a` agrees with the probe `b`.
TPodobnostPolozkyCelku PodobnostPolozek(const TpolozkaSeznamuCelku& a, const TpolozkaSeznamuCelku& b);

} // namespace kib
