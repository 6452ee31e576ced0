#pragma once

#include "geo/space/geometry_element.h"
#include "kernel/tool.h"

/// Batch tools that clean the layer that is their input. Of duplicates, the one met first stays.
namespace kib {

/// Frees line elements whose polyline another element of the layer carries too, and lists each element once.
class TFreeDuplicateGeometryLines : public TTool {
    KIB_CLASS(TFreeDuplicateGeometryLines, TTool)
public:
    void DoIt() override;
    QStringList PositionalProperties() const override { return {"WithoutPrompt"}; }

    bool FWithoutPrompt = false;
};

/// The base of the removers that find duplicates by place.
class TDuplicateRemover : public TTool {
    KIB_CLASS(TDuplicateRemover, TTool)
public:
    /// Properties, between commas, in which duplicates must agree. Those that differ stay, and are counted.
    QString FParams;
    bool FWithoutPrompt = false;

protected:
    /// The input, if it has elements and the first one's shape fits; else the user hears of it.
    TEntity* FitLayer(bool (*fits)(const TGeometry*), const QString& complaint) const;
    bool Agree(TElement& one, TElement& other) const;
    void Tell(const QString& text) const;
};

/// An area duplicates another in which its reference point lies.
class TFreeDuplicateGeometryAreas : public TDuplicateRemover {
    KIB_CLASS(TFreeDuplicateGeometryAreas, TDuplicateRemover)
public:
    void DoIt() override;
    QStringList PositionalProperties() const override { return {"Params", "WithoutPrompt", "Down"}; }

    /// Walks the layer from its end.
    bool FDown = false;
};

/// For points and texts that are nearer to each other than the tolerance.
class TFreeDuplicateGeometryPoints : public TDuplicateRemover {
    KIB_CLASS(TFreeDuplicateGeometryPoints, TDuplicateRemover)
public:
    void DoIt() override;
    QStringList PositionalProperties() const override { return {"Params", "Tolerance", "WithOutPrompt"}; }

    /// 0 becomes 1.
    double FTolerance = 0;
};

class TFreeNoGeometryElements : public TTool {
    KIB_CLASS(TFreeNoGeometryElements, TTool)
public:
    void DoIt() override;
};

/// Only takes them out of the input.
class TRemoveNoGeometryElements : public TTool {
    KIB_CLASS(TRemoveNoGeometryElements, TTool)
public:
    void DoIt() override;
};

/// Frees lines without length, and elements without geometry. The result is their number.
class TClearNoValidLines : public TResultTool {
    KIB_CLASS(TClearNoValidLines, TResultTool)
public:
    void DoIt() override;
    QStringList PositionalProperties() const override { return {"WithoutPrompt"}; }

    bool FWithoutPrompt = false;
    int FErrorCount = 0;
};

} // namespace kib
