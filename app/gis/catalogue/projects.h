#pragma once

#include "app/gis/support/model_tree.h"

namespace kib {

class TZARNOLHCProject;

/// A project of the catalogue, and where its data came from.
class TZarno01Info : public TOwnerEntity {
    KIB_CLASS(TZarno01Info, TOwnerEntity)
public:
    QString FProjectName;
    QString FSourcePath;
    QString FSourceTyp;
};

/// The project of one plan. Setting the number or the year names the record, as in "12_2021".
class TZarno01LHCInfo : public TZarno01Info {
    KIB_CLASS(TZarno01LHCInfo, TZarno01Info)
public:
    int GetLHCNumber() const { return FLHCNumber; }
    void SetLHCNumber(int number);
    int GetLHCYear() const { return FLHCYear; }
    void SetLHCYear(int year);

    int FOriginalLHCNumber = 0;
    bool FContinual = false;
    bool FUserDataSplitted = false;
    bool FUserDataUUIDExists = false;
    QString FDataProfileName;

private:
    void Rename();

    int FLHCNumber = 0;
    int FLHCYear = 0;
};

/// The project that holds one cadastral unit. Setting the number names the record.
class TZarno01KatastrInfo : public TZarno01Info {
    KIB_CLASS(TZarno01KatastrInfo, TZarno01Info)
public:
    int GetKatastrNumber() const { return FKatastrNumber; }
    void SetKatastrNumber(int number);

private:
    int FKatastrNumber = 0;
};

class TZarno01LHCEntity : public TOwnerEntity {
    KIB_CLASS(TZarno01LHCEntity, TOwnerEntity)
public:
    /// Unless the search is strict, year 0 matches any, and a record without a year does for a missing one.
    TZarno01LHCInfo* GetLHCInfo(int lhc, int year, bool strict = false) const;
};

class TZarno01KatastrEntity : public TOwnerEntity {
    KIB_CLASS(TZarno01KatastrEntity, TOwnerEntity)
public:
    TZarno01KatastrInfo* GetKatastrInfo(int number) const;
};

/// The catalogue of a folder of projects.
class TZarno01Projects : public TOwnerEntity {
    KIB_CLASS(TZarno01Projects, TOwnerEntity)
public:
    TZarno01LHCEntity* GetLHCs() { return &plans_.Ensure(); }
    TZarno01KatastrEntity* GetKatastrs() { return &cadastralUnits_.Ensure(); }

    TZarno01LHCInfo* GetLHCInfo(int lhc, int year, bool strict = false);
    TZarno01KatastrInfo* GetKatastrInfo(int number) { return GetKatastrs()->GetKatastrInfo(number); }
    TZarno01LHCInfo* NewLHCInfo() { return GetLHCs()->Add<TZarno01LHCInfo>(); }
    TZarno01KatastrInfo* NewKatastrInfo() { return GetKatastrs()->Add<TZarno01KatastrInfo>(); }

    /// Names the project after the management unit in the world's data, and enters it in place of an older
    /// one of that unit and year. Throws if the data have no unit.
    void AddProject(TZARNOLHCProject& project, const QString& profileName, bool userDataSplitted);
    /// Enters the cadastral units of the world's data as those of `zrnFile`. A file that held them before is
    /// deleted once no record names it, provided that it lies within `projectDirectory`.
    void AddKatastr(const QString& sourcePath, const QString& zrnFile, const QString& projectDirectory);

private:
    void DeleteIfUnlisted(const QString& folder, const QString& projectName);

    ChildList<TZarno01LHCEntity> plans_{*this};
    ChildList<TZarno01KatastrEntity> cadastralUnits_{*this};
};

} // namespace kib
