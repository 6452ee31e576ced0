/*
 * Scans a renumbering query for the rows of one stand group and answers its new names, or nothing
 * when no row matches.
 */
#include "app/codelists/support/renumbering.h"

#include "app/forest/base/text_helpers.h"
#include "platform/dataset/dataset.h"

namespace kib {

std::optional<NewDesignation> NajdiNoveOznaceniVQuery(Dataset& query, const QString& dilec,
                                                      const QString& porost, const QString& skupina)
{
    const auto holds = [&query](const QString& field, const QString& text) {
        return BezMezer(query[field].AsString()) == BezMezer(text);
    };
    std::optional<NewDesignation> found;
    // There is no early exit, because a later match must replace an earlier one; the caller's
    // query is left standing at its end.
    for (query.First(); !query.Eof(); query.Next()) {
        if (holds("DILEC", dilec) && holds("POROST", porost) && holds("SKUPINA", skupina))
            found = {query["NODDELENI"].AsString(), query["NDILEC"].AsString(), query["NPOROST"].AsString()};
    }
    return found;
}

} // namespace kib
