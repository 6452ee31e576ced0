/*
 * Builds a dialog from one options word and runs it through Aplikace. The low two bits choose the
 * title and palette, and the higher bits choose the answer buttons, whose commands come back as
 * the result.
 */
#include "symboleditor/windows/message_box.h"

#include "symboleditor/windows/program.h"

#include <array>

namespace kib::zvonkar {

namespace {

struct Kind {
    const char* title;
    const RBarva* palette; // null: the dialog's own
};
// Indexed by the low two option bits, so the order must follow mfUpozorneni to mfPotvrzeni.
const std::array<Kind, 4> Kinds{{
    {"Upozornění", &ZelenaPaleta},
    {"Chyba", &CervenaPaleta},
    {"Informace", &ZelenaPaleta},
    {"Potvrzení", nullptr},
}};

struct Answer {
    quint16 flag;
    const char* caption;
    char hotKey;
    quint16 command;
};
constexpr std::array<Answer, 4> Answers{{
    {mfAnoButton, "Ano", 'A', cmYes},
    {mfNeButton, "Ne", 'N', cmNo},
    {mfOKButton, "Budiž", 'B', cmOK},
    {mfZrusitButton, "Zrušit", 'Z', cmCancel},
}};

} // namespace

TDialog* MakeMessageBox(const TRect& r, const std::string& msg, const std::vector<FormatParam>& params,
    quint16 aOptions)
{
    const Kind& kind = Kinds[aOptions & 3];
    auto* dialog = new TDialog(r, Kam(kind.title));
    dialog->NastavStin(5, 5);
    if (kind.palette)
        dialog->Barva = kind.palette;
    TRect area = dialog->Desktop;
    // Keeps the bottom strip for the buttons: the text ends 50 above the edge, and the buttons lie
    // from 40 to 20 above it.
    area.B.Y -= 40;
    area.Grow(-10, -10);
    dialog->Insert(new TStaticText(area, FormatStr(msg, params)));
    int x = area.A.X;
    // Buttons follow the table's order, 90 apart. Options 0x303 give Ano and, 90 further right,
    // Ne.
    for (const Answer& answer : Answers) {
        if (!(aOptions & answer.flag))
            continue;
        auto* button = new TDialogTlacitko(x, area.B.Y + 10, x + 80, area.B.Y + 30, Kam(answer.caption),
            answer.hotKey, answer.command);
        dialog->Insert(button);
        x += 90;
    }
    return dialog;
}

quint16 SpravnaKrabiceR(const TRect& r, const std::string& msg, const std::vector<FormatParam>& params,
    quint16 aOptions)
{
    // Without an application nothing can be shown, and the caller gets the same answer as from
    // Zrušit.
    if (!Aplikace)
        return cmCancel;
    return Aplikace->ProvedDialog(MakeMessageBox(r, msg, params, aOptions), nullptr);
}

quint16 SpravnaKrabice(const std::string& msg, const std::vector<FormatParam>& params, quint16 aOptions)
{
    return SpravnaKrabiceR(MakeRect(175, 170, 475, 320), msg, params, aOptions);
}

} // namespace kib::zvonkar
