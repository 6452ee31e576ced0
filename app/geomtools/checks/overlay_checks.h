#pragma once

#include "app/geomtools/checks/check_tool.h"
#include "geo/space/quad_tree.h"

namespace kib {

class TForestModelSelector;
class TQTree;
class TKavonPointElement;

/// Areas of one layer that overlap: parts of one multi-area lying in each other, and areas that cover
/// others fully, partly or, with Relations, by the spatial relation. An external overlap is recorded on
/// the partner, which is then not examined itself.
class TCheck_ARE_Overlay : public TCheckTool {
    KIB_CLASS(TCheck_ARE_Overlay, TCheckTool)
public:
    void DoIt() override;
    /// It stops at the area it has come to.
    bool HeedsBreak() const override { return true; }
    /// The name of the element reported and the kind of overlap.
    QString GetErrorMsg() override;

    Ref<TEntity> FAreas;
    /// Walk from the last element to the first.
    bool FDown = false;
    bool FRelations = false;
    QString FNextErrText;
};

/// The two halves of loop marks in a group of drawing points: a point with accuracy code 10 opens a pair
/// and one with 11 closes it. A pair must face opposite ways across the line between its points, and may
/// have to have the same stand group, or the same properties, on its two outer sides. Error tells what is
/// wrong: 1 a wrong code, 2 an unpaired point, 3 the orientation, 4 the two sides differ.
class TCheck_PULSLU_Pairs : public TCheckSpaceEntity {
    KIB_CLASS(TCheck_PULSLU_Pairs, TCheckSpaceEntity)
public:
    void DoIt() override;
    /// It stops at the symbol it has come to.
    bool HeedsBreak() const override { return true; }
    QString GetErrorMsg() override;
    /// Whether the two face opposite ways across the line between them, within 45 degrees.
    static bool FaceEachOther(double firstAngle, double secondAngle, TDoubleCoord first, TDoubleCoord second);

    Ref<TEntity> FPoints;
    int FPulsluGroup = 0;
    QString FComment;
    bool FCheckForest = false;
    bool FByProperties = false;
    Ref<TEntity> FByPropertiesLevel;
    QString FByPropertiesList;
    QString FByPropertiesComment;
    QString FByPropertiesMissingComment;

private:
    void Record(TKavonPointElement& point, int error);
    void JudgePair(TKavonPointElement& first, TKavonPointElement& second);
    /// The properties of the element of ByPropertiesLevel under the place, each followed by a blank.
    std::optional<QString> PropertiesAt(TDoubleCoord place);

    Ref<TForestModelSelector> FSelector;
    Ref<TQTree> FPropertyQT;
    QStringList FPropertyNames;
    QString FS1;
    QString FS2;
    int FErrorsFound = 0;
};

} // namespace kib
