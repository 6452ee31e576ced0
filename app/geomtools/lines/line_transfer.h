#pragma once

#include "kernel/tool.h"

namespace kib {

class ClassInfo;
class TQTree;
class TStringListElement;

/// Moves the selected lines (the input) from SourceLayer to DestinationLayer, except those that border an
/// area of RefAreaClass in RefAreasLayer: moving those would tear the areas open.
class TSafeTransferLinesFromTo : public TTool {
    KIB_CLASS(TSafeTransferLinesFromTo, TTool)
public:
    void DoIt() override;
    void SetRefAreaClassName(const QString& name);

    Ref<TEntity> FSourceLayer;
    Ref<TEntity> FDestinationLayer;
    Ref<TEntity> FRefAreasLayer;
    QString FRefAreaClassName;
    const ClassInfo* FRefAreaClass = nullptr;
    int FErrorCount = 0;
};

/// Copies the line elements of the input into the output, sharing their line with them. A line that an
/// element of the output holds already is not copied again.
class TCopyLinesFromTo : public TTool {
    KIB_CLASS(TCopyLinesFromTo, TTool)
public:
    void DoIt() override;
    QString NumberToPropertyName(int number) override { return number == 0 ? "Output" : "Comment"; }

    QString FComment;
    /// The copies of the last run, unless DontSaveNewLines.
    Ref<TEntity> FNewLines;
    bool FDontSaveNewLines = false;

protected:
    /// Whether the run can go on; tells what is missing.
    bool CheckLayers();
};

/// The same with a new line for every copy, however often it runs.
class THardCopyLinesFromTo : public TCopyLinesFromTo {
    KIB_CLASS(THardCopyLinesFromTo, TCopyLinesFromTo)
public:
    void DoIt() override;
    QString NumberToPropertyName(int) override { return "Output"; }
};

/// Gives each line of TargetLevel the values of the line of SourceLevel found at its reference point: each
/// item of TransferModel names a property of the source, its value the property of the target.
class TTransferLineAttributes : public TTool {
    KIB_CLASS(TTransferLineAttributes, TTool)
public:
    void DoIt() override;
    void PrepareQTree();
    TStringListElement* GetTransferModel();

    Ref<TEntity> FSourceLevel;
    Ref<TEntity> FTargetLevel;
    double FTolerance = 0;
    bool FSilentMode = false;
    Ref<TQTree> FSourceQT;
    bool FNoTransferModel = false;
    int FLCount = 0;

private:
    Ref<TStringListElement> FTransferModel;
};

} // namespace kib
