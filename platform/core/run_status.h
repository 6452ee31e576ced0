#pragma once

/// How an unattended run ends, beside the failures of prompt.h that end it at once.
namespace kib {

/// Notes that a file of the work could not be written, which was told, while the work goes on: an unattended
/// run exits with status 1 at its end, not as if all were kept.
void ReportUnwritten();
/// Whether a script error or an exception was reported, which ends an unattended run at once.
bool FailureEndsRun();

} // namespace kib
