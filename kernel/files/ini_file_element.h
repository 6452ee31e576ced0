#pragma once

#include "kernel/element.h"

namespace kib {

class TStringListElement;

/// One section of an ini file, whose keys a script reads and writes as if they were properties. It keeps no
/// file open. A missing file reads as empty and takes no values.
class TIniFileElement : public TElement {
    KIB_CLASS(TIniFileElement, TElement)

public:
    /// A bare name that exists only in the machine's settings folder is taken there.
    void SetFileName(const QString& path);
    /// A section that the file lacks leaves the element without one.
    void SetSection(const QString& section);

    /// The value of the key Ident.
    QString GetValue() const;
    void SetValue(const QString& value);

    /// The keys with their values, and the values alone as names. They go to PreSetStringListElement, or else
    /// to a new list that the caller owns. Null if there are no keys.
    TStringListElement* GetIdents();
    TStringListElement* GetValues();
    /// Writes each item as a key; creates the file if need be.
    void SetValues(TStringListElement* values);
    /// Kept for its callers; it changes nothing.
    void SetIdentsByStringList(const QStringList& /*keys*/) {}

    /// Every name is a key, except those of the element's lists, and FileName and Section for as long as
    /// there is no section.
    bool HasPropertyByName(const QString& /*name*/) override { return true; }
    Value GetPropertyByName(const QString& name) override;
    bool SetPropertyByName(const QString& name, const Value& value) override;

    QString FIdent;
    QString FDefaultValue;
    Ref<TStringListElement> FPreSetStringListElement;

private:
    bool IsOwnProperty(const QString& name) const;
    TStringListElement* ListWith(const QStringList& lines);

    QString FFileName;
    QString FSection;
};

} // namespace kib
