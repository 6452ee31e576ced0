/*
 * Keeps the catalogue of projects in two lists, one of plans by number and year and one of
 * cadastral units by number. Both ways of adding read the units from the world's "DATA" element,
 * so the data must be there before the call. They treat a known unit differently: a plan gets a
 * new record and the older one is freed, while a cadastral unit's record is overwritten. Project
 * files that cadastral records named before are considered for deletion only when all the records
 * have been updated.
 */
#include "app/gis/catalogue/projects.h"

#include "app/gis/cadastre/cadastral_unit.h"
#include "app/gis/forest/divisions.h"
#include "app/gis/project/project.h"
#include "kernel/reflection/publisher.h"
#include "kernel/text/path_utils.h"
#include "kernel/world.h"
#include "platform/core/error.h"
#include "platform/core/paths.h"

#include <QFileInfo>

namespace kib {
namespace {

/// That element of the world's data, or null.
TEntity* DataPart(const QString& name)
{
    // Null stands for a missing world, a missing "DATA" element or a missing part alike.
    auto* data = World() ? As<TEntity>(World()->GetObjectModel()->FindElementName("DATA")) : nullptr;
    return data ? As<TEntity>(data->FindElementName(name)) : nullptr;
}

} // namespace

KIB_PUBLISH(TZarno01Info, "e_Zarno01Projects")
{
    p.Field("ProjectName", &Self::FProjectName);
    p.Field("SourcePath", &Self::FSourcePath);
    p.Field("SourceTyp", &Self::FSourceTyp);
}

KIB_PUBLISH(TZarno01LHCInfo, "e_Zarno01Projects")
{
    p.Property("LHCNumber", &Self::GetLHCNumber, &Self::SetLHCNumber);
    p.Property("LHCYear", &Self::GetLHCYear, &Self::SetLHCYear);
    p.Field("OriginalLHCNumber", &Self::FOriginalLHCNumber);
    p.Field("Continual", &Self::FContinual);
    p.Field("UserDataSplitted", &Self::FUserDataSplitted);
    p.Field("UserDataUUIDExists", &Self::FUserDataUUIDExists);
    p.Field("DataProfileName", &Self::FDataProfileName);
}

void TZarno01LHCInfo::SetLHCNumber(int number)
{
    FLHCNumber = number;
    Rename();
}

void TZarno01LHCInfo::SetLHCYear(int year)
{
    FLHCYear = year;
    Rename();
}

void TZarno01LHCInfo::Rename()
{
    // A year below 1 counts as none: number 12 is named "12" with year 0 or -1. As each setter
    // renames, a record that gets its number first is called "12" until its year is set.
    SetName(FLHCYear < 1 ? QString::number(FLHCNumber) : QString("%1_%2").arg(FLHCNumber).arg(FLHCYear));
}

KIB_PUBLISH(TZarno01KatastrInfo, "e_Zarno01Projects")
{
    p.Property("KatastrNumber", &Self::GetKatastrNumber, &Self::SetKatastrNumber);
}

void TZarno01KatastrInfo::SetKatastrNumber(int number)
{
    FKatastrNumber = number;
    SetName(QString::number(number));
}

KIB_PUBLISH(TZarno01LHCEntity, "e_Zarno01Projects")
{
    p.Method("GetLHCInfo", &Self::GetLHCInfo, {"LHC", "Year", "Strict"});
}

TZarno01LHCInfo* TZarno01LHCEntity::GetLHCInfo(int lhc, int year, bool strict) const
{
    // Remembers a record without a year while the search goes on, because an exact one may still
    // follow. With 12/0 and 12/2011 listed, year 2011 gives the second and year 2021 the first; a
    // strict search for 2021 gives null. Of several records without a year, the last is kept.
    TZarno01LHCInfo* withoutYear = nullptr;
    for (TZarno01LHCInfo* record : ElementsOf<TZarno01LHCInfo>()) {
        if (record->GetLHCNumber() != lhc)
            continue;
        // Year 0 takes the first record of that number, whatever its year. In a strict search it
        // matches only a record whose own year is 0.
        if (record->GetLHCYear() == year || (year == 0 && !strict))
            return record;
        if (record->GetLHCYear() == 0 && !strict)
            withoutYear = record;
    }
    return withoutYear;
}

KIB_PUBLISH(TZarno01KatastrEntity, "e_Zarno01Projects")
{
    p.Method("GetKatastrInfo", &Self::GetKatastrInfo, {"Number"});
}

TZarno01KatastrInfo* TZarno01KatastrEntity::GetKatastrInfo(int number) const
{
    // The number is compared, not the name. The first match wins, and AddKatastr takes null as the
    // sign to make a new record.
    return FirstChild<TZarno01KatastrInfo>(this,
                                           [&](auto& record) { return record.GetKatastrNumber() == number; });
}

KIB_PUBLISH(TZarno01Projects, "e_Zarno01Projects")
{
    const auto addProject = [](Self& catalogue, TZARNOLHCProject* project, const QString& /*oldName*/,
                               const QString& profileName, bool userDataSplitted) {
        // AddProject takes a reference, so a null project from a published call is stopped here
        // and enters nothing.
        if (project)
            catalogue.AddProject(*project, profileName, userDataSplitted);
    };
    p.Computed("LHCs", &Self::GetLHCs);
    p.Computed("Katastrs", &Self::GetKatastrs);
    p.Method("GetLHCInfo", &Self::GetLHCInfo, {"LHC", "Year", "Strict"});
    p.Method("GetKatastrInfo", &Self::GetKatastrInfo, {"Number"});
    p.Method("NewLHCInfo", &Self::NewLHCInfo);
    p.Method("NewKatastrInfo", &Self::NewKatastrInfo);
    p.Method("AddProject", addProject, {"Project", "OldSameProjectName", "ProfileName", "UserDataSplitted"});
    p.Method("AddKatastr", &Self::AddKatastr, {"SourcePath", "ZrnFile", "ProjectDirectory"});
}

TZarno01LHCInfo* TZarno01Projects::GetLHCInfo(int lhc, int year, bool strict)
{
    return GetLHCs()->GetLHCInfo(lhc, year, strict);
}

void TZarno01Projects::AddProject(TZARNOLHCProject& project, const QString& profileName,
                                  bool userDataSplitted)
{
    const std::vector<Tgis_LHC*> units = ChildrenOf<Tgis_LHC>(DataPart("LHC"));
    // This is tested before anything changes, so after the error both the project and the
    // catalogue are as they were. If there are several units, only the first is used.
    if (units.empty())
        throw Error("Data projektu neobsahují žádný LHC.");
    const Tgis_LHC& unit = *units.front();
    project.SetName(QString("LHP_%1_%2").arg(unit.GetName()).arg(unit.FROK));
    project.FYear = unit.FROK;

    TZarno01LHCInfo* record = NewLHCInfo();
    record->SetLHCNumber(unit.GetCislo());
    record->SetLHCYear(project.FYear);
    record->FProjectName = project.GetName();
    record->FSourceTyp = project.FComment;
    record->FSourcePath = project.FExternalDataDirectory;
    record->FUserDataSplitted = userDataSplitted;
    record->FUserDataUUIDExists = true;
    record->FDataProfileName = profileName;

    // The number and year must be set by now. The new record then fits the search itself, so the
    // result is never null. If the search gives the new record, there is nothing to replace; if it
    // gives another, that one is freed.
    if (TZarno01LHCInfo* first = GetLHCInfo(unit.GetCislo(), project.FYear); first != record)
        first->Free();
}

void TZarno01Projects::AddKatastr(const QString& sourcePath, const QString& zrnFile,
                                  const QString& projectDirectory)
{
    QStringList formerProjects;
    for (const Tgis_Katastr* unit : ChildrenOf<Tgis_Katastr>(DataPart("PARCELY"))) {
        TZarno01KatastrInfo* record = GetKatastrInfo(unit->GetCislo());
        if (record)
            formerProjects.append(record->FProjectName);
        else
            record = NewKatastrInfo();
        record->SetKatastrNumber(unit->GetCislo());
        record->FSourceTyp = "SHP";
        record->FSourcePath = sourcePath;
        record->FProjectName = zrnFile;
    }
    formerProjects.removeDuplicates();
    // Runs after all records are updated, since a record not yet rewritten would still name its
    // old file. If units 5 and 6 move from "a.zrn" to "b.zrn", "a.zrn" is considered once and
    // goes; if unit 7 still names it, it stays. Entering the same file again keeps it, as the
    // records name it anew.
    for (const QString& projectName : formerProjects)
        DeleteIfUnlisted(GetAbsolutePath(WithTrailingSeparator(projectDirectory)), projectName);
}

void TZarno01Projects::DeleteIfUnlisted(const QString& folder, const QString& projectName)
{
    const QString file = JoinPath(folder, projectName);
    // Both names are joined to the folder and compared as paths, so that a record counts even if
    // it spells the same file differently.
    const auto namesIt = [&](const TZarno01Info& record) {
        return SamePath(JoinPath(folder, record.FProjectName), file);
    };
    // The file goes only if it exists, lies below the folder and is named in neither list. The
    // plans are asked too, because their records share the field for the project name.
    if (FileExists(file) && IsBelow(file, folder) && !FirstChild<TZarno01Info>(GetKatastrs(), namesIt) &&
        !FirstChild<TZarno01Info>(GetLHCs(), namesIt))
        DeleteFileChecked(file);
}

} // namespace kib
