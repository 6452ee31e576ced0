#pragma once

#include <QString>

/// A text of a compiled program that shows every statement, operator and shared node with what it holds,
/// each node once: where one is met again, only its number. Two builds that compile a source to the same
/// tree write the same text.
namespace kib {

class TRynProgram;

QString DumpProgram(TRynProgram& program);

} // namespace kib
