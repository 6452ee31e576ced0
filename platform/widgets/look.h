#pragma once

#include <QIcon>

namespace kib {

/// Gives the application its style, its icon, the Czech locale and the Czech texts of Qt's own dialogs.
void ApplyApplicationLook();

/// Switches all windows between the dark and the light colours.
void SetDarkLook(bool dark);

/// The icon "icons/<name>.svg" of the program folder; an empty one if there is none.
QIcon Icon(const QString& name);

} // namespace kib
