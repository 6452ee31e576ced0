#pragma once

#include "symboleditor/host/screen.h"

namespace kib::zvonkar {

/// The pictures of the speed bar and of the character editor's tool column, 31 x 31 pixels in the screen's
/// colours on the face colour of the buttons.
struct TObrazky {
    // The speed bar.
    Screen::Image bmDvere, bmDiskOut, bmDiskIn, bmPaste, bmCopy, bmCut, bmZnakEdit, bmSada;
    // The tool column.
    Screen::Image bmLupa, bmVyber, bmCara, bmPolyCara;
};

/// Drawn from their outlines the first time they are asked for.
const TObrazky& Obrazky();

/// An outline in SVG drawn at 31 x 31 pixels, each pixel taking the nearest of the sixteen colours.
Screen::Image ObrazekZeSvg(const char* svg);

} // namespace kib::zvonkar
