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

/// What a web map service may send, and how long it may take: past a limit the request fails. The defaults
/// lie far above what real services need (a national orthophoto's capabilities are a few MB, a tile is
/// under 1 MB, an answer takes seconds).
struct WebMapLimits {
    /// In MB: a capabilities document, a WMS picture, a WMTS tile.
    int capabilitiesMB = 64;
    int imageMB = 64;
    int tileMB = 16;
    /// In seconds: the whole of one request, however steadily the service sends.
    int requestSeconds = 120;
    /// The tiles that one drawing of a WMTS layer may ask for at most, unless the device has more than
    /// 128 × 128 pixels for each.
    int tilesPerDrawing = 1000;
    /// In MB: the tile cache on disk, each file counted by the 4 KB blocks that it takes.
    int tileCacheMB = 2048;
};
extern WebMapLimits WebMapLimit;
/// What a script's download (WGet) may bring, in MB: a server that sends without end would fill the disk.
extern int ScriptDownloadMB;
/// What a script's tools read whole into memory (a list's, a memo's or an XML document's file), in MB: a file
/// from elsewhere of many GB would take all the memory there is.
extern int ScriptReadMB;
/// ScriptReadMB in bytes, for ReadFile and ReadLines.
qint64 ScriptReadLimit();
/// What a script's Unzip may unpack from one archive, in MB: an archive of a few kB from elsewhere can unpack
/// to many GB and fill the disk. An archive of a plan with its rasters comes to some hundreds of MB.
extern int UnzipMaxMB;
/// In seconds: the whole of a script's download or post, however steadily the server sends. A server that
/// sends a byte now and then is never silent for long, and would hold the script for good.
extern int ScriptRequestSeconds;
/// In seconds: how long a login to a database server (the central and the enterprise's database) may wait for
/// the server's answer. A server that takes the connection and says nothing would hold the program for good.
extern int DatabaseLoginSeconds;
/// In seconds: how long one statement sent to such a server may wait for its answer (a server stopped in the
/// middle, a row that another session holds locked). A whole import is many statements: each has this time.
extern int DatabaseQuerySeconds;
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
