/*
 * Lets a model reach an INI file through properties: one value by Section and Ident, or a whole
 * section as a list. Each access opens the file anew and keeps nothing, so changes made by other
 * programs are seen at the next one.
 */
#include "app/gis/rasters/ini_file_tool.h"

#include "kernel/reflection/publisher.h"
#include "kernel/text/path_utils.h"
#include "kernel/values/list_elements.h"
#include "platform/core/ini_file.h"
#include "platform/core/paths.h"

namespace kib {

// Value and the two lists are views of the file: storing them would write to it whenever a model is loaded.
KIB_PUBLISH(TIniFileTool, "T_type")
{
    p.Property("FileName", &Self::GetFileName, &Self::SetFileName);
    p.Field("Section", &Self::FSection);
    p.Field("Ident", &Self::FIdent);
    p.Field("DefaultValue", &Self::FDefaultValue);
    p.Property("Value", &Self::GetValue, &Self::SetValue).NotStored();
    p.Computed("IdentsElement", &Self::GetIdents);
    p.Property("ValuesElement", &Self::GetValues, &Self::SetValues).NotStored();
    p.Field("PreSetStringListElement", &Self::FPreSetStringListElement);
}

void TIniFileTool::SetFileName(const QString& name)
{
    const QString systemWide = JoinPath(WinDirStr(), name);
    // A file found under the name as given comes first; the Windows folder is tried only for a
    // plain file name. The choice is made once, here, and a file that appears later does not
    // change it.
    FFileName = !FileExists(name) && IsPlainFileName(name) && FileExists(systemWide) ? systemWide : name;
}

QString TIniFileTool::GetValue() const
{
    // A missing file gives an empty text. FDefaultValue stands in only for an entry missing from a
    // file that exists.
    return FileExists(FFileName) ? IniFile(FFileName).ReadString(FSection, FIdent, FDefaultValue) : QString();
}

void TIniFileTool::SetValue(const QString& value)
{
    // Setting a value never creates the file.
    if (FileExists(FFileName))
        IniFile(FFileName).WriteString(FSection, FIdent, value);
}

TStringListElement* TIniFileTool::ResultList()
{
    // A preset list stays with its owner, while a new one is released to the caller, who has to
    // take it over.
    return FPreSetStringListElement ? FPreSetStringListElement.Get() : New<TStringListElement>().Release();
}

TStringListElement* TIniFileTool::GetIdents()
{
    const IniFile file(FFileName);
    const QStringList keys = file.Keys(FSection);
    // Returns before ResultList is called, so that no new list is left without an owner.
    if (keys.isEmpty())
        return nullptr;

    TStringListElement* list = ResultList();
    list->AddStringList(keys);
    // The list first holds the keys as names; each then gets its value at the same index.
    for (int index = 0; index < list->Count(); ++index)
        list->PutString(index, file.ReadString(FSection, list->GetNameAtIndex(index)));
    return list;
}

TStringListElement* TIniFileTool::GetValues()
{
    QStringList values;
    for (const auto& [key, value] : IniFile(FFileName).Values(FSection))
        values << value;
    if (values.isEmpty())
        return nullptr;

    TStringListElement* list = ResultList();
    list->AddStringList(values);
    return list;
}

void TIniFileTool::SetValues(TStringListElement* entries)
{
    // An empty list leaves the section as it is and does not clear it.
    if (!entries || entries->NoElements())
        return;
    // The entries are gathered and go to the disk together in Save, not one by one.
    IniFile file(FFileName, IniFile::Saving::OnRequest);
    for (int index = 0; index < entries->Count(); ++index)
        file.WriteString(FSection, entries->GetNameAtIndex(index), entries->GetString(index));
    file.Save();
}

} // namespace kib
