/*
 * Builds the table that ties each plan table to its element class, the collection holding such
 * elements, and the messages shown when its rows cause trouble. DescribeLevels fills it through
 * the Describe template, Levels keeps the one copy, and LevelOf and ElementClassOf look into it.
 * Code that walks the tree can thus treat all levels alike, getting children through setOf,
 * LiveElements or DeletedElements without knowing their types.
 */
#include "app/storage/rows/levels.h"

#include "app/forest/tree/all.h"

namespace kib {
namespace {

// Derives the collection class from the return type of the accessor, so a level names only its
// element, its parent and the accessor. For subcompartments, &TOddeleni::DilecMN gives both the
// set class and the call that reaches the set.
template <class Element, class Parent, auto setOf>
Level Describe(PlanTable table, LevelMessages messages)
{
    using Set = std::remove_pointer_t<std::invoke_result_t<decltype(setOf), Parent&>>;
    // The accessor is a template argument, so the lambda captures nothing and converts to the
    // plain function pointer that Level stores. The cast is unchecked: setOf must be called with a
    // parent of the level's own parent class.
    return {table, Element::StaticClass(), Set::StaticClass(),
            [](TLesniPrvek& parent) -> TLesniMnozina* { return (static_cast<Parent&>(parent).*setOf)(); },
            messages};
}

// A new level belongs after the one that holds its parents, as species come after storeys and
// damage after species. The initializers must follow the order of the fields in LevelMessages, and
// a text left out stays null, which has a meaning of its own: bare land, other land and other
// areas have no text for repeats, so these are allowed.
std::vector<Level> DescribeLevels()
{
    using enum PlanTable;
    return {
        Describe<TOddeleni, TLHC, &TLHC::OddeleniMN>(
            Compartment,
            {.unwritable = "Chyba při ukládání oddělení : %1",
             .rowGone = " Nepodařilo se mi nastavit oddělení %1 pravděpodobně není vyplněna vazba v tabulce "
                        "ODDELENI.DB. Změny nebudou uloženy."}),
        Describe<TDilec, TOddeleni, &TOddeleni::DilecMN>(
            SubCompartment, {.mismatch = "V odděleni %1 je nesoulad VAZBA-ID u dílce. Dílec nebude načten.",
                             .unwritable = "chyb UlozPolozkyDilce_DBVCL:%1",
                             .rowGone = "nepovedlo se nastavit dilec %1"}),
        Describe<TPorost, TDilec, &TDilec::PorostMN>(
            Stand, {.repeated = "%1%2 vyskytuje se duplicitní označení porostu.",
                    .mismatch = "V dílci %1 je nesoulad VAZBA-ID u porostu. Porost nebude načten.",
                    .unwritable = "chyba pri ukládání položek porostu %1",
                    .rowGone = "nepovedlo se nastavit porost %1"}),
        Describe<TZvlSt, TPorost, &TPorost::ZvlStMN>(
            Status, {.repeated = "%1 vyskytuje se duplicitní označení násobného zvl. statutu \"%2\" ",
                     .mismatch = "V porostu %1 je nesoulad VAZBA-ID u zvl.statutu. Zvl.statut nebude načten.",
                     .unreadable = "Chyba při načítání ZvlSt : %1",
                     .unwritable = "Chyba při ukládání ZvlSt : %1",
                     .rowGone = "nepovedlo se nastavit zvl.statut %1"}),
        Describe<TKategorie1, TPorost, &TPorost::Kategorie1MN>(
            Category, {.repeated = "%1%2 vyskytuje se duplicitní označení kategorie v překryvu.",
                       .mismatch = "V porostu %1 je nesoulad VAZBA-ID u kategorie. Kategorie nebude načtena.",
                       .unreadable = "Chyba při načítání kategorie : %1",
                       .unwritable = "Chyba při ukládání kategorie : %1",
                       .rowGone = "nepovedlo se nastavit kategorii %1"}),
        Describe<TPorostniSkupina, TPorost, &TPorost::PorostniSkupinaMN>(
            Group,
            {.repeated = "%1%2 vyskytuje se duplicitní označení porostní skupiny.",
             .mismatch =
                 "V porostu %1 je nesoulad VAZBA-ID u porostní skupiny. Porostní skupina nebude načtena.",
             .unwritable = "Chyba při ukládání porostní skupiny : %1",
             .rowGone = "nemohu nastavit skupinu %1"}),
        Describe<TEtaz, TPorostniSkupina, &TPorostniSkupina::EtazMN>(
            Storey, {.repeated = "%1%2 vyskytuje se duplicitní označení etáže.",
                     .mismatch = "Ve skupině %1 je nesoulad VAZBA-ID u etáže. Etáž nebude načtena.",
                     .unwritable = "Nemohu uložit etáž \"%1\" do tabulky DB",
                     .rowGone = "nepodařilo se nastavit položky etáže  %1"}),
        Describe<TDrevina, TEtaz, &TEtaz::DrevinaMN>(
            Species, {.repeated = "%1%2 vyskytuje se duplicitní drevina. ",
                      .mismatch = "V etáži %1 je nesoulad VAZBA-ID u dřeviny. Dřevina nebude načtena.",
                      .unreadable = "Chyba při načítání dřeviny : %1",
                      .unwritable = "Chyba při ukládání dřeviny : %1",
                      .rowGone = "nepovedlo se nastavit drevinu %1"}),
        Describe<TPoskozeni, TDrevina, &TDrevina::PoskozeniMN>(
            Damage, {.repeated = "%1%2 vyskytuje se duplicitní označení poškození. ",
                     .mismatch = "U dřeviny %1 je nesoulad VAZBA-ID u poškození. Poškození nebude načteno.",
                     .unreadable = "Chyba při načítání poškození : %1",
                     .unwritable = "Chyba při ukládání poškození : %1"}),
        Describe<TZalesneni, TEtaz, &TEtaz::ZalesneniMN>(
            Afforestation,
            {.repeated = "%1%2 vyskytuje se duplicitní drevina k zalesnění. ",
             .mismatch = "U etáže %1 je nesoulad VAZBA-ID u zalesnění. Zalesnění nebude načteno.",
             .unreadable = "Chyba při načítání zalesnění : %1",
             .unwritable = "Chyba při ukládání zalesnění :%1",
             .rowGone = "nepovedlo se nastavit drevinu zalesneni %1"}),
        Describe<TBezlesi, TPorost, &TPorost::BezlesiMN>(
            NonStocked, {.mismatch = "V porostu %1 je nesoulad VAZBA-ID u bezlesi. Bezlesí nebude načteno.",
                         .unreadable = "Chyba při načítání bezlesí : %1",
                         .unwritable = "Chyba při ukládání bezlesí : %1",
                         .rowGone = "nepovedlo se nastavit bezlesí %1"}),
        Describe<TJinyPozemek, TPorost, &TPorost::JinyPozemekMN>(
            OtherLand,
            {.mismatch = "V porostu %1 je nesoulad VAZBA-ID u jiného pozemku. Jiný pozemek nebude načten.",
             .unreadable = "Chyba při načítání jiného pozemku : %1",
             .unwritable = "Chyba při ukládání jiného pozemku : %1",
             .rowGone = "nepovedlo se nastavit jiný pozemek %1"}),
        Describe<TOstatni, TPorost, &TPorost::OstatniMN>(
            OtherArea,
            {.mismatch = "V porostu %1 je nesoulad VAZBA-ID u ostatních. Ostatní pozemek nebude načteno.",
             .unreadable = "Chyba při načítání ostatní plochy : %1",
             .unwritable = "Chyba při ukládání ostatní plochy : %1",
             .rowGone = "nepovedlo se nastavit ostatní poz %1"}),
    };
}

} // namespace

// Looks the collection up instead of calling setOf, which would create it, so merely asking leaves
// the tree unchanged.
std::vector<TLesniPrvek*> Level::LiveElements(const TLesniPrvek& parent) const
{
    // The part is sought by its class and by the name of that class. The cast keeps a null result
    // null, and the next line turns that into an empty list.
    const auto* set = static_cast<TEntity*>(parent.FindPart(setClass, setClass.Name()));
    return set ? set->ElementsOf<TLesniPrvek>() : std::vector<TLesniPrvek*>();
}

// Goes through the parent's direct children, since the live and the deleted collection can be of
// the same class and only IsDeletedSet tells them apart. The first match decides; a parent with no
// deleted collection gives an empty list.
std::vector<TLesniPrvek*> Level::DeletedElements(const TLesniPrvek& parent) const
{
    for (TElement* child : parent.ElementsView()) {
        if (child->Class().InheritsFrom(setClass) && IsDeletedSet(child))
            return static_cast<TEntity*>(child)->ElementsOf<TLesniPrvek>();
    }
    return {};
}

std::span<const Level> Levels()
{
    // Built on the first call and not changed afterwards, so the span and the references from
    // LevelOf stay valid while the program runs.
    static const std::vector<Level> levels = DescribeLevels();
    return levels;
}

// The table must be one of the described levels. The header and the two note tables are not, and
// Q_ASSERT checks this only in builds that have assertions on.
const Level& LevelOf(PlanTable table)
{
    const auto found = std::ranges::find(Levels(), table, &Level::table);
    Q_ASSERT(found != Levels().end());
    return *found;
}

const ClassInfo& ElementClassOf(PlanTable table)
{
    // The header has no entry among the levels, as it stands for the root above the compartments,
    // so it is answered before LevelOf is asked.
    return table == PlanTable::Header ? TLHC::StaticClass() : LevelOf(table).elementClass;
}

// Reads the designation as a property by name, so it works for an element of any level through the
// common base class.
QString FullDesignation(TLesniPrvek& element)
{
    return element.GetPropertyStringByName("CeleOznaceni");
}

} // namespace kib
