#pragma once

#include "app/forest/tree/fwd.h"

#include <QString>

/// In a national park the designation of a stand group begins with a digit that tells how near its species
/// are to the park's guideline: 1 near, 2 halfway, 3 far, 4 of unsuitable origin.
namespace kib {

class TTovalRSH;

QString PrvniMistoPSKDleRadkuTovalRSH(const TPorostniSkupina& group, TTovalRSH& guideline);
/// By the guideline that fits the group's site. Without one the user is told, and it is "0".
QString PrvniMistoPSKDleTovalRSH(TPorostniSkupina& group);
/// Keeps the digit in the group's unprinted note.
void PrvniMistoPSKDleTovalDoPozn(TPorostniSkupina& group);

} // namespace kib
