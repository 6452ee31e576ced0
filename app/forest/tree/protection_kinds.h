#pragma once

#include "app/codelists/tables/catalogue.h"
#include "app/forest/tree/area_element.h"

#include <optional>
#include <span>

namespace kib {

/// Ends an item of a text that a print breaks into lines.
inline const QString kPrintLineEnd = QStringLiteral("@$&");

/// A kind of protected area, or of zone in one. An area has one code of it, several codes, or (the zone since
/// 2020) a text.
struct ProtectionKind {
    const char* key;
    /// The names of its codes.
    CodeTable table;
    int TLesniPlosnyPrvek::*code = nullptr;
    std::optional<MultiCode> codes = {};

    // A zone has none of these.
    const char* printLabel = nullptr;
    /// Where in the unit it applies.
    CodeTable links = {};
    int TLesniPlosnyPrvek::*zone = nullptr;

    bool IsZone() const { return !printLabel; }
    /// Empty if the area does not have it.
    QString Text(const TLesniPlosnyPrvek& area, QChar separator = u'/') const;
};

/// In the order of OCHR_PRIR.
std::span<const ProtectionKind> ProtectionKinds();
/// The key must be one of theirs.
const ProtectionKind& ProtectionKindOf(std::string_view key);

} // namespace kib
