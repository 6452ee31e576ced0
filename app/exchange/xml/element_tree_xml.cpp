/*
 * Turns an element tree into XML text and back, and lets two main window commands do so for the
 * tool model. The saver hooks into the inherited walk: a start tag is opened, the properties go
 * into the still open tag, the tag is closed, and the children and the end tag follow. The loader
 * bypasses the inherited reading: its Parser runs once through the decoded text, recursively, and
 * numbers elements in the order of their start tags, which shortcuts refer to. Ownership is
 * settled only after the last record: the first element becomes the output and keeps alive what
 * nobody else holds.
 */
#include "app/exchange/xml/element_tree_xml.h"

#include "app/exchange/xml/xml_escaping.h"
#include "app/exchange/xml/xml_scanner.h"
#include "kernel/global_settings.h"
#include "kernel/class_registry.h"
#include "kernel/reflection/publisher.h"
#include "kernel/values/list_elements.h"
#include "platform/core/code_page.h"
#include "platform/core/error.h"
#include "platform/core/paths.h"
#include "platform/core/prompt.h"
#include "platform/core/safe_file.h"
#include "platform/core/scoped_value.h"
#include "platform/core/text_file.h"

#include <algorithm>
#include <limits>

namespace kib {

KIB_PUBLISH(TZarnoXMLSaver, "t_Zarno_XML")
{
    p.Field("ShortCut", &Self::FShortCut).Public();
}

KIB_PUBLISH(TZarnoXMLLoader, "t_Zarno_XML")
{
    // Each load sets it anew from the size of the file, so it is not stored with the tool.
    p.Field("XMLSize", &Self::FXMLSize).NotStored();
}

namespace {

/// One line per property: line ends inside a value are written as references too.
QString Escaped(const QString& text)
{
    // The ampersands must be escaped before the line ends are replaced, or the references put in
    // here would be escaped themselves. "a", CR, LF, "b" becomes "a&#13;&#10;b".
    QString escaped = EscapeXml(text);
    escaped.replace("\r", "&#13;").replace("\n", "&#10;");
    return escaped;
}

} // namespace

// Saving.

void TZarnoXMLSaver::DoIt()
{
    // The walk writes through file_, which points to this local only while DoIt runs. Commit comes
    // after the whole walk, so an exception on the way skips it.
    SafeFile file(FFileName);
    const ScopedValue writing(file_, &file);
    try {
        Inherited::DoIt();
        file.Commit();
    } catch (const std::exception&) {
        // Process does not restore current_ when an exception passes through it, so this is still
        // the element at which the saving broke off; -1 means that none had been started.
        const int number = current_ ? current_->GetID() : -1;
        ShowError("CHYBA při ukládání do \"" + FFileName + "\"\n" + QString::number(number));
    }
    current_ = nullptr;
}

QString TZarnoXMLSaver::GetIndent() const
{
    return QString(FLevel + 1, ' ');
}

// Needs file_, so it may be called only from within DoIt.
void TZarnoXMLSaver::SaveString(const QString& text)
{
    file_->Write(EncodeXml(text, CodePage::Windows1250));
}

void TZarnoXMLSaver::WriteLine(const QString& text)
{
    SaveString(GetIndent() + text + "\r\n");
}

// Asks whether the kind of element can have children, not whether it has some now: an empty entity
// still gets ">" and an end tag. SaveElements and QProcessAfter must both decide by this, or start
// and end tags would not pair.
bool TZarnoXMLSaver::HasChildren(const TElement& element) const
{
    const auto* entity = As<TEntity>(&element);
    return entity && entity->StoresElements() && !Is<TYouShallNotPass>(&element);
}

// An element that already has a number in this saving is written as a shortcut and not processed
// again, which also ends the walk when elements refer to each other in a ring.
bool TZarnoXMLSaver::QProcessBefore(TElement* element)
{
    FShortCut = false;
    if (NumberOf(*element) < 0)
        return true;
    WriteLine("<?SHORTCUT " + QString::number(element->GetID()) + " ?>");
    FShortCut = true;
    return false;
}

void TZarnoXMLSaver::Process(TElement* element)
{
    // Children are processed while their parent is still in progress, so the parent is put back
    // afterwards. This is a plain assignment and no scope guard, because DoIt reads current_ after
    // a failure.
    TElement* const holder = std::exchange(current_, element);
    Inherited::Process(element);
    current_ = holder;
}

bool TZarnoXMLSaver::QGoInside(TElement* element)
{
    return !FShortCut && HasChildren(*element) && !element->NoElements();
}

bool TZarnoXMLSaver::QProcessAfter(TElement* element)
{
    // Clears the flag as it reads it: a shortcut has no end tag, and the next element must not
    // inherit the flag.
    if (std::exchange(FShortCut, false))
        return false;
    if (HasChildren(*element))
        WriteLine("</" + element->Class().Name() + ">");
    return false;
}

// Leaves the start tag open. SaveValue and SaveElement add their lines to it, and SaveElements
// closes it, so nothing else may be written in between.
void TZarnoXMLSaver::NewElement(int /*classNumber*/, int elementNumber)
{
    const QString className = current_->Class().Name();
    QString line = "<" + className + " ID=\"" + QString::number(elementNumber) + "\"";
    if (current_->GetName() != className)
        line += " NAME='" + Escaped(current_->GetName()) + "'";
    WriteLine(line);
}

void TZarnoXMLSaver::SaveValue(const PropertyInfo& property, const Value& value)
{
    // The identifier and the name stand in the start line.
    if (property.index < 2)
        return;
    WriteLine("  " + property.name + "=\"" + Escaped(value.ToText()) + "\"");
}

// Nests a whole record, unquoted, after "name=" inside the open start tag. Parser::Element reads
// this form; it is not attribute syntax of standard XML.
void TZarnoXMLSaver::SaveElement(const PropertyInfo& property, TElement* referenced)
{
    if (!referenced || property.index < 2)
        return;
    WriteLine("  <!-- Element property " + property.name + " -->");
    WriteLine("  " + property.name + "=");
    TElement* const holder = current_;
    {
        // The nested record is indented three blanks deeper; the level returns at the end of the
        // block, before the next property is written.
        const ScopedValue deeper(FLevel, FLevel + 3);
        if (NumberOf(*referenced) >= 0) {
            WriteLine("<?SHORTCUT " + QString::number(referenced->GetID()) + " ?>");
        } else {
            Embed(*referenced);
        }
    }
    // Writing the nested element may have changed both. The rest of the outer element's
    // properties, and SaveElements after them, need its own state back.
    FShortCut = false;
    current_ = holder;
}

bool TZarnoXMLSaver::PropertyFailed(const TElement& element, const PropertyInfo& property)
{
    ShowError("CHYBA při ukládání property do \"" + FFileName +
              "\"\nActualElement.ID = " + QString::number(element.GetID()) + "\nProperta: " + property.name);
    return true;
}

void TZarnoXMLSaver::SaveElements(std::span<const int> /*childNumbers*/)
{
    WriteLine(HasChildren(*current_) ? ">" : "/>");
}

// Loading.

struct TZarnoXMLLoader::Parser {
    // The loader that runs the parser, used for the progress and for Fail.
    TZarnoXMLLoader& tool;
    QString text;
    qsizetype at = 0;
    int line = 1;
    /// The size of the file in bytes, which the progress counts in, though the text is read in characters: a
    /// file in UTF-16 has two bytes for each.
    qint64 bytes = 0;
    // `owned` and `read` are filled together, in the order of the start tags. `read` is what
    // shortcut numbers index; `owned` keeps the elements alive until DoIt has placed them.
    std::vector<Owned<TElement>> owned;
    std::vector<TElement*> read;
    /// Of the elements being read, each inside the one before; values of properties count too.
    int depth = 0;

