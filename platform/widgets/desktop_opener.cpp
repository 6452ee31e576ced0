#include "platform/widgets/desktop_opener.h"

#include <QDesktopServices>
#include <QProcess>
#include <QStandardPaths>

namespace kib {

bool OpenOnDesktop(const QUrl& address)
{
    // Qt's desktop services join the opener and the address into one command and split it again at blanks.
    if (const QString opener = QStandardPaths::findExecutable("xdg-open"); !opener.isEmpty())
        return QProcess::startDetached(opener, {QString::fromLatin1(address.toEncoded())});
    return QDesktopServices::openUrl(address);
}

} // namespace kib
