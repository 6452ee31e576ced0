#pragma once

#include "geo/space/collections.h"
#include "geo/space/quad_tree.h"
#include "kernel/tool.h"

namespace kib {

class TExportKavonElements;
class TKavonLineElement;

/// Hands map layers to the block writers of the earlier format (geo/kavon/blocks.h). A block name that is
/// empty or "0", or an empty layer, exports nothing. The user may break an export off while it prepares its
/// layers, before anything of the block is written: the block stays as it was, the protocol says so and
/// Error is 1. Once the writer runs, the export goes to its end.
class TExportLHCBasic : public TTool {
    KIB_CLASS(TExportLHCBasic, TTool)
public:
    TEntity* GetErrors();
    bool HeedsBreak() const override { return preparing_; }
    void SetControlDIR(const QString& folder);

    QString FBlockName;
    QString FControlDIR;
    QString FComment;
    bool FDBFromSource = false;
    /// The layers go as they are: no copy, joining, thinning or rebuilding.
    bool FAllInOriginal = false;
    bool FFreeRegisterIfPossible = false;

protected:
    /// Whether a block is named, and its name is a folder or nothing yet; a file of that name is reported.
    bool HasBlock() const;
    /// Gives the writer the settings that every block export shares, runs it on the layer and frees it.
    void RunWriter(TExportKavonElements& writer, TElement* layer, const QString& name);
    void FreeRegister();
    /// Lets messages run; whether the user broke the export off, which it then says.
    bool BrokenOff();

    /// The layers are being prepared, and nothing is written yet.
    bool preparing_ = false;

private:
    Ref<TEntity> FErrors;
};

/// Lines, after an optional copy, joining where exactly two meet, and thinning.
class TExportLHCLines : public TExportLHCBasic {
    KIB_CLASS(TExportLHCLines, TExportLHCBasic)
public:
    void DoIt() override;
    virtual void PrepareLines();

    void CopyLines();
    void Join();
    void Generalize();

    Ref<TEntity> FLinesEntity;
    bool FCreateTopology = false;
    bool FCreateLinesCopy = false;
    bool FChangeLinesCopy = false;
    int FLineCopyGroup = 0;
    int FLineCopyColor = 0;
    int FLineCopySymbol = 0;
    bool FJoinLines = false;
    bool FJoin_IgnorePresnost = false;
    bool FJoin_SameDirection = false;
    bool FGeneralizeLines = false;
    double FGenerTolerance = 0;

protected:
    void WorkOnLines();
    void ExportLines();

private:
    Ref<TPolyLineCollection> FCopy;
    Ref<TQTree> FLineTree;
};

/// Areas with their boundary lines. The areas are rebuilt from the lines and given the attributes and the
/// declared area of the source area they lie in; a rebuilt area whose size differs from its source's is
/// listed in Errors, with Error 1. A line that runs where another already runs, as the border of a glade
/// does in an imported plan (once round the glade, once round the hole of the group about it), is written
/// once, and the protocol lists it, so that no area is written twice.
class TExportLHCLinesAndAreas : public TExportLHCLines {
    KIB_CLASS(TExportLHCLinesAndAreas, TExportLHCLines)
public:
    void DoIt() override;

    TAreaCollection* GetExportAreas() const { return FExportAreas; }
    void SetExportAreas(TAreaCollection* areas);
    TEntity* GetExportLines() const { return FExportLines; }
    void SetExportLines(TEntity* lines);
    TEntity* GetNewAreasString() const { return FNewAreasString; }
    void SetNewAreasString(TEntity* areas);
    void SetAreaElementClassName(const QString& name);
    QString GetAreaElementClassName() const;

    Ref<TEntity> FAreasEntity;
    bool FFindLinesInAreas = false;
    int FMaxLineLevel = 0;
    int FLineGroup = 0;
    int FLineColor = 0;
    int FLineSymbol = 0;
    int FAreaGroup = 0;
    bool FChangeAreaColorAndSymbol = false;
    int FAreaColor = 0;
    int FAreaSymbol = 0;
    QString FAreaColorPropertyName;
    QString FAreaSymbolPropertyName;
    int FHolesGroup = 0;
    int FHolesColor = 0;
    int FHolesSymbol = 0;
    bool FAreaInHa = false;
    int FRoundArea = 0;
    const ClassInfo* FAreaElementClass = nullptr;

private:
    void ExtractLines();
    /// Makes LinesEntity a list of the lines in which each course comes once.
    void MergeDuplicateLines();
    void RebuildAreas();
    void PrepareExportAreas();

    Ref<TAreaCollection> FExportAreas;
    Ref<TEntity> FExportLines;
    Ref<TPolyLineCollection> FLinesOnce;
    Ref<TEntity> FNewAreasString;
    Ref<TQTree> FAreaTree;
};

class TExportLHCPoints : public TExportLHCBasic {
    KIB_CLASS(TExportLHCPoints, TExportLHCBasic)
public:
    void DoIt() override;

    Ref<TEntity> FPointsEntity;
};

/// The texts of the input, and the block's INFO.TXT.
class TExportLHCTexts : public TExportLHCBasic {
    KIB_CLASS(TExportLHCTexts, TExportLHCBasic)
public:
    void DoIt() override;

    QString FCodePageStr;
};

/// The code page that INFO.TXT names, from the symbol package's default when none is given.
QString BlockCodePage(const QString& given);

} // namespace kib