    bool AtEnd() const { return at >= text.size(); }
    // Past the end it gives a null character, so looking ahead needs no check of its own.
    QChar Peek(qsizetype ahead = 0) const { return at + ahead < text.size() ? text[at + ahead] : QChar(); }
    // Every move forward goes through here, so that line and progress stay right. Lines are
    // counted at CR, which counts a CR LF pair once. The progress is scaled from characters to
    // bytes: character 500 of 1000 in a file of 2002 bytes reports 1001.
    void Step()
    {
        if (Peek() == '\r')
            ++line;
        ++at;
        tool.UpdateGauge(int(at * bytes / text.size()));
    }
    // Takes the whole prefix or nothing; on false the position has not moved, so alternatives can
    // be tried one after another.
    bool Accept(QStringView prefix)
    {
        if (!QStringView(text).mid(at).startsWith(prefix))
            return false;
        for (qsizetype i = 0; i < prefix.size(); ++i)
            Step();
        return true;
    }
    void SkipBlanks()
    {
        while (!AtEnd() && Peek().isSpace())
            Step();
    }
    // Without the terminator it runs to the end of the text.
    void SkipPast(QStringView terminator)
    {
        while (!AtEnd() && !Accept(terminator))
            Step();
    }
    // A "/" ends the name only when ">" follows: "a/b=" gives "a/b", but "TEntity/>" gives
    // "TEntity". The result is empty when a delimiter stands right here.
    QString Name()
    {
        const qsizetype start = at;
        while (!AtEnd() && !Peek().isSpace() && Peek() != '=' && Peek() != '>' && Peek() != '<' &&
               !(Peek() == '/' && Peek(1) == '>'))
            Step();
        return text.mid(start, at - start);
    }

