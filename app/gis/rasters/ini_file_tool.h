#pragma once

#include "kernel/tool.h"

namespace kib {

class TStringListElement;

/// Reads and writes the keys of an ini file for scripts.
class TIniFileTool : public TTool {
    KIB_CLASS(TIniFileTool, TTool)
public:
    const QString& GetFileName() const { return FFileName; }
    /// A bare name that is not found is also looked for among the system's settings.
    void SetFileName(const QString& name);

    /// Of the key Ident in Section. A missing file reads as empty, and is not created.
    QString GetValue() const;
    void SetValue(const QString& value);

    // These append to PreSetStringListElement, or else to a new list that the caller takes over. They answer
    // null for a section without keys.

    /// The keys of the section, each with its value.
    TStringListElement* GetIdents();
    /// The values of the section, as lines.
    TStringListElement* GetValues();
    /// Writes each entry as a key, and creates a missing file.
    void SetValues(TStringListElement* entries);

    QString FSection;
    QString FIdent;
    QString FDefaultValue;
    Ref<TStringListElement> FPreSetStringListElement;

private:
    TStringListElement* ResultList();

    QString FFileName;
};

} // namespace kib
