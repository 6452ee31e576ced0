#pragma once

#include "app/mapview/themes/thematic_maps.h"

#include <QFrame>

#include <functional>

class QCheckBox;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

/// The rows of the maps dialog. Each change is written at once.
namespace kib {

/// The row of a layer, or of a connection, whose changes then go to all its layers. It is dragged by its
/// name.
class TThematicLayerEditor_Frame : public QFrame {
public:
    explicit TThematicLayerEditor_Frame(TEntity& subject);

    /// Another row has been dropped on this one.
    std::function<void(TEntity* dropped, TEntity* target)> OnDrop;

    QCheckBox* cb_Active;
    QLabel* l_LayerName;
    QCheckBox* cb_UseColor;
    QToolButton* ColorPanel;
    QPushButton* b_Setup;

protected:
    /// The layer whose settings the row shows; null for an empty connection.
    TThematicLayer* Layer() const;
    void Write(const QString& property, const Value& value);

    // Controls bound to a property.
    QCheckBox* Switch(const QString& caption, const QString& property);
    QToolButton* ColorButton(const QString& property);
    /// A second line, for the settings of one kind of layer.
    QHBoxLayout* AddDetails();

    void mouseMoveEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    Value Read(const QString& property) const;
    QWidget* ScaleLimit(const QString& prefix, const QString& property);
    void OfferSetupScript();

    Ref<TEntity> subject_;
};

class TThematicLinesLayerEditor_Frame : public TThematicLayerEditor_Frame {
public:
    explicit TThematicLinesLayerEditor_Frame(TThematicLayer& layer);
};

class TThematicLayerTextEditor_Frame : public TThematicLayerEditor_Frame {
public:
    explicit TThematicLayerTextEditor_Frame(TThematicLayer& layer);

    QComboBox* Combo;
    QLineEdit* ed_PropName;
    QLineEdit* ed_Size;
};

/// The row that suits this child of a map; null for one that gets none.
TThematicLayerEditor_Frame* NewLayerEditor(TElement* child);

} // namespace kib