    /// After "<?SHORTCUT": the element of that number, or null with the message.
    TElement* Shortcut()
    {
        SkipBlanks();
        // The number must be followed by a blank, as the saver writes it: from "12 ?>" Name takes
        // "12", but from "12?>" it would take "12?", which is no number.
        const QString number = Name();
        SkipPast(u"?>");
        bool isNumber = false;
        const int index = number.toInt(&isNumber);
        if (isNumber && index >= 0 && index < int(read.size()))
            return read[size_t(index)];
        ShowMessage("SHORTCUT ERROR \n" + QString::number(line));
        return nullptr;
    }

    // Tries the tag as a class name, then with "T" before it, so "Entity" also finds TEntity. A
    // tag that names no creatable class becomes a string list with the tag as its name, so unknown
    // tags do not stop the loading.
    Owned<TElement> Create(const QString& tagName)
    {
        for (const QString& name : {tagName, "T" + tagName}) {
            if (const ClassInfo* elementClass = GetZarnoClass(name);
                elementClass && elementClass->CanCreate())
                return elementClass->New();
        }
        Owned<TElement> list = New<TStringListElement>();
        list->SetName(tagName);
        return list;
    }

    // A property of that name goes first; otherwise only a string list keeps the pair, and other
    // elements drop it. A value that the property refuses with an Error costs a protocol line, not
    // the whole loading.
    void Apply(TElement& element, const QString& name, const QString& value)
    {
        try {
            if (element.HasPropertyByName(name))
                element.SetPropertyStringByName(name, value);
            else if (auto* list = As<TStringListElement>(&element))
                list->AddNameString(name, value);
        } catch (const Error&) {
            PostProtocolLine("Loader Property Set Error: " + element.Class().Name() + ' ' + name);
        }
    }

