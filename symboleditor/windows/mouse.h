#pragma once

#include "symboleditor/host/host.h"

namespace kib::zvonkar {

// The mouse driver's button bits.
enum : int { LeftButton = 1, RightButton = 2, MiddleButton = 4 };

/// A shape in the mouse driver's format.
using TMasky = PointerShape;

/// The pointer shapes that views show over themselves (each with the hot spot the view names).
extern const PointerShape Sipka;             // arrow: groups and the application
extern const PointerShape Presun;            // four arrows: title bars, the character editor
extern const PointerShape VertikalniSipky;   // up and down: top and bottom edge of a resizable frame
extern const PointerShape HorizontalniSipky; // left and right: its left and right edge
extern const PointerShape SikmeSipkyVlevo;   // top-left to bottom-right corner
extern const PointerShape SikmeSipkyVpravo;  // top-right to bottom-left corner
extern const PointerShape Editace;           // text I-beam: input lines
extern const PointerShape Zhasnuti;          // candle snuffer: close icons
extern const PointerShape Lebka;             // skull: the default of a view
extern const PointerShape Ruka;              // pointing hand: buttons that agree
extern const PointerShape RukaNe;            // raised hand: buttons that refuse

extern const PointerShape* AktualniGrafickyKursor;
extern bool GrafickyKursorObslouzen;

void VratPozici(int& button, int& x, int& y);
void NastavPozici(int x, int y);
void NastavXMouse(int xMin, int xMax);
void NastavYMouse(int yMin, int yMax);
void NastavGrafKursor(const PointerShape* shape, int x, int y);
void VratPocetPohybu(int& x, int& y);
/// Gives the driver the shape unless it has it already, and notes that the shape has been seen to.
void KontrolujKursor(const PointerShape* shape, int xx, int yy);

/// A shape from its picture: 16 rows of 16 characters, 'X' black, 'o' white, '^' inverted, else clear.
PointerShape ShapeFromPicture(const char* const (&rows)[16]);

} // namespace kib::zvonkar
