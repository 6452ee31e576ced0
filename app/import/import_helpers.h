#pragma once

#include <QString>

namespace kib {

class Dataset;

/// The time since StartCasomiru, for telling how long an import took: "1:02:03,004" is an hour, two minutes
/// and 3.004 seconds. One counter serves the whole program; it counts over midnight too.
void StartCasomiru();
void AktualizujCasomir();
/// Brings the counter up to date and gives its text.
QString CasomirText();

/// True when the dataset is not open, or holds no rows.
bool JeDataSetPrazdny(Dataset& dataset);

/// To hundredths, halves to the even neighbour: 0.125 gives 0.12, 0.375 gives 0.38.
double Zaokrouhli2(double value);

} // namespace kib
