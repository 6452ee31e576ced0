/*
 * Makes a map sheet from a template file and fills its views with data. TMapCreator hands its
 * settings to a TMapSheetFiller, which has TMSTemplateGenerator read the template into a desktop,
 * aims the target view at the map space, resolves the layer names of the views against their data
 * folders, and then reads the views and runs the template's command file. The order matters: later
 * steps use the view positions, folders and lists of missing files that earlier ones leave behind.
 * Without a sheet from the template the run ends with an empty output. Faults in single elements,
 * lines or views are shown to the user and the rest goes on.
 */
#include "app/mapview/layout/sheet_generation.h"

#include "app/mapview/layout/desktop.h"
#include "app/mapview/layout/sheet_commands.h"
#include "app/mapview/layout/template_values.h"
#include "app/mapview/sheets/map_space.h"
#include "draw/raster/graphic_file_element.h"
#include "geo/layers/model_script.h"
#include "kernel/class_registry.h"
#include "kernel/files/file_elements.h"
#include "kernel/message_codes.h"
#include "kernel/model_file/loader.h"
#include "kernel/reflection/publisher.h"
#include "kernel/text/parameter_file.h"
#include "kernel/values/list_elements.h"
#include "kernel/values/type_elements.h"
#include "platform/core/collation.h"
#include "platform/core/ini_file.h"
#include "platform/core/paths.h"
#include "platform/core/prompt.h"
#include "platform/core/pump.h"

#include <QDir>

