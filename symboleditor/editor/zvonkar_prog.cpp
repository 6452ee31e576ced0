/*
 * Builds the menus and the icon row, and turns the commands they send into calls on set windows.
 * ObsluhaUdalosti is the hub: most commands go to the set in the global AktualniZnakovaSada, a few
 * to whatever window HorniOkno names, and opening runs through Otevri, which keeps one window per
 * file. Quitting asks the sets one by one and posts cmQuit only when none refused. Done then
 * disposes of what is left and resets the globals that point to windows.
 */
#include "symboleditor/editor/zvonkar_prog.h"

#include "symboleditor/editor/character_editor.h"
#include "symboleditor/editor/editor_dialogs.h"
#include "symboleditor/editor/file_dialog.h"
#include "symboleditor/editor/pictures.h"
#include "symboleditor/editor/set_window.h"
#include "symboleditor/sets/font.h"
#include "symboleditor/windows/menus.h"
#include "symboleditor/windows/message_box.h"
#include "symboleditor/windows/window.h"

#include <vector>

namespace kib::zvonkar {

void TZvonkarProg::InitMenuBar()
{
    TAplikace::InitMenuBar();
    // These commands work on a set or a character, and no window exists yet at this point.
    DisableCommands(Commands({cmCut, cmCopy, cmPaste, cmUndo, cmClear, cmSave, cmSaveAs, cmLupaDialog, cmEditujZnak,
                              cmZobrEditoru, cmParamSady, cmParamZnaku, cmZapisZnaku, cmEditaceHlavicky, cmvyberSadu,
                              cmZvetsi, cmZmensi, cmNajdiZnak}));
    // Labels with accented letters go through Kam; the plain ASCII ones are passed as they are.
    const auto k = [](const char* text) { return Kam(text); };
    // The menu is a chain: each item takes its successor as the last argument and nullptr ends a
    // list, so a new item also needs one more closing bracket at the end of its list. The shortcut
    // text and the key code beside it are separate arguments and must be changed together; an item
    // without a shortcut has an empty text and the code 0.
    MenuBar->Menu = NewMenu(
        NewSubMenu("Soubor", 'S', 0,
            NewMenu(NewItem(k("Nový"), "", 'N', 0, cmNew, 0,
                NewItem(k("Otevři"), "F3", 'O', 0x3D00, cmOpen, 0,
                NewItem(k("Ulož"), "F2", 'U', 0x3C00, cmSave, 0,
                NewItem(k("Ulož jako"), "", 'j', 0, cmSaveAs, 0,
                NewLine(
                NewItem("Konec", "AltX", 'K', 0x2D00, cmKoncime, 0, nullptr))))))),
        NewSubMenu(k("Úpravy"), 'U', 0,
            NewMenu(NewItem("Edituj znak", "Ctrl+Enter", 'E', 0x1C0A, cmEditujZnak, 0,
                NewSubMenu(k("Kreslení"), 'r', 0,
                    NewMenu(NewItem(k("Zvetši"), "", 'v', 0, cmZvetsi, 0,
                        NewItem(k("Zmenši"), "", 'm', 0, cmZmensi, 0,
                        NewItem("Najdi znak", "", 'N', 0, cmNajdiZnak, 0,
                        NewLine(
                        NewItem(k("Zapiš znak do sady"), "Shift+F2", 'Z', 0x5500, cmZapisZnaku, 0, nullptr)))))),
                NewItem(k("Vystřihni"), "Shift+Del", 'V', 0x0700, cmCut, 0,
                NewItem(k("Kopíruj"), "Ctrl+Ins", 'K', 0x0400, cmCopy, 0,
                NewItem(k("Vlož"), "Shift+Ins", 'l', 0x0500, cmPaste, 0,
                NewLine(
                NewItem(k("Vymaž"), "Del", 'y', 0x5300, cmClear, 0,
                NewLine(
                NewItem("Rekonstrukce", "", 's', 0, cmRekonstr, 0, nullptr)))))))))),
        NewSubMenu(k("Zobrazování"), 'Z', 0,
            NewMenu(NewItem("Sada", "", 'S', 0, cmLupaDialog, 0,
                NewLine(
                NewItem("Editor znaku", "", 'E', 0, cmZobrEditoru, 0, nullptr)))),
        NewSubMenu(k("Nastavení"), 'N', 0,
            NewMenu(NewItem(k("Editace hlavičky souboru"), "", 'E', 0, cmEditaceHlavicky, 0,
                NewLine(
                NewItem(k("Paramery znakové sady"), "", 's', 0, cmParamSady, 0,
                NewLine(
                NewItem("Paramery znaku", "", 'z', 0, cmParamZnaku, 0, nullptr)))))),
        NewSubMenu(k("Klávesnice"), 'K', 0,
            NewMenu(NewItem(k("Nastavení"), "", 'N', 0, cmNastaveniKbd, 0,
                NewItem(k("Zobrazení"), "", 'Z', 0, cmZobrKbd, 0, nullptr))),
            nullptr))))));
}

// Places the icons from left to right, 31 wide at a step of 33, with 7 more before the fourth and
// the seventh. Counted from the desktop's left edge they start at 1, 34, 67, then 107, 140, 173,
// then 213 and 246.
void TZvonkarProg::InitSpeedBar()
{
    const TObrazky& obrazky = Obrazky();
    const std::pair<const Screen::Image*, quint16> ikony[] = {
        {&obrazky.bmDvere, cmKoncime}, {&obrazky.bmDiskOut, cmOpen},   {&obrazky.bmDiskIn, cmSave},
        {&obrazky.bmPaste, cmPaste},   {&obrazky.bmCopy, cmCopy},      {&obrazky.bmCut, cmCut},
        {&obrazky.bmZnakEdit, cmEditujZnak}, {&obrazky.bmSada, cmvyberSadu},
    };
    // Drops the pointers to icons of an earlier call before new ones are stored.
    speedBar_ = {};
    int x = VelkyDesktop.A.X + 1;
    const int y = VelkyDesktop.A.Y + 1;
    for (int i = 0; const auto& [obrazek, prikaz] : ikony) {
        // The clipboard's icons and the editor's stand apart from the files'.
        if (i == 3 || i == 6)
            x += 40 - 33;
        auto* ikona = new TBitovaIkona(MakeRect(x, y, x + 31, y + 31), prikaz, obrazek);
        Insert(ikona);
        // The index grows here, after the gap test above has used it. PrvniIkona is set in the
        // first turn only, while PosledniIkona is overwritten in each and so ends at the last
        // icon.
        if (i++ == 0)
            speedBar_.PrvniIkona = ikona;
        speedBar_.PosledniIkona = ikona;
        x += 33;
    }
    // The global points into this object, which is why Done has to clear it.
    SpeedBar = &speedBar_;
    DisableCommands(Commands({cmSave, cmLupaDialog, cmEditujZnak}));
}

void TZvonkarProg::OutOfMemory()
{
    SpravnaKrabice(Kam("Bohužel není dostatek paměti\rpro požadovanou operaci."), {}, mfChyba | mfOKButton);
}

void TZvonkarProg::Done()
{
    // What is still open was offered for saving by "Konec", or the program's window was closed. The editors go
    // before the sets that they name.
    std::vector<TEditorZnaku*> editory;
    // The editors are collected first and disposed of afterwards, because disposing inside the
    // walk would change the list being walked.
    SKazdym([&](TMalyVyrez* p) {
        if (auto* editor = dynamic_cast<TEditorZnaku*>(p))
            editory.push_back(editor);
    });
    for (TEditorZnaku* editor : editory)
        Dispose(editor);
    // Nothing is asked here, unlike in ZavriVsechnySady, so unsaved changes are dropped.
    for (TZnakovaSada* sada : OtevreneSady())
        Dispose(sada);
    Clipboard().ZnicData();
    TAplikace::Done();
    // Cleared only while it still points to this object's bar.
    if (SpeedBar == &speedBar_)
        SpeedBar = nullptr;
    // No set window outlives the program.
    AktualniZnakovaSada = nullptr;
    // The list holds plain pointers to the set windows that were just disposed of.
    SadaKObnoveni.clear();
}

// Brings up the window that already shows the file, or opens a new one.
void TZvonkarProg::Otevri(const std::string& jmeno)
{
    // A set open twice would be saved twice, each window over the other's changes.
    if (TZnakovaSada* otevrena = TZnakovaSada::WindowOf(jmeno.substr(0, 79))) {
        otevrena->Vyber();
        return;
    }
    // The name is cut to 79 characters exactly as in the lookup above, so both work with the same
    // name.
    auto* okno = new TZnakovaSada(jmeno.substr(0, 79));
    // The constructor reports failure through OuKej. Such a window was never inserted, so it is
    // disposed of here.
    if (!okno->OuKej) {
        Dispose(okno);
        return;
    }
    if (InsertWindow(okno))
        okno->Show();
}

void TZvonkarProg::OtevriSadu()
{
    std::string jmeno = "*.*";
    auto* dialog = new TFileDialog("*.*", Kam("Otevření souboru"), Kam("Jméno souboru:"), 'J',
                                   fdOpenButton | fdReplaceButton);
    // The dialog leaves the chosen name in jmeno, which is used only when it was not cancelled.
    const quint16 vysledek = ProvedDialog(dialog, &jmeno);
    if (vysledek == cmCancel)
        return;
    // A set that another window has open is shown there, not put into a second window.
    if (vysledek == cmFileReplace && AktualniZnakovaSada &&
        !TZnakovaSada::WindowOf(jmeno, AktualniZnakovaSada))
        AktualniZnakovaSada->NovaZnakovaSada(jmeno);
    else
        Otevri(jmeno);
}

// The placeholder takes the ordinary way through Otevri. WindowOf finds no window for it, so
// several new sets can be open at once.
void TZvonkarProg::NovaSada()
{
    Otevri(Kam("Nepojmenovaná sada"));
}

std::vector<TZnakovaSada*> TZvonkarProg::OtevreneSady()
{
    // From the top window down; a closing set frees only itself and its editors, never another set.
    std::vector<TZnakovaSada*> sady;
    // The result is a copy of the pointers, so callers may dispose of windows while they go
    // through it.
    SKazdym([&](TMalyVyrez* p) {
        if (auto* sada = dynamic_cast<TZnakovaSada*>(p))
            sady.push_back(sada);
    });
    return sady;
}

// Each set is asked and disposed of before the next one is asked. With three sets open and the
// second refusing, the first is already gone and the other two stay.
bool TZvonkarProg::ZavriVsechnySady()
{
    for (TZnakovaSada* sada : OtevreneSady()) {
        if (!sada->Valid(cmClose))
            return false;
        Dispose(sada);
    }
    return true;
}

void TZvonkarProg::ObsluhaUdalosti()
{
    // The base class goes first and may use up or change the event, so its kind is tested only
    // afterwards.
    TAplikace::ObsluhaUdalosti();
    if (Udalost.What != evCommand)
        return;
    switch (Udalost.Command) {
    case cmError:
        OutOfMemory();
        break;
    case cmNew:
        NovaSada();
        break;
    case cmOpen:
        OtevriSadu();
        break;
    case cmSave:
        if (AktualniZnakovaSada)
            AktualniZnakovaSada->UlozSaduNaDisk();
        break;
    case cmSaveAs:
        if (AktualniZnakovaSada)
            AktualniZnakovaSada->UlozSaduJako();
        break;
    case cmParamSady:
        if (AktualniZnakovaSada)
            AktualniZnakovaSada->ZmenaNastaveni();
        break;
    case cmParamZnaku:
        // The character's attributes belong to the grid of the top window, so nothing happens when
        // the top window is not a set, for instance a character editor.
        if (auto* sada = dynamic_cast<TZnakovaSada*>(HorniOkno ? HorniOkno->Item : nullptr))
            sada->ZmenaAtributuZnaku();
        break;
    case cmEditaceHlavicky:
        if (AktualniZnakovaSada)
            AktualniZnakovaSada->EditaceHlavicky();
        break;
    case cmRekonstr:
        if (AktualniZnakovaSada)
            AktualniZnakovaSada->Rekonstrukce();
        break;
    case cmKoncime:
        // "Zrušit" in any question keeps the program and every set open.
        if (ZavriVsechnySady())
            NovaUdalost.SetCommand(evCommand, cmQuit);
        break;
    case cmLupaDialog:
        if (TZnakovaSada* sada = AktualniZnakovaSada) {
            // The dialog works on copies, so a cancelled dialog leaves the set as it was.
            quint16 zap = sada->Nastaveni & 1;
            qint32 zvets = sada->Lupa->Zvetseni;
            qint32 velZn = sada->Prohlizec->VelikostZnaku;
            if (LupaDialog(zap, zvets, velZn)) {
                // Only bit 0 comes from the dialog and the other settings are kept: 5 with the bit
                // switched off becomes 4.
                sada->Nastaveni = (sada->Nastaveni & ~1) | (zap & 1);
                sada->Lupa->ZmenZvetseni(zvets);
                sada->Prohlizec->VelikostZnaku = velZn; // shown at the grid's next redraw
            }
        }
        break;
    case cmZobrEditoru:
        if (AktualniZnakovaSada) {
            Zobrazeni = ZobrazeniEditoruZnakuDialog(Zobrazeni);
            if (auto* editor = dynamic_cast<TEditorZnaku*>(HorniOkno ? HorniOkno->Item : nullptr))
                editor->Kreslic->Prekresli();
            else
                Zobrazeni |= ezZmena; // the next editor to be selected redraws
        }
        break;
    case cmNastaveniKbd:
        NastaveniKbdDialog();
        break;
    // An unknown command returns without being marked as handled. The cases above are marked below
    // even when there was no window to act on.
    default:
        return;
    }
    UdalostVyrizena();
}

} // namespace kib::zvonkar
