#pragma once

#include <QString>

#include <optional>

/// Texts for codes. The tables come from tciselnik. A search sees only the rows of a range that is applied,
/// and leaves the table on the row found, or else on its first row.
namespace kib {

class Dataset;

/// The result field of the first row whose key field equals the code. In its place comes a marker followed by
/// the code: "*zz1*" without a table, "*zz2*" without such a row, "i1*zz3*" if the search fails and "i2*zz3*"
/// if the value cannot be read. Throws only if the table cannot be opened.
QString HodnotaZCiselniku(Dataset* table, const QString& keyField, const QString& code,
                          const QString& resultField, bool caseSensitive = false);

/// The same for callers that compute with the value: nothing in place of any marker.
std::optional<QString> FindCodeValue(Dataset* table, const QString& keyField, const QString& code,
                                     const QString& resultField);

/// Whether a result of HodnotaZCiselniku is one of its markers. Not all of them begin with an asterisk.
bool IsLookupMarker(const QString& text);

/// Whether some row's field equals the text. An empty text gives `resultIfEmpty`, and no table gives false.
bool NajdiVTabulce(Dataset* table, const QString& field, const QString& text, bool caseSensitive,
                   bool resultIfEmpty);

/// "10" gives 100, and "21b" 212.
int KategorieNaCislo(const QString& category);

// These read the stand-category table (TB_PorKtg1). A stand without rows of its own takes those of its
// sub-compartment, else of its compartment, else of the compartment "0". The last range stays applied.

/// Such as "32A/10"; "10" when there are none.
QString KategorieVcetnePrekryvuZTabulky(const QString& compartment, const QString& subCompartment,
                                        const QString& stand, Dataset* table);
/// The notes, each ended by ";".
QString TextyKategoriePorostuZTabulky(const QString& compartment, const QString& subCompartment,
                                      const QString& stand, Dataset* table);
/// The special statuses, joined by "/".
QString ZvlStVcetnePrekryvuZTabulky(const QString& compartment, const QString& subCompartment,
                                    const QString& stand, Dataset* table);

} // namespace kib
