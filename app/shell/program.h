#pragma once

namespace kib {

/// Runs KIB from start to end in the existing application object, with all classes registered. Answers the
/// exit status: 1 if an unattended run met an error.
int RunProgram();

} // namespace kib
