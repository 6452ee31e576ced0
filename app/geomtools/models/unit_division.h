#pragma once

#include "kernel/tool.h"

#include <vector>

namespace kib {

class TAreaElement;

/// Splits the map layers of a forest unit by district frame areas: for each district the work model gets the
/// elements that lie in it, and the export script writes it out to FullBlockName. A district is written under
/// its number, or under its name when it has only a name. One whose name could lead the writing out of
/// DestinationDirectory (a separator or ".."), or that shares its name with another, is left out, and the
/// user is told before anything is written.
class TLHCDivider : public TTool {
    KIB_CLASS(TLHCDivider, TTool)
public:
    void DoIt() override;
    void CreateWorkModel();
    void SelectByArea(TAreaElement& area);
    void FreeWorkModel();
    void RunExportScript();
    QString GetFullBlockName() const;
    /// The districts left out for their names.
    TOwnerEntity* GetRefused();

    QString FSourceDirectory;
    QString FDestinationDirectory;
    QString FExportScript;
    Ref<TEntity> FFrameAreas;
    Ref<TEntity> FSourceEntity;
    Ref<TEntity> FWorkEntity;
    QString FBlockName;
    int FBrzda = 0;
    bool FARE_DET_By_LS_KOD = false;
    QString FActualName;

private:
    /// The frames within Brzda; those that cannot be written are refused.
    std::vector<TElement*> FramesToWrite();

    Ref<TOwnerEntity> FRefused;
};

} // namespace kib
