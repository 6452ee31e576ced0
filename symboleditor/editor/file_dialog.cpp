/*
 * Lets the user pick a file by typing a name or choosing from a sorted list of files and folders.
 * Moving the list's focus broadcasts the entry to the owner, and the name line and the info pane
 * take it from there. On confirmation GetFileName completes the typed text to a full path and
 * Valid decides: a mask or a folder reloads the list and keeps the dialog open, a usable file name
 * lets it close. The dialog's folder is kept with its trailing separator, since the mask is simply
 * appended to it.
 */
#include "symboleditor/editor/file_dialog.h"

#include "platform/core/directory_entry.h"
#include "platform/core/paths.h"
#include "symboleditor/host/screen.h"
#include "symboleditor/windows/message_box.h"
#include "symboleditor/windows/scrolling.h"

#include <QDateTime>
#include <QDir>

#include <algorithm>
#include <numeric>
#include <tuple>

namespace kib::zvonkar {
namespace {

std::string Upper(std::string s)
{
    for (char& c : s)
        c = UpCase(c);
    return s;
}

std::string Trim(const std::string& s)
{
    const size_t a = s.find_first_not_of(' ');
    if (a == std::string::npos)
        return {};
    return s.substr(a, s.find_last_not_of(' ') - a + 1);
}

std::string NoWildChars(std::string s)
{
    // Turns a mask's extension into one that can be added to a plain name: ".FN?" becomes ".FN".
    std::erase_if(s, [](char c) { return c == '?' || c == '*'; });
    return s;
}

bool IsFolder(const FileEntry& e)
{
    return e.Attr & faDirectory;
}

const char* const Mesice[] = {"Leden", "Únor", "Březen", "Duben", "Květen", "Červen",
                              "Červenec", "Srpen", "Září", "Říjen", "Listopad", "Prosinec"};

std::string WithSeparator(std::string dir)
{
    if (!dir.empty() && dir.back() != '/')
        dir += '/';
    return dir;
}

} // namespace

std::string GetCurDir()
{
    return WithSeparator(ProgramPath(QDir::currentPath()));
}

std::string FolderAndMask(const std::string& directory, const std::string& wildCard)
{
    // Expanding drops the folder's trailing separator; the mask follows it.
    return WithSeparator(FExpand(directory)) + wildCard;
}

bool IsWild(const std::string& name)
{
    return name.find_first_of("?*") != std::string::npos;
}

bool IsDir(const std::string& name)
{
    return !name.empty() && DirectoryExists(DiskPath(name));
}

bool ValidFileName(const std::string& name)
{
    std::string dir;
    std::string base;
    std::string ext;
    FSplit(name, dir, base, ext);
    static const std::string illegal = ";,=+<>|\"[] ";
    if (!dir.empty() && !IsDir(dir))
        return false;
    return (dir + base + ext).find_first_of(illegal) == std::string::npos && !(base + ext).empty();
}

void TFileCollection::Sort(std::vector<FileEntry>& items)
{
    // Files first, then folders, ".." last, each by name. DOS names were upper case: the order does not see
    // the letter case, and each name is upper-cased once, not at every comparison. The places of the entries
    // are sorted by those keys, names of one key keeping their order, and the entries moved once.
    struct Key {
        int kind;
        std::string name;
    };
    std::vector<Key> keys;
    keys.reserve(items.size());
    for (const FileEntry& item : items)
        keys.push_back({item.Name == ".." ? 2 : IsFolder(item) ? 1 : 0, Upper(item.Name)});
    std::vector<std::size_t> places(items.size());
    std::iota(places.begin(), places.end(), std::size_t{0});
    // The place as last key makes every comparison decisive: the sort itself is not stable, but of
    // two names equal apart from letter case the earlier one stays first.
    std::ranges::sort(places, [&keys](std::size_t a, std::size_t b) {
        return std::tie(keys[a].kind, keys[a].name, a) < std::tie(keys[b].kind, keys[b].name, b);
    });
    std::vector<FileEntry> sorted;
    sorted.reserve(items.size());
    for (const std::size_t place : places)
        sorted.push_back(std::move(items[place]));
    items = std::move(sorted);
}

TFileList::TFileList(const TRect& bounds, TRolovatko* scrollBar) : TListBox(bounds, scrollBar) {}

namespace {

/// The folder expanded, the mask as it stands. Expanding the whole path would look the mask up as a name in
/// the folder, in some letter case, and so read the whole folder twice before listing it.
std::string ExpandedFolderAndMask(const std::string& path)
{
    std::string dir;
    std::string name;
    std::string ext;
    FSplit(path, dir, name, ext);
    if (!IsWild(name + ext))
        return FExpand(path);
    // A mask without a folder part, such as "*.FNT", refers to the current folder, written "." so
    // that FExpand has something to expand.
    return FolderAndMask(dir.empty() ? "." : dir, name + ext);
}

} // namespace

void TFileList::ReadDirectory(const std::string& path)
{
    const std::string full = ExpandedFolderAndMask(path);
    std::string dir;
    std::string name;
    std::string ext;
    FSplit(full, dir, name, ext);
    auto* list = new TFileCollection;
    std::vector<FileEntry> folders;
    ListFilesAndFolders(full, list->Items, folders);
    std::ranges::move(folders, std::back_inserter(list->Items));
    // The root "/" is one character long and has no parent, so it gets no ".." entry.
    if (dir.size() > 1) {
        FileEntry up;
        up.Name = "..";
        up.Attr = faDirectory;
        list->Items.push_back(up);
    }
    TFileCollection::Sort(list->Items);
    NewList(list);
    Hledane.clear();
    // The message carries a pointer into the collection, so receivers must copy what they want to
    // keep. An empty list has no entry to announce.
    if (!list->Items.empty() && (Status & sfVisible))
        Zprava(Vlastnik, evBroadcast, cmFileFocused, &list->Items.front());
}

std::string TFileList::GetText(qint32 item, int maxLen)
{
    const TFileCollection* files = Soubory();
    if (!files || item < 0 || item >= files->Count())
        return {};
    const FileEntry& e = files->Items[item];
    std::string s = IsFolder(e) ? e.Name + "/" : e.Name;
    // Cut after the slash is added, so the folder "DATA1" loses its slash at maxLen 5. A negative
    // maxLen gives an empty text.
    return s.substr(0, std::max(0, maxLen));
}

void TFileList::FocusItem(qint32 item)
{
    const qint32 before = Focused;
    TListBox::FocusItem(item);
    // The base class may leave the focus where it was; only a real move ends the search begun by
    // typing. The broadcast below goes out either way.
    if (before != Focused)
        Hledane.clear();
    if (Soubory() && Focused < Soubory()->Count())
        Zprava(Vlastnik, evBroadcast, cmFileFocused, const_cast<FileEntry*>(&Soubory()->Items[Focused]));
}

void TFileList::VyberPolozku(qint32)
{
    // Put back, not fetched over: the list clears the key or click that chose the entry, and the dialog
    // receives the command as the next event.
    Udalost.SetCommand(evCommand, cmFileOpen);
    NastavUdalost();
}

void TFileList::ObsluhaUdalosti()
{
    if (Udalost.What == evMouseDown && Udalost.Double) {
        // The list handles the click first; then cmOK is put back as the next event and the
        // current one is cleared, so the dialog receives a command rather than the click.
        TListBox::ObsluhaUdalosti();
        Udalost.SetCommand(evCommand, cmOK);
        NastavUdalost();
        UdalostVyrizena();
        return;
    }
    const qint32 before = Focused;
    TListBox::ObsluhaUdalosti();
    if (Focused != before)
        Hledane.clear();
    if (Udalost.What != evKeyDown || !Soubory())
        return;
    const char c = Udalost.CharCode();
    // Control characters other than Backspace (8), such as Tab (9), Enter (13) and Esc (27), are
    // left for other handlers. The cast keeps codes from 128 up from counting as negative where
    // char is signed.
    if (static_cast<quint8>(c) < 32 && c != 8)
        return;
    // A copy, taken over only on a match: after "PI", an X that no name continues leaves prefix
    // and focus alone, though the key is still consumed. A Backspace that empties the prefix
    // matches every name, so the first entry gets the focus.
    std::string hledane = Hledane;
    if (c == 8) {
        if (!hledane.empty())
            hledane.pop_back();
    } else {
        hledane += UpCase(c);
    }
    const auto& items = Soubory()->Items;
    for (int i = 0; i < static_cast<int>(items.size()); ++i) {
        if (Upper(items[i].Name).starts_with(hledane)) {
            // FocusItem clears Hledane when the focus moves, so the new prefix has to be stored
            // after it.
            FocusItem(i);
            Hledane = hledane;
            break;
        }
    }
    UdalostVyrizena();
}

TFileInfoPane::TFileInfoPane(const TRect& bounds, const std::string& directory, const std::string& wildCard)
    : TMalyVyrez(bounds), Directory(directory), WildCard(wildCard)
{
    Options &= ~ofSelectable;
    MaskaUdalosti |= evBroadcast;
}

void TFileInfoPane::Prekresli()
{
    MouseHidden hidden;
    Screen& screen = Graphics();
    const RBarva& b = *Barva;
    screen.ResetViewPort();
    screen.SetFillColor(b.Zaklad);
    screen.Bar(CeleOkno.A.X, CeleOkno.A.Y, CeleOkno.B.X, CeleOkno.B.Y);
    // From here on coordinates count from the pane's corner and drawing is clipped to it. Both
    // ways out reset the port, or later drawing would be shifted.
    screen.SetViewPort(CeleOkno.A.X, CeleOkno.A.Y, CeleOkno.B.X, CeleOkno.B.Y, true);
    screen.SetTextJustify(Screen::HorizontalJustify::Left, Screen::VerticalJustify::Center);
    const int krok = Screen::TextHeight("A") + 2;
    screen.SetColor(b.Tma);
    screen.OutTextXY(5, krok / 2, FolderAndMask(Directory, WildCard));
    if (S.Name.empty())
        return screen.ResetViewPort();
    // S.Time counts days from 30 December 1899, the fraction being the time of day: 1.5 is noon on
    // 31 December 1899.
    const QDateTime cas = QDateTime(QDate(1899, 12, 30), QTime(0, 0)).addMSecs(qint64(S.Time * 86400000.0));
    const int hodina = cas.time().hour() % 12 == 0 ? 12 : cas.time().hour() % 12;
    const std::string mesic = Kam(Mesice[cas.date().month() - 1]);
    char text[128];
    if (IsFolder(S))
        std::snprintf(text, sizeof text, " %-12s  ..... %-9s %-8s %2d, %4d  %2d:%02d%cm", S.Name.c_str(),
                      Kam("Adresář").c_str(), mesic.c_str(), cas.date().day(), cas.date().year(), hodina,
                      cas.time().minute(), cas.time().hour() < 12 ? 'a' : 'p');
    else
        std::snprintf(text, sizeof text, " %-12s  vel.: %-9lld %-8s %2d, %4d  %2d:%02d%cm", S.Name.c_str(),
                      static_cast<long long>(S.Size), mesic.c_str(), cas.date().day(), cas.date().year(), hodina,
                      cas.time().minute(), cas.time().hour() < 12 ? 'a' : 'p');
    const std::string radek(text);
    screen.SetColor(b.Svetlo);
    // In both formats the name and the column after it end at 1 + 12 + 2 + 6 + 9 = 30 characters,
    // so the row breaks just before the date. A name longer than 12 shifts the break.
    screen.OutTextXY(5, krok / 2 + krok, radek.substr(0, 30));
    screen.SetColor(b.Stin);
    if (radek.size() > 30)
        screen.OutTextXY(5, krok / 2 + 2 * krok, radek.substr(30, 60));
    screen.ResetViewPort();
}

void TFileInfoPane::ObsluhaUdalosti()
{
    if (Udalost.What == evBroadcast && Udalost.Command == cmFileFocused && Udalost.InfoPtr) {
        // Copied, because the entry lies in the list's collection, which the next ReadDirectory
        // replaces. The event is not cleared, as the name line listens to the same broadcast.
        S = *static_cast<const FileEntry*>(Udalost.InfoPtr);
        if (Status & sfVisible)
            Prekresli();
    }
}

namespace {

class TFileInputLine : public TInputLine {
public:
    TFileInputLine(const TRect& bounds, TFileDialog& dialog) : TInputLine(bounds, 79), dialog_(dialog)
    {
        MaskaUdalosti |= evBroadcast;
    }

