#pragma once

#include "geo/space/collections.h"
#include "geo/space/geometry_element.h"
#include "kernel/technology.h"

#include <type_traits>

/// Data and geometry checks. A check is given an element, answers whether it passes, and may record what
/// is wrong as an error element, which the map shows and the repair tools take.
namespace kib {

/// One error that a check found. It carries the faulty element's own geometry, not a copy, so that a later
/// run of the check finds it among the owners of that geometry. Its name is the error text.
///
/// An error goes by itself once the map no longer has its shape: when the shape is freed, or when the geometry
/// element that carried it, or the shape of several parts that held it as a part, ends or takes another shape and
/// nothing but errors would keep it. Shapes that a
/// check made for its errors alone, in its lists or its working element, stay with them.
class TErrorGeometryElement : public TGeometryElement {
    KIB_CLASS(TErrorGeometryElement, TGeometryElement)
public:
    /// That of the check that made it.
    int FErrorCode = 0;
    /// Where the error lies, for checks that know; else 0.
    double FErrX = 0;
    double FErrY = 0;
    /// The range by which a check of one value judged it, kept so that its repair judges by the same; 0 when
    /// the check had none (or the error was saved before errors kept it).
    double FMinValue = 0;
    double FMaxValue = 0;
    /// The distance within which a check of approaches found it, kept for the same reason; 0 when none.
    double FTolerance = 0;

    /// Frees it, counted as gone by itself in the collections of errors that list it.
    void Drop();

    /// Whether an error without a shape stands for the element, which a check fails with the text. It is known by
    /// its text, which names the element, and once it has met its element by that too: groups are named within
    /// their stands, and the text of one may be that of another. The element it has met is saved with it, so
    /// that an accepted error is still that element's once the project is opened again; one read from a file
    /// saved without it has met none.
    bool StandsFor(const TElement& element, const QString& text) const;
    void StandFor(TElement& element);
    /// The element it has met, as saved: null once that is gone.
    TElement* GetElement() const { return FElement.Get(); }
    void SetElement(TElement* element);

protected:
    void ElementLetGo(TElement& element, TEntity& by) override;
    void ElementFreed(TElement& element) override;

private:
    /// The element without a shape that it stands for; null once that is gone, or before it has met it.
    Ref<TElement> FElement;
    bool FMetElement = false;
};

class TErrorElementCollection : public TGeometryElementCollection {
    KIB_CLASS(TErrorElementCollection, TGeometryElementCollection)
public:
    /// How many of its errors have gone by themselves, their shapes gone from the map, since it was last set
    /// to 0.
    int FGone = 0;
};

/// The base of the checks. Error is 0 after a pass, else the check's failure code. Error elements gather
/// over the elements of one run, as a script gives them one by one; a run over a layer, and a check of whole
/// layers at each run, starts them anew. Errors that the user has accepted (KnownErrors) are not recorded
/// again but collected apart, in SkippedErrors.
class TCheckTool : public TTool {
    KIB_CLASS(TCheckTool, TTool)
public:
    /// Runs CheckInput, and sets Error.
    void DoIt() override;

    /// What Error becomes when the check fails.
    virtual int GetCheckErrorCode() { return FErrorCode; }
    virtual QString GetErrorMsg() { return {}; }
    virtual QString GetResultMsg() { return {}; }
    /// The check proper, on the input. A failing check records its error itself, by AddErrorElement.
    virtual bool CheckInput() { return true; }
    virtual QString GetAuxMsg() { return {}; }
    virtual QString GetErrorTxt() { return FErrorTxt; }
    virtual void Reset() { FError = 0; }
    /// Called before a run over the elements of a layer gives the check its first element, and by a check of
    /// whole layers as its own run starts: a check drops there what it gathered or looked up for the last run,
    /// so that a run of the same check again tells what a new check would. Its lists of errors start empty: an
    /// error that the map has lost since, as a point moved away from its neighbour or a colour set right in
    /// place, is no error of the run. The map's layer of errors keeps them until the board publishes the run.
    virtual void StartLayerRun();
    /// A new error element for the current error, without geometry.
    virtual Owned<TErrorGeometryElement> CreateErrorElement();
    /// Whether the existing error element stands for the current error. `skip` tells that it is a known
    /// one.
    virtual bool CHeckErrorElement(TErrorGeometryElement& existing, bool& skip);

