#pragma once

#include <QString>
#include <QtGlobal>

/// Process-wide settings. The shell sets them from its options; an operation that changes one for a while
/// uses ScopedValue.
namespace kib {

/// The base of every relative path; see GetAbsolutePath.
extern QString RootDirectory;
/// The folder of the files that notes refer to, relative to the root.
extern QString Directory_Store;
/// The product name, which print jobs carry as their title.
extern QString AppString;
/// What stands for "$USR" in the level paths of the map editors.
extern QString _USR;

/// ExtendedToStr writes a dot in place of the comma.
extern bool DotDecimalSeparator;
/// Texts of dBase tables are converted from the table's code page.
extern bool DBTransLiterate;
/// dBase table elements do not use the table engine.
extern bool NoBDE;
/// Two-colour rasters are drawn as coloured bitmaps.
extern bool BinRas_Bitmap;
/// Shapefiles are read as plain lines, points, texts and areas.
extern bool SHPasKavon;
/// A failed WMS request runs the WMS error script.
extern bool SolveWMSError;
/// How many pixels the editors' dialogs keep from the bottom of the desktop.
extern int BruzasConstant;

/// How deep the elements of an XML file or of a web service's answer may nest. A deeper one is refused: each
/// level of a tree costs stack when the tree is built and freed. No real file comes near the default.
extern int XmlMaxDepth;
/// How many lines, and how many points of theirs, the insertions of blocks may make in one drawing, blocks
/// inserted into blocks included. A drawing whose insertions go beyond either is refused.
extern int DxfMaxInsertedLines;
extern qint64 DxfMaxInsertedPoints;

} // namespace kib
