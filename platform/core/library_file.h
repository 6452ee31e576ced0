#pragma once

#include <QString>

namespace kib {

/// Why the file must not be handed to the system's loader, or empty when it may be. The loader maps the parts
/// of a library that its program headers name and reads them in place; a part that lies past the end of a
/// file cut short is no error it can report, but ends the process. Only that is looked for: whatever else is
/// wrong with a file the loader reports itself.
QString LibraryFileFault(const QString& path);

} // namespace kib
