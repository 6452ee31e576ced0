#pragma once

namespace kib {

/// Registers every folder whose classes scripts, model files and tool models may name: what the program
/// can create by name when it starts.
void RegisterProgramClasses();

} // namespace kib
