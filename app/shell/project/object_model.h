#pragma once

#include "kernel/entity.h"

namespace kib {

class TMainTool;

/// The version of the object model's structure, which Model.Ryn gives to the model and to its "DATA".
class TVersionInfoElement : public TOwnerElement {
    KIB_CLASS(TVersionInfoElement, TOwnerElement)

public:
    QString GetVersionString() const;

    int FMajorVersion = 0;
    int FMinorVersion = 0;
};

/// The parts of the world's object model, and the files and scripts that they come from. The thematic maps
/// and the views of a project lie beside its project file.
class ObjectModelFiles {
public:
    explicit ObjectModelFiles(TMainTool& tool) : tool_(tool) {}

    TEntity& Model() const;
    /// The element "DATA": all that a project's data file holds.
    TElement* Data() const;
    void ReplaceData(TElement& data) const;

    /// Frees the object model and lets Model.Ryn build an empty one. `projectFile` may be empty.
    void CreateNewModel(const QString& projectFile) const;
    /// Runs the upgrade script if the data are older than the model.
    void CheckModelVersion() const;

    void LoadMaps(const QString& projectFile) const;
    void SaveMaps(const QString& projectFile) const;
    void LoadProjectionInfo(const QString& projectFile) const;
    void SaveProjectionInfo(const QString& projectFile) const;
    /// Forgets the present view and runs the script of the default views.
    void ResetProjection() const;
    void LoadZnDBF() const;
    /// Tells the pictures and rasters of the data whose files are not on this machine, as those of a project
    /// made on another: the map is drawn without them, and its drawing on the screen does not tell them again.
    void TellMissingFiles() const;

private:
    void LoadOrBuild(const QString& file, const QString& script) const;
    TElement* ThematicMaps() const;

    TMainTool& tool_;
};

} // namespace kib
