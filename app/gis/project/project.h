#pragma once

#include "kernel/entity.h"

namespace kib {

/// What the user opens and saves. Its name is the project's name.
class TZarnoProject : public TOwnerEntity {
    KIB_CLASS(TZarnoProject, TOwnerEntity)

public:
    QString FAuthor;
    QString FComment;
};

/// The project of one forest management unit: it names the folders where the unit's data live.
class TZARNOLHCProject : public TZarnoProject {
    KIB_CLASS(TZARNOLHCProject, TZarnoProject)

public:
    bool GetModified() const { return FModified; }
    /// Whatever the value, the last changes then count as not exported.
    void SetModified(bool value);

    /// The model file of the project's map data.
    QString GetDataFileName() const;
    bool GetDataFileExists() const;
    bool GetExternalDataExists() const;

    QString FDataDirectory;
    QString FSymbolsDirectory;
    QString FExternalDataDirectory;
    QString FExternalParcelDirectory;
    QString FExportDataDirectory;
    QString FExportParcelDirectory;
    int FYear = 0;
    bool FLastChangesExported = false;

private:
    bool FModified = false;
};

} // namespace kib