    /// Records the current error of the input, unless error elements are not wanted, the input is no geometry
    /// element, or the error is recorded already. An input without geometry gets an error without a shape,
    /// listed and counted but drawn nowhere; the working element of a layer check without one gets none.
    void AddErrorElement();

    /// Made on first use, named after the check, and the check's output.
    TErrorElementCollection* GetErrors();
    /// Made on first use, named "SKIP-" and the check's name.
    TErrorElementCollection* GetSkippedErrors();
    bool GetHasErrors() const { return FErrors && !FErrors->NoElements(); }
    bool GetHasSkippedErrors() const { return FSkippedErrors && !FSkippedErrors->NoElements(); }

    QString FErrorTxt;
    bool FDontSendErrors = false;
    bool FCheckGeometry = false;
    /// Stamped on every error element of the check, by which it also knows its own.
    int FErrorCode = 0;
    /// Checks of many vertices go on after the first failure.
    bool FFullCheck = false;
    bool FCreateErrorElements = false;
    Ref<TEntity> FKnownErrors;
    int FErrorCount = 0;
    /// Why the last run could check nothing, as a layer that the project lacks or one of another kind; empty
    /// after a run that checked, if only an empty layer. The board tells it in place of a count of errors.
    QString FNotChecked;
    /// Of a run over the elements of a layer: how many were of the kind that the check examines, and how many
    /// it passed over as of another kind. A check that asks no kind counts neither.
    int FExamined = 0;
    int FPassedOver = 0;
    /// Of a run over the elements of a layer: how many map elements the check could not look at, for a shape
    /// that they lack or that lies nowhere (a vertex without a finite coordinate; for a check of single
    /// elements, a line of one vertex). The board tells them beside the count of errors, which says nothing of
    /// them.
    int FUnlooked = 0;
    /// Told beside a count of errors for the elements that a run could not look at.
    static constexpr const char* kUnlooked = "nezkontrolováno prvků bez platného tvaru: ";
    /// Of a run over a layer without elements, that it was empty ("vrstva ARE_DET je prázdná"); else empty. The
    /// board tells it beside the count of errors, which then says nothing of the map.
    QString FEmpty;
    /// What it examines, as a layer would hold it ("plochy").
    QString FWanted;

    /// Whether the layer has no elements, which it then records in FEmpty: the board tells it beside the count of
    /// errors, which says nothing of a map that the check could not look at. The text names the layer as the
    /// planner knows it (`planLayer`, as "ARE_DET").
    bool IsEmpty(const TEntity& layer, const QString& planLayer);
    /// Why a run that the user broke off checked nothing.
    static constexpr const char* kBrokenOff = "kontrola byla přerušena";
    /// Counts the run as not checked for the user's break, and says so in the protocol at once: the script
    /// that runs the check stops with the same break, before it publishes what the check found.
    void CountBrokenOff();

protected:
    /// Counts the element's shape as examined, or as of another kind when there is none of the kind wanted,
    /// and answers it. A map element without a shape, or with one that lies nowhere, is of no other kind: it
    /// is counted as not looked at (FUnlooked), and answered as none.
    template <class Shape>
    Shape* Examines(Shape* shape, const char* wanted)
    {
        FWanted = wanted;
        if constexpr (std::is_convertible_v<Shape*, TGeometry*>) {
            return CanLookAt(shape) ? shape : nullptr;
        } else {
            // A map element that is its own shape, as a symbol.
            ++(shape ? FExamined : FPassedOver);
            return shape;
        }
    }
    /// Whether a map element, the input, has a shape that a check can measure: one there (of the kind
    /// wanted), each vertex at a finite place and a line of two vertices at least. Counts what it answers.
    bool CanLookAt(TGeometry* wanted);
    /// Whether a run over a layer can look at the map element's shape, there and with each vertex at a finite
    /// place; if not, it counts it as not looked at.
    bool CanLookAt(const TGeometryElement& element);
    /// Whether the map element has a shape at all, for a check that reads what it bounds or belongs to rather
    /// than where its vertices lie; if not, it counts it as not looked at.
    bool HasShape(const TGeometryElement& element);
    /// Records why the run checks nothing.
    void CannotCheck(const QString& why) { FNotChecked = why; }
    /// Whether the user has broken off a run over a layer, asked at each element: the run then counts as not
    /// checked (CountBrokenOff), so that the error list keeps what the last whole run found.
    bool BrokenOff();
    /// Calls `visit` for each T of the layer, moving the bar a step before each, until the user breaks the
    /// run off (BrokenOff). Answers whether it went through the whole layer.
    template <class T = TElement, class Visit>
    bool WalkUnlessBroken(const TEntity& layer, ProgressScope& progress, Visit visit)
    {
        bool broken = false;
        layer.ForEach<T>([&](T& element) {
            if (broken)
                return;
            progress.Step();
            if (!(broken = BrokenOff()))
                visit(element);
        });
        return !broken;
    }
    /// Whether the layer that a property of the check names is not there, which it then records as why nothing
    /// is checked. The text tells the layer as the planner knows it in the plan (`planLayer`, as "LIN_DET"), not
    /// the check's property, which the planner never sees.
    bool Lacks(const TEntity* layer, const QString& planLayer);
    /// Whether the distance or angle that the property gives is above nought, as a check of what is closer or
    /// sharper needs it to find anything; if not (0, negative or no number), it records that as why nothing is
    /// checked.
    bool AboveNought(double value, const QString& property);

