#pragma once

#include "draw/interpret/interpret_layer.h"

/// The maps of a project: which of its data layers each shows, in what order, and how. They share the data
/// layers with the model, let go of them before they are saved, and find them again by name.
namespace kib {

class TThematicMapEntity : public TRectEntity {
    KIB_CLASS(TThematicMapEntity, TRectEntity)
public:
    /// Links up with the data. The base only fits the rectangle.
    virtual void SetReset(bool /*reset*/) { ResetAndUpdate(); }
    /// Lets go of all that belongs elsewhere.
    virtual void ReleaseData() {}
    /// The entity that a script path names, or null.
    TEntity* FindEntity(const QString& path);

    /// The script path of the entity that holds the data layers.
    QString FLayersPath;
    QString FComment;
    Ref<TEntity> FLayers;
};

/// Shows one data layer, which is its only child. Each setting goes straight on to the interpret.
class TThematicLayer : public TInterpretLayer {
    KIB_CLASS(TThematicLayer, TInterpretLayer)
public:
    bool IsAreasLayer() const { return FLayerType == "ARE"; }
    bool IsLinesLayer() const { return FLayerType == "LIN"; }
    TElement* DataLayer() const { return Get(0); }
    /// Takes the data layer of its LayerName from `layers`, which may be null.
    void LinkTo(TEntity* layers);

    void SetInterpret(TInterpret* interpret) override;
    void SetAsText(bool asText) override;
    void SetVirtualData(bool virtualData) override;

    QString FLayerName;
    QString FComment;
    /// The properties that the layer's editor offers for its text, with commas between.
    QString FItemsString;
    bool FNoColor = false;
    QString FSetupScript;

    // Write these by name, so that the interpret learns of them.
    bool FSimpleLines = false;
    bool FLinePoints = false;
    int FLinePointsColor = 0;
    bool FUseLinePointsColor = false;
    bool FDrawBorder = false;
    int FBorderColor = 0;
    int FBorderSymbol = 0;
    QString FPropertyName;
    /// In metres of paper.
    double FTextSize = 0;
    bool FFillBackGround = false;

private:
    void Push(std::initializer_list<std::pair<const char*, Value>> settings);
    void PushBorder();
    void PushFill();
    void PushLinePoints();
    void PushSimpleLines();
    void PushText();
};

/// Layers, and connections to the layers of other maps, in the order of drawing.
class TThematicMap : public TThematicMapEntity {
    KIB_CLASS(TThematicMap, TThematicMapEntity)
public:
    TThematicLayer* AddLayer(const QString& name);
    TThematicLayer* GetLastLayer() const { return As<TThematicLayer>(Get(GetLastIndex())); }
    /// Puts a child before another one, or last if that is null.
    void MoveLayer(TElement* layer, TElement* before);

    void SetReset(bool reset) override;
    void ReleaseData() override;

    /// It has come from the user's own maps.
    bool FUserMap = false;
};

/// Holds layers or whole collections that belong to another collection of maps.
class TThematicConnection : public TThematicMapEntity {
    KIB_CLASS(TThematicConnection, TThematicMapEntity)
public:
    static constexpr int kLayerConnection = 1;

    void SetReset(bool reset) override;
    void ReleaseData() override { FreeAll(); }

    int FConnectionType = 0;
};

/// All maps of a project: "MAPS" in the object model.
class TThematicMaps : public TThematicMapEntity {
    KIB_CLASS(TThematicMaps, TThematicMapEntity)
public:
    TThematicMap* AddMap(const QString& name);
    TThematicMap* GetLastMap() const { return As<TThematicMap>(Get(GetLastIndex())); }
    TThematicMap* FindMap(const QString& name) { return As<TThematicMap>(FindElementName(name)); }
    TThematicMap* GetActualMap() { return FMapName.isEmpty() ? nullptr : FindMap(FMapName); }

    /// Has the layers of another collection drawn just before those of the same names in this one.
    void ConnectMaps(TElement* other);
    void DisConnectMaps(TElement* other);

    void SetReset(bool reset) override;
    void ReleaseData() override;

    QString FVersion;
    /// The script path of an entity with the user's own maps, which join the collection.
    QString FUserMapsPath;
    QString FMapName;

private:
    void TakeUserMaps(const TEntity& userMaps);
};

/// A saved choice of a map, made and applied by scripts.
class TMapProfile : public TOwnerEntity {
    KIB_CLASS(TMapProfile, TOwnerEntity)
public:
    QString FMapName;
    QString FComment;
    QString FTime;
};

} // namespace kib
