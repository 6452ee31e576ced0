/*
 * Gives scripts access to ini files through three published tools. T_IniFile holds the open file
 * and does the reading and writing. T_IniWrite and T_IniRead work on the T_IniFile that is their
 * input: they copy their own Section and Ident into it before they touch the value, so it stays at
 * that key after they have run. A whole section passes through a string list that T_IniFile keeps
 * as its own part.
 */
#include "app/exchange/plan/ini_tools.h"

#include "kernel/reflection/publisher.h"
#include "kernel/text/path_utils.h"
#include "kernel/values/list_elements.h"
#include "platform/core/error.h"
#include "platform/core/ini_file.h"
#include "platform/core/prompt.h"

namespace kib {

KIB_PUBLISH(T_IniFile, "T_IniFile")
{
    p.Property("FileName", &Self::GetFileName, &Self::SetFileName);
    p.Field("Section", &Self::FSection);
    p.Field("Ident", &Self::FIdent);
    p.Field("DefaultValue", &Self::FDefaultValue);
    p.Property("Value", &Self::GetValue, &Self::SetValue).NotStored();
    p.Property("SectionElement", &Self::GetSectionElement, &Self::SetSectionElement).NotStored();
}

KIB_PUBLISH(T_IniWrite, "T_IniFile")
{
    p.Field("Section", &Self::FSection);
    p.Field("Ident", &Self::FIdent);
    p.Field("Value", &Self::FValue);
}

KIB_PUBLISH(T_IniRead, "T_IniFile")
{
    p.Field("Section", &Self::FSection);
    p.Field("Ident", &Self::FIdent);
    p.Field("DefaultValue", &Self::FDefaultValue);
    p.Field("Value", &Self::FValue);
}

T_IniFile::T_IniFile() = default;
T_IniFile::~T_IniFile() = default;

void T_IniFile::SetFileName(const QString& name)
{
    // An empty name is not resolved to a path: it stays empty, and the tool is then left without a
    // file.
    FFileName = name.isEmpty() ? name : GetAbsolutePath(name);
    file_.reset();
    if (!FFileName.isEmpty())
        file_ = std::make_unique<IniFile>(FFileName);
}

QString T_IniFile::GetValue() const
{
    return file_ ? file_->ReadString(FSection, FIdent, FDefaultValue) : FDefaultValue;
}

void T_IniFile::SetValue(const QString& value)
{
    if (file_)
        file_->WriteString(FSection, FIdent, value);
}

TStringListElement* T_IniFile::Sle()
{
    return NamedPart(FSle, "SLE");
}

TStringListElement* T_IniFile::GetSectionElement()
{
    TStringListElement& list = *Sle();
    // The tool's own list is emptied and refilled, so entries taken from an earlier result do not
    // outlive the next read.
    list.FreeAll();
    if (file_) {
        for (const auto& [key, value] : file_->Values(FSection))
            list.AddNameString(key, value);
    }
    return &list;
}

void T_IniFile::SetSectionElement(TElement* element)
{
    // Without a file there is nowhere to write, and the list stays as it was.
    if (!file_)
        return;
    // The pairs are taken before anything is emptied: the element may be the list itself.
    std::vector<std::pair<QString, QString>> pairs;
    if (auto* strings = As<TStringListElement>(element)) {
        for (int i = 0; i < strings->Count(); ++i)
            pairs.emplace_back(strings->GetNameAtIndex(i), strings->GetString(i));
    } else if (auto* entity = As<TEntity>(element)) {
        // These elements give names alone, so each becomes a key with an empty value. An element
        // of neither kind leaves no pairs, and the section ends up erased.
        for (TElement* child : entity->ElementsView())
            pairs.emplace_back(child->GetName(), QString());
    }
    TStringListElement& list = *Sle();
    list.FreeAll();
    // The section is replaced in one write of the file: one that fails leaves the file as it was, and not with
    // the section erased and only some of its new values.
    IniFile whole(FFileName, IniFile::Saving::OnRequest);
    // Without the erasing, keys that are missing from the new pairs would survive in the section.
    whole.EraseSection(FSection);
    for (const auto& [name, value] : pairs) {
        list.AddNameString(name, value);
        whole.WriteString(FSection, name, value);
    }
    try {
        whole.Save();
    } catch (const Error&) {
        ShowMessage("Ini section " + FSection + " error!");
        throw;
    }
    // The section was saved through a second IniFile, so the one kept open has to read the file
    // again to see it.
    file_->Reload();
}

QString T_IniWrite::NumberToPropertyName(int number)
{
    // Numbers other than 0 and 1 give the last name: 2 and 7 both mean Value.
    return number == 0 ? "Section" : number == 1 ? "Ident" : "Value";
}

void T_IniWrite::DoIt()
{
    Inherited::DoIt();
    if (auto* file = As<T_IniFile>(GetInput())) {
        // The key goes in before the value, since SetValue writes under whatever Section and Ident
        // the file tool holds at that moment.
        file->FSection = FSection;
        file->FIdent = FIdent;
        file->SetValue(FValue);
    }
}

QString T_IniRead::NumberToPropertyName(int number)
{
    return number == 0 ? "Section" : number == 1 ? "Ident" : "DefaultValue";
}

void T_IniRead::DoIt()
{
    Inherited::DoIt();
    if (auto* file = As<T_IniFile>(GetInput())) {
        file->FSection = FSection;
        file->FIdent = FIdent;
        // The reader's default replaces the file tool's own, because GetValue falls back on the
        // latter.
        file->FDefaultValue = FDefaultValue;
        FResult = file->GetValue();
    }
}

} // namespace kib
