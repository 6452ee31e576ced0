#pragma once

#include "app/geomtools/models/forest_builder.h"

namespace kib {

class Tgis_LS;

/// Hatched areas (TSRFPlocha) and points (TSRFBod) from layers.
class TCreateSRFModel : public TCreateModelFromLayer {
    KIB_CLASS(TCreateSRFModel, TCreateModelFromLayer)
public:
    void CreateModel() override;
    int FAreasGroup = 0;
};

/// Harvest areas (TTEZPlocha) linked to the stand group under them, or else to the one their attributes
/// name, and harvest points (TTEZBod). Every harvest area goes into AreasLayer, with or without a transfer
/// list, so that none is lost.
class TCreateTEZModel : public TCreateForestModel {
    KIB_CLASS(TCreateTEZModel, TCreateForestModel)
public:
    void CreateModel() override;
    int FAreasGroup = 0;
};

/// Forest-type areas (Tgis_LT); they too go into AreasLayer in every case. The lines of the read data, when
/// there are any, go into LinesLayer.
class TCreateTYPModel : public TCreateModelFromLayer {
    KIB_CLASS(TCreateTYPModel, TCreateModelFromLayer)
public:
    void CreateModel() override;
    int FAreasGroup = 0;
};

/// Forest districts (Tgis_LS of AreasLayer), named by RevPropertyName; areas of one name make one district.
class TCreateREV : public TCreateForestModel {
    KIB_CLASS(TCreateREV, TCreateForestModel)
public:
    void CreateModel() override;
    int FAreasGroup = 0;
    QString FRevPropertyName;

protected:
    Tgis_LS* District(TElement& area);
};

/// Sub-district units (TGis_LU) in their districts, named by LUPropertyName.
class TCreateLU : public TCreateREV {
    KIB_CLASS(TCreateLU, TCreateREV)
public:
    void CreateModel() override;
    QString FLUPropertyName;
};

/// Links each harvest area of TEZ to the stand group of DET under its reference point.
class TFindDETforTEZ : public TTool {
    KIB_CLASS(TFindDETforTEZ, TTool)
public:
    void DoIt() override;
    Ref<TEntity> FDET;
    Ref<TEntity> FTEZ;
};

} // namespace kib
