#pragma once

#include "draw/geometry/rect_entity.h"
#include "draw/interpret/interpret.h"

namespace kib {

/// One layer of a map: its elements, and how and at which scales they are shown.
class TInterpretLayer : public TRectEntity {
    KIB_CLASS(TInterpretLayer, TRectEntity)
public:
    /// With an interpret and a LayerClass, the layer's elements of that class are drawn by that interpret,
    /// and no others. The layer owns it.
    TInterpret* GetInterpret() const { return FInterpret; }
    virtual void SetInterpret(TInterpret* interpret);
    /// The interpret's class. A name that is not one of an interpret leaves the layer without.
    QString GetInterpretName() const;
    void SetInterpretName(const QString& className);

    QString GetLayerClassName() const;
    void SetLayClassName(const QString& name);

    // These four are handed on to the interpret's properties of the same names.
    int GetColor() const { return FColor; }
    void SetColor(int color);
    int GetSymbol() const { return FSymbol; }
    void SetSymbol(int symbol);
    bool GetUseColor() const { return FUseColor; }
    void SetUseColor(bool use);
    bool GetUseSymbol() const { return FUseSymbol; }
    void SetUseSymbol(bool use);

    virtual void SetAsText(bool asText) { FAsText = asText; }
    virtual void SetVirtualData(bool virtualData) { FVirtualData = virtualData; }

    /// Whether the layer is drawn at the scale 1 : `scale`.
    bool IsShownAt(double scale) const;

    QString FPath;
    bool FSwitchedOff = false;
    TElementClass FLayerClass = nullptr;
    QString FLayerType;
    /// The layer is shown strictly between these scale numbers; 0 is no limit.
    double FMinScaleNumber = 0;
    double FMaxScaleNumber = 0;
    /// Above 0, the scale that the layer's symbols and texts are sized for.
    double FVirtualScale = 0;
    /// The device's own virtual scale while the layer is drawn.
    double FBackVirtualScale = 0;
    bool FAsText = false;
    bool FVirtualData = false;
    /// Percent; 100 hides the layer.
    int FTransparency = 0;

private:
    template <class V>
    void SetAndHandOn(V& field, V value, const char* property);

    Owned<TInterpret> FInterpret;
    int FColor = 0;
    int FSymbol = 0;
    bool FUseColor = false;
    bool FUseSymbol = false;
};

/// A group, usually of layers, whose rectangle grows with what is added.
class TInterpretContainer : public TRectEntity {
    KIB_CLASS(TInterpretContainer, TRectEntity)
public:
    void AddElement(TElement* element) override;
};

} // namespace kib