    /// After "<": reads one element record. Answers the element, which belongs to `owned` until placed.
    TElement* Element()
    {
        // Elements and their property values nest by recursion, so the depth is limited before the
        // stack runs out. Fail throws and ends the loading.
        if (depth >= XmlMaxDepth)
            tool.Fail(XmlScanner::TooDeep() + ", řádek " + QString::number(line));
        const ScopedValue deeper(depth, depth + 1);
        const QString tagName = Name();
        Owned<TElement> made = Create(tagName);
        TElement* element = made.Get();
        // Entered before its properties and children are read. This gives the numbering by start
        // tags, and lets a record inside refer to the element around it.
        read.push_back(element);
        owned.push_back(std::move(made));
        for (;;) {
            SkipBlanks();
            if (AtEnd())
                return element;
            if (Accept(u"/>"))
                return element;
            if (Accept(u">"))
                break;
            if (Accept(u"<!--")) {
                SkipPast(u"-->");
                continue;
            }
            const QString name = Name();
            SkipBlanks();
            if (!Accept(u"=")) {
                // The name is empty at a stray "<"; stepping over it keeps the loop moving. A name
                // without "=" is simply passed over.
                if (name.isEmpty())
                    Step();
                continue;
            }
            SkipBlanks();
            const QChar quote = Peek();
            if (quote == '"' || quote == '\'') {
                Step();
                const qsizetype start = at;
                // Only the quote that opened the value closes it, so the other kind may stand
                // inside. References are decoded after the value is cut out, so an escaped quote
                // does not end it.
                while (!AtEnd() && Peek() != quote)
                    Step();
                if (AtEnd()) {
                    ShowMessage("Chybí uzavírací uvozovka hodnoty atributu " + name + ", řádek " +
                                QString::number(line));
                    return element;
                }
                const QString value = DecodeReferences(text.mid(start, at - start));
                Step();
                Apply(*element, name, value);
            } else if (Accept(u"<")) {
                TElement* value = nullptr;
                // Comments and processing instructions may come before the record that is the
                // value. A shortcut ends the search even when its number is bad; the property is
                // then left unset.
                while (!value) {
                    if (Accept(u"!--")) {
                        SkipPast(u"-->");
                    } else if (Accept(u"?SHORTCUT")) {
                        value = Shortcut();
                        break;
                    } else if (Peek() == '?' || Peek() == '!') {
                        SkipPast(u">");
                    } else {
                        value = Element();
                        break;
                    }
                    SkipBlanks();
                    if (!Accept(u"<"))
                        break;
                }
                if (value)
                    element->SetPropertyByName(name, Value(static_cast<Object*>(value)));
            } else {
                // The loop then goes on behind the "=": in a=5 b="6" the 5 is read as a name
                // without "=" and passed over, and b is still set.
                ShowMessage("Hodnota atributu " + name + " není v uvozovkách, řádek " +
                            QString::number(line));
            }
        }
        Content(*element);
        return element;
    }

