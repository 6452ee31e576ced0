/*
 * Describes grid columns, one for each property of an element class, and publishes their settings
 * by name. CreatePodle builds the set from the class's property list, and IndexujSe gives the
 * visible columns their positions in the grid.
 */
#include "app/forest/base/grid_columns.h"

#include "kernel/reflection/publisher.h"

namespace kib {

KIB_PUBLISH(TVlastnostiSloupcu, "ELesObec")
{
    p.Field("Nadpis", &Self::FNadpis).Public();
    p.Field("NazevProperty", &Self::FNazevProperty).Public();
    p.Field("IndexVGridu", &Self::FIndexVGridu).Public();
    p.Field("IndexPropertyVElementu", &Self::FIndexPropertyVElementu).Public();
    p.Field("Sirka", &Self::FSirka).Public();
    p.Field("viditelny", &Self::FViditelny).Public();
    p.Field("PoziceTisku", &Self::FPoziceTisku).Public();
    p.Field("PocetZnaku", &Self::FPocetZnaku).Public();
    p.Field("TypPolozky", &Self::FTypPolozky).Public();
    p.Field("DesMista", &Self::FDesMista).Public();
}

KIB_PUBLISH(TVlastnostiSloupcuMN, "ELesObec")
{
    p.Method("IndexujSe", &Self::IndexujSe);
}

const TVlastnostiSloupcu& TVlastnostiSloupcu::OrNone(const TVlastnostiSloupcu* column)
{
    // Made on the first call, then shared and never freed, so the reference stays valid and
    // callers need no null test.
    static const TVlastnostiSloupcu* const none = [] {
        TVlastnostiSloupcu* blank = New<TVlastnostiSloupcu>().Release();
        blank->FNadpis = blank->FNazevProperty = "neni";
        blank->FIndexVGridu = blank->FIndexPropertyVElementu = blank->FSirka = -1;
        return blank;
    }();
    return column ? *column : *none;
}

Owned<TVlastnostiSloupcuMN> TVlastnostiSloupcuMN::CreatePodle(const ClassInfo& elementClass)
{
    Owned<TVlastnostiSloupcuMN> columns = New<TVlastnostiSloupcuMN>();
    for (const PropertyInfo* property : ForestProperties(elementClass)) {
        TVlastnostiSloupcu* column = columns->AddNew(property->name);
        column->FNadpis = column->FNazevProperty = property->name;
        column->FIndexPropertyVElementu = property->index;
        column->FSirka = 80;
        column->FViditelny = true;
    }
    // Must follow the loop, as the positions depend on the visibility set there.
    columns->IndexujSe();
    return columns;
}

void TVlastnostiSloupcuMN::IndexujSe()
{
    // The counter is the next free position and ends as the number of visible columns: visible,
    // hidden, visible gives 0, -1, 1 and a count of 2. Call this again after changing visibility
    // or order.
    pocetViditelnychPolozek = 0;
    for (TVlastnostiSloupcu* column : Items())
        column->FIndexVGridu = column->FViditelny ? pocetViditelnychPolozek++ : -1;
}

} // namespace kib
