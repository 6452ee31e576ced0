/*
 * Publishes the properties of the two project classes and derives the data file's path and the
 * checks on the disk from the project's folders and name. No path or answer is kept, so a new name
 * or folder counts from the next call on.
 */
#include "app/gis/project/project.h"

#include "kernel/reflection/publisher.h"
#include "kernel/text/path_utils.h"
#include "platform/core/paths.h"

namespace kib {

KIB_PUBLISH(TZarnoProject, "e_Project")
{
    p.Field("Author", &TZarnoProject::FAuthor);
    p.Field("Comment", &TZarnoProject::FComment);
}

KIB_PUBLISH(TZARNOLHCProject, "e_LHCProject")
{
    p.Field("DataDirectory", &Self::FDataDirectory);
    p.Field("SymbolsDirectory", &Self::FSymbolsDirectory);
    p.Field("ExternalDataDirectory", &Self::FExternalDataDirectory);
    p.Field("ExternalParcelDirectory", &Self::FExternalParcelDirectory);
    p.Field("ExportDataDirectory", &Self::FExportDataDirectory);
    p.Field("ExportParcelDirectory", &Self::FExportParcelDirectory);
    p.Field("Year", &Self::FYear);
    p.Field("LastChangesExported", &Self::FLastChangesExported);
    // Goes through SetModified, so that setting it by name also resets LastChangesExported.
    p.Property("Modified", &Self::GetModified, &Self::SetModified).NotStored();
    p.Computed("DataFileName", &Self::GetDataFileName);
    p.Computed("DataFileExists", &Self::GetDataFileExists);
    p.Computed("ExternalDataExists", &Self::GetExternalDataExists);
}

void TZARNOLHCProject::SetModified(bool value)
{
    FModified = value;
    FLastChangesExported = false;
}

QString TZARNOLHCProject::GetDataFileName() const
{
    // A project named A has its data in A.zrn within FDataDirectory; renaming the project
    // therefore points to another file.
    return GetAbsolutePath(JoinPath(FDataDirectory, GetName() + ".zrn"));
}

bool TZARNOLHCProject::GetDataFileExists() const
{
    return FileExists(GetDataFileName());
}

bool TZARNOLHCProject::GetExternalDataExists() const
{
    // DET.BLK is looked for as a folder, not as a file.
    return DirectoryExists(JoinPath(FExternalDataDirectory, "DET.BLK"));
}

} // namespace kib
