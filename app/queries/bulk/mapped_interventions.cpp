// Carries the areas that were drawn on the felling map into the planned interventions.

#include "app/codelists/support/number_helpers.h"
#include "app/forest/areas/intervention_areas.h"
#include "app/forest/base/bark_switch.h"
#include "app/forest/tree/publishing.h"
#include "app/queries/bulk/changes.h"
#include "app/queries/bulk/fill_ins.h"
#include "platform/core/scoped_value.h"

namespace kib {
namespace {

using Group = TPorostniSkupina;

// Ties a mapped area to the function that enters it in the plan. Pointers to members let one loop
// serve every kind.
struct MappedKind {
    double Group::*mapped;
    void (*plan)(Group&, double);
    /// Given for the kinds that are left alone where the plan has the mapped area already.
    double (*planned)(const Group&) = nullptr;
};
// Two kinds have no function for the planned area and are therefore written on every run that
// finds a mapped area. Nuluj_P0135 walks the same table, so a kind added here is also cleared
// there.
constexpr MappedKind kKinds[] = {
    {&Group::FTO_P_P0135, SetSkup_TO_P},
    {&Group::FTV_P_P0135, SetSkup_TV_P, GetSkup_TV_P},
    {&Group::FPRO_P_P0135, SetSkup_PRO_P, GetSkup_PRO_P},
    {&Group::FTV_PRO_P_P0135, SetSkup_TV_PRO_P, GetSkup_TV_PRO_P},
    {&Group::FPomRek_DomVyst_P0135, SetSkup_PomRek_DomVyst},
};

/// One that was never given becomes 100.
double Percentage(Group& group, double Group::*percentage)
{
    // The 100 is stored in the group and not merely assumed, so it is visible afterwards. Small
    // but real values such as 0.5 are respected.
    if (group.*percentage < 0.001)
        Store(group, percentage, 100);
    return group.*percentage;
}

void VlozPlochyZasahu_P0135(Group& group)
{
    const double percentage = Percentage(group, &Group::FProc_P0135);
    for (const MappedKind& kind : kKinds) {
        const double area = group.*kind.mapped;
        // Areas up to 0.001 count as not drawn. Testing the pointer first keeps kinds without a
        // planned area from calling null.
        if (area <= 0.001 || (kind.planned && StejneNaDesetinna(3, kind.planned(group), area)))
            continue;
        // Area times percentage is already in hundredths, so rounding it and dividing by 100 gives
        // two decimals: 2.5 at 30 percent is 75, thus 0.75.
        kind.plan(group, RoundToInt(area * percentage) / 100.0);
        group.NastavBylEditovan();
    }
}

void vlozKubikyTO_P0135(Group& group)
{
    // Holds for the whole loop, so that the volumes are read and written back under one and the
    // same bark setting.
    const ScopedValue overBark(ZasobyBezKury, false);
    // The volumes have a percentage of their own, apart from the one for areas.
    const double percentage = Percentage(group, &Group::FProcTO_P0135);
    // The new volume is derived from the one present, so a second run at 50 percent starts from
    // the result of the first.
    for (TDrevina* row : Gather(group.Storeys(), &TEtaz::Rows))
        Assign(*row, "DR_TO", PercentOf(row->GetDR_TO(), percentage));
}

// Clears the mapped areas but not the two percentages.
void Nuluj_P0135(Group& group)
{
    for (const MappedKind& kind : kKinds)
        Store(group, kind.mapped, 0);
}

void TakeMappedAreas(TOddeleni& compartment)
{
    for (Group* group : compartment.Groups()) {
        VlozPlochyZasahu_P0135(*group);
        vlozKubikyTO_P0135(*group);
    }
}

void ClearMappedAreas(TOddeleni& compartment)
{
    for (Group* group : compartment.Groups())
        Nuluj_P0135(*group);
}

} // namespace

void RegisterMappedInterventions()
{
    Publisher<Group>::Extend([](Publisher<Group>& p) {
        p.Method("VlozPlochyZasahu_P0135", VlozPlochyZasahu_P0135);
        p.Method("vlozKubikyTO_P0135", vlozKubikyTO_P0135);
        p.Method("Nuluj_P0135", Nuluj_P0135);
    });
    Publisher<TOddeleni>::Extend([](Publisher<TOddeleni>& p) {
        // On a compartment this name carries over volumes as well as areas, while on a group it
        // stands for the areas alone.
        p.Method("VlozPlochyZasahu_P0135", TakeMappedAreas);
        p.Method("Nuluj_P0135", ClearMappedAreas);
    });
}

} // namespace kib
