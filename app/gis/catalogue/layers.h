#pragma once

#include "app/gis/support/model_tree.h"
#include "draw/geometry/rect_entity.h"

/// What the project catalogue says about rasters, layers and the way they are shown.
namespace kib {

class TRasterCollection;

/// Raster collections, in the order of drawing.
class TZarno01RasterEntity : public TOwnerEntity {
    KIB_CLASS(TZarno01RasterEntity, TOwnerEntity)
public:
    /// Null outside the list.
    TRasterCollection* GetRC(int index) const;
    /// Takes it from the list that has it and inserts it here; at the end if there is no such position.
    void SetRC(int index, TRasterCollection* collection);
};

/// The two lists of rasters of a management unit.
class TZarno01RasterInfo : public TOwnerEntity {
    KIB_CLASS(TZarno01RasterInfo, TOwnerEntity)
public:
    TZarno01RasterEntity* GetR1() { return NamedPart<TZarno01RasterEntity>("R1"); }
    TZarno01RasterEntity* GetR2() { return NamedPart<TZarno01RasterEntity>("R2"); }

    int FLHC = 0;
    bool FVisible = false;
};

/// A data layer of a management unit.
class TZarno01LayerInfo : public TOwnerEntity {
    KIB_CLASS(TZarno01LayerInfo, TOwnerEntity)
public:
    int FLHC = 0;
    bool FVisible = false;
    bool FDataExists = false;
    QString FDirectory;
};

/// An item of the cadastral repository. Its data are its children while they are loaded.
class TZarno01KRElement : public TRectEntity {
    KIB_CLASS(TZarno01KRElement, TRectEntity)
public:
    /// Frees the cadastre and all other children, whoever else holds them.
    void Unload();

    QString FNazev;
    QString FRealFileName;
    bool FExists = false;
};

class TZarno01KatastrRepository : public TRectEntity {
    KIB_CLASS(TZarno01KatastrRepository, TRectEntity)
public:
    bool FVisible = false;
};

/// A layer that the user has made.
class TZarno01UserLayerInfo : public TStringEntity {
    KIB_CLASS(TZarno01UserLayerInfo, TStringEntity)
public:
    bool FModified = false;
    bool FShared = false;
    bool FNoDETSync = false;
    bool FPARSync = false;
    bool FHateLines = false;
    int FRestriction = 0;
    int FGroup = 0;
    QString FSection;
};

/// How a layer is drawn and labelled, and what it tells about an element.
class TZarno01LayerOptionsInfo : public TOwnerEntity {
    KIB_CLASS(TZarno01LayerOptionsInfo, TOwnerEntity)
public:
    int FTransparency = 0;
    int FActiveFolder = 0;
    int FBorderColor = 0;
    int FBorderSymbol = 0;
    int FMapTextColor = 0;
    int FIcoCode = 0;
    int FInfoSetRows = 0;
    int FMapSetRows = 0;
    double FMinScale = 0;
    double FMaxScale = 0;
    bool FDrawBorder = false;
    bool FInfoSet = false;
    bool FMapSet = false;
    bool FConditionalView = false;
    QString FInfoText;
    QString FInfoProps;
    QString FInfoSetName;
    QString FInfoSetText;
    QString FInfoSetProps;
    QString FMapText;
    QString FMapProps;
    QString FMapSetName;
    QString FMapSetText;
    QString FMapSetProps;
    QString FIcoFile;
};

/// The look of one type of thing, whose number is the element's name.
class TZarno01_42Info : public TOwnerEntity {
    KIB_CLASS(TZarno01_42Info, TOwnerEntity)
public:
    int GetTYPH() const;
    void SetTYPH(int type) { SetName(QString::number(type)); }

    int FROK = 0;
    int FTYPZ = 0;
    int FColor = 0;
    int FSymbol = 0;
};

class TZarno01Styles : public TOwnerEntity {
    KIB_CLASS(TZarno01Styles, TOwnerEntity)
public:
    QString FDefaultStyleName;
};

class TZarno01StyleInfo : public TOwnerEntity {
    KIB_CLASS(TZarno01StyleInfo, TOwnerEntity)
public:
    int FCode = 0;
    int FColor = 0;
    int FSymbol = 0;
    QString FComment;
};

class TZarno01MapInfoULayer : public TOwnerEntity {
    KIB_CLASS(TZarno01MapInfoULayer, TOwnerEntity)
};

class TZarno01MapInfoULayers : public TOwnerEntity {
    KIB_CLASS(TZarno01MapInfoULayers, TOwnerEntity)
};

/// A map, with the user layers that it shows.
class TZarno01MapInfo : public TOwnerEntity {
    KIB_CLASS(TZarno01MapInfo, TOwnerEntity)
public:
    /// Made on first use.
    TZarno01MapInfoULayers* GetULayers();
};

/// A view whose children are rows: the first whose condition holds gives the value.
class TZarno01CondView : public TOwnerEntity {
    KIB_CLASS(TZarno01CondView, TOwnerEntity)
public:
    QString FElseValue;
};

/// It is named by its condition and its result.
class TZarno01CondViewRow : public TOwnerEntity {
    KIB_CLASS(TZarno01CondViewRow, TOwnerEntity)
public:
    const QString& GetCondition() const { return FCondition; }
    void SetCondition(const QString& condition);
    const QString& GetResult() const { return FResult; }
    void SetResult(const QString& result);

    QString FOriginalCondition;

private:
    void Rename() { SetName(FCondition + " | " + FResult); }

    QString FCondition;
    QString FResult;
};

} // namespace kib
