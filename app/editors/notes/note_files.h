#pragma once

#include "kernel/tool.h"

namespace kib {

/// Copies the photos and recordings of the input note from one folder to another, each with its "img" and
/// "audio" below it. "AUTO" or nothing stands for the project's extra data folder. Error: 1 no input,
/// 2 the input is no note, 3 both folders automatic, 4 a file that could not be written where it belongs
/// (the others are copied all the same), 0 done. A name that would lead out of its folder is passed over, as
/// is a photo or recording that is no longer there.
class Tgis_NoteTransfer : public TTool {
    KIB_CLASS(Tgis_NoteTransfer, TTool)
public:
    void DoIt() override;
    QStringList PositionalProperties() const override { return {"FromDirectory", "ToDirectory"}; }

    QString FFromDirectory;
    QString FToDirectory;
};

/// Deletes the photos and recordings of the input note from the project's extra data folder; the note's lists
/// stay. Error as Tgis_NoteTransfer's, 0 when done.
class Tgis_NoteKillData : public TTool {
    KIB_CLASS(Tgis_NoteKillData, TTool)
public:
    void DoIt() override;
};

} // namespace kib
