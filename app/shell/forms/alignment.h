#pragma once

#include "kernel/reflection/value_traits.h"

class QWidget;

/// How the controls of a script-built window share their parent. Scripts give bounds in pixels; a control
/// may instead take a whole side of the parent, or keep its distance from some of the parent's sides.
namespace kib {

enum class TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient, alCustom };
KIB_ENUM(TAlign, "alNone", "alTop", "alBottom", "alLeft", "alRight", "alClient", "alCustom")

/// Makes the widget a child of the parent, with the bounds and the visibility that it has. A tool bar takes
/// it as its next item; any other parent aligns it within its contents rectangle.
void PlaceWidget(QWidget& widget, QWidget& parent);

// A null widget is not aligned and has no anchors.

TAlign WidgetAlign(const QWidget* widget);
void SetWidgetAlign(QWidget* widget, TAlign align);
/// At first the left and the top side.
Qt::Edges WidgetAnchors(const QWidget* widget);
void SetWidgetAnchors(QWidget* widget, Qt::Edges anchors);

} // namespace kib
