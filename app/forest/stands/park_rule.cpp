/*
 * Rates the species mix of a stand group and writes the digit into its note. The areas of each
 * species are summed over the storeys, turned into percentages and passed to a guideline row,
 * which then answers how well its main species are represented. The row keeps these marks itself,
 * so it has to be reset for each group.
 */
#include "app/forest/stands/park_rule.h"

#include "app/codelists/books/code_books.h"
#include "app/forest/base/text_helpers.h"
#include "app/forest/tree/all.h"
#include "platform/core/prompt.h"

#include <map>

namespace kib {

QString PrvniMistoPSKDleRadkuTovalRSH(const TPorostniSkupina& group, TTovalRSH& guideline)
{
    std::map<QString, double> areas;
    double total = 0;
    for (TEtaz* storey : group.Storeys()) {
        for (TDrevina* row : storey->Rows()) {
            const auto [entry, isFirst] = areas.try_emplace(UpperTrimmed(row->GetDR_ZKR()));
            // This answer is given before the guideline is touched, so its marks stay those of the
            // previous group.
            if (isFirst && row->GetGEN_KLAS() == "D")
                return "4";
            // FZAST 60 in a storey with FETAZ_PS 50 counts as 30. Only the ratio to the total
            // matters later.
            const double area = row->FZAST * storey->FETAZ_PS / 100;
            entry->second += area;
            total += area;
        }
    }

    guideline.VynulujJePritomnaVeSK();
    bool hasFurtherSpecies = false;
    for (const auto& [species, area] : areas) {
        // An area of 30 in a total of 40 is passed as 75. A total of zero gives 0 and avoids the
        // division.
        guideline.ZaradDoHL_DR(species, total > 0 ? area / total * 100 : 0);
        hasFurtherSpecies |= guideline.JeV_DR(species);
    }
    // Passing the first test is not enough: without a further species the group goes on to the
    // second test and can reach "2" at best.
    if (guideline.VsechnyHlDrBylyPritomny75() && hasFurtherSpecies)
        return "1";
    return guideline.VsechnyHlDrBylyPritomny50() ? "2" : "3";
}

QString PrvniMistoPSKDleTovalRSH(TPorostniSkupina& group)
{
    TCiselZarno* books = CodeBooksOf(group);
    TTovalRSH* guideline =
        books ? books->TovalRSHMN()->NajdiVhodnyRadek(group.FCIL_HS, group.FLT, TextNaInt(group.FTypManag))
              : nullptr;
    // Missing code books and a missing row both leave this null and end in the message and "0".
    if (guideline)
        return PrvniMistoPSKDleRadkuTovalRSH(group, *guideline);
    ShowMessage("nenasel Radek RSH");
    return "0";
}

void PrvniMistoPSKDleTovalDoPozn(TPorostniSkupina& group)
{
    const QString marker = "ZnakPSKDleToval=";
    const QString entry = marker + PrvniMistoPSKDleTovalRSH(group) + u';';
    QString& note = group.FTxtNepis;
    // An earlier entry is replaced where it stands: "x ZnakPSKDleToval=3;y" with the digit 1
    // becomes "x ZnakPSKDleToval=1;y". The closing semicolon marks where the old entry ends.
    if (note.contains(marker)) {
        const auto [head, tail] = RozdelNaPrvnim(note, marker);
        note = head + entry + CastZaZnakem(tail, u';');
    } else {
        note.prepend(entry);
    }
}

} // namespace kib
