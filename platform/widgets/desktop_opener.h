#pragma once

#include <QUrl>

namespace kib {

/// Hands a file's or a web page's address to the desktop's opener and does not wait. The opener found on PATH
/// gets the address as its one argument, so that an opener in a folder whose name has a blank starts as any
/// other; without one on PATH the desktop's services are asked. Answers false if nothing took the address.
bool OpenOnDesktop(const QUrl& address);

} // namespace kib
