#pragma once

#include "kernel/reflection/value.h"

namespace kib {

/// What is to happen to a stored row.
enum class TTypZmeny { nezmenilse, bylNoveZaveden, BudeSmazan1 };
KIB_ENUM(TTypZmeny, "nezmenilse", "bylNoveZaveden", "BudeSmazan1")

/// The language of printed outputs.
enum class TJazyk { cesky, nemecky, anglicky1, Rakousko };
KIB_ENUM(TJazyk, "cesky", "nemecky", "anglicky1", "Rakousko")

/// Whether cell colours are loaded and saved with the data.
enum class TVcetneBarev { VcetneBarvy1, BezBarvy1 };
KIB_ENUM(TVcetneBarev, "VcetneBarvy1", "BezBarvy1")

/// How a column is aligned in print.
enum class TPoziceTisku { naLevo, naPravo, uprostred };
KIB_ENUM(TPoziceTisku, "naLevo", "naPravo", "uprostred")

/// Whether texts are right as they are, or are UTF-8 that was read as Windows-1250.
enum class Tcestin { mojeAnsi, mojeUTF8 };
KIB_ENUM(Tcestin, "mojeAnsi", "mojeUTF8")

QString TypZmenyNaText(TTypZmeny change);

/// These take any letter case. An unknown text is reported to the user and gives the first value.
TTypZmeny TextNaTypZmeny(const QString& text);
TJazyk TextNaJazyk(const QString& text);

} // namespace kib
