/*
 * Turns text pictures into pointer shapes and passes pointer requests on to Machine(). Two pieces
 * of state are kept between calls: the confining rectangle, which the X and Y setters change one
 * axis at a time, and the shape last set through KontrolujKursor, which spares setting the same
 * shape again.
 */
#include "symboleditor/windows/mouse.h"

#include "symboleditor/windows/events.h"

namespace kib::zvonkar {

// Only KontrolujKursor updates this here. A shape set directly with NastavGrafKursor is not
// recorded, so a later KontrolujKursor call with the recorded shape would change nothing.
const PointerShape* AktualniGrafickyKursor = nullptr;
bool GrafickyKursorObslouzen = false;

// Each row must have at least 16 characters, because all 16 columns are read. X clears the screen
// bit, o clears it and sets the cursor bit, ^ sets only the cursor bit, and anything else leaves
// the background. By the usual rule of AND with the screen mask, then XOR with the cursor mask,
// these give black, white, inverted and transparent.
PointerShape ShapeFromPicture(const char* const (&rows)[16])
{
    PointerShape shape;
    for (std::size_t y = 0; y < 16; ++y) {
        quint16 screenMask = 0xFFFF;
        quint16 cursorMask = 0;
        for (int x = 0; x < 16; ++x) {
            // The leftmost column is the highest bit. A row starting with XoX and otherwise blank
            // gives screen mask 0x1FFF and cursor mask 0x4000.
            const auto bit = static_cast<quint16>(0x8000 >> x);
            switch (rows[y][x]) {
            case 'X': screenMask &= static_cast<quint16>(~bit); break;
            case 'o': screenMask &= static_cast<quint16>(~bit); cursorMask |= bit; break;
            case '^': cursorMask |= bit; break;
            default: break;
            }
        }
        shape.screenMask[y] = screenMask;
        shape.cursorMask[y] = cursorMask;
    }
    return shape;
}

// The pictures are design data: edit them here.
const PointerShape Sipka = ShapeFromPicture({
    "X               ",
    "XX              ",
    "XoX             ",
    "XooX            ",
    "XoooX           ",
    "XooooX          ",
    "XoooooX         ",
    "XooooooX        ",
    "XoooooooX       ",
    "XooooooooX      ",
    "XoooooXXXXX     ",
    "XooXooX         ",
    "XoX XooX        ",
    "XX  XooX        ",
    "X    XooX       ",
    "     XXXX       ",
});
// The centre is in row 7, between columns 7 and 8. A shape holds masks only, so the point that
// belongs to it is passed separately, and moving the picture within the grid means adjusting that
// point as well.
const PointerShape Presun = ShapeFromPicture({
    "       XX       ",
    "      XooX      ",
    "     XooooX     ",
    "    XXXooXXX    ",
    "   XX XooX XX   ",
    "  XoX XooX XoX  ",
    " XooXXXooXXXooX ",
    "Xoooooooooooooo ",
    " XooXXXooXXXooX ",
    "  XoX XooX XoX  ",
    "   XX XooX XX   ",
    "    XXXooXXX    ",
    "     XooooX     ",
    "      XooX      ",
    "       XX       ",
    "                ",
});
// Symmetrical about column 7 and row 7; the last row and the last column stay blank.
const PointerShape VertikalniSipky = ShapeFromPicture({
    "       X        ",
    "      XoX       ",
    "     XoooX      ",
    "    XoooooX     ",
    "   XXXXoXXXX    ",
    "      XoX       ",
    "      XoX       ",
    "      XoX       ",
    "      XoX       ",
    "      XoX       ",
    "   XXXXoXXXX    ",
    "    XoooooX     ",
    "     XoooX      ",
    "      XoX       ",
    "       X        ",
    "                ",
});
const PointerShape HorizontalniSipky = ShapeFromPicture({
    "                ",
    "                ",
    "                ",
    "    X     X     ",
    "   XX     XX    ",
    "  XoX     XoX   ",
    " XooXXXXXXXooX  ",
    "Xoooooooooooooo ",
    " XooXXXXXXXooX  ",
    "  XoX     XoX   ",
    "   XX     XX    ",
    "    X     X     ",
    "                ",
    "                ",
    "                ",
    "                ",
});
// Covers columns 3 to 13 and rows 3 to 13, so its middle is at column 8, row 8.
const PointerShape SikmeSipkyVlevo = ShapeFromPicture({
    "                ",
    "                ",
    "                ",
    "   XXXXXX       ",
    "   XooooX       ",
    "   XoooX        ",
    "   XoooXX       ",
    "   XoXooXX      ",
    "   XX XooXX X   ",
    "       XXooXoX  ",
    "        XXoooX  ",
    "         XoooX  ",
    "        XooooX  ",
    "        XXXXXX  ",
    "                ",
    "                ",
});
// Not an exact mirror of SikmeSipkyVlevo: it covers columns 1 to 12, so its middle lies between
// columns 6 and 7, and the two shapes do not share a centre.
const PointerShape SikmeSipkyVpravo = ShapeFromPicture({
    "                ",
    "                ",
    "                ",
    "       XXXXXX   ",
    "       XooooX   ",
    "        XoooX   ",
    "       XXoooX   ",
    "      XXooXoX   ",
    "  X  XXooX XX   ",
    " XoXXooXX       ",
    " XoooXX         ",
    " XoooX          ",
    " XooooX         ",
    " XXXXXX         ",
    "                ",
    "                ",
});
// The stem runs down column 4, left of the middle of the grid.
const PointerShape Editace = ShapeFromPicture({
    " XXX XXX        ",
    " XooXooX        ",
    "  XXoXX         ",
    "   XoX          ",
    "   XoX          ",
    "   XoX          ",
    "   XoX          ",
    "   XoX          ",
    "   XoX          ",
    "   XoX          ",
    "   XoX          ",
    "   XoX          ",
    "  XXoXX         ",
    " XooXooX        ",
    " XXX XXX        ",
    "                ",
});
const PointerShape Zhasnuti = ShapeFromPicture({
    "     XXXXXX     ",
    "    XooooooX    ",
    "   XooooooooX   ",
    "   XooooooooX   ",
    "   XXXXXXXXXX   ",
    "       XoX      ",
    "       XoX      ",
    "       XoX      ",
    "       XoX      ",
    "       XoX      ",
    "       XoX      ",
    "       XoX      ",
    "       XoX      ",
    "       XoX      ",
    "       XXX      ",
    "                ",
});
const PointerShape Lebka = ShapeFromPicture({
    "    XXXXXXX     ",
    "   XoooooooX    ",
    "  XoooooooooX   ",
    "  XoXXXoXXXoX   ",
    "  XoXXXoXXXoX   ",
    "  XoooooooooX   ",
    "  XooooXooooX   ",
    "   XoooooooX    ",
    "    XoXoXoX     ",
    "    XoXoXoX     ",
    "     XXXXX      ",
    "  X         X   ",
    " XoXX     XXoX  ",
    "  XXoXX XXoXX   ",
    "     XoXoX      ",
    "  XXoXX XXoXX   ",
});
// The fingertip is at the top, in columns 5 and 6 of row 0.
const PointerShape Ruka = ShapeFromPicture({
    "     XX         ",
    "    XooX        ",
    "    XooX        ",
    "    XooX        ",
    "    XooXXX      ",
    "    XooXooXXX   ",
    " XX XooXooXooXX ",
    "XooXXooXooXooXoX",
    "XoooXooooooooXoX",
    " XooXooooooooooX",
    "  XoooooooooooX ",
    "  XoooooooooooX ",
    "   XoooooooooX  ",
    "   XooooooooX   ",
    "    XooooooX    ",
    "    XXXXXXXX    ",
});
const PointerShape RukaNe = ShapeFromPicture({
    "   XX XX XX     ",
    "  XooXooXooX    ",
    "  XooXooXooX XX ",
    "  XooXooXooXXooX",
    "  XooXooXooXXooX",
    "  XooXooXooXooX ",
    "  XooooooooXooX ",
    "XXXoooooooooooX ",
    "XooXoooooooooX  ",
    "XoooooooooooooX ",
    " XoooooooooooX  ",
    "  XooooooooooX  ",
    "   XoooooooooX  ",
    "    XooooooX    ",
    "    XooooooX    ",
    "    XXXXXXXX    ",
});

void VratPozici(int& button, int& x, int& y)
{
    const QPoint position = Machine().PointerPosition();
    button = Machine().ButtonState();
    x = position.x();
    y = position.y();
}

void NastavPozici(int x, int y)
{
    Machine().SetPointerPosition({x, y});
}

namespace {

// QRect takes a width and a height, so this starts as 0 to 639 by 0 to 479.
QRect range{0, 0, 640, 480};

} // namespace

// Replaces the horizontal limits and sends the whole rectangle, so the vertical limits set earlier
// stay in force. Both limits are inclusive: 0 and 639 give a width of 640.
void NastavXMouse(int xMin, int xMax)
{
    range.setLeft(xMin);
    range.setRight(xMax);
    Machine().ConfinePointer(range);
}

void NastavYMouse(int yMin, int yMax)
{
    range.setTop(yMin);
    range.setBottom(yMax);
    Machine().ConfinePointer(range);
}

// A null shape is ignored and the present pointer stays.
void NastavGrafKursor(const PointerShape* shape, int x, int y)
{
    if (shape)
        Machine().SetPointerShape(*shape, {x, y});
}

void VratPocetPohybu(int& x, int& y)
{
    const QPoint motion = Machine().TakeMotion();
    x = motion.x();
    y = motion.y();
}

// Compares addresses, not pictures, so a new xx or yy with the same shape is not passed on. A null
// shape is recorded without changing the pointer, and the next real shape is then set anew.
void KontrolujKursor(const PointerShape* shape, int xx, int yy)
{
    if (shape != AktualniGrafickyKursor) {
        NastavGrafKursor(shape, xx, yy);
        AktualniGrafickyKursor = shape;
    }
    // Raised even when the shape was already set, so the flag says that the pointer was dealt
    // with, not that it changed.
    GrafickyKursorObslouzen = true;
}

} // namespace kib::zvonkar
