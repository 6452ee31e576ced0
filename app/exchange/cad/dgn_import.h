#pragma once

#include "app/exchange/cad/name_counts.h"
#include "draw/geometry/coordinate_systems.h"
#include "draw/geometry/rect_entity.h"
#include "kernel/tool.h"

#include <vector>

namespace kib {

class TKavonLineElement;
class TtmpText;

/// Reads a design file of version 7 into a tree: the root, named after the file, holds one rectangle
/// entity for each level that received elements, named "Level " and its number, in ascending order. Cells
/// become points named by the cell; lines, line strings, shapes, curves and arcs become lines; texts become
/// plain texts, or with AsTMPText temporary texts, whose components of a text node are gathered into one.
/// Coordinates stay in the file's master units, with its global origin added.
///
/// A file that cannot be read throws out of DoIt. A file that is no design file, or that ends early, is
/// reported and sets Error to 1; what was read until then stays. An element that cannot be converted is
/// reported with its type and position, and the reading goes on. The elements of a drawing that the import
/// passes over (ellipses, shared cells, elements of kinds that it does not know, texts of a three-dimensional
/// file read as temporary texts) are told in the protocol at the end, each kind with its count. A reading
/// that the user breaks off takes back what it added, says so in the protocol and sets Error to 1.
///
/// The caller takes over the tree, the output; a second DoIt adds to it.
class TDGNImport : public TTool {
    KIB_CLASS(TDGNImport, TTool)
public:
    void CreateAll(const QString& fileName, TWCS* wcs);
    void DoIt() override;
    bool HeedsBreak() const override { return true; }
    QString NumberToPropertyName(int number) override { return number == 0 ? "FileName" : "AsTMPText"; }

    TRectEntity* GetLevels();
    TRectEntity* GetLevel(int level);
    TWCS* GetWCS() const { return FWCS; }
    void SetWCS(TWCS* wcs) { FWCS = wcs; }
    /// The whole file. Throws FileError when it cannot be read.
    virtual QByteArray OpenStream();
    void StartGauge(qint64 size);
    void EndGauge();
    /// Posts the text to the protocol and lets pending messages run.
    void SendProtocolMessage(const QString& message);
    /// A rectangle given in the national Y/X order, in internal coordinates.
    Owned<TRectangle> CreateICSRect(double yMin, double xMin, double yMax, double xMax) const;

    QString FFileName;
    Ref<TEntity> FTextStyles;
    bool FAsTMPText = false;
    /// Not 0: the colour of every temporary text.
    int FTMPTextColor = 0;
    bool F_ignor3d = false;

protected:
    void Destroy() override;

private:
    struct Reading;

    /// Gives the tree its 64 levels in order, so that a level is found by its number.
    void PutBackAllLevels();
    void FillTextStyle(int code);
    /// Frees what each level holds beyond the count it had before.
    void TakeBack(const std::vector<int>& countsBefore);

    Ref<TRectEntity> FLevels;
    Ref<TWCS> FWCS;
    /// Survives from one element to the next, so that components find their node.
    Ref<TtmpText> FCurrentText;
    bool busy_ = false;
    /// The elements of the drawing passed over, by the name of their type.
    NameCounts leftOut_;
};

/// The colour number of the older format for a colour index of a design file.
int DgnColour(int index);

} // namespace kib
