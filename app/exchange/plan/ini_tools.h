#pragma once

#include "kernel/tool.h"

#include <memory>

namespace kib {

class IniFile;
class TStringListElement;

/// An ini file open for a script: one value by Section and Ident, or a whole section as a list of
/// name=value pairs. Without a file, reading gives DefaultValue and writing does nothing.
class T_IniFile : public TTool {
    KIB_CLASS(T_IniFile, TTool)
public:
    T_IniFile();
    ~T_IniFile() override;

    QString GetFileName() const { return FFileName; }
    /// Relative names count from the root folder. The file need not exist.
    void SetFileName(const QString& name);
    QString GetValue() const;
    void SetValue(const QString& value);
    /// The keys of Section with their values, in the order of the file.
    TStringListElement* GetSectionElement();
    /// Replaces the section by the pairs of a string list, or by the names of any other entity's elements.
    void SetSectionElement(TElement* element);

    QString FSection;
    QString FIdent;
    QString FDefaultValue;

private:
    TStringListElement* Sle();

    QString FFileName;
    std::unique_ptr<IniFile> file_;
    Ref<TStringListElement> FSle;
};

/// Writes Value under Section and Ident of the T_IniFile that is its input.
class T_IniWrite : public TTool {
    KIB_CLASS(T_IniWrite, TTool)
public:
    void DoIt() override;
    QString NumberToPropertyName(int number) override;

    QString FSection;
    QString FIdent;
    QString FValue;
};

/// Reads the value under Section and Ident of the T_IniFile that is its input into Result.
class T_IniRead : public TResultTool {
    KIB_CLASS(T_IniRead, TResultTool)
public:
    void DoIt() override;
    QString NumberToPropertyName(int number) override;

    QString FSection;
    QString FIdent;
    QString FDefaultValue;
    QString FValue;
};

} // namespace kib
