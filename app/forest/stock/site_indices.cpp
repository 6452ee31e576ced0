/*
 * Gives rows a site index, either as the mean of the older rows of the same species or from their
 * own height. The mean leaves out storeys of 30 years or less, so what the youngest receive does
 * not feed back into it.
 */
#include "app/forest/stock/site_indices.h"

#include "app/forest/stock/computing.h"
#include "app/forest/stock/row_stock.h"

namespace kib {

int bonitaPrumernaAVB(const TOddeleni& compartment, const QString& species)
{
    const QString wanted = BezMezer(species);
    double area = 0;
    double weighted = 0;
    for (const TDrevina* row : compartment.Rows()) {
        if (BezMezer(row->GetDR_ZKR()) == wanted && StoreyOf(*row).age > 30) {
            area += RedukovanaPlocha(*row);
            weighted += RedukovanaPlocha(*row) * row->FBON_A;
        }
    }
    // Halving before rounding makes the result even: a mean of 25.4 gives 12.7, then 13, then 26.
    return area > 0.000001 ? 2 * RoundToInt(weighted / area / 2) : 28;
}

void doplnBonityumladsich(TOddeleni& compartment)
{
    for (TDrevina* row : compartment.Rows()) {
        if (StoreyOf(*row).age < 8)
            row->SetBON_A(bonitaPrumernaAVB(compartment, row->GetDR_ZKR()));
        else if (row->FBON_A == 0)
            row->SetBON_A(row->BON_AVypoctena());
    }
}

} // namespace kib
