#pragma once

#include "draw/geometry/rect_entity.h"

#include <utility>

namespace kib {

/// A picture on the map whose content lives in a file.
class TGraphicFileElement : public TRectEntity {
    KIB_CLASS(TGraphicFileElement, TRectEntity)
public:
    virtual QString GetFileName() const { return FFileName; }
    virtual void SetFileName(const QString& name) { FFileName = name; }

    /// The file's folder, with a trailing separator. It is replaced when a project's files have moved.
    virtual QString GetPath() const;
    virtual void SetPath(const QString& folder);

    /// Whether its file is there to be drawn. A file removed while the map shows it is told in the protocol by
    /// name: on the screen once until it is back, in every print or picture of the map, which would otherwise
    /// be taken as whole.
    bool FileToDraw(bool printing);
    /// Whether a missing file is to be told now: in every print, on the screen once until it is found again.
    bool MissingToTell(bool printing) { return printing || !std::exchange(missingTold_, true); }
    /// The screen has told the missing file already, as the opening of a project tells every one.
    void MissingTold() { missingTold_ = true; }

protected:
    void FileFound() { missingTold_ = false; }

private:
    QString FFileName;
    bool missingTold_ = false;
};

class TBMPFileElement : public TGraphicFileElement {
    KIB_CLASS(TBMPFileElement, TGraphicFileElement)
};

} // namespace kib
