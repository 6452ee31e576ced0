#include "symboleditor/editor/pictures.h"

#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

namespace kib::zvonkar {
namespace {

constexpr int Size = 31;
// The face colour of the buttons, on which every picture stands.
constexpr int Face = 7;

int NearestColour(QRgb pixel)
{
    int best = 0;
    int bestDistance = std::numeric_limits<int>::max();
    for (int index = 0; index < 16; ++index) {
        const auto [red, green, blue] = ScreenColour(index);
        const int distance = (qRed(pixel) - red) * (qRed(pixel) - red) +
                             (qGreen(pixel) - green) * (qGreen(pixel) - green) +
                             (qBlue(pixel) - blue) * (qBlue(pixel) - blue);
        if (distance < bestDistance) {
            best = index;
            bestDistance = distance;
        }
    }
    return best;
}

// The outlines use only the screen's colours: #000000 black, #0000a2 blue, #00b600 green, #a20000 red, #a25100
// brown, #bebec3 the face, #797979 dark grey, #ffff00 yellow, #ff0000 light red, #ffffff white.
#define KIB_PICTURE(body) "<svg xmlns='http://www.w3.org/2000/svg' width='31' height='31' viewBox='0 0 31 31'>" body "</svg>"

// A door standing open, and an arrow going out through it.
constexpr const char* Dvere = KIB_PICTURE(
    "<rect x='5' y='3' width='14' height='25' fill='#000000'/>"
    "<polygon points='5,3 13,6 13,30 5,28' fill='#a25100' stroke='#000000'/>"
    "<rect x='10' y='16' width='2' height='2' fill='#ffff00'/>"
    "<polygon points='16,15 23,15 23,11 29,16 23,21 23,17 16,17' fill='#00b600' stroke='#000000'/>");

// A diskette, and an arrow coming out of it.
#define KIB_DISKETTE                                                                                           \
    "<polygon points='3,8 24,8 27,11 27,29 3,29' fill='#0000a2' stroke='#000000'/>"                            \
    "<rect x='8' y='8' width='13' height='7' fill='#bebec3' stroke='#000000'/>"                                \
    "<rect x='17' y='9' width='3' height='5' fill='#0000a2'/>"                                                 \
    "<rect x='7' y='19' width='16' height='10' fill='#ffffff' stroke='#000000'/>"
constexpr const char* DiskOut = KIB_PICTURE(
    KIB_DISKETTE "<polygon points='15,1 21,6 18,6 18,12 12,12 12,6 9,6' fill='#00b600' stroke='#000000'/>");
// The same diskette, and an arrow going into it.
constexpr const char* DiskIn = KIB_PICTURE(
    KIB_DISKETTE "<polygon points='15,13 21,8 18,8 18,1 12,1 12,8 9,8' fill='#ff0000' stroke='#000000'/>");
#undef KIB_DISKETTE

// A clipboard with a sheet on it.
constexpr const char* Paste = KIB_PICTURE(
    "<rect x='4' y='4' width='20' height='25' rx='2' fill='#a25100' stroke='#000000'/>"
    "<rect x='10' y='2' width='8' height='5' fill='#797979' stroke='#000000'/>"
    "<polygon points='12,10 27,10 27,29 12,29' fill='#ffffff' stroke='#000000'/>"
    "<path d='M15 15h9M15 19h9M15 23h6' stroke='#000000'/>");

// Two sheets, one over the other.
constexpr const char* Copy = KIB_PICTURE(
    "<rect x='3' y='3' width='15' height='19' fill='#ffffff' stroke='#000000'/>"
    "<path d='M6 8h9M6 12h9M6 16h6' stroke='#0000a2'/>"
    "<rect x='12' y='9' width='15' height='19' fill='#ffffff' stroke='#000000'/>"
    "<path d='M15 14h9M15 18h9M15 22h6' stroke='#0000a2'/>");

// Scissors.
constexpr const char* Cut = KIB_PICTURE(
    "<path d='M9 2L19 20M21 2L11 20' stroke='#000000' stroke-width='2'/>"
    "<circle cx='9' cy='24' r='4.5' fill='none' stroke='#a20000' stroke-width='2'/>"
    "<circle cx='21' cy='24' r='4.5' fill='none' stroke='#a20000' stroke-width='2'/>");

// A character drawn in strokes, and the pencil that draws it.
constexpr const char* ZnakEdit = KIB_PICTURE(
    "<path d='M3 27L10 4L17 27M6 18h8' fill='none' stroke='#000000' stroke-width='2'/>"
    "<polygon points='27,7 30,10 18,24 14,26 15,21' fill='#ffff00' stroke='#000000'/>"
    "<polygon points='15,21 18,24 14,26' fill='#a20000'/>");

// The grid of a set with a few characters in it.
constexpr const char* Sada = KIB_PICTURE(
    "<rect x='2' y='2' width='27' height='27' fill='#ffffff' stroke='#000000'/>"
    "<path d='M11 2v27M20 2v27M2 11h27M2 20h27' stroke='#797979'/>"
    "<path d='M4 9L6.5 4L9 9M13 4v5h5M22 4h5v5h-5z' fill='none' stroke='#0000a2'/>"
    "<rect x='11' y='11' width='9' height='9' fill='#0000a2'/>"
    "<path d='M13 18L15.5 13L18 18' fill='none' stroke='#ffffff'/>");

// A magnifying glass.
constexpr const char* Lupa = KIB_PICTURE(
    "<circle cx='12' cy='12' r='8' fill='#ffffff' stroke='#000000' stroke-width='2'/>"
    "<path d='M8 10a5 5 0 0 1 4-4' fill='none' stroke='#797979'/>"
    "<path d='M18 18L27 27' stroke='#a25100' stroke-width='4'/>");

// The pointer that selects.
constexpr const char* Vyber = KIB_PICTURE(
    "<polygon points='8,3 8,25 13,20 17,28 20,27 16,19 23,19' fill='#ffffff' stroke='#000000'/>");

// A line between its two end points.
constexpr const char* Cara = KIB_PICTURE(
    "<path d='M5 25L25 5' stroke='#000000' stroke-width='2'/>"
    "<rect x='3' y='23' width='4' height='4' fill='#ff0000'/>"
    "<rect x='23' y='3' width='4' height='4' fill='#ff0000'/>");

// A polyline through its vertices.
constexpr const char* PolyCara = KIB_PICTURE(
    "<path d='M4 24L10 8L18 20L26 6' fill='none' stroke='#000000' stroke-width='2'/>"
    "<rect x='2' y='22' width='4' height='4' fill='#ff0000'/>"
    "<rect x='8' y='6' width='4' height='4' fill='#ff0000'/>"
    "<rect x='16' y='18' width='4' height='4' fill='#ff0000'/>"
    "<rect x='24' y='4' width='4' height='4' fill='#ff0000'/>");

#undef KIB_PICTURE

} // namespace

Screen::Image ObrazekZeSvg(const char* svg)
{
    const auto [red, green, blue] = ScreenColour(Face);
    QImage image(Size, Size, QImage::Format_RGB32);
    image.fill(qRgb(red, green, blue));
    QSvgRenderer renderer{QByteArray(svg)};
    QPainter painter(&image);
    renderer.render(&painter);
    painter.end();

    Screen::Image picture;
    picture.width = Size;
    picture.height = Size;
    picture.pixels.reserve(Size * Size);
    for (int y = 0; y < Size; ++y)
        for (int x = 0; x < Size; ++x)
            picture.pixels.push_back(static_cast<quint8>(NearestColour(image.pixel(x, y))));
    return picture;
}

const TObrazky& Obrazky()
{
    static const TObrazky pictures{
        ObrazekZeSvg(Dvere),  ObrazekZeSvg(DiskOut), ObrazekZeSvg(DiskIn),   ObrazekZeSvg(Paste),
        ObrazekZeSvg(Copy),   ObrazekZeSvg(Cut),     ObrazekZeSvg(ZnakEdit), ObrazekZeSvg(Sada),
        ObrazekZeSvg(Lupa),   ObrazekZeSvg(Vyber),   ObrazekZeSvg(Cara),     ObrazekZeSvg(PolyCara),
    };
    return pictures;
}

} // namespace kib::zvonkar
