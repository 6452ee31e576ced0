#pragma once

#include "kernel/entity.h"

#include <QHash>

namespace kib {

/// The options proper are the properties that a subclass publishes.
class TBaseOptions : public TOwnerEntity {
    KIB_CLASS(TBaseOptions, TOwnerEntity)

public:
    /// Section "Options" of the ini file has one key for each option. A missing key leaves it as it is.
    void ReadFrom(const QString& iniFileName);
    /// Writes the options changed since ReadFrom, and those that the file lacks. Another program that shares
    /// the file may have saved its own changes since: the options that this one left alone keep them.
    void WriteTo(const QString& iniFileName);

private:
    QStringList OptionNames() const;

    /// Each option as it was after ReadFrom.
    QHash<QString, QString> read_;
};

/// The options of the program. Some are not kept here but forward to the settings of the libraries.
class TOptions : public TBaseOptions {
    KIB_CLASS(TOptions, TBaseOptions)

public:
    /// The folder of the symbol libraries.
    QString GetServiceDirectory() const { return FServiceDirectory; }
    void SetServiceDirectory(const QString& folder);
    /// Always absolute.
    QString GetProjectDirectory() const { return FProjectDirectory; }
    void SetProjectDirectory(const QString& folder);

    QString FStartScript;
    QString FImportScript;
    QString FExportScript;
    QString FEditorScript;
    QString FEditorDataScript;
    QString FHelpScript;
    QString FDataDirectory;
    QString FScriptDirectory;
    /// The current project file, and after a restart the last one.
    QString FProjectFile;
    bool FDontViewProjectIntroDialog = false;
    bool FAutoOpenLastProject = false;
    bool FEditorOn = false;
    /// The next start of the map editor ignores the stored tool model.
    bool FNewEditor = false;
    bool FAutoSave = false;
    /// In minutes; 0 is never.
    int FAutoSaveInterval = 0;
    bool FLOG = false;

private:
    static void PublishScriptTexts(Publisher<TOptions>& p, std::initializer_list<const char*> names);

    QString FServiceDirectory;
    QString FProjectDirectory;
    bool FNewVersion = false;
    /// The options that only scripts read.
    QHash<QString, QString> scriptTexts_;
};

} // namespace kib
