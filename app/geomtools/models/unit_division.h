#pragma once

#include "kernel/tool.h"

namespace kib {

class TAreaElement;

/// Splits the map layers of a forest unit by district frame areas: for each district the work model gets the
/// elements that lie in it, and the export script writes it out to FullBlockName. A district whose name
/// could lead the writing out of DestinationDirectory (a separator or "..") is listed and left out.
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
    Ref<TOwnerEntity> FRefused;
};

} // namespace kib
