#pragma once

#include "app/forest/base/forest_set.h"
#include "platform/core/date_time.h"

namespace kib {

/// A folder that the user has chosen as the source of a plan.
class TZdroje : public TObecnyLesniPrvek {
    KIB_CLASS(TZdroje, TObecnyLesniPrvek)

public:
    /// Notes that it is chosen now, and takes the unit's code and name from a Paradox plan.
    void NoteUse();

    int FLHC_KOD = 0;
    QString FLHC_NAZ;
    QString FZDROJ_ADR;
    TDateTime FMDateTime = 0;
};

/// The last nine of them, kept in the program folder.
class TZdrojeMN : public TypedSet<TZdroje> {
    KIB_CLASS(TZdrojeMN, TLesniMnozina)

public:
    TZdrojeMN() : TypedSet("Zdroje") {}

    /// Empty without the file.
    static Owned<TZdrojeMN> LoadList();
    void SaveList();

    /// The folder's entry. In a full list a new one takes the place of the one that was used longest ago.
    TZdroje& EntryOf(const QString& folder);
};

} // namespace kib
