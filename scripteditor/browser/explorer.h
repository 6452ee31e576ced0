#pragma once

#include "kernel/world.h"

namespace kib {

class TExplorerForm;

/// Shows its input in the model browser. Closing the window makes the tool quit.
class TExplorer : public TTool {
    KIB_CLASS(TExplorer, TTool)

public:
    void DoIt() override;

    /// Made on first use.
    TExplorerForm* GetForm();
    /// A place for what is to be thrown away.
    TNameEntity* GetCorb();
    void SetCorb(TNameEntity* corb);

    bool FModal = false;
    bool FShowOwners = false;
    bool FDontShowList = false;
    Ref<TTool> FMasterTool;
    /// By default the world that the tool belongs to.
    Ref<TWorld> FRealWorld;

protected:
    void Destroy() override;

private:
    Ref<TExplorerForm> FForm;
    Ref<TNameEntity> FCorb;
};

} // namespace kib
