#pragma once

#include "draw/geometry/rect_entity.h"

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

private:
    QString FFileName;
};

class TBMPFileElement : public TGraphicFileElement {
    KIB_CLASS(TBMPFileElement, TGraphicFileElement)
};

} // namespace kib
