/*
 * Holds the one table of protection kinds that drives the reading, writing, checking and printing
 * of an area's protection. Each row says where the area keeps its value, and Text turns any of the
 * three ways of keeping it into one text form.
 */
#include "app/forest/tree/protection_kinds.h"

#include "app/forest/tree/publishing.h"

namespace kib {
namespace {

using Area = TLesniPlosnyPrvek;
using enum CodeTable;

// A row without a print label counts as a zone. NP-Z2020 alone has neither a code nor codes, and
// Text takes such a row to mean FNP_Z_KOD_2020.
constexpr ProtectionKind kKinds[] = {
    {"EVL", TB_EVL, nullptr, MultiCode::EVL, "Evropsky významná lokalita: ", TB_PorEVL},
    {"PO", TB_PO, &Area::FPO_KOD, {}, "Ptačí oblast: ", TB_PorPO},
    {"CHKO", TB_CHKO, &Area::FCHKO_KOD, {}, "Chráněná krajinná oblast: ", TB_PorCHKO, &Area::FCHKO_Z_KOD},
    {"CHKO-Z", TB_ZONA1, &Area::FCHKO_Z_KOD},
    {"NP", TB_NP, &Area::FNP_KOD, {}, "Národní park: ", TB_PorNP, &Area::FNP_Z_KOD},
    {"NP-Z", TB_ZONA1, &Area::FNP_Z_KOD},
    {"NP-Z2020", TB_ZONA_2020},
    {"NPP", TB_NPP, nullptr, MultiCode::NPP, "Národní přírodní památka: ", TB_PorNPP},
    {"NPR", TB_NPR, nullptr, MultiCode::NPR, "Národní přírodní rezervace: ", TB_PorNPR},
    {"PP", TB_PP, &Area::FPP_KOD, {}, "Přírodní památka: ", TB_PorPP},
    {"PR", TB_PR, &Area::FPR_KOD, {}, "Přírodní rezervace: ", TB_PorPR},
    {"SCHU", TB_Schu, &Area::FSCHU_KOD, {}, "Smluvně chráněné území: ", TB_PorSCHU},
};

} // namespace

QString ProtectionKind::Text(const Area& area, QChar separator) const
{
    if (codes)
        return area.GetCodes(*codes, separator);
    if (code)
        return NumberUnlessZero(area.*code);
    return area.FNP_Z_KOD_2020 == u"0" ? QString() : area.FNP_Z_KOD_2020;
}

std::span<const ProtectionKind> ProtectionKinds()
{
    return kKinds;
}

const ProtectionKind& ProtectionKindOf(std::string_view key)
{
    const ProtectionKind* kind = std::ranges::find(kKinds, key, &ProtectionKind::key);
    // An unknown key is caught only in builds with assertions; elsewhere the end of the table
    // would be dereferenced.
    Q_ASSERT(kind != std::end(kKinds));
    return *kind;
}

} // namespace kib