    void Destroy() override;
    /// The element through which a layer check reports a shape: made on first use as "G_E", owned, and
    /// made the input.
    TGeometryElement* WorkingElement();
    /// Records the shape as the current error, through the working element.
    void ReportShape(TGeometry* shape);

private:
    void AddShapelessError();

    Ref<TGeometryElement> FWorkingElement;
    Ref<TErrorElementCollection> FErrors;
    Ref<TErrorElementCollection> FSkippedErrors;
};

/// The base of the checks that tell where the error lies. Errors of one element at different places are
/// recorded apart.
class TCheckSpaceEntity : public TCheckTool {
    KIB_CLASS(TCheckSpaceEntity, TCheckTool)
public:
    void Reset() override;
    Owned<TErrorGeometryElement> CreateErrorElement() override;
    bool CHeckErrorElement(TErrorGeometryElement& existing, bool& skip) override;
    /// "[X,Y]".
    virtual QString PositionText();

    double FX = 0;
    double FY = 0;
    /// The kind of the last error; 0 for none.
    int FState = 0;
};

/// The base of the checks that measure one value, such as an angle or a length, and hold it against a
/// range. Their error elements are named with the value.
class TCheckSpaceEntitySingleValue : public TCheckSpaceEntity {
    KIB_CLASS(TCheckSpaceEntitySingleValue, TCheckSpaceEntity)
public:
    Owned<TErrorGeometryElement> CreateErrorElement() override;
    /// 0 when Value passes; 1 below the range, 2 above it, and 3 inside a range that is forbidden
    /// (OutSide). The ends of a range belong to it.
    int ValueState() const;
    /// Whether MinValue and MaxValue make a range, a value or more; if not (MinValue above MaxValue, or no
    /// number), it records that as why nothing is checked.
    bool RangeIsSound();

    double FMinValue = 0;
    double FMaxValue = 0;
    bool FOutSide = false;
    /// The last value measured.
    double FValue = 0;
};

/// Runs its checks on every element of a layer, recording every error and skipping those that the user has
/// accepted. The output is a collection named Comment, of the error collections of the checks that found
/// anything. A run that the user breaks off gives no errors: each check counts as not checked ("kontrola byla
/// přerušena"), so that the error list keeps what it held and says so.
class TCheckAndCreateErrorElements : public TTechnology {
    KIB_CLASS(TCheckAndCreateErrorElements, TTechnology)
public:
    void DoIt() override;
    bool HeedsBreak() const override { return true; }

    Ref<TEntity> FKnownErrors;
    QString FComment;
};

} // namespace kib
