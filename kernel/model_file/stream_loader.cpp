/*
 * Reads model files back into trees of elements. TStreamLoader::DoIt takes the whole file into
 * memory and chooses by its first bytes: the older form goes to TLoader, the current one to the
 * inherited DoIt, which works through LoadInfo and LoadAll. Records, properties and embedded lists
 * are read strictly in the order in which TStreamSaver writes them, and what is found is handed to
 * the base class. TLoadZRNInfo stops after the header, while LoadModel and Load wrap a TLoad for
 * callers.
 */
#include "kernel/class_records.h"
#include "kernel/class_registry.h"
#include "kernel/model_file/format.h"
#include "kernel/model_file/loader.h"
#include "kernel/model_file/value_stream.h"
#include "kernel/reflection/publisher.h"
#include "platform/core/paths.h"
#include "platform/core/prompt.h"
#include "platform/core/safe_file.h"
#include "platform/core/scoped_value.h"

namespace kib {

using namespace model_file;

namespace {

constexpr int kHighestKind = 22;

template <class T>
void PublishFileInfo(Publisher<T>& p)
{
    p.Field("Modul", &T::FModul);
    p.Field("Version", &T::FVersion);
    p.Field("Comment", &T::FComment);
    p.Field("ErrorText", &T::FErrorText);
}

// Needs the children's heights to be known already, which holds because they are read before their
// owner; this avoids a recursion. Only heights above 0 are in the table, and a missing child
// counts as 0: an entity with one plain child gets 1, and its owner 2.
int TreeHeight(TElement& element, const QHash<TElement*, int>& heights)
{
    int height = 0;
    if (const auto* entity = As<TEntity>(&element)) {
        for (TElement* child : entity->ElementsView())
            height = std::max(height, heights.value(child) + 1);
    }
    return height;
}

} // namespace

KIB_PUBLISH(TStreamLoader, "T_loader") {}
KIB_PUBLISH(TLoad, "T_loader") {}
KIB_PUBLISH(TLoader, "T_loader") {}

KIB_PUBLISH(TZRNInfo, "T_loader")
{
    p.Field("FileName", &TZRNInfo::FFileName);
    PublishFileInfo(p);
    p.Field("Error", &TZRNInfo::FError);
}

KIB_PUBLISH(TLoadZRNInfo, "T_loader")
{
    PublishFileInfo(p);
    p.Field("ReturnInfoElement", &TLoadZRNInfo::FReturnInfoElement);
}

void TStreamLoader::DoIt()
{
    // Cleared first, so that a load that throws does not leave the result of an earlier one.
    SetOutput(nullptr);
    if (FFileName.isEmpty())
        throw EBadStreamName("Chybné jméno souboru : " + FFileName + " !");
    if (!FileExists(FFileName))
        throw EBadStream("Soubor " + FFileName + " neexistuje!");

    const QByteArray bytes = ReadFile(FFileName);
    if (bytes.startsWith(kOlderMagic))
        return UseOldLoader();
    if (!bytes.startsWith(kMagic))
        throw EBadStream(FFileName + " ... neznámý typ souboru");

    ValueReader reader(bytes, FFileName, kMagic.size());
    const ScopedValue reading(reader_, &reader);
    Inherited::DoIt();
}

void TStreamLoader::UseOldLoader()
{
    const Owned<TLoader> loader = New<TLoader>(FFileName);
    loader->DoIt();
    SetOutput(loader->GetOutput());
}

int TStreamLoader::GetGaugeMax() const
{
    return static_cast<int>(reader_->Size());
}

void TStreamLoader::Fail(const QString& reason) const
{
    reader_->Fail(reason);
}

void TStreamLoader::LoadInfo()
{
    // The writing program, its version and the comment.
    for (int i = 0; i < 3; ++i)
        reader_->ReadString();
}

void TStreamLoader::LoadAll()
{
    const ScopedValue nested(nesting_, nesting_ + 1);
    if (nesting_ > kDeepestEmbedding)
        Fail("příliš hluboké vnoření");
    reader_->ReadListBegin();
    while (!reader_->EndOfList()) {
        if (const int classNumber = reader_->ReadInteger(); classNumber == kClassRecord)
            LoadClass();
        else
            LoadElementRecord(classNumber);
        UpdateGauge(static_cast<int>(reader_->Position()));
    }
    reader_->ReadListEnd();
    // A damaged byte can look like the end of the list, and what was read so far like a whole tree.
    if (nesting_ == 1 && reader_->Position() != reader_->Size())
        Fail("data za koncem modelu");
}

void TStreamLoader::LoadClass()
{
    AddClass(reader_->ReadString());
    reader_->ReadInteger(); // Classes are numbered by their order, whatever this says.
    reader_->ReadListBegin();
    while (!reader_->EndOfList()) {
        const QString name = reader_->ReadString();
        const int kind = reader_->ReadInteger();
        // Checked before the cast below, so a number outside 0 to 22 ends the load instead of
        // becoming a TTypeKind.
        if (kind < 0 || kind > kHighestKind)
            Fail("neznámý typ vlastnosti");
        AddClassProperty(name, kind == tkChar ? tkWChar : static_cast<TTypeKind>(kind));
    }
    reader_->ReadListEnd();
}

void TStreamLoader::LoadElementRecord(int classNumber)
{
    // The number is taken before the properties are read, just as the saver assigns it when a
    // record begins. If element 7 embeds another, that one is 8 on both sides, although its record
    // ends first.
    const Record record = NewElement(classNumber);
    if (reader_->ReadInteger() != record.number)
        Fail("chybné číslo elementu");
    LoadProperties(record);
    LoadElements(record);
    EndElement(record);
}

void TStreamLoader::LoadProperties(const Record& record)
{
    reader_->ReadListBegin();
    while (!reader_->EndOfList()) {
        const TZarnoClassProperty& property = PropertyOf(record, reader_->ReadInteger());
        SetProperty(record, property, LoadValue(record, property));
    }
    reader_->ReadListEnd();
}

// The kind is the one given by the file's class record, not by today's class. The value of a
// property that no longer exists must still be read, or the next read would start in the wrong
// place.
Value TStreamLoader::LoadValue(const Record& record, const TZarnoClassProperty& property)
{
    switch (property.FLostTypeKind) {
    case tkInteger:
    case tkEnumeration:
    case tkSet:
        return reader_->ReadInteger();
    case tkWChar:
        return QString(reader_->ReadChar());
    case tkFloat:
        return reader_->ReadFloat();
    case tkString:
    case tkLString:
    case tkUString:
        return reader_->ReadString();
    case tkDynArray:
        return Value(reader_->ReadBytes());
    case tkClass:
        if (const int number = reader_->ReadInteger(); number != kEmbedded)
            return Referenced(record, property, number);
        // The nested list may hold a whole branch. Children are written before their owner, so the
        // record that ends last is the element that the reference means.
        LoadAll();
        return Embedded(record);
    default:
        return {};
    }
}

void TStreamLoader::LoadElements(const Record& record)
{
    if (reader_->ReadInteger() == 0)
        return;
    reader_->ReadListBegin();
    while (!reader_->EndOfList())
        AddNextElement(record, reader_->ReadInteger());
    reader_->ReadListEnd();
}

Owned<TElement> LoadModel(const QString& fileName, LoadLosses* losses)
{
    const Owned<TLoad> loader = New<TLoad>(fileName);
    loader->DoIt();
    Owned<TElement> root = loader->TakeOutput();
    // TLoader can end without a result and without throwing, after ShowError. Here that becomes an
    // exception, so callers never get a null root.
    if (!root)
        throw EBadStream("Soubor " + fileName + " nelze načíst");
    if (losses)
        *losses = loader->FLosses;
    return root;
}

Owned<TElement> Load(const QString& fileName)
{
    try {
        return LoadModel(fileName);
    } catch (const std::exception& error) {
        // A missing file gives null silently; only a failure on a file that exists leaves a
        // protocol line.
        if (FileExists(fileName))
            PostProtocolLine(ErrorText(error));
        return nullptr;
    }
}

// Asking for a name, whatever the number, also switches FReturnInfoElement on, so a later DoIt
// produces the info element.
QString TLoadZRNInfo::NumberToPropertyName(int number)
{
    FReturnInfoElement = true;
    return number == 0 ? "FileName" : "ReturnInfoElement";
}

void TLoadZRNInfo::DoIt()
{
    ReadHeader();
    if (!FReturnInfoElement)
        return;
    Owned<TZRNInfo> info = New<TZRNInfo>();
    // Copies just the fields that both classes inherit from ModelFileInfo. The file name and error
    // code lie outside it and follow separately. The element is made even when the header failed,
    // with FError telling why.
    static_cast<ModelFileInfo&>(*info) = *this;
    info->FFileName = FFileName;
    info->FError = FError;
    SetOutput(info.Release());
}

void TLoadZRNInfo::ReadHeader()
{
    // Puts the error text back to OK and empties the rest, so nothing of an earlier file remains.
    static_cast<ModelFileInfo&>(*this) = {};
    FError = 0;
    const auto fail = [this](int code, const char* text) {
        FError = code;
        FErrorText = text;
    };
    if (FFileName.isEmpty())
        return fail(1, "Chybné jméno souboru  !");
    if (!FileExists(FFileName))
        return fail(2, "Soubor  neexistuje!");
    const QByteArray bytes = ReadFile(FFileName);
    if (bytes.startsWith(kOlderMagic))
        return fail(3, " ... stará verze ZRN!");
    if (!bytes.startsWith(kMagic))
        return fail(4, "MAGIC error ... Neznámý typ souboru!");

    ValueReader reader(bytes, FFileName, kMagic.size());
    FModul = reader.ReadString();
    FVersion = reader.ReadString();
    FComment = reader.ReadString();
}

void TLoader::DoIt()
{
    SetOutput(nullptr);
    if (FName.isEmpty())
        throw EBadStreamName("Chybné jméno streamu : " + FName + " !");
    const BusyCursor busy;
    const RestoringScope restoring;
    const QByteArray bytes = ReadFile(FName);
    if (!bytes.startsWith(kOlderMagic))
        throw EBadStream(FName + " ... neznámý typ souboru");

    ValueReader reader(bytes, FName, kOlderMagic.size());
    std::vector<Owned<TElement>> elements;
    ElementIndex index;
    QHash<TElement*, int> heights;
    reader.ReadListBegin();
    while (!reader.EndOfList()) {
        const QString className = reader.ReadString();
        const ClassInfo* elementClass = GetZarnoClass(className);
        // Returning here leaves the output null, and the elements read so far are freed with the
        // vector.
        if (!elementClass)
            return ShowError("Neregistrovaný element: " + className);
        try {
            // The vector owns the element before Load runs, so a throw cannot leak it. The index
            // gets it only afterwards, so a record finds just earlier ones, at the positions that
            // TSaver numbered from 0.
            TElement& element = *elements.emplace_back(elementClass->NewBlank());
            element.Load(reader, index);
            index.emplace_back(&element);
            if (const int height = TreeHeight(element, heights); height > kDeepestTree)
                reader.Fail("příliš hluboké vnoření");
            else if (height > 0)
                heights.insert(&element, height);
        } catch (const Error&) {
            return ShowError("Chyba při čtení elementu: " + className);
        }
    }
    // The root is the last record, because owners follow their children, so there must be at least
    // one.
    if (elements.empty())
        reader.Fail("neobsahuje žádný element");

    // The older form embeds nothing: an element that is only referred to has a record like any other.
    Owned<TElement> root = std::move(elements.back());
    // An element that nothing holds would be freed with the vector, so the root takes it over. The
    // root's own slot is null after the move, hence the first test.
    for (Owned<TElement>& element : elements) {
        if (element && element->Holders().empty())
            root->KeepAlive(std::move(element));
    }
    SetOutput(root.Release());
}

} // namespace kib
