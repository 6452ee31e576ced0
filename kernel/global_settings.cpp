#include "kernel/global_settings.h"

#include <algorithm>

namespace kib {

QString RootDirectory;
QString Directory_Store;
QString AppString;
QString _USR = "USR";

bool DotDecimalSeparator = false;
bool DBTransLiterate = false;
bool NoBDE = false;
bool BinRas_Bitmap = false;
bool SHPasKavon = false;
bool SolveWMSError = false;
WebMapLimits WebMapLimit;
int ScriptDownloadMB = 2048;
int ScriptReadMB = 1024;
int UnzipMaxMB = 4096;
int ScriptRequestSeconds = 3600;
int DatabaseLoginSeconds = 30;
int DatabaseQuerySeconds = 300;
int BruzasConstant = 0;

int XmlMaxDepth = 256;
int DxfMaxInsertedLines = 1'000'000;
qint64 DxfMaxInsertedPoints = 10'000'000;

qint64 ScriptReadLimit()
{
    return qint64(std::max(ScriptReadMB, 1)) << 20;
}

} // namespace kib
