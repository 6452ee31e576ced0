#include "kernel/files/ini_file_element.h"

#include "kernel/class_registry.h"
#include "kernel/reflection/publisher.h"
#include "kernel/text/path_utils.h"
#include "kernel/values/list_elements.h"
#include "platform/core/ini_file.h"
#include "platform/core/paths.h"

namespace kib {

KIB_PUBLISH(TIniFileElement, "E_IniFile")
{
    p.Property("FileName", &TIniFileElement::FFileName, &TIniFileElement::SetFileName);
    p.Property("Section", &TIniFileElement::FSection, &TIniFileElement::SetSection);
    p.Field("Ident", &TIniFileElement::FIdent);
    p.Field("DefaultValue", &TIniFileElement::FDefaultValue);
    p.Property("Value", &TIniFileElement::GetValue, &TIniFileElement::SetValue);
    p.Field("PreSetStringListElement", &TIniFileElement::FPreSetStringListElement);
    p.Computed("IdentsElement", &TIniFileElement::GetIdents);
    p.Property("ValuesElement", &TIniFileElement::GetValues, &TIniFileElement::SetValues).NotStored();
}

void TIniFileElement::SetFileName(const QString& path)
{
    const QString inSettings = JoinPath(WinDirStr(), path);
    const bool useSettings = !FileExists(path) && ExtractFilePath(path).isEmpty() && FileExists(inSettings);
    FFileName = useSettings ? inSettings : path;
}

void TIniFileElement::SetSection(const QString& section)
{
    FSection = IniFile(FFileName).SectionExists(section) ? section : QString();
}

QString TIniFileElement::GetValue() const
{
    return FileExists(FFileName) ? IniFile(FFileName).ReadString(FSection, FIdent, FDefaultValue) : QString();
}

void TIniFileElement::SetValue(const QString& value)
{
    if (!IsRestoringProperties() && FileExists(FFileName))
        IniFile(FFileName).WriteString(FSection, FIdent, value);
}

TStringListElement* TIniFileElement::GetIdents()
{
    const IniFile file(FFileName);
    TStringListElement* list = ListWith(file.Keys(FSection));
    if (list) {
        for (TStringElement* item : list->ElementsOf<TStringElement>())
            item->FValue = file.ReadString(FSection, item->GetName());
    }
    return list;
}

TStringListElement* TIniFileElement::GetValues()
{
    QStringList values;
    for (const auto& [key, value] : IniFile(FFileName).Values(FSection))
        values.append(value);
    return ListWith(values);
}

void TIniFileElement::SetValues(TStringListElement* values)
{
    if (!values || values->NoElements() || IsRestoringProperties())
        return;
    IniFile file(FFileName, IniFile::Saving::OnRequest);
    for (const TStringElement* item : values->ElementsOf<TStringElement>())
        file.WriteString(FSection, item->GetName(), item->FValue);
    file.Save();
}

Value TIniFileElement::GetPropertyByName(const QString& name)
{
    if (IsOwnProperty(name))
        return Inherited::GetPropertyByName(name);
    FIdent = name;
    return GetValue();
}

bool TIniFileElement::SetPropertyByName(const QString& name, const Value& value)
{
    if (IsOwnProperty(name))
        return Inherited::SetPropertyByName(name, value);
    FIdent = name;
    SetValue(value.ToText());
    return true;
}

bool TIniFileElement::IsOwnProperty(const QString& name) const
{
    const PropertyInfo* property = Class().FindProperty(name);
    if (!property)
        return false;
    const bool choosesSection = property->name == u"FileName" || property->name == u"Section";
    return property->type.kind == tkClass || (choosesSection && FSection.isEmpty());
}

TStringListElement* TIniFileElement::ListWith(const QStringList& lines)
{
    if (lines.isEmpty())
        return nullptr;
    TStringListElement* list = FPreSetStringListElement;
    if (!list)
        list = New<TStringListElement>().Release();
    list->AddStringList(lines);
    return list;
}

} // namespace kib
