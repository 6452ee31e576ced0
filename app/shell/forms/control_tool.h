#pragma once

#include "app/shell/forms/alignment.h"
#include "app/shell/forms/with_widget.h"
#include "kernel/technology.h"
#include "platform/core/drawing_styles.h"

#include <QPointer>
#include <QWidget>

namespace kib {

/// A tool that wraps one control. Scripts build whole dialogs by nesting such tools: the controls and frames
/// of the tools added to this one are placed inside its control.
///
/// A kind of control overrides CreateControl, and says by its Traits which common properties it has.
class TControlTool : public WithWidget<TTechnology> {
    KIB_CLASS(TControlTool, TTechnology)

public:
    void Create() override;

    /// Null in the base, and once the window that it lay on is gone.
    QWidget* Control() const { return FControl; }
    QWidget* Widget() const override { return FControl; }
    void PlaceIn(QWidget& parent) override;
    TTool* AddTool(TTool* tool) override;

    TAlign GetAlign() const { return WidgetAlign(FControl); }
    virtual void SetAlign(TAlign align) { SetWidgetAlign(FControl, align); }
    virtual QString GetCaption() const;
    virtual void SetCaption(const QString& caption);
    virtual bool GetAutoSize() const;
    virtual void SetAutoSize(bool autoSize);
    virtual TColor GetColor() const;
    virtual void SetColor(TColor color);
    /// None for a kind without a font.
    std::optional<TFont> GetFont() const;
    void SetFont(const TFont& font);

    /// The control ends with the tool even though it has a parent.
    bool FDestroyControl = false;

protected:
    /// A property that a kind lacks reads as empty and ignores writes.
    struct ControlTraits {
        bool caption = false;
        bool autoSize = false;
        bool color = false;
        bool font = false;
    };
    virtual ControlTraits Traits() const { return {}; }

    void Destroy() override;
    /// Makes the control and hands it to SetControl.
    virtual void CreateControl() {}
    void SetControl(QWidget* control) { FControl = control; }
    /// Where the controls of sub-tools go.
    virtual QWidget* Container() const { return FControl; }

private:
    /// The control if the kind has the trait.
    QWidget* ControlWith(bool ControlTraits::*trait) const { return Traits().*trait ? Control() : nullptr; }

    QPointer<QWidget> FControl;
    std::optional<TFont> font_;
};

} // namespace kib