    void ObsluhaUdalosti() override
    {
        TInputLine::ObsluhaUdalosti();
        // While the user types here the line is selected, and a broadcast must not overwrite the
        // text.
        if (Udalost.What == evBroadcast && Udalost.Command == cmFileFocused && Udalost.InfoPtr &&
            !(Status & sfSelected)) {
            const auto& e = *static_cast<const FileEntry*>(Udalost.InfoPtr);
            Data = IsFolder(e) ? e.Name + "/" + dialog_.WildCard : e.Name;
            CurPos = static_cast<int>(Data.size());
            SelStart = SelEnd = 0;
            if (Status & sfVisible)
                Prekresli();
        }
    }

private:
    TFileDialog& dialog_;
};

} // namespace

TFileDialog::TFileDialog(const std::string& wildCard, const std::string& title, const std::string& inputName,
                         char zkr, quint16 options)
    : TDialog(MakeRect(175, 40, 465, 340), title), WildCard(wildCard.substr(0, 79)), Directory(GetCurDir()),
      Volby(options)
{
    // Laid out in the coordinates of a dialog at (100, 100), then centred.
    const int dx = CeleOkno.A.X - 100;
    const int dy = CeleOkno.A.Y - 100;
    const auto R = [&](int x1, int y1, int x2, int y2) { return MakeRect(x1 + dx, y1 + dy, x2 + dx, y2 + dy); };
    FileName = new TFileInputLine(R(230, 130, 360, 141), *this);
    FileName->Data = WildCard;
    Insert(new TLabel(R(110, 130, 220, 141), inputName, zkr, 0, FileName));
    Insert(FileName);
    auto* bar = new TRolovatko(R(245, 169, 255, 347), sbVertical);
    Insert(bar);
    FileList = new TFileList(R(120, 170, 230, 345), bar);
    Insert(new TLabel(R(110, 151, 220, 161), "Soubory", 'S', 0, FileList));
    Insert(FileList);
    Insert(new TFileInfoPane(R(118, 355, 364, 390), Directory, WildCard));
    int y = 170;
    // A bit of 0 means the button is always there. Only a button shown advances y, so no gaps
    // appear: with just fdOKButton and fdNeButton set, "Ano" is at 170, "Ne" at 200 and "Opustit"
    // at 230. The first "Otevřít" or "Ano" inserted becomes the default.
    const auto tlacitko = [&](quint16 bit, const char* text, char klavesa, quint16 command) {
        if (bit && !(options & bit))
            return;
        auto* b = new TDialogTlacitko(R(280, y, 360, y + 20), Kam(text), klavesa, command);
        Insert(b);
        if (!Default && (command == cmFileOpen || command == cmYes)) {
            Default = b;
            HDefault = b;
        }
        y += 30;
    };
    tlacitko(fdOpenButton, "Otevřít", 'O', cmFileOpen);
    tlacitko(fdOKButton, "Ano", 'A', cmYes);
    tlacitko(fdReplaceButton, "Přemístit", 'P', cmFileReplace);
    tlacitko(fdNeButton, "Ne", 'N', cmCancel);
    tlacitko(0, "Opustit", 'O', cmCancel);
    tlacitko(fdHelpButton, "Nápověda", 'N', cmHelp);
    if (!(options & fdNoLoadDir))
        ReadDirectory();
    FileName->Focus();
}

void TFileDialog::ReadDirectory()
{
    FileList->ReadDirectory(Directory + WildCard);
}

void TFileDialog::NastavJmeno(const std::string& name)
{
    FileName->Data = name.substr(0, 79);
    FileName->CurPos = static_cast<int>(FileName->Data.size());
    if (!name.empty() && IsWild(name) && Valid(cmFileInit))
        FileList->Focus();
}

void TFileDialog::ObsluhaUdalosti()
{
    // A file chosen in the list (Enter, Space: "Otevřít"; a double click: OK) answers as the default
    // button where there is no "Otevřít": in a save-as dialog it is "Ano", not a silent cancel.
    if (Udalost.What == evCommand && (Udalost.Command == cmFileOpen || Udalost.Command == cmOK) &&
        !(Volby & fdOpenButton) && HDefault)
        Udalost.Command = HDefault->Prikaz;
    TDialog::ObsluhaUdalosti();
    if (Udalost.What != evCommand)
        return;
    switch (Udalost.Command) {
    case cmFileOpen:
    case cmFileReplace:
    case cmFileClear:
        EndModal(Udalost.Command);
        UdalostVyrizena();
        break;
    case cmHelp:
        SpravnaKrabice(Kam("Nápověda zatím nefunguje,\rmám jenom dvě ruce."), {}, mfInformace | mfOKButton);
        UdalostVyrizena();
        break;
    default:
        break;
    }
}

void TFileDialog::GetFileName(std::string& name) const
{
    std::string s = Trim(FileName->Data);
    // A name that does not start at the root is taken under the folder shown in the dialog, which
    // may differ from the process's current one.
    if (s.empty() || s[0] != '/')
        s = Directory + s;
    s = FExpand(s);
    std::string dir;
    std::string base;
    std::string ext;
    FSplit(s, dir, base, ext);
    // A complete name or an existing folder stays as it is, so a folder "DATA" does not get the
    // mask's extension.
    if ((!base.empty() && !ext.empty()) || IsDir(s)) {
        name = s;
        return;
    }
    std::string wdir;
    std::string wname;
    std::string wext;
    FSplit(WildCard, wdir, wname, wext);
    // The mask "*.FNT" fills in what is absent: ".TXT" becomes "*.TXT", "ABC" becomes "ABC.FNT"
    // and "A*" becomes "A*.FNT". For a plain name the extension loses its wildcards, so "*.FN?"
    // makes "ABC" into "ABC.FN".
    if (base.empty() && !ext.empty())
        name = dir + wname + ext;
    else if (!base.empty())
        name = dir + base + (IsWild(base) ? wext : NoWildChars(wext));
    else
        name = dir + wname + wext;
}

bool TFileDialog::Valid(quint16 command)
{
    if (command == cmValid)
        return true;
    if (!TDialog::Valid(command))
        return false;
    if (command == cmCancel || command == cmFileClear)
        return true;
    std::string name;
    GetFileName(name);
    std::string dir;
    std::string base;
    std::string ext;
    FSplit(name, dir, base, ext);
    if (IsWild(name)) {
        if (!IsDir(dir)) {
            SpravnaKrabice(Kam("Chybná cesta nebo adresář."), {}, mfChyba | mfOKButton);
            FileName->Focus();
            return false;
        }
        Directory = dir;
        WildCard = base + ext;
        // NastavJmeno passes cmFileInit when it presets a mask; the focus is moved to the list
        // only for other commands.
        if (command != cmFileInit)
            FileList->Focus();
        ReadDirectory();
        return false;
    }
    if (!IsDir(name)) {
        // Whether the file exists is not asked, so the name of a new file passes.
        if (ValidFileName(name))
            return true;
        SpravnaKrabice(Kam("Chybné jméno souboru."), {}, mfChyba | mfOKButton);
        return false;
    }
    // The folder becomes the current one under the unchanged mask. The separator is added because
    // ReadDirectory joins folder and mask without one.
    Directory = WithSeparator(name);
    if (command != cmFileInit)
        FileList->Focus();
    ReadDirectory();
    return false;
}

} // namespace kib::zvonkar
