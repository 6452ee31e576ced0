#pragma once

#include "draw/symbol/area/area_symbol.h"
#include "kernel/entity.h"

#include <QHash>

namespace kib {

class DefinitionFile;
struct DefinitionEntry;

/// The area symbols of one file, such as Srafy.txt, whose path is the set's name. Its elements are the
/// symbols asked for so far. Making a set is cheap: all sets share one reading of the file.
class TPlosneZnacky : public TNameEntity {
    KIB_CLASS(TPlosneZnacky, TNameEntity)
public:
    explicit TPlosneZnacky(const QString& fileName = {}) { FName = fileName; }

    /// A code below 1000 is the file's first symbol. One that the file lacks is reported to the protocol,
    /// once, and fills the area with red.
    TPlosnaZnacka* VratZnackuDleKodu(int code);
    /// Null if the file has no such symbol.
    TPlosnaZnacka* PridejZnackuDleKodu(int code);
    /// Adds every symbol of the file, with all sizes taken as sizes on the map.
    void PridejVsechnyZnacky();
    /// The codes in the order of the file.
    QStringList VratListKodu();

    /// These begin and end the use of the set as an offer of symbols; either change empties it.
    void NastavNabidku() { SetNabidka(true); }
    void ZrusNabidku() { SetNabidka(false); }

private:
    const DefinitionFile* File();
    TPlosnaZnacka* AddSymbol(const DefinitionEntry& block, bool pageSizesAllowed);
    void SetNabidka(bool offered);

    std::shared_ptr<const DefinitionFile> file_;
    QHash<int, Ref<TPlosnaZnacka>> byCode_;
    bool FNabidka = false;
};

} // namespace kib
