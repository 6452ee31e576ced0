#include "tables/table_element.h"

#include "kernel/global_settings.h"
#include "kernel/reflection/properties.h"
#include "kernel/reflection/publisher.h"
#include "kernel/values/type_elements.h"
#include "platform/core/paths.h"
#include "platform/core/prompt.h"

namespace kib {
namespace {

template <class Collection>
Collection* FindOrAdd(TEntity& owner, Ref<Collection>& cache)
{
    if (!cache)
        cache = owner.FindElementClass<Collection>();
    if (!cache)
        cache = owner.Add<Collection>();
    return cache;
}

/// The text that the same bytes spell in another code page.
QString Reinterpret(const QString& text, CodePage from, CodePage to)
{
    return from == to ? text : Decode(Encode(text, from), to);
}

/// The elements whose tables are open. The program closes those that are left as it ends.
std::vector<TDBTableElement*>& OpenElements()
{
    // Never destroyed: the program's end when the window system goes away runs from exit(), after the statics
    // made since its start are gone.
    static auto* open = new std::vector<TDBTableElement*>;
    return *open;
}

/// A row that the table cannot take stops the script with the table's own words: going on, the script would
/// post a row that is not there or only half written, and end as if it were saved.
template <class Write>
void StoppingOnRefusal(Write write)
{
    try {
        write();
    } catch (const TableError& error) {
        throw PropertyWriteError(error.Text());
    }
}

} // namespace

KIB_PUBLISH(TDBTableElement, "E_DBTable")
{
    p.Computed("Fields", &Self::GetFields);
    p.Computed("FieldDefs", &Self::GetFieldDefs);
    p.Property(
         "Active", [](Self& self) { return self.tab_.Active(); }, &Self::SetActive)
        .NotStored();
    p.Computed("EOF", [](Self& self) { return self.tab_.Eof(); });
    p.Command("Next", &Self::SetNext);
    p.Computed("RecordCount", [](Self& self) { return self.tab_.RecordCount(); });

    const auto getRecNo = [](Self& self) { return self.tab_.Active() ? self.tab_.RecNo() : 0; };
    p.Property("RecNo", getRecNo, [](Self& self, int number) { self.tab_.SetRecNo(number); }).NotStored();
    const auto isEdited = [](Self& self) { return self.tab_.State() == DatasetState::Edit; };
    p.Property("Edit", isEdited, &Self::SetEdit).NotStored();
    p.Command("Append", &Self::SetAppend);

    // Writing either value empties the table: scripts rely on that.
    const auto empty = [](Self& self, bool) { self.Empty(); };
    p.Property(
         "EmptyTable", [](Self& self) { return self.tab_.IsEmpty(); }, empty)
        .NotStored();
    p.Command("StoreFields", [](Self& self, bool) { self.StoreFields(); });
    p.Command("Post", [](Self& self, bool) { self.Post(); });

    p.Field("No_BDE", &Self::FNo_BDE).Public();
    p.Method("RestoreFields", &Self::RestoreFields);
    p.Method("ClearFields", &Self::ClearFields);
}

void TDBTableElement::Create()
{
    FNo_BDE = NoBDE;
    Inherited::Create();
}

void TDBTableElement::Destroy()
{
    // A free cannot stop the script that frees, but what is lost is told, and an unattended run ends as
    // failed.
    try {
        CloseTable();
    } catch (const PropertyWriteError& error) {
        ReportFailure();
        ShowError(error.Text());
    }
    Inherited::Destroy();
}

void TDBTableElement::LoadFromFile()
{
    SetName(GetFileName());
    if (!tab_.Active())
        NameTable();
}

void TDBTableElement::NameTable()
{
    const QString folder = ExtractFileDir(GetFileName());
    tab_.SetTable(FNo_BDE ? Database::DBase(folder) : Database::Paradox(folder),
                  ExtractFileName(GetFileName()));
}

QStringList TDBTableElement::CloseTablesLeftOpen()
{
    QStringList failures;
    while (!OpenElements().empty()) {
        try {
            OpenElements().back()->CloseTable();
        } catch (const PropertyWriteError& error) {
            failures << error.Text();
        }
    }
    return failures;
}

QStringList TDBTableElement::TablesLeftUnwritten()
{
    QStringList unwritten;
    for (const TDBTableElement* element : OpenElements()) {
        const QString posted = QString::number(element->posted_);
        if (element->emptied_)
            unwritten << "změny tabulky " + element->GetFileName() +
                             (element->posted_ > 0 ? " (zapsané záznamy: " + posted + ")" : QString());
        else if (element->posted_ > 0)
            unwritten << "záznamy tabulky " + element->GetFileName() + " (" + posted + ")";
    }
    return unwritten;
}

void TDBTableElement::CloseTable()
{
    std::erase(OpenElements(), this);
    const int posted = std::exchange(posted_, 0);
    emptied_ = false;
    try {
        tab_.Close();
    } catch (const TableError& error) {
        QString lacks = "změny od jejího otevření v ní nejsou";
        if (posted > 0)
            lacks += " (zapsané záznamy: " + QString::number(posted) + ")";
        throw PropertyWriteError("Tabulku " + GetFileName() + " nelze zapsat, " + lacks + ": " +
                                 error.Text());
    }
}

TDBFieldsCollection* TDBTableElement::GetFields()
{
    return FindOrAdd(*this, FFields);
}

TDBFieldDefsCollection* TDBTableElement::GetFieldDefs()
{
    return FindOrAdd(*this, FFieldDefs);
}

void TDBTableElement::SetActive(bool active)
{
    CloseTable();
    if (!active)
        return;
    FError = 0;
    GetFields()->FreeAll();
    try {
        NameTable();
        tab_.Open();
    } catch (const Error& error) {
        ShowMessage("DB: " + error.Text());
        FError = kOpenFailed;
        return;
    }
    OpenElements().push_back(this);
    CreateFieldDefs();
    CreateFields();
}

void TDBTableElement::SetNext(bool move)
{
    if (move)
        tab_.Next();
    RestoreFields();
}

void TDBTableElement::SetAppend(bool append)
{
    if (!append)
        return;
    StoppingOnRefusal([&] { tab_.Append(); });
    RestoreFields();
}

void TDBTableElement::Post()
{
    StoppingOnRefusal([&] { tab_.Post(); });
    ++posted_;
}

void TDBTableElement::Empty()
{
    // An open table is emptied in memory and written as it closes; a closed one is written at once.
    const bool open = tab_.Active();
    StoppingOnRefusal([&] { tab_.EmptyTable(); });
    emptied_ = emptied_ || open;
}

void TDBTableElement::SetEdit(bool edit)
{
    if (edit)
        StoppingOnRefusal([&] { tab_.Edit(); });
}

void TDBTableElement::CreateFieldDefs()
{
    if (!tab_.Active())
        return;
    GetFieldDefs()->FreeAll();
    for (const FieldDef& def : tab_.Schema().columns) {
        auto* element = GetFieldDefs()->Add<TDBFieldDefElement>();
        if (FNo_BDE && def.nativeType > ' ')
            element->SetByDbfFieldDef(def);
        else
            element->SetByFieldDef(def);
    }
}

void TDBTableElement::CreateFields()
{
    if (!tab_.Active())
        return;
    GetFields()->FreeAll();
    for (const FieldDef& def : tab_.Schema().columns)
        GetFields()->AddNamed(ValueClassOf(def), def.name);
    RestoreFields();
}

template <class Visit>
void TDBTableElement::ForEachField(Visit visit)
{
    const TSuperList values = GetFields()->Elements();
    for (int index = 0; index < tab_.FieldCount(); ++index) {
        if (auto* value = As<TTypeElement>(values.value(index)))
            visit(tab_.FieldAt(index), *value);
    }
}

CodePage TDBTableElement::ShownCodePage(const Field& field) const
{
    return DBTransLiterate || field.Def().IsBinary() ? tab_.Schema().codePage : CodePage::Windows1250;
}

void TDBTableElement::RestoreFields()
{
    ForEachField([&](const Field& field, TTypeElement& value) {
        switch (value.GetType()) {
        case _Integer:
            return value.SetAsInteger(field.AsInteger());
        case _Boolean:
            return value.SetAsBoolean(field.AsBoolean());
        case _Float:
            return value.SetAsFloat(field.AsFloat());
        default:
            return value.SetAsString(
                Reinterpret(field.AsString(), tab_.Schema().codePage, ShownCodePage(field)));
        }
    });
}

void TDBTableElement::StoreFields()
{
    // The values stored before one that the field does not take are dropped with the row's edit, so that no
    // later post or close writes the row half changed.
    try {
        StoreValues();
    } catch (const TableError& error) {
        if (tab_.Editing())
            tab_.Cancel();
        throw PropertyWriteError(error.Text());
    }
}

void TDBTableElement::StoreValues()
{
    // A value that still reads as its field does is left alone: a text may say less than the value that it
    // stands for, and an empty field reads as 0, false or the empty text but is to stay empty. Outside an
    // edit each assignment fails as it should.
    const bool editing = tab_.Editing();
    const auto changed = [&](const auto& value, const auto& stored) { return !editing || value != stored; };
    ForEachField([&](const Field& field, TTypeElement& value) {
        // The table keeps such a column for itself (Visual FoxPro's marks of null values), so a script's
        // ClearFields and StoreFields leave it as the table keeps it.
        if (field.Def().ownedByFormat)
            return;
        switch (value.GetType()) {
        case _Integer:
            if (changed(value.GetAsInteger(), field.AsInteger()))
                field.SetInteger(value.GetAsInteger());
            return;
        case _Boolean:
            if (changed(value.GetAsBoolean(), field.AsBoolean()))
                field.SetBoolean(value.GetAsBoolean());
            return;
        case _Float:
            if (changed(value.GetAsFloat(), field.AsFloat()))
                field.SetFloat(value.GetAsFloat());
            return;
        default:
            const QString text =
                Reinterpret(value.GetAsString(), ShownCodePage(field), tab_.Schema().codePage);
            if (changed(text, field.AsString()))
                field.SetString(text);
        }
    });
}

void TDBTableElement::ClearFields()
{
    for (TTypeElement* value : GetFields()->ElementsOf<TTypeElement>()) {
        if (value->GetType() == _String)
            value->SetAsString({});
        else if (value->GetType() == _Boolean)
            value->SetAsBoolean(false);
        else
            value->SetAsInteger(0);
    }
}

} // namespace kib
