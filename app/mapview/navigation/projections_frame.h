#pragma once

#include "app/shell/forms/zarno_form.h"
#include "app/shell/forms/zarno_frame.h"
#include "draw/device/view_history.h"

class QLineEdit;
class QListWidget;
class QToolButton;

namespace kib {

class TProjections_Frame : public TZarno_Frame {
public:
    TProjections_Frame();

    QToolButton* b_Previous;
    QToolButton* b_Next;
    QToolButton* b_UserProjections;

private:
    QToolButton* AddButton(const QString& property, const QString& icon, const QString& hint);
};

/// The window of the saved views.
class TNamedProjections_Form : public TZARNOForm {
public:
    TNamedProjections_Form();

    QListWidget* const ListBox;

protected:
    bool CloseQuery() override;

private:
    void AddView();
    void Command(const QString& property, const QString& viewName) const;

    QLineEdit* const Edit;
};

/// Goes back and forth through the views that a map window has shown, and keeps those that the user names.
/// It needs the window's device, and a place among its monitors.
class TProjectionsFrame : public TZarnoFrame {
    KIB_CLASS(TProjectionsFrame, TZarnoFrame)

public:
    TProjections_Frame* PFrame() const { return static_cast<TProjections_Frame*>(aFrame()); }
    /// Null unless the window of the saved views is open.
    TNamedProjections_Form* Form() const { return form_; }

    /// The project's. Its current view is shown, if it has one.
    void SetProjections(TProjectionInfoModel* projections);
    void ShowSavedViews(bool show);
    void NewNamedProjection(const QString& name);
    void DeleteNamedProjection(const QString& name);
    void ShowNamedProjection(const QString& name);

    void HandleMessage(TZarnoMessage& message, bool& handled) override;
    void On_tm_Keydown(TZarnoKeyEvent& event, bool& handled) override;

protected:
    void Destroy() override;
    void CreateFrame() override { SetFrame(new TProjections_Frame); }

private:
    TProjectionInfoEntity* History() const { return FProjections ? FProjections->GetProjections() : nullptr; }
    TProjectionInfo* CurrentView() const;
    TProjectionInfo* SavedView(const QString& name) const;
    void Step(void (TProjectionInfoEntity::*step)());
    bool Apply(const TProjectionInfo* view);
    void Record(const TProjection* projection);
    void UpdateControls() const;
    void ListSavedViews() const;

    Ref<TProjectionInfoModel> FProjections;
    QPointer<TNamedProjections_Form> form_;
};

} // namespace kib
