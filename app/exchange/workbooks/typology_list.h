#pragma once

#include "kernel/tool.h"

#include <map>

/// How the areas of one map layer divide among the forest-site typology: for each forest type (LT), and for
/// each forest type set with its two further codes (SLT, CHS, PCHS), the area where the layer's areas overlap
/// the typology's, in hectares and as shares, in a new workbook with the sheet "Typologie".
///
///     list:TElement = Create(TSoupisTyp, List)
///     list.AreTYP = typologyAreas     // each with the texts LT, SLT, CHS and PCHS
///     list.LinTYP = typologyLines
///     list.ARE_ = standAreas
///     list.LIN_ = standLines
///     list.DoIt()
///
/// The workbook is saved as Sestavy\Typologie.xls in the project's own folder. A second run of the same tool
/// adds to the sums of the first.
namespace kib {

class TPolyLineString;
class TRectEntityQTree;

class TSoupisTyp : public TTool {
    KIB_CLASS(TSoupisTyp, TTool)

public:
    void DoIt() override;

    /// What a sum is kept for: the name, the two further codes and the area in square map units.
    struct Group {
        QString name;
        QString chs;
        QString pchs;
        double area = 0;
    };
    /// By key: LT, or SLT, CHS and PCHS joined; "?" for what lies under no typology area.
    const std::map<QString, Group>& LTs() const { return lts_; }
    const std::map<QString, Group>& SLTs() const { return slts_; }

    Ref<TEntity> FAreTYP;
    Ref<TEntity> FLinTYP;
    Ref<TEntity> FARE_;
    Ref<TEntity> FLIN_;
    QString FCaption;

private:
    void Prepare();
    void Overlay();
    /// False when the workbook could not be saved, which has been told.
    bool WriteSheet();
    void AddPiece(TElement* typology, double area);

    Ref<TPolyLineString> lines_;
    Ref<TRectEntityQTree> lineTree_;
    Ref<TRectEntityQTree> typologyTree_;
    std::map<QString, Group> lts_;
    std::map<QString, Group> slts_;
};

} // namespace kib