namespace kib {
namespace {

constexpr char kDesktopSection[] = "TMAPA";
constexpr char kIndexFile[] = "MIND.mix";
constexpr char kCreateIndex[] = "Mapper\\Mapper_Create_MIND.ryn";
constexpr char kReindex[] = "Mapper\\Mapper_Create_MIND_Reindex.ryn";
// The check sums are doubles, so they are compared within a tolerance and not for equality.
constexpr double kCheckSumTolerance = 1e-7;

// A template may leave out the leading "T": "Text" is looked up as "Text" and then as "TText".
bool IsRegistered(const QString& name)
{
    return GetZarnoClass(name) || GetZarnoClass("T" + name);
}

/// What is wrong with a loaded index, or nothing.
std::optional<QString> IndexFault(TEntity& index, const QString& folder)
{
    auto* info = As<TPathRectInfoElement>(index.FindElementName("PROP"));
    if (!info)
        return QString(" Chybný index");
    // The index holds its folder's path in upper case and the match is exact, so an index copied
    // along with its data into another folder counts as wrong.
    if (info->FPath != folder.toUpper())
        return QString(" Chybný index - Nesouhlasí cesta");
    return std::nullopt;
}

bool IsStale(TEntity& index, const QString& folder)
{
    auto* info = As<TPathRectInfoElement>(index.FindElementName("PROP"));
    // The index stores the folder's check sum plus one: a folder sum of 41.5 is up to date against
    // a stored 42.5. An index without PROP counts as stale.
    return !info || std::abs(info->FCheckSum - (GetDirectoryCheckSum(folder) + 1)) > kCheckSumTolerance;
}

/// A damaged file counts as a wrong index.
Owned<TEntity> LoadIndex(const QString& file)
{
    try {
        return OwnedAs<TEntity>(LoadModel(file));
    } catch (const std::exception&) {
        // An empty entity has no PROP, so IndexFault finds it wrong and FolderIndex offers to
        // create a new one.
        return Owned<TEntity>(New<TOwnerEntity>().Release());
    }
}

// NoProperty leaves the caller free to try the name as a layer or parameter. Refused means that
// the user has already been told, so the caller has nothing more to do.
enum class Setting { Set, NoProperty, Refused };

/// Sets the element's property of that name from a template's text. A text that is no value of the property is
/// told, `where` saying the file and line, and the property keeps its value.
Setting SetFromTemplate(TElement& element, const QString& name, const QString& value, const QString& where)
{
    const PropertyInfo* property = element.Class().FindProperty(name);
    // A name that is not published goes on as plain text, so that SetPropertyByName decides
    // whether the element knows it.
    const std::optional<Value> taken = property ? TemplateValue(*property, value) : Value(value);
    if (!taken) {
        ShowError(element.ClassName() + ": Chyba nastavení" + "\r" + name + " <- " + value + where);
        return Setting::Refused;
    }
    return element.SetPropertyByName(name, *taken) ? Setting::Set : Setting::NoProperty;
}

// Goes down into nested desktops, because placed templates are adopted as such, and lists the
// views in the order of the sheet. A view's own content is not searched.
void CollectViews(TEntity& entity, std::vector<TView*>& views)
{
    for (TElement* element : entity.ElementsView()) {
        if (auto* view = As<TView>(element))
            views.push_back(view);
        else if (auto* desktop = As<TDesktop>(element))
            CollectViews(*desktop, views);
    }
}

} // namespace

// The pointers are borrowed from the sheet and hold only while it keeps those views.
std::vector<TView*> SheetViews(TEntity& sheet)
{
    std::vector<TView*> views;
    CollectViews(sheet, views);
    return views;
}

// An absolute or Windows path is taken as given. Otherwise "legend.mst" placed by "maps/a.mst"
// means "maps/legend.mst", and the one in the current folder is used only if it exists and the
// other does not. When neither exists the path beside the template is returned, so the caller's
// message names that one.
QString PlacedTemplatePath(const QString& placing, const QString& name)
{
    const QString given = ResolvePath(name);
    const QString folder = ExtractFileDir(placing);
    if (QDir::isAbsolutePath(given) || IsWindowsPath(name) || folder.isEmpty())
        return given;
    const QString beside = ResolvePath(JoinPath(folder, name));
    // Before placed names were taken beside the template, they were taken in the current folder.
    return FileExists(beside) || !FileExists(given) ? beside : given;
}

// Templates.

KIB_PUBLISH(TMSTemplateGenerator, "t_MapSh")
{
    p.Field("DeltaX", &Self::FDeltaX);
    p.Field("DeltaY", &Self::FDeltaY);
    p.Field("TemplateName", &Self::FTemplateName).NotStored().Public();
}

Owned<TElement> TMSTemplateGenerator::ReadTemplateText()
{
    Owned<TElement> text = New<TText>();
    ReadBlock(*text, false);
    return text;
}

Owned<TElement> TMSTemplateGenerator::ReadTemplateGraphicFile()
{
    Owned<TElement> picture = New<TGraphicFileElement>();
    ReadBlock(*picture, false);
    return picture;
}

Owned<TElement> TMSTemplateGenerator::ReadTemplateFrame()
{
    auto frame = New<TDrawRectangle>();
    // Set before the block is read, so that a line of the template can still give the frame
    // another brush.
    frame->FBrushStyle = TBrushStyle::bsClear;
    ReadBlock(*frame, false);
    return frame;
}

// The first desktop section becomes the sheet, and later elements are adopted into it. The output
// is cleared at the start, so a failed run leaves no earlier sheet there. FRead tells a template
// that could not be read from one that held no sheet, which AddNestedTemplate needs for its
// message.
void TMSTemplateGenerator::DoIt()
{
    SetOutput(nullptr);
    FRead = false;
    if (FTemplateName.isEmpty())
        return;
    const QString path = ResolvePath(FTemplateName);
    TCteniParametru reader(path);
    FRead = reader.SouborOK();
    if (!FRead)
        return;
    // ReadBlock reads on from the same reader, so both loops share one position in the file. The
    // pointer is to a local and is reset after the loop.
    reader_ = &reader;
    Owned<TDesktop> sheet;
    for (ParameterLine line = reader.DejRadek(); !line.PosledniRadek; line = reader.DejRadek()) {
        // Element headers are the info lines. The parameters of an element that was skipped are
        // passed over here as well, since they are no headers.
        if (!line.JeToInfo)
            continue;
        const QString className = line.HodnotaParametru;
        const int lineNumber = reader.CisloRadku() - 1;
        try {
            const bool isDesktop = className == kDesktopSection;
            if (!isDesktop && !IsRegistered(className)) {
                ShowError("Neregistrovaný element: " + className + " (" + FTemplateName + ", řádek " +
                          QString::number(lineNumber) + ")");
                continue;
            }
            // The desktop's section name is not looked up in the class registry, so a desktop is
            // made directly.
            Owned<TElement> element = isDesktop ? Owned<TElement>(New<TDesktop>().Release())
                                                : CreateElementByName(className);
            if (!element)
                continue;
            if (!sheet) {
                // Whatever comes before the sheet has no place to go.
                if (auto* desktop = As<TDesktop>(element.Get())) {
                    ReadBlock(*desktop, false);
                    // Moved after its block is read, because the block may set the position that
                    // the offset is added to. The same holds for the elements below.
                    desktop->Move(FDeltaX, FDeltaY);
                    sheet = OwnedAs<TDesktop>(std::move(element));
                }
                continue;
            }
            // The file element only carries a name and offsets, so its block is read first. It is
            // not adopted itself; the sheet made from its file takes its place.
            if (Is<TDeskTopFile>(element.Get())) {
                ReadBlock(*element, false);
                AddNestedTemplate(*sheet, *element);
                continue;
            }
            // Only a view may take unknown names, which become layers or parameters of its script.
            ReadBlock(*element, Is<TView>(element.Get()));
            if (auto* rect = As<TRectEntity>(element.Get()))
                rect->Move(FDeltaX, FDeltaY);
            sheet->Adopt(std::move(element));
        } catch (const std::exception&) {
            ShowError("Chyba v načítání elementu " + className);
        }
    }
    reader_ = nullptr;
    if (!sheet)
        return;
    // A nested template runs through this method too, so it gets its own companion file before it
    // is placed.
    ApplyCompanion(*sheet);
    SetOutput(sheet.Release());
}

// Reads up to a parameter named END or the end of the file. A block without END goes on into the
// lines of the next element. `isView` must be true only for a TView, since the element is cast on
// the strength of it.
void TMSTemplateGenerator::ReadBlock(TElement& element, bool isView)
{
    if (!reader_)
        return;
    for (;;) {
        const ParameterLine line = reader_->DejRadek();
        if (line.PosledniRadek)
            return;
        if (!line.JeToParametr)
            continue;
        const QString& name = line.NazevParametru;
        const QString& value = line.HodnotaParametru;
        if (name == "END")
            return;
        const QString where = " (" + FTemplateName + ", řádek " + QString::number(reader_->CisloRadku() - 1) + ")";
        try {
            // Properties come first, so a view's property wins over a layer of the same name. A
            // refused value also ends here and is not tried as a layer.
            if (SetFromTemplate(element, name, value, where) != Setting::NoProperty)
                continue;
            if (isView)
                static_cast<TView&>(element).GetModelScript()->AddLayerOrParameter(name, value);
            else
                ShowError(element.ClassName() + ": Neregistrovaná vlastnost " + name + where);
        } catch (const std::exception&) {
            ShowError(element.ClassName() + ": Chyba nastavení" + "\r" + name + " <- " + value + where);
        }
    }
}

// Has a second generator build the placed template and adopts its sheet as a part of this one.
// Whatever keeps the part from being made is told to the user, and the sheet goes on without it,
// except that an empty file name is passed over.
void TMSTemplateGenerator::AddNestedTemplate(TDesktop& sheet, TElement& file)
{
    auto& nested = static_cast<TDeskTopFile&>(file);
    if (nested.GetFileName().isEmpty())
        return;
    const QString own = ResolvePath(FTemplateName);
    const QString included = PlacedTemplatePath(own, nested.GetFileName());
    // The chain runs from the outermost template to this one. If A places B and B places A, the
    // generator of B holds {A, B} and finds A in it, which stops an endless recursion. The same
    // template placed twice side by side is allowed, as it is not its own ancestor.
    QStringList chain = FIncludedFrom;
    chain << own;
    if (std::ranges::any_of(chain, [&](const QString& path) { return SamePath(path, included); })) {
        ShowError("Šablona " + nested.GetFileName() + " vkládá sama sebe; vynechána.");
        return;
    }
    if (!FileExists(included) && !DirectoryExists(included)) {
        ShowError("Šablona " + included + " vložená do " + FTemplateName + " neexistuje; list je bez ní.");
        return;
    }
    // Made from this object's class, so a derived generator also builds its nested parts by
    // itself.
    Owned<TMSTemplateGenerator> generator = OwnedAs<TMSTemplateGenerator>(Class().New());
    generator->FTemplateName = included;
    generator->FDeltaX = nested.FDeltaX;
    generator->FDeltaY = nested.FDeltaY;
    generator->FIncludedFrom = chain;
    generator->DoIt();
    // A part left out of the sheet is said, or the sheet would be printed without it unnoticed.
    Owned<TElement> part = generator->TakeOutput();
    if (!part) {
        ShowError(generator->FRead ? "Ze šablony " + nested.GetFileName() + " nevznikl žádný list; vynechána."
                                   : "Šablonu " + nested.GetFileName() + " nelze přečíst; vynechána.");
        return;
    }
    sheet.Adopt(std::move(part));
}

// The companion has the template's path with the extension .MSI. It can add a view named INFOVIEW
// and remove elements by name; removal comes last, so it can also reach the view just added.
void TMSTemplateGenerator::ApplyCompanion(TDesktop& sheet) const
{
    const QString companion = ChangeFileExt(ResolvePath(FTemplateName), ".MSI");
    if (!FileExists(companion))
        return;
    const IniFile ini(companion, IniFile::Saving::OnRequest);
    const auto entries = ini.Values("INFOVIEW");
    if (!entries.empty()) {
        auto* view = sheet.AddNamed<TView>("INFOVIEW");
        for (auto [name, value] : entries) {
            // Numbered keys let one section hold several layers of a kind: "Lin02" is cut to "LIN"
            // before it is set. The pair is a copy, so the entries themselves are not changed.
            const QString start = name.left(3).toUpper();
            if (start == "ARE" || start == "LIN" || start == "PNT")
                name = start;
            if (SetFromTemplate(*view, name, value, " (" + companion + ")") == Setting::NoProperty)
                view->GetModelScript()->AddLayerOrParameter(name, value);
        }
    }
    for (int i = 0;; ++i) {
        const QString name = ini.ReadString("REMOVE", "ELEMENT" + QString::number(i));
        // The numbering must have no gap: with ELEMENT0 and ELEMENT2 only the first is removed. A
        // name that the sheet lacks is passed over.
        if (name.isEmpty())
            break;
        if (TElement* element = sheet.FindElementName(name))
            sheet.FreeElement(element);
    }
}

// Filling a sheet.

KIB_PUBLISH(TMapSheetFiller, "T_lhpmap")
{
    p.Field("FillGraphics", &Self::FFillGraphics);
    p.Field("NoMIND", &Self::FNoMIND);
    p.Field("ActualDataDir", &Self::FActualDataDir);
    p.Computed("MINDs", &Self::GetMINDs).Public();
    p.Field("ProjectMap", &Self::FProjectMap).NotStored();
    p.Field("TextValues", &Self::FTextValues).NotStored();
}

// Takes two kinds of input. A string element is kept as a part of the filler and read by name
// through Value, replacing another of the same name; anything else is taken as the map space, and
// if it is none, FMapSpace becomes null. So setting a text leaves the map space alone.
void TMapSheetFiller::SetInput(TElement* input)
{
    if (auto* text = As<TStringElement>(input)) {
        if (TElement* old = FindElementName(text->GetName()); old && old != text)
            FreeElement(old);
        if (!Contains(text))
            AddElement(text);
        return;
    }
    FMapSpace = As<TMapSpace>(input);
    Inherited::SetInput(FMapSpace.Get());
}

QString TMapSheetFiller::Value(const QString& name) const
{
    auto* text = As<TStringElement>(const_cast<Self*>(this)->FindElementName(name));
    return text ? text->FValue : QString();
}

// The cache of folder indexes, made on first use as a named part of the filler. TMapCreator makes
// a new filler for each run, so there it lasts for one run.
TEntity* TMapSheetFiller::GetMINDs()
{
    if (!FMINDs)
        FMINDs = AddNamed<TOwnerEntity>("MINDs");
    return FMINDs;
}

// The message names the script but not the folder, so FActualDataDir is set before it is posted.
// Posting only queues the message; processing the queue here gives the script its chance to run
// before the caller looks for the file.
void TMapSheetFiller::RunIndexScript(const QString& folder, const QString& script)
{
    FActualDataDir = folder;
    PostTextMsg(tm_Run, script);
    ProcessMessages();
}

// Returns the "Seznam" element of the folder's index, which stays owned by the cache, or null if
// there is no usable index. A cached index is returned without a new check sum. A refusal is not
// cached, so the next view with the same folder asks the user again.
TElement* TMapSheetFiller::FolderIndex(const QString& folder)
{
    TEntity& cache = *GetMINDs();
    if (auto* cached = As<TEntity>(cache.FindElementName(folder))) {
        auto* mind = As<TEntity>(cached->FindElementName("MIND"));
        return mind ? mind->FindElementName("Seznam") : nullptr;
    }
    const QString file = JoinPath(folder, kIndexFile);
    if (!FileExists(file)) {
        if (!Confirm("Složka " + folder + " " + "nemá ještě úžasný super index - vytvořit?"))
            return nullptr;
        RunIndexScript(folder, kCreateIndex);
        if (!FileExists(file))
            return nullptr;
    }
    Owned<TEntity> index = LoadIndex(file);
    if (const std::optional<QString> fault = IndexFault(*index, folder)) {
        if (!Confirm("Složka " + folder + " " + *fault + " - vytvořit nový?"))
            return nullptr;
        RunIndexScript(folder, kCreateIndex);
        index = LoadIndex(file);
    } else if (IsStale(*index, folder)) {
        // A stale index is renewed without asking, unlike a missing or faulty one.
        RunIndexScript(folder, kReindex);
        index = LoadIndex(file);
    }
    // Checked again, because the script may have failed or written an index that is still wrong.
    if (IndexFault(*index, folder)) {
        ShowError("Složka " + folder + " Chybný index");
        return nullptr;
    }
    auto* entry = As<TEntity>(cache.FindElementName(folder));
    if (!entry)
        entry = cache.AddNamed<TOwnerEntity>(folder);
    // Whatever the entry held is dropped, so that the folder has one MIND.
    entry->FreeAll();
    index->SetName("MIND");
    // The plain pointer is taken before the move, which leaves `index` empty.
    TEntity* kept = index.Get();
    entry->Adopt(std::move(index));
    return kept->FindElementName("Seznam");
}

// Needs a map space, which DoIt checks. A TSMO_10 looks for the view SMO10 and a TSMO_5 for SMO5;
// other spaces, and sheets without those views, use MAIN. Without any of them the sheet keeps its
// views as the template placed them.
void TMapSheetFiller::PlaceTargetView(TDesktop& sheet)
{
    TMapSpace& space = *FMapSpace;
    sheet.SetMapSpace(&space);
    TView* view = nullptr;
    const auto named = [&](const char* name) { return As<TView>(sheet.FindElementName(name)); };
    if (Is<TSMO_10>(&space))
        view = named("SMO10");
    else if (Is<TSMO_5>(&space))
        view = named("SMO5");
    if (!view)
        view = named("MAIN");
    if (!view) {
        ShowMessage("Pro " + space.GetName() + " nebyl nalezen cílový pohled");
        return;
    }
    view->SetModelCenterX(space.GetCenterX());
    view->SetModelCenterY(space.GetCenterY());
    // The centre is always taken from the space, but its scale only fills a gap: a view that the
    // template set to 5000 keeps 5000.
    if (space.GetScale() > 0 && view->GetScale() == 0)
        view->SetScale(space.GetScale());
}

void TMapSheetFiller::FillScripts(TDesktop& sheet)
{
    // The list holds pointers to the views of the sheet in work, so entries from an earlier run
    // must go.
    withoutFiles_.clear();
    for (TView* view : SheetViews(sheet)) {
        TModelScript* script = view->FindModelScript();
        if (!script)
            continue;
        // A view's own directory goes before the common DATADIR.
        const QString folder = view->FDataDirectory.isEmpty() ? Value("DATADIR") : view->FDataDirectory;
        // With NoMIND on the filler or on the view no index is looked for, and the user is not
        // asked about creating one.
        TElement* index = FNoMIND || view->FNoMIND ? nullptr : FolderIndex(folder);
        script->FDirectory = folder;
        QStringList named;
        // The paths are noted before the names are filled in, because afterwards the layers that
        // matched nothing are gone and ReadViews could not name them.
        for (const TModelScriptLayer* layer : script->Layers())
            named << script->PathOf(*layer);
        script->FillWildNames(folder, index);
        // The wildcards matched nothing: the folder has no layer files for this view. A script of parameters
        // alone asked for none.
        if (script->Layers().empty() && !named.isEmpty())
            withoutFiles_.push_back({view, named});
    }
}

// Stands in for missing layer files: the model gets the rectangle that the view shows, with the
// project map in it. The map is added and not adopted, since several views can show the same one.
void TMapSheetFiller::DrawProjectMap(TView& view)
{
    auto model = New<TRectEntity>();
    model->SetName("VIEWMODEL");
    model->SetByDoubleRect(view.GetModelRectBoundary());
    model->AddElement(FProjectMap);
    view.SetModel(model.Release());
}

void TMapSheetFiller::SetTextValues(TDesktop& sheet)
{
    if (!FTextValues)
        return;
    for (TText* text : sheet.ElementsOf<TText>()) {
        if (!VariableDefault(text->GetText()))
            continue;
        // The new wording keeps the "?:" mark: "?:Praha" with the value "Brno" becomes "?:Brno".
        // The command file's dialog thus still finds the text and offers Brno as its default.
        if (TStringElement* value = FTextValues->GetStringElementByName(text->GetName()))
            text->SetText("?:" + value->FValue);
    }
}

// A view marked FReadAfter is not read here. One without files shows the project map if there is
// one; otherwise its missing files are told and it is read all the same. Texts and the command
// file come after the views, the texts first, so that QUERYTEXTDLG offers the values given from
// outside.
void TMapSheetFiller::ReadViews(TDesktop& sheet)
{
    for (TView* view : SheetViews(sheet)) {
        const auto without = std::ranges::find_if(withoutFiles_, [view](const ViewWithoutFiles& found) {
            return found.view == view;
        });
        const bool lacksFiles = without != withoutFiles_.end();
        // Its map would be left out of the sheet without a word, and the sheet taken as whole; a view read
        // afterwards, by the script that made the sheet, would read nothing just as silently.
        const auto tellMissing = [&] {
            // `without` points at an entry only when lacksFiles is true, so this may be called
            // only then.
            const QStringList& named = without->named;
            ShowError(view->GetName() + ": " +
                      (named.size() == 1 ? "Soubor " + named[0] + " neexistuje."
                                         : "Soubory " + named.join(", ") + " neexistují."));
        };
        if (view->FReadAfter) {
            if (lacksFiles)
                tellMissing();
            continue;
        }
        if (lacksFiles && FProjectMap) {
            DrawProjectMap(*view);
            continue;
        }
        if (lacksFiles)
            tellMissing();
        // Caught per view, so that one that cannot be read does not stop the others or the command
        // file.
        try {
            view->ReadGraphics();
        } catch (const std::exception& error) {
            ShowError(view->GetName() + ": " + error.what());
        }
    }
    SetTextValues(sheet);
    const QString templateName = ResolvePath(Value("TEMPLATE"));
    QString commands = ChangeFileExt(templateName, ".M3C");
    // An .M3C file goes before an .MSC one. If neither exists the interpret finds no file and
    // changes nothing.
    if (!FileExists(commands))
        commands = ChangeFileExt(templateName, ".MSC");
    const auto interpret = New<TMSCInterpret>();
    interpret->SetName(commands);
    interpret->SetInput(&sheet);
    interpret->DoIt();
}

void TMapSheetFiller::DoIt()
{
    SetOutput(nullptr);
    const ProgressScope progress(*this, "Tvorba mapy ...", 0);
    SetProgressText("Zpracování šablony");
    const QString templateName = Value("TEMPLATE");
    Owned<TElement> generated;
    if (!templateName.isEmpty() && FileExists(templateName)) {
        const auto generator = New<TMSTemplateGenerator>();
        generator->FTemplateName = templateName;
        generator->DoIt();
        generated = generator->TakeOutput();
    }
    // `sheet` is a borrowed pointer; `generated` owns the desktop until it is handed over as the
    // output.
    auto* sheet = As<TDesktop>(generated.Get());
    if (!sheet)
        return;
    // The view is placed before the data steps, because DrawProjectMap takes its rectangle from
    // the view's position and scale.
    if (FMapSpace)
        PlaceTargetView(*sheet);
    SetProgressText("Hledání souborů ...");
    FillScripts(*sheet);
    // Text values and the command file belong to ReadViews, so without FFillGraphics they are left
    // out along with the data.
    if (FFillGraphics) {
        SetProgressText("čtení dat ...");
        ReadViews(*sheet);
    }
    SetOutput(generated.Release());
}

KIB_PUBLISH(TMapCreator, "T_mapcre")
{
    // The map space is the tool's input under another name, so setting either one changes both.
    p.Property(
        "MapSpace", [](Self& creator) { return As<TMapSpace>(creator.GetInput()); },
        [](Self& creator, TMapSpace* space) { creator.SetInput(space); });
    p.Field("DataDirectory", &Self::FDataDirectory);
    p.Field("TemplateName", &Self::FTemplateName);
    p.Field("FillGraphics", &Self::FFillGraphics);
    p.Field("NoMIND", &Self::FNoMIND);
    p.Field("ProjectMap", &Self::FProjectMap).NotStored();
    p.Computed("TextValues", &Self::GetTextValues);
}

TStringListElement* TMapCreator::GetTextValues()
{
    return NamedPart(FTextValues, "TextValues");
}

// The settings go over in two ways: the template and data folder as named string elements, which
// SetInput sorts out by class, and the rest as fields.
void TMapCreator::DoIt()
{
    const auto filler = New<TMapSheetFiller>();
    filler->SetInput(GetInput());
    const auto text = [&](const QString& name, const QString& value) {
        auto element = New<TStringElement>();
        element->SetName(name);
        element->FValue = value;
        filler->SetInput(element.Release());
    };
    text("TEMPLATE", FTemplateName);
    text("DATADIR", FDataDirectory);
    filler->FFillGraphics = FFillGraphics;
    filler->FNoMIND = FNoMIND;
    filler->FProjectMap = FProjectMap;
    filler->FTextValues = FTextValues;
    filler->DoIt();
    // The sheet is taken out of the filler, which goes with this scope, and handed on as this
    // tool's output. It is null if no sheet was made.
    SetOutput(filler->TakeOutput().Release());
}

} // namespace kib
