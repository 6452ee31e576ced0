#pragma once

#include "kernel/entity.h"

namespace kib {

/// What one layer held when the project was opened, and what it holds now. Areas are in hectares.
class TStatLayerInfo : public TOwnerElement {
    KIB_CLASS(TStatLayerInfo, TOwnerElement)

public:
    void CreateFor(const TEntity& layer);
    void UpdateFor(const TEntity& layer);

    bool FIsNew = false;
    int FCount = 0;
    int FNewCount = 0;
    bool FIsArea = false;
    double FArea = 0;
    double FNewArea = 0;
};

/// One TStatLayerInfo for each layer.
class TStatLayerInfos : public TOwnerEntity {
    KIB_CLASS(TStatLayerInfos, TOwnerEntity)

public:
    void CreateFor(const TEntity& layers);
    /// A layer that has no info yet is noted as new.
    void UpdateFor(const TEntity& layers);

private:
    TStatLayerInfo& AddInfo(const TEntity& layer);
};

} // namespace kib
