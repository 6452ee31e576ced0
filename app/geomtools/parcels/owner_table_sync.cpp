/*
 * Brings the owner list into line with a mapped table in one pass over the rows. The tool finds
 * the owner list, hands it to the form and shows it; the form's DoIt then reads a row, looks the
 * owner up by number, creates it if that option is on, and writes the mapped values into it.
 * Owners met, created and missing are gathered on the way and reported in the protocol after the
 * last row. The form needs its owner list set before it runs, otherwise it does nothing.
 */
#include "app/geomtools/parcels/owner_table_sync.h"

#include "app/gis/cadastre/owners.h"
#include "kernel/reflection/publisher.h"
#include "platform/dataset/table_error.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QProgressBar>
#include <QVBoxLayout>

#include <unordered_set>

namespace kib {

TSynchronize_TABLE_Majitele_Form::TSynchronize_TABLE_Majitele_Form()
    : TableSyncForm("Synchronize_TABLE_Majitele_Form")
{
    QGridLayout* fields = AddGroup("1] Adresné položky:");
    cb_Cislo = AddFieldChoice(*fields, "Položka čísla Majitele:  (VLASTNIK)...........", "red");
    cb_MAJ_DRUH = AddFieldChoice(*fields, "Položka pro MAJ_DRUH:", "black");
    cb_Prijmeni = AddFieldChoice(*fields, "Položka Příjmení:", "black");
    cb_Jmeno = AddFieldChoice(*fields, "Položka Jméno:", "black");
    cb_MAJ_KOD = AddFieldChoice(*fields, "Položka pro MAJ_KOD:", "black");
    cb_Adresa = AddFieldChoice(*fields, "Položka Adresa:");
    cb_Comment = AddFieldChoice(*fields, "Položka Komentář:");
    cb_FixMaj = new QCheckBox("Fixní hodnoty MAJ_DRUH a MAJ_KOD (negenerují se z č.vlastníka)");
    cb_FixMaj->setChecked(true);
    cb_Create = new QCheckBox("Vytvářet neexistující majitele v ZARNOu podle tabulky");
    Options()->addWidget(cb_FixMaj);
    Options()->addWidget(cb_Create);
}

bool TSynchronize_TABLE_Majitele_Form::Check()
{
    // The base check runs first and the chain stops at the first failure. Only the owner number is
    // required by name, since without it no row can be matched to an owner.
    return TableSyncForm::Check() && RequireField(cb_Cislo, "Položka pro č.Vlastníka") &&
           RequireColumns({cb_Cislo, cb_MAJ_DRUH, cb_Prijmeni, cb_Jmeno, cb_MAJ_KOD, cb_Adresa, cb_Comment});
}

namespace {

struct OwnerRow {
    QString number;
    int kind = 0;
    QString code;
    QString name;
    QString surname;
    QString address;
    QString comment;
};

} // namespace

void TSynchronize_TABLE_Majitele_Form::DoIt()
{
    if (!Majitele)
        return;
    Dataset& table = Table();
    const bool fixed = cb_FixMaj->isChecked();
    const bool create = cb_Create->isChecked();
    const auto field = [&](QComboBox* choice) { return MappedField(table, MappedName(choice)); };
    // The fields are bound once, before the loop. Each is tested again when a row is applied, and
    // one that tests false leaves the owner's present value alone.
    const MappedField number = field(cb_Cislo), kind = field(cb_MAJ_DRUH), code = field(cb_MAJ_KOD),
                      name = field(cb_Jmeno), surname = field(cb_Prijmeni), address = field(cb_Adresa),
                      comment = field(cb_Comment);
    ShowError({});
    table.First();
    Gauge->setMaximum(table.RecordCount());
    Line("Synchronizace Majitelů s tabulkou: " + table.TableName());
    Line("START****");

    std::unordered_set<const TElement*> met;
    // Those made by this run, or the numbers missing from the list, in the order met.
    std::vector<Tgis_Majitel*> created;
    QStringList missing;
    int createdCount = 0;
    for (; !table.Eof(); table.Next()) {
        Gauge->setValue(table.RecNo());
        // The whole row is read before the owner is looked up or created, so a row with an
        // unreadable value changes no owner. Rows before it stay applied.
        OwnerRow row;
        try {
            row.number = number.Text().trimmed();
            row.kind = kind.Integer();
            row.code = code.Text();
            // The names follow the program's transliteration option.
            row.name = name.ShownText();
            row.surname = surname.ShownText();
            row.address = address.ShownText();
            row.comment = comment.ShownText();
        } catch (const TableError& error) {
            // The rows after it are not read: what they name is not missing from the table.
            TellRowError(error.Text());
            return;
        }
        // A number that occurs in several rows leads to the same owner, so the values of the last
        // such row remain.
        Tgis_Majitel* owner = Majitele->GetMajitelCislo(row.number);
        bool told = false;
        if (!owner && create) {
            owner = Majitele->CreateMajitelCislo(row.number);
            created.push_back(owner);
            ++createdCount;
            told = true;
        } else if (!owner && !missing.contains(row.number)) {
            missing.append(row.number);
            told = true;
        }
        if (told) {
            // The counts are shown again only when one of them has changed. A missing number
            // counts once, however many rows repeat it.
            ShowError(QString("Nenalezeno %1 Majitelů, %2 vytvořeno").arg(missing.size()).arg(createdCount));
            LetMessagesRun();
        }
        if (!owner)
            continue;
        met.insert(owner);
        // Set for each owner met, also when neither the kind nor the code column is mapped.
        owner->FFixMaj = fixed;
        if (kind)
            owner->SetMAJ_DRUH(row.kind);
        if (code)
            owner->SetMAJ_KOD(row.code);
        if (name)
            owner->FJmeno = row.name;
        if (surname)
            owner->FPrijmeni = row.surname;
        if (address)
            owner->FAdresa = row.address;
        if (comment)
            owner->FComment = row.comment;
    }
    if (!Protocol())
        return;
    for (Tgis_Majitel* owner : Majitele->ElementsOf<Tgis_Majitel>()) {
        if (!met.contains(owner))
            Line(" chybí v DB: " + owner->GetName() + " (" + owner->GetCislo() + ")");
    }
    // The names are read here, after the loop, so they show what the table filled in.
    for (Tgis_Majitel* owner : created)
        Line(" Vytvořen nový: " + owner->GetName() + " (" + owner->GetCislo() + ")");
    for (const QString& absent : missing)
        Line(" Chybí v KIBu: " + absent);
    Line("    ****");
    Line("END ****");
    Line("konec Synchronizace Majitelů");
}

KIB_PUBLISH(TSynchronize_Table_Majitele, "t_Synchronize_TABLE_Model")
{
    p.Field("Majitele", &Self::FMajitele);
}

void TSynchronize_Table_Majitele::FindMajitele()
{
    if (FMajitele)
        return;
    TEntity* data = ProjectData(*this);
    FMajitele = data ? data->FindElementClass<Tgis_Majitele>() : nullptr;
}

void TSynchronize_Table_Majitele::DoIt()
{
    FindMajitele();
    if (!FMajitele)
        return;
    // The form's DoIt returns at once without this list, so it is set before the window opens.
    Form()->Majitele = FMajitele.Get();
    ShowForm();
}

} // namespace kib
