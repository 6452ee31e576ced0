#pragma once

#include "app/editors/base/graphic_editor.h"
#include "draw/symbol/font/bgi_font.h"
#include "geo/kavon/elements.h"

class QComboBox;
class QLineEdit;

namespace kib {

/// What the text dialog answers beside mrOk and mrCancel.
enum SimpleTextDialogResult : int { strTurn = 3, strJoin = 4, strCopy = 5, strRemove = 6 };

class TSimpleTextDialog_Form : public TZarnoDialog_Form {
public:
    TSimpleTextDialog_Form();

    /// One entry for each style: its code and name.
    void SetStyly(TTextStyles* styles);
    void SetStyl(int code);
    void SetNew(bool isNew);

    QLineEdit* Edit;
    QComboBox* ed_Styl;
    QPushButton* b_Anchor;
    QPushButton* b_JoinNext;
    QPushButton* b_Copy;
    QPushButton* b_Remove;
    Ref<TTextStyles> Styly;
    int Styl = 0;
};

/// The wording and the style of a free text, and whether to turn, copy or delete it.
class TSimpleTextDialog : public TZarnoDialog {
    KIB_CLASS(TSimpleTextDialog, TZarnoDialog)
public:
    TSimpleTextDialog_Form* STForm() const { return static_cast<TSimpleTextDialog_Form*>(aForm()); }
    QString GetText() const;
    void SetText(const QString& text);

protected:
    void CreateForm() override;
};

/// Writes, moves, turns, restyles, copies and deletes the free texts of one text layer. A click on an
/// empty place writes a new text there; a click on a text opens its dialog, and a drag moves it. Shift
/// turns a text without the dialog: it faces the pointer until the next release.
class TSimpleTextEditor : public TGraphicEditor {
    KIB_CLASS(TSimpleTextEditor, TGraphicEditor)
public:
    void RegisterCursors() override;
    void On_Activate() override;
    void On_DeActivate() override;
    /// A text being turned is out of its layer: it is filed as it stands, so that a save keeps it.
    bool IsPossibleToDeactivate() override;
    /// A text being turned.
    QStringList UnsavedWork() override;
    void On_tm_MouseDown(TZarnoMouseEvent& event, bool& handled) override;
    void On_tm_MouseUp(TZarnoMouseEvent& event, bool& handled) override;
    void On_tm_MouseMove(TZarnoMouseEvent& event, bool& handled) override;
    void On_tm_DragOver(TZarnoMouseEvent& event, bool& handled) override;
    void On_tm_DragEnd(TZarnoMouseEvent& event, bool& handled) override;
    void On_tm_Review(TZarnoMessage& message, bool& handled) override;
    void XORDraw() override;

    virtual void PrepareQTree();
    void CHangeSelectCursor();
    void CHangeSetupCursor();
    /// Fits the text's rectangle to its stroked letters.
    void CHeckRectangle(TKavonTextElement& text);
    void CreateCopy();

    void SetLevelName(const QString& name) { NameLevel(FLevelName, FLevel, name); }
    TKavonTextElement* GetText() const { return As<TKavonTextElement>(GetInput()); }
    TBGIFont* GetBGIF();

    QString FLevelName;
    QString FAuxProjectsName;
    QString FAuxLevelName;
    int FPixelTolerance = 0;
    Ref<TEntity> FLevel;
    Ref<TEntity> FAuxProjects;
    Owned<TRectEntityQTree> FLevelQT;
    double FX = 0, FY = 0;
    bool FDragBusy = false;

private:
    enum Cursor { kNewText, kEditText, kMovePoint, kSelectArea };

    /// The layer that holds the text, and the auxiliary project of that layer if it lies in one.
    struct Home {
        TEntity* level = nullptr;
        TEntity* project = nullptr;
    };
    Home FindLevel_ProjectEntity(TKavonTextElement& text) const;
    /// Takes the text out, measures it, and files it into its layer again.
    void Refile(TKavonTextElement& text, Home home);
    void RunDialog(bool& ended);
    void StoreFromDialog(const QString& wording, int style);
    void StartTurning(TKavonTextElement& text);
    /// Puts the turned text back into its layer.
    void FinishTurning();
    void AddTextsOf(TEntity& level, TRectEntity& into);
    void Erase();

    Owned<TBGIFont> FBGIF;
    Owned<TBGIText> FTextInfo = New<TBGIText>();
    Home turning_;
    int lastStyle_ = 0;
    bool drawn_ = false;
    TDoubleRect before_;
};

} // namespace kib
