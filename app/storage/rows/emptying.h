#pragma once

#include "platform/dataset/database.h"

/// Emptying the decree tables. Each is all or nothing; a failure is told to the user and answers false.
namespace kib {

/// The question before a source is emptied. Its third answer ends the program.
bool ConfirmEmptying(const QString& source, const QString& secondLine, const QString& thirdLine);

/// The SQLite form. `categories` is KategPor.s3db, or null where there is no such file.
bool SmazVsePHSvcl(Database& decree, Database* categories, bool ask);
/// The Paradox form.
bool SmazTabulkyPHS(Database& decree);

} // namespace kib
