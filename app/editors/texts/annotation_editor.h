#pragma once

#include "app/editors/base/graphic_editor.h"
#include "app/geomtools/labels/annotation_creator.h"
#include "app/mapview/elements/annotations.h"
#include "draw/symbol/font/bgi_font.h"
#include "kernel/values/list_elements.h"

class QCheckBox;

namespace kib {

/// What the label dialog answers beside mrOk and mrCancel.
enum TextAnnotationDialogResult : int {
    tarAnchor = 3,
    tarJoinNext = 4,
    tarCopy = 5,
    tarRemove = 6,
    tarDelete = 7,
    tarLink = 8,
    tarAngle = 9
};

class TTextAnnotationDialog_Form : public TZarnoDialog_Form {
public:
    TTextAnnotationDialog_Form();

    QCheckBox* cb_Visible;
    QCheckBox* cb_Fous;
    QCheckBox* cb_Angle;
    QPushButton* b_Anchor;
    QPushButton* b_JoinNext;
    QPushButton* b_Copy;
    QPushButton* b_Remove;
    QPushButton* b_Delete;
    QPushButton* b_Link;
    QPushButton* b_Angle;
};

/// Whether a label is shown, has leader lines and stands level, and what to do with it: move its anchors, join
/// or detach a geometry, copy it, delete a copy, link it to its partner, or turn it.
class TTextAnnotationDialog : public TZarnoDialog {
    KIB_CLASS(TTextAnnotationDialog, TZarnoDialog)
public:
    TTextAnnotationDialog_Form* Form() const { return static_cast<TTextAnnotationDialog_Form*>(aForm()); }

protected:
    void CreateForm() override;
};

/// Adjusts the labels of one label layer: a label under the pointer is picked, dragged to a new place (its
/// leader lines grow and go as it leaves its area or comes back), turned, shown or hidden, switched to its
/// alternative text (Ctrl+Alt) or style (Alt), its anchors moved (Shift), geometries joined or detached,
/// copied, and a copy deleted. The right button opens the dialog.
class TGeometryTextAnnotationEditor : public TGraphicEditor {
    KIB_CLASS(TGeometryTextAnnotationEditor, TGraphicEditor)
public:
    void Destroy() override;
    void RegisterCursors() override;
    void On_Activate() override;
    void On_DeActivate() override;
    bool IsPossibleToDeactivate() override;
    QStringList UnsavedWork() override;
    void On_tm_MouseDown(TZarnoMouseEvent& event, bool& handled) override;
    void On_tm_MouseUp(TZarnoMouseEvent& event, bool& handled) override;
    void On_tm_MouseMove(TZarnoMouseEvent& event, bool& handled) override;
    void On_tm_DragOver(TZarnoMouseEvent& event, bool& handled) override;
    void On_tm_DragEnd(TZarnoMouseEvent& event, bool& handled) override;
    void On_tm_Review(TZarnoMessage& message, bool& handled) override;
    void XORDraw() override { DrawText(true); }

    virtual void PrepareQTree();
    void DrawText(bool xorMode);
    void ReDraw(TColor color);
    void UpdateR(TGeometryTextAnnotation* annotation);
    void CheckFousy(TGeometryTextAnnotation& annotation);
    void CHeckRectangle(TGeometryTextAnnotation& annotation);
    void CreateCopy();
    void PrepareAdding();
    void FinishAdding();
    bool IsLinked();
    bool IsNextCopy();
    /// Links the text to its partner, or unlinks it; false where it changed nothing.
    bool LinkTo();
    void SetAlternateStyle();
    void CHangeSelectCursor();
    void ChangeEditCursor();
    void ChangeAddCursor();
    void CHangeSetupCursor();

    /// The auxiliary project that holds the element, or null for one of the editor's own layer.
    TEntity* FindProjectEntity(TElement* element);
    void SetLevelName(const QString& name);
    void SetLinkLevelName(const QString& name);
    void SetStyles(const QString& codes);
    void SetAltStyles(const QString& codes);
    TGeometryTextAnnotation* GetText() const { return As<TGeometryTextAnnotation>(GetInput()); }
    TBGIFont* GetBGIF();
    TBGIText* GetTextInfo();
    /// The geometries of a label while its leader lines are fitted.
    TQuickEntity* GetQ() { return Made(Q); }
    /// The geometries that a label may join, or that it may give up.
    TQuickEntity* GetQAdd() { return Made(QAdd); }
    /// The place to draw again.
    TRectEntity* GetR();
    TIntegerListElement* GetStylesList() { return NamedPart(styles_, "StylesList"); }
    TIntegerListElement* GetStylesList1() { return NamedPart(altStyles_, "StylesList1"); }

    QString FLevelName;
    QString FLinkLevelName;
    bool FByText = false;
    QString FByTextLevelName;
    QString FAuxProjectsName;
    QString FAuxLevelName;
    QString FAuxLinkLevelName;
    QString FAuxByTextLevelName;
    Ref<TEntity> FByTextLevel;
    Ref<TEntity> FAuxProjects;
    Owned<TRectEntityQTree> FByTextLevelQT;
    /// The property of the labelled elements that joining by text compares.
    QString FByTextPropertyName;
    QString FStyles;
    QString FAltStyles;
    int FPixelTolerance = 0;
    bool FNoGeometry = false;
    bool FLink = false;
    double FLinkDistance = 0;
    Ref<TEntity> FLevel;
    Ref<TEntity> FLinkToLevel;
    Owned<TRectEntityQTree> FLevelQT;
    double FX = 0, FY = 0;
    bool FDragBusy = false;
    bool FDisconect = false;
    double FOldAngle = 0;
    Ref<TAnnotationAbscissa> FDragFous;
    Ref<TElement> FAddingElement;
    Ref<TGeometryTextAnnotation> FLinkGTA;

private:
    enum Cursor { kNoSelect, kEditText, kMovePoint, kSelectArea };

    void EndTurn(bool keep);

    void DrawOne(TGeometryTextAnnotation& annotation, bool xorMode);
    void RunDialog(bool& ended);
    void ModifierClick(const TZarnoMouseEvent& event);
    /// Takes the label out of every owner and files it in its layer and tree again.
    void Reinsert(TGeometryTextAnnotation& annotation);
    void RedrawR();
    /// The elements of the layer and of the layer of that name in each auxiliary project, in a new tree.
    Owned<TRectEntityQTree> TreeOf(TEntity& level, const QString& auxLevelName, const QString& name,
                                   const QString& work);
    void ModelChanged(TElement* element);
    TGeometryTextAnnotation* CopyOf(TGeometryTextAnnotation& annotation, TEntity* collection);

    template <class T>
    static T* Made(Owned<T>& field)
    {
        if (!field)
            field = New<T>();
        return field;
    }

    Ref<TIntegerListElement> styles_;
    Ref<TIntegerListElement> altStyles_;
    Owned<TBGIFont> FBGIF;
    Owned<TBGIText> FTextInfo;
    Owned<TRectEntity> R;
    // Neither owns what it lists.
    Owned<TQuickEntity> Q;
    Owned<TQuickEntity> QAdd;
};

} // namespace kib
