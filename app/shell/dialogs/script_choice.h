#pragma once

#include "kernel/tool.h"

namespace kib {

/// A menu made of a folder of scripts: `ChooseScript("KIB\Import", "Import dat")` lets the user pick one and
/// has the main tool run it. Each is listed by the comment on its first line. Of an empty folder the user is
/// told that the subject is not available.
class TChooseScript : public TTool {
    KIB_CLASS(TChooseScript, TTool)

public:
    void DoIt() override;
    QStringList PositionalProperties() const override { return {"Folder", "Caption"}; }

private:
    QString FFolder;
    QString FCaption;
};

} // namespace kib
