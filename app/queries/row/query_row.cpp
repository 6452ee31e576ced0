/*
 * Assembles the row's vocabulary from the publishing functions of each family, and applies
 * conditional changes to a whole compartment. The bulk change makes one leaf after another
 * current, then tests the condition and writes the property through the row itself, which sees the
 * plan by way of its current elements. The walk therefore moves the current elements and does not
 * put them back. RegisterQueryRow installs the factory that makes a row for a given unit.
 */
#include "app/queries/row/query_row.h"

#include "app/codelists/books/conditions.h"
#include "app/queries/row/column_catalogue.h"
#include "app/queries/row/row_properties.h"
#include "platform/core/error.h"
#include "platform/core/prompt.h"
#include "script/condition.h"

namespace kib {
namespace {

using Visit = std::function<void()>;

/// Makes each element current in turn.
template <class T, class Step>
void Walk(TypedSet<T>* set, Step step)
{
    // What is written on the way may free elements that are still to come.
    const std::vector<T*> items = set->Items();
    // The references are made before the first step runs. One whose element has since been freed
    // is null and is skipped.
    for (const Ref<T>& item : std::vector<Ref<T>>(items.begin(), items.end())) {
        if (item) {
            set->SetAktualniPrvek(item.Get());
            step(*item);
        }
    }
}

/// The same, except that the owner of an empty collection is a leaf itself.
template <class T, class Step>
void Descend(TypedSet<T>* set, const Visit& visit, Step step)
{
    // A group without storeys is thus visited once, where Walk would pass over it.
    if (set->NoElements())
        visit();
    else
        Walk(set, step);
}

void VisitLeaves(TPorost& stand, const Visit& visit)
{
    const auto leaf = [&](TElement&) { visit(); };
    const auto species = [&](TDrevina& row) {
        // Few rows are damaged, and asking for the collection would make one for each.
        if (row.Damages().empty())
            visit();
        else
            Walk(row.PoskozeniMN(), leaf);
    };
    const auto storey = [&](TEtaz& element) { Descend(element.DrevinaMN(), visit, species); };
    const auto group = [&](TPorostniSkupina& element) { Descend(element.EtazMN(), visit, storey); };
    // The other kinds of land are walked as well, whether or not there are groups. A stand with no
    // groups and two TBezlesi rows gives three visits: one for itself and two for the rows.
    Descend(stand.PorostniSkupinaMN(), visit, group);
    Walk(stand.BezlesiMN(), leaf);
    Walk(stand.JinyPozemekMN(), leaf);
    Walk(stand.OstatniMN(), leaf);
}

// Without attached recognised stands the result is the text "nil", not an empty string.
QString RecognisedSpecies(TLHCPrezCele& row)
{
    return row.UznanePorostyMNpc ? row.UznanePorostyMNpc->GetPropertyStringByName("ZkrUznanychDrevin")
                                 : "nil";
}

} // namespace

KIB_PUBLISH(TLHCPrezCele, "LesDotaz")
{
    PublishHeaderTerms(p);
    p.Computed("ZkrUznDr", RecognisedSpecies);
    PublishPathTerms(p);
    PublishDerivedValues(p);
    PublishFillActions(p);
    PublishStoreyActions(p);
    PublishProposalActions(p);
    PublishChecks(p);
    PublishBarkBeetleBalance(p);

    p.Field("LHCpc", &Self::LHCpc).Public();
    p.Field("UznanePorostyMNpc", &Self::UznanePorostyMNpc).Public();
    p.Method("ZmenHodnotyPodlePodminek", &Self::ZmenHodnotyPodlePodminek,
             {"PodminHS", "JmenoProperty", "AStringProperty"});
}

// Always and IfPresent both come through here, so even IfPresent throws on an unattached row
// instead of returning null.
TLHC& TLHCPrezCele::Unit() const
{
    if (!LHCpc)
        throw Error("Dotaz není připojen k lesnímu celku.");
    return *LHCpc;
}

void TLHCPrezCele::ZmenHodnotyPodlePodminek(const QString& condition, const QString& property,
                                            const QString& value)
{
    // Compiled once, then tested at each leaf.
    const Owned<TCondition> compiled = VytvorPodminku(condition);
    TOddeleni* compartment = Unit().Oddeleni();
    if (!compartment)
        return;
    const Visit apply = [&] {
        // The property may belong to a higher level, such as the stand; it is then written again
        // for each leaf below where the condition holds.
        if (SplnujePodminku(this, compiled.Get()))
            SetPropertyStringByName(property, value);
    };
    Walk(compartment->DilecMN(), [&](TDilec& subCompartment) {
        Walk(subCompartment.PorostMN(), [&](TPorost& stand) { VisitLeaves(stand, apply); });
    });
}

void PublishActions(RowPublisher& p, std::initializer_list<NamedAction> actions)
{
    for (const NamedAction& action : actions)
        p.Command(action.name, [run = action.run](TLHCPrezCele& row, bool) { run(row); });
}

// Any answer other than Yes counts as a refusal.
bool UserAgrees(const QString& question, const QString& title)
{
    return Ask({.text = question, .title = title}) == Answer::Yes;
}

void RegisterQueryRow()
{
    RegisterZarnoClasses<TKolonkaDotazu, TKolonkaDotazuMN>();
    SetQueryRowFactory([](TElement* unit) -> Owned<TElement> { return New<TLHCPrezCele>(As<TLHC>(unit)); });
}

} // namespace kib
