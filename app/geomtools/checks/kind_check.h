#pragma once

#include "app/geomtools/checks/check_tool.h"

namespace kib {

/// Checks that every element of a drawing layer has the colour and the symbol of its kind. What it finds,
/// TSolveDruhBarvaZnacka repairs. Error is ErrorCode after a run that found anything.
class TCheck_Druhy : public TCheckSpaceEntity {
    KIB_CLASS(TCheck_Druhy, TCheckSpaceEntity)
public:
    void DoIt() override;
    /// It stops at the element it has come to.
    bool HeedsBreak() const override { return true; }
    QString GetErrorMsg() override { return FErrorText; }

    Ref<TEntity> FLayer;
    /// A TKavonDruhCollection.
    Ref<TElement> FDruhy;
    /// The title of the progress.
    QString FComment;
    // The properties of the elements that hold the kind, colour and symbol. Empty ones take the usual names.
    QString FDruhPropertyName;
    QString FBarvaPropertyName;
    QString FZnackaPropertyName;

private:
    QString FErrorText;
};

} // namespace kib
