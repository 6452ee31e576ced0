#pragma once

#include "kernel/tool.h"

/// Tests of one polyline, the input. Each answers true, "an ordinary line that may be changed", unless it
/// finds what it looks for.
namespace kib {

class TIntegerListElement;
class TStringListElement;

/// False for a line between two frames (stands, by default) or on the edge of one.
class TForestBorderTestTool : public TBooleanTool {
    KIB_CLASS(TForestBorderTestTool, TBooleanTool)
public:
    void DoIt() override;

    QString FFrameClassName;
    /// The class of the elements that carry the areas; by default stand groups.
    QString FRefFrameClassName;
    /// A line between two cadastral units is a border too.
    bool FKURespect = false;
    /// Looked up from the names by the first run that finds them unset.
    const ClassInfo* FFrameClass = nullptr;
    const ClassInfo* FRefFrameClass = nullptr;
};

/// False for a line on the edge of a hatched area, or with TEZ of a felling, unless a like one lies beyond.
class TSRFBorderTestTool : public TBooleanTool {
    KIB_CLASS(TSRFBorderTestTool, TBooleanTool)
public:
    void DoIt() override;

    bool FTEZ = false;
};

/// False for a line of the layer LIN_ZAK.
class TPolyLineISFromZAKTool : public TBooleanTool {
    KIB_CLASS(TPolyLineISFromZAKTool, TBooleanTool)
public:
    void DoIt() override;
};

/// False for a border of a parcel group: a line with a parcel part on one side only, or between parts of
/// different groups or cadastral units. A line that bounds no part is no border.
class THraniceSKPTestTool : public TBooleanTool {
    KIB_CLASS(THraniceSKPTestTool, TBooleanTool)
public:
    void DoIt() override;

    /// Parts not included in the plan (without ParZar) count as absent.
    bool FUseParZar = false;
};

/// False for a line of the parcel line layer LIN_PAR.
class TPolyLineISFromPARTool : public TBooleanTool {
    KIB_CLASS(TPolyLineISFromPARTool, TBooleanTool)
public:
    void DoIt() override;
};

/// False for a line of one of the layers, which are named between commas.
class TPolyLineISFromLayerTool : public TBooleanTool {
    KIB_CLASS(TPolyLineISFromLayerTool, TBooleanTool)
public:
    void DoIt() override;
    QString GetLayers() const { return FLayers; }
    /// Names LNames anew.
    void SetLayers(const QString& text);
    /// The names of the layers, made on first use.
    TStringListElement* GetLNames();

private:
    QString FLayers;
    Ref<TStringListElement> FLNames;
};

/// False for a line of that layer whose accuracy code is among the values.
class TPresnostTestTool : public TBooleanTool {
    KIB_CLASS(TPresnostTestTool, TBooleanTool)
public:
    void DoIt() override;
    QString GetValues() const { return FValues; }
    /// Adds the codes of the text, such as "1, 3", to those of Vals.
    void SetValues(const QString& text);
    /// The codes, named "Values", made on first use.
    TIntegerListElement* GetVals();

    QString FLayerName;

private:
    QString FValues;
    Ref<TIntegerListElement> FVals;
};

/// Lists the line elements of the input that have the same element of RefAreasLayer on both sides. The output
/// is a new TOwnerEntity, which the caller frees.
class TFindAreaPseudoBorders : public TTool {
    KIB_CLASS(TFindAreaPseudoBorders, TTool)
public:
    void DoIt() override;
    QString GetRefAreaClassName() const { return FRefAreaClassName; }
    /// Also sets RefAreaClass: the class of that name, or null.
    void SetRefAreaClassName(const QString& name);

    Ref<TEntity> FRefAreasLayer;
    const ClassInfo* FRefAreaClass = nullptr;

private:
    QString FRefAreaClassName;
};

/// The base of tools that check a layer.
class TGeometryCheckTool : public TTool {
    KIB_CLASS(TGeometryCheckTool, TTool)
public:
    Ref<TEntity> FLayer;
};

} // namespace kib
