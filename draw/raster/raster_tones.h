#pragma once

#include "platform/core/color.h"

#include <QImage>

namespace kib {

/// A two-colour picture with its dark pixels (or, inverted, its light ones) in `ink`, and the others in
/// `paper` or, without one, transparent.
QImage AsInk(QImage picture, TColor ink, bool invert, std::optional<TColor> paper = std::nullopt);

/// The picture in shades of grey, with its transparency. A gamma above 1 lightens it first.
QImage AsGray(QImage picture, double gamma);

} // namespace kib