    /// The children and texts of an open element, up to its end tag or the end of the file.
    void Content(TElement& parent)
    {
        auto* entity = As<TEntity>(&parent);
        while (!AtEnd()) {
            const qsizetype start = at;
            while (!AtEnd() && Peek() != '<')
                Step();
            // Text of nothing but blanks, such as the indentation between tags, is dropped; other
            // text is kept with its outer blanks. Only an entity can hold it.
            if (const QString chunk = text.mid(start, at - start); !chunk.trimmed().isEmpty() && entity) {
                auto* value = entity->Add<TStringElement>();
                value->SetName("TEXT");
                value->FValue = DecodeReferences(chunk);
            }
            if (AtEnd())
                return;
            Step();
            // The end tag closes the innermost open element whatever its name, which is not
            // compared.
            if (Accept(u"/")) {
                SkipPast(u">");
                return;
            }
            if (Accept(u"!--")) {
                SkipPast(u"-->");
            } else if (Accept(u"?SHORTCUT")) {
                if (TElement* child = Shortcut(); child && entity)
                    entity->AddElement(child);
            } else if (Peek() == '?' || Peek() == '!') {
                SkipPast(u">");
            } else if (TElement* child = Element(); entity) {
                // The condition has already read the child's record, even if the parent is no
                // entity. The child then stays in `owned`, for DoIt to place.
                entity->AddElement(child);
            }
        }
    }
};

void TZarnoXMLLoader::DoIt()
{
    SetOutput(nullptr);
    const QByteArray bytes = ReadFile(FFileName, ScriptReadLimit());
    // XMLSize is an integer: ScriptReadMB may allow more than it holds.
    FXMLSize = int(std::min<qsizetype>(bytes.size(), std::numeric_limits<int>::max()));
    const BusyCursor busy;
    const ProgressScope progress(*this, "Načítání modelu ze souboru " + FFileName, FXMLSize);
    const RestoringScope restoring;
    // Windows-1250, unless an editor saved the file in UTF-16 or in UTF-8 with its mark.
    Parser parser{.tool = *this, .text = DecodeText(bytes), .bytes = FXMLSize};
    {
        // Top-level records are read into the tool's input, if it is an entity.
        auto* parent = As<TEntity>(GetInput());
        while (!parser.AtEnd()) {
            parser.SkipBlanks();
            if (parser.AtEnd())
                break;
            // Text outside the top-level records is passed over.
            if (!parser.Accept(u"<")) {
                parser.Step();
                continue;
            }
            if (parser.Accept(u"!--")) {
                parser.SkipPast(u"-->");
            } else if (parser.Accept(u"?SHORTCUT")) {
                parser.Shortcut();
            } else if (parser.Peek() == '?' || parser.Peek() == '!') {
                parser.SkipPast(u">");
            } else if (TElement* element = parser.Element(); parent) {
                parent->AddElement(element);
            }
        }
    }
    // Called only now, when the properties, children and shortcuts of all records have been put in
    // place.
    for (TElement* element : parser.read)
        element->Loaded();
    if (FContainerEntity) {
        for (TElement* element : parser.read) {
            if (!Is<TYouShallNotPass>(element))
                FContainerEntity->AddElement(element);
        }
    }
    TElement* first = parser.read.empty() ? nullptr : parser.read.front();
    // A later record that took the first element in, through a shortcut to it, would be kept alive by the
    // element that it holds: a ring that nothing frees. The first element is the output, and nothing holds it.
    if (first && !first->Holders().empty()) {
        PostProtocolLine("Soubor " + FFileName + ": první element " + first->GetName() +
                         " je uvnitř jiného, odtud je vyjmut");
        // Runs over a copy, since RemoveElement changes the holders of the element.
        for (TEntity* holder : std::vector(first->Holders().begin(), first->Holders().end()))
            holder->RemoveElement(first);
    }
    // Whatever nobody took lives with the first element, so that a shortcut to it stays good.
    for (Owned<TElement>& element : parser.owned) {
        if (!element || element.Get() == first || !element->Holders().empty() ||
            Is<TYouShallNotPass>(element.Get()))
            continue;
        if (first)
            first->KeepAlive(std::move(element));
    }
    // Comes last, as the loop before still needs the first element here. Release hands it over to
    // the output, so it does not end with the parser. A file without records leaves the output
    // null, as set at the start.
    for (Owned<TElement>& element : parser.owned) {
        if (element.Get() == first)
            SetOutput(element.Release());
    }
}

// DoIt reads the whole file itself, so this step of the inherited loading has nothing to do.
void TZarnoXMLLoader::LoadAll() {}

void TZarnoXMLLoader::Fail(const QString& reason) const
{
    throw FileError("Soubor " + FFileName + ": " + reason);
}

} // namespace kib

#include "app/shell/main_tool/main_commands.h"
#include "app/shell/main_tool/main_tool.h"
#include "kernel/message_codes.h"
#include "kernel/models/system_register.h"
#include "kernel/world.h"

namespace kib {

QString ToolModelXmlFile()
{
    return JoinPath(ProgramFolder(), "ToolModel.xml");
}

void RegisterToolModelXmlCommands()
{
    RegisterMainCommand(tm_SaveToolModelXml, [](TMainTool& tool, TZarnoMessage&) {
        // A missing world, a missing register and a missing EDITOR all end in the same message.
        TWorld* world = WorldOf(&tool);
        TElement* model =
            world && world->GetSysReg() ? world->GetSysReg()->FindElementName("EDITOR") : nullptr;
        if (!model)
            return ShowMessage("V systémovém registru není model nástrojů EDITOR.");
        const Owned<TZarnoXMLSaver> saver = New<TZarnoXMLSaver>(ToolModelXmlFile());
        saver->SetInput(model);
        saver->DoIt();
    });
    RegisterMainCommand(tm_LoadToolModelXml, [](TMainTool& tool, TZarnoMessage&) {
        TWorld* world = WorldOf(&tool);
        if (!world || !world->GetObjectModel())
            return;
        if (!FileExists(ToolModelXmlFile()))
            return ShowMessage("Soubor \"" + ToolModelXmlFile() + "\" neexistuje.");
        const Owned<TZarnoXMLLoader> loader = New<TZarnoXMLLoader>(ToolModelXmlFile());
        loader->DoIt();
        // TakeOutput moves the loaded model out of the loader, which is destroyed when the command
        // ends.
        world->GetObjectModel()->Adopt(loader->TakeOutput());
    });
}

} // namespace kib
