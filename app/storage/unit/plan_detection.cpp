#include "app/storage/unit/plan_detection.h"

#include "app/forest/base/text_helpers.h"
#include "app/storage/sources/new_plans.h"
#include "platform/core/paths.h"
#include "platform/core/prompt.h"
#include "platform/core/text_file.h"
#include "platform/dataset/dataset.h"
#include "platform/dataset/files/folder_commit.h"

namespace kib {

namespace {

using enum TTypDatLHP;

std::function<QStringList(const QString&)> standardFieldReader;

/// Fixed-record files are named like "417.001V", after their unit.
std::optional<int> UnitOfRecordFiles(const QString& folder)
{
    std::optional<int> unit;
    for (const QString& name : ListFiles(folder, "*.*V")) {
        const auto [number, extension] = RozdelNaPrvnim(name, ".");
        if (!JeCeleCislo(number) || !JeCeleCislo(extension.chopped(1)))
            continue;
        if (!unit) {
            unit = TextNaInt(number);
        } else if (*unit != TextNaInt(number)) {
            ShowMessage("V adresáři " + folder +
                        QString("jsou data lhc č.%1 i lhc č.%2. Načítám pouze lhc č.%1 .")
                            .arg(*unit)
                            .arg(TextNaInt(number)));
        }
    }
    return unit;
}

TTypDatLHP EditionOfStandard(const QString& folder)
{
    if (!standardFieldReader)
        throw Error("Data informačního standardu (soubory FST) program neumí načíst.");
    if (!standardFieldReader(JoinPath(folder, "JP.FST")).contains("POR", Qt::CaseInsensitive))
        return IsHul98;
    // The catalogue file is only in some plans.
    const QString catalogue = JoinPath(folder, "KATALOG.FST");
    return FileExists(catalogue) && ReadLines(catalogue).value(0).trimmed() == "2000" ? isHul2000 : IsHul99a;
}

DetectedPlan ParadoxPlan(const QString& folder)
{
    const DatabasePtr plan = Database::Paradox(folder);
    Dataset header(plan, "LHC");
    header.Open();
    return {.kind = header.FindField("LHC_PN_PRO") ? voq98 : voq97,
            .unitCode = header.IsEmpty() ? 0 : TextNaInt(header["LHC_KOD"].AsString()),
            .before2011 = plan->Schema("ETAZ").IndexOf("PODIL_ET") < 0};
}

} // namespace

DetectedPlan DetectPlan(const QString& folder)
{
    if (folder.isEmpty())
        return {};
    // A program that ended while it put tables here in place left some of them in place: the folder is what
    // their commit makes of it, as the opening of any of its tables would finish it. One that ended before its
    // journal left only the new tables aside, which go.
    if (const QString onDisk = ResolvePath(folder);
        CommitUnderway(onDisk) || !ListFiles(onDisk, "*.commit").isEmpty())
        FinishInterruptedCommit(onDisk);
    if (FileExists(JoinPath(folder, "OST_POZ.DB")))
        return ParadoxPlan(folder);
    const std::optional<int> unit = UnitOfRecordFiles(folder);
    if (FileExists(JoinPath(folder, "PP.FST")))
        return {EditionOfStandard(folder), unit};
    if (unit)
        return {LHP160, unit};
    if (folder == "ALIAS")
        return {OraIDC};
    if (folder.contains("KZL-Oracle"))
        return {OraKZL};
    const QString file = PrvniSouborSPriponou("s3db", folder);
    return {.kind = file.isEmpty() ? NeniLHP : DBlite, .sqliteFile = file};
}

QString PlanDataKindName(TTypDatLHP kind)
{
    constexpr const char* kNames[] = {"LHP160", "Voq97",   "Voq98",     "IsHul98", "IsHul99", "OraIDC",
                                      "Voq99",  "NeniLHP", "IsHul2000", "OraKZL",  "DBlite"};
    return kNames[size_t(kind)];
}

void SetStandardFieldReader(std::function<QStringList(const QString&)> reader)
{
    standardFieldReader = std::move(reader);
}

} // namespace kib
