/*
 * Edits parcel parts, parcel groups and cadastral areas through two forms and writes the typed
 * values back to the parcel model. In each dialog, DoIt finds the model and the owner list, loads
 * the form from the edited element, hands over to the inherited DoIt and goes on to write only if
 * FResult is mrOk. Writing may create an element, move geometry between elements or put a part
 * under another parcel, so the element set as output can differ from the one that came in. The
 * current area, group, parcel and part kept in the model are shared state: filling the form sets
 * them, and later steps read them back.
 */
#include "app/editors/dialogs/parcel_dialogs.h"
#include "app/editors/dialogs/property_grid.h"

#include "app/geomtools/parcels/model_walk.h"
#include "app/gis/cadastre/owners.h"
#include "app/gis/cadastre/register_records.h"
#include "app/gis/support/model_tree.h"
#include "app/gis/support/units.h"
#include "app/shell/interaction/parcel_model_selector.h"
#include "geo/space/properties.h"
#include "kernel/reflection/publisher.h"
#include "kernel/world.h"
#include "platform/core/numbers.h"
#include "platform/core/prompt.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace kib {

namespace {

/// Numbers typed into the dialogs; text that is no number counts as 0.
int Whole(const QString& text)
{
    // An empty field and a typed 0 both give 0 here, so code that must tell them apart, such as
    // CanAccept and WriteGroup, tests the text itself.
    return TryStrToInt(text.trimmed()).value_or(0);
}

double Real(const QString& text)
{
    // A point becomes a comma before parsing, so "12.5" and "12,5" reach TryStrToFloat as the same
    // text.
    return TryStrToFloat(QString(text.trimmed()).replace(u'.', u',')).value_or(0);
}

// Four decimals of a hectare resolve a single square metre, and trailing zeros are dropped: 12345
// m² gives 1 and 2345 ten-thousandths, 20000 m² gives plain 2.
QString Hectares(double squareMetres)
{
    return FormatFloat(u"0.####", squareMetres / kSquareMetresPerHectare);
}

// Owner numbers and manager ids are kept as text. Blank text and "0" mean nobody, also with spaces
// around them; other text, even "00", counts as a name to look up.
bool NamesSomeone(const QString& text)
{
    const QString trimmed = text.trimmed();
    return !trimmed.isEmpty() && trimmed != "0";
}

void SetColour(QWidget* widget, const QString& colour)
{
    // An empty colour removes the style sheet, which brings back the normal look. The rule names
    // QLineEdit too because an editable list draws its text in an inner line edit.
    widget->setStyleSheet(colour.isEmpty() ? QString() : "QComboBox, QLineEdit { background: " + colour + " }");
}

QComboBox* EditableList()
{
    auto* list = new QComboBox;
    list->setEditable(true);
    // Without NoInsert, pressing Enter on a typed number would add it as an entry, and the list
    // would no longer show just what it was filled with.
    list->setInsertPolicy(QComboBox::NoInsert);
    return list;
}

QWidget* Row(std::initializer_list<QWidget*> widgets)
{
    // The widgets arrive without a parent. Adding them to the layout makes them children of the
    // row, and the row in turn belongs to whatever layout takes it in, so nothing here has to be
    // deleted by hand.
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins({});
    for (QWidget* widget : widgets)
        layout->addWidget(widget);
    return row;
}

// Shared by both forms so that the choice reads the same in each. Each dialog's GetChangeAreaOnly
// returns the state of this box.
QCheckBox* AreaOnlyBox()
{
    auto* box = new QCheckBox("Změny jen pro aktuální geometrickou plochu");
    box->setToolTip("Zaškrtnutí znamená, že potvrzené změny se týkají jediné geometrické plochy, v opačném "
                    "případě zahrnují celý objekt");
    return box;
}

/// The element's own geometry as pieces: the areas of a multi-area, or the one shape.
std::vector<TGeometry*> PiecesOf(TGeometryElement& element)
{
    // The multi-area is tested first so that its areas come out one by one instead of the
    // container as a single shape. An element without geometry gives an empty list.
    if (auto* areas = GeometryOf<TMultiAreaElement>(&element))
        return areas->ElementsOf<TGeometry>();
    if (TGeometry* shape = element.GetGeometry())
        return {shape};
    return {};
}

/// Gives all of one element's geometry to another.
void MoveGeometry(TGeometryElement& from, TGeometryElement& to)
{
    // PiecesOf returns a list of its own, so the loop does not depend on what AddGeometry does to
    // the source. The source lets go last and stays behind as an element without geometry.
    for (TGeometry* piece : PiecesOf(from))
        to.AddGeometry(piece);
    from.SetGeometry(nullptr);
}

/// The owner, with the shares of the ownership title when it has one.
QString OwnershipText(Tgis_ParcelaCast& part)
{
    Tgis_Majitel* owner = part.GetMajitel();
    if (!owner)
        return "Bez majitele!";
    tgis_Tel* deed = owner->GetTel();
    // Without a title there are no shares to list, so the name and address properties of the part
    // make up the two lines.
    if (!deed)
        return part.GetPropertyStringByName("MAJ_Name") + "\r\n" + part.GetPropertyStringByName("MAJ_Adresa");
    QStringList entries;
    for (Tgis_Vlastnictvi* share : deed->ElementsOf<Tgis_Vlastnictvi>()) {
        Tgis_Person* person = OwnerOf<Tgis_Person>(share);
        // A share with no person above it is left out, so a title whose shares all lack one gives
        // an empty text.
        if (!person)
            continue;
        QString entry = QString("%1 %2 %3/%4  %5")
                            .arg(share->FTYPRAV_KOD)
                            .arg(person->FOPSUB_TYPE)
                            .arg(share->FPODIL_CITATEL)
                            .arg(share->FPODIL_JMENOVATEL)
                            .arg(person->GetJmeno_Full());
        // For the type "BSM" the addresses come from the two partners, each on a line with the
        // partner's name. Other types show the address of the person itself. One partner may be
        // missing.
        if (person->FOPSUB_TYPE != "BSM") {
            entry += "\r\n  ....." + person->GetAdresa_Full();
        } else {
            for (Tgis_Person* partner : {person->GetPartner1(), person->GetPartner2()}) {
                if (partner)
                    entry += "\r\n  ....." + partner->GetJmeno_Full() + ' ' + partner->GetAdresa_Full();
            }
        }
        entries.append(entry);
    }
    return entries.join("\r\n");
}

} // namespace

// A model passed in is kept, and one is looked up only when the reference is empty; the owner list
// is looked up anew each time. On true both references are set. On false the user has already been
// told what is missing, so callers just return.
bool FindParcelData(TElement& tool, Ref<Tgis_ParcelModel>& model, Ref<Tgis_Majitele>& owners)
{
    TEntity* objects = WorldOfOrScoped(&tool).GetObjectModel();
    // A missing object model or a missing DATA entity both end as null here, and the tests below
    // then report them as a missing model or owner list.
    auto* data = objects ? As<TEntity>(objects->FindElementName("DATA")) : nullptr;
    if (!model && data)
        model = data->FindElementClass<Tgis_ParcelModel>();
    owners = data ? data->FindElementClass<Tgis_Majitele>() : nullptr;
    if (!model) {
        ShowMessage("V datech projektu není model parcel.");
        return false;
    }
    if (!owners) {
        ShowMessage("V datech projektu není seznam vlastníků.");
        return false;
    }
    return true;
}

// The parcel and parcel-group form.

TKatastrPDialog_Form::TKatastrPDialog_Form()
{
    // Widgets are created without a parent and adopted by the layouts they are added to, the
    // outermost of which sits on Client.
    auto* layout = new QVBoxLayout(Client);

    auto* areas = new QFormLayout;
    l_Plocha = new QLabel;
    ed_Vymera = new QLineEdit;
    l_PocetCaption = new QLabel("Počet částí parcely:");
    l_Pocet = new QLabel;
    areas->addRow("Plocha:", l_Plocha);
    areas->addRow("Výměra:", ed_Vymera);
    areas->addRow(l_PocetCaption, l_Pocet);
    // The three rows about the part share one widget, so DoIt can show or hide them with a single
    // call.
    PartRows = new QWidget;
    auto* partRows = new QFormLayout(PartRows);
    partRows->setContentsMargins({});
    l_PlochaCasti = new QLabel;
    ed_VymeraCasti = new QLineEdit;
    l_CisloCasti = new QLabel;
    partRows->addRow("Plocha části:", l_PlochaCasti);
    partRows->addRow("Výměra části:", ed_VymeraCasti);
    partRows->addRow("Číslo části parcely :", l_CisloCasti);
    areas->addRow(PartRows);
    layout->addLayout(areas);

    auto* group = new QFormLayout;
    cb_Vlastnik = EditableList();
    cb_Vlastnik->setObjectName("cb_Vlastnik");
    l_VlastnikName = new QLabel(".....");
    cb_CeleKU = new QCheckBox("(Celé KU)");
    group->addRow("Vlastník", Row({cb_Vlastnik, l_VlastnikName, cb_CeleKU}));
    cb_SkupinaParcel = EditableList();
    cb_SkupinaParcel->setObjectName("cb_SkupinaParcel");
    group->addRow("Sk.parcel", cb_SkupinaParcel);
    cb_Katastr = EditableList();
    cb_Katastr->setObjectName("cb_Katastr");
    l_KatastrName = new QLabel(".....");
    group->addRow("Katastr", Row({cb_Katastr, l_KatastrName}));
    ed_Katpar = new QLineEdit;
    group->addRow("Katpar_kod", ed_Katpar);
    cb_OLH = EditableList();
    ed_OLH_PR_TIT = new QLineEdit;
    group->addRow("OLH_ID", Row({cb_OLH, new QLabel("OLH_PR_TIT"), ed_OLH_PR_TIT}));
    layout->addLayout(group);

    // Everything that concerns a parcel and not a group sits on this panel, which DoIt hides as a
    // whole when FPAR is not set.
    ParcelPanel = new QWidget;
    auto* parcel = new QFormLayout(ParcelPanel);
    ed_Cislo = new QLineEdit;
    ed_Cislo->setObjectName("ed_Cislo");
    ed_Podlomeni = new QLineEdit;
    cb_Stavebni = new QCheckBox("Stavební");
    // This list cannot be typed into, because ChooseParcel needs the parcel pointer stored with an
    // entry, not its text.
    cb_Parcely = new QComboBox;
    parcel->addRow("Číslo", Row({ed_Cislo, new QLabel("/"), new QLabel("Podlomení"), ed_Podlomeni, cb_Stavebni,
                                 cb_Parcely}));
    ed_LV = new QLineEdit;
    ed_LVc = new QLineEdit;
    parcel->addRow("LV", Row({ed_LV, new QLabel("LVc"), ed_LVc}));
    ed_PKCislo = new QLineEdit;
    ed_PKPodlomeni = new QLineEdit;
    ed_PK_Dil = new QLineEdit;
    parcel->addRow("PK Číslo", Row({ed_PKCislo, new QLabel("/"), new QLabel("- Podlomení"), ed_PKPodlomeni,
                                    new QLabel("PK_Dil"), ed_PK_Dil}));
    ed_Kultura = new QLineEdit;
    ed_SuperID = new QLineEdit;
    l_ParSkuKn = new QLabel;
    parcel->addRow("Kultura", Row({ed_Kultura, new QLabel("Super ID"), ed_SuperID, new QLabel("PAR_SKU_KN:"),
                                   l_ParSkuKn}));
    ed_Poznamka = new QLineEdit;
    parcel->addRow("Poznámka:", ed_Poznamka);
    ed_KATUZE_KOD_PUV = new QLineEdit;
    ed_ATR_PUV = new QLineEdit;
    parcel->addRow("KATUZE_KOD_PUV", Row({ed_KATUZE_KOD_PUV, new QLabel("ATR_PUV:"), ed_ATR_PUV}));
    cb_PUPFL = new QCheckBox("PUPFL");
    cb_PUPFLc = new QCheckBox("PUPFLc");
    cb_ParZar = new QCheckBox("PARZAR");
    cb_GP = new QCheckBox("Grafický příděl");
    cb_NEP = new QCheckBox("NEP");
    parcel->addRow(Row({cb_PUPFL, cb_PUPFLc, cb_ParZar, cb_GP, cb_NEP}));
    layout->addWidget(ParcelPanel);

    cb_AreaOnly = AreaOnlyBox();
    layout->addWidget(cb_AreaOnly);
    DynamicGrid = new QTableWidget(0, 2);
    DynamicGrid->horizontalHeader()->hide();
    DynamicGrid->verticalHeader()->hide();
    DynamicGrid->setColumnWidth(1, 250);
    // The grid starts without rows and hidden; SetDynamicProps gives it rows and shows it when
    // there are names.
    DynamicGrid->hide();
    layout->addWidget(DynamicGrid);
    b_Delete = AddButton("Z&rušit plochu", kParcelAreaDeleted);

    // ChooseArea puts the old group text back after refilling the list, so the text is cleared
    // after it and not before. Otherwise a group number of the previous area would stay beside the
    // new one. The signal activated fires for the user's choice, not when code sets the text.
    connect(cb_Katastr, &QComboBox::activated, this, [this] {
        ChooseArea();
        cb_SkupinaParcel->setEditText({});
    });
    connect(cb_SkupinaParcel, &QComboBox::activated, this, [this] { ChooseGroup(); });
    connect(cb_Parcely, &QComboBox::activated, this, [this] { ChooseParcel(); });
    // The signals textEdited and clicked answer to the user alone. NumberEdited ticks the box and
    // BuildingClicked rewrites the number, and with textChanged or toggled the two would set each
    // other off.
    connect(ed_Cislo, &QLineEdit::textEdited, this, [this] { NumberEdited(); });
    connect(ed_PKCislo, &QLineEdit::textEdited, this, [this] { NumberEdited(); });
    connect(cb_Stavebni, &QCheckBox::clicked, this, [this] { BuildingClicked(); });
    for (QCheckBox* box : {cb_GP, cb_NEP})
        connect(box, &QCheckBox::clicked, this, [this] { FillParskukn(); });
    // Unlike the signals above, editTextChanged also fires when code sets the text, so filling the
    // form refreshes the names and colours as well.
    connect(cb_Vlastnik, &QComboBox::editTextChanged, this, [this] { ShowOwner(); });
    connect(cb_OLH, &QComboBox::editTextChanged, this, [this] { ShowManager(); });
}

Tgis_ParcelModel* TKatastrPDialog_Form::PModel() const
{
    return model_;
}

void TKatastrPDialog_Form::SetPModel(Tgis_ParcelModel* model)
{
    model_ = model;
    // Clearing empties the typed text, and the first entry added to an empty list becomes the
    // current one. The text is therefore saved here and put back after the refill.
    const QString kept = cb_Katastr->currentText();
    cb_Katastr->clear();
    if (model) {
        for (Tgis_Katastr* unit : model->ElementsOf<Tgis_Katastr>())
            cb_Katastr->addItem(unit->GetName());
    }
    cb_Katastr->setEditText(kept);
}

void TKatastrPDialog_Form::SetMajitele(Tgis_Majitele* owners)
{
    // Set before the list is touched: clearing and restoring the text fires editTextChanged, and
    // ShowOwner then looks the number up in owners_.
    owners_ = owners;
    const QString kept = cb_Vlastnik->currentText();
    cb_Vlastnik->clear();
    if (owners) {
        for (Tgis_Majitel* owner : owners->ElementsOf<Tgis_Majitel>())
            cb_Vlastnik->addItem(owner->GetCislo());
    }
    cb_Vlastnik->setEditText(kept);
}

void TKatastrPDialog_Form::SetOLHs(TGis_OLHs* managers)
{
    // May be null when the project has no such list. ShowManager then finds nobody and marks a
    // typed id as unknown.
    managers_ = managers;
    const QString kept = cb_OLH->currentText();
    cb_OLH->clear();
    if (managers) {
        for (TGis_OLH* manager : managers->ElementsOf<TGis_OLH>())
            cb_OLH->addItem(manager->FOLH_ID);
    }
    cb_OLH->setEditText(kept);
}

void TKatastrPDialog_Form::SetOnlyPSKManipulate(bool only)
{
    // ChooseArea filters the groups by this flag, so it must be set before that call. The group
    // list itself stays open, since choosing another group is what WriteGroup acts on in this
    // mode.
    OnlyPSKManipulate = only;
    cb_Katastr->setEnabled(!only);
    ed_Katpar->setEnabled(!only);
    b_Delete->setEnabled(!only);
}

void TKatastrPDialog_Form::SetDynamicProps(const QStringList& names)
{
    // Both cells of each row are created below, replacing those of an earlier run. The methods
    // that read the grid rely on this and use item() without a null test.
    DynamicGrid->setRowCount(int(names.size()));
    for (int row = 0; row < names.size(); ++row) {
        // A name is no field: typed over, its value would be written under another name. Tab passes it by,
        // and it keeps the colour of text.
        auto* name = new QTableWidgetItem(names[row]);
        name->setFlags(Qt::NoItemFlags);
        name->setForeground(DynamicGrid->palette().text());
        DynamicGrid->setItem(row, 0, name);
        DynamicGrid->setItem(row, 1, new QTableWidgetItem);
    }
    if (!names.isEmpty())
        DynamicGrid->setCurrentCell(0, 1);
    DynamicGrid->setVisible(!names.isEmpty());
    const int height = DynamicGrid->verticalHeader()->defaultSectionSize();
    // Fits the grid to its rows so that it needs no scrolling: three rows of 30 pixels give 3 * 31
    // + 4 = 97.
    DynamicGrid->setFixedHeight(int(names.size()) * (height + 1) + 4);
}

QStringList TKatastrPDialog_Form::DynamicNames() const
{
    QStringList names;
    for (int row = 0; row < DynamicGrid->rowCount(); ++row)
        names.append(DynamicGrid->item(row, 0)->text());
    return names;
}

QString TKatastrPDialog_Form::GetDynamicProp(const QString& name) const
{
    for (int row = 0; row < DynamicGrid->rowCount(); ++row) {
        // Names match regardless of case and the first hit wins. A name without a row gives an
        // empty text.
        if (DynamicGrid->item(row, 0)->text().compare(name, Qt::CaseInsensitive) == 0)
            return DynamicGrid->item(row, 1)->text();
    }
    return {};
}

void TKatastrPDialog_Form::SetDynamicProp(const QString& name, const QString& value)
{
    for (int row = 0; row < DynamicGrid->rowCount(); ++row) {
        // The loop goes on after a hit, so a name listed twice gets the value in both rows. A name
        // without a row changes nothing.
        if (DynamicGrid->item(row, 0)->text().compare(name, Qt::CaseInsensitive) == 0)
            DynamicGrid->item(row, 1)->setText(value);
    }
}

// A negative number marks a building, and the tests run by precedence: cb_NEP beats cb_GP, which
// beats a PK number. With both boxes clear, -12 without a PK number gives 1, 12 with PK number 5
// gives 5, and 12 with cb_GP ticked gives 7. An empty number reads as 0 and counts as no building.
int TKatastrPDialog_Form::Parskukn() const
{
    const bool building = Whole(ed_Cislo->text()) < 0;
    if (cb_NEP->isChecked())
        return 3;
    if (cb_GP->isChecked())
        return building ? 6 : 7;
    if (Whole(ed_PKCislo->text()) > 0)
        return building ? 4 : 5;
    return building ? 1 : 2;
}

void TKatastrPDialog_Form::FillParskukn()
{
    // The result is for display: WritePart stores the boxes and numbers it is worked out from, not
    // the code itself.
    l_ParSkuKn->setText(QString::number(Parskukn()));
}

void TKatastrPDialog_Form::ChooseArea()
{
    // An unknown or unreadable area number gives null, which leaves both lists empty and dots in
    // place of the name.
    Tgis_Katastr* unit = model_ ? model_->GetKatastrCislo(Whole(cb_Katastr->currentText())) : nullptr;
    const QString keptGroup = cb_SkupinaParcel->currentText();
    cb_SkupinaParcel->clear();
    cb_Parcely->clear();
    l_KatastrName->setText(unit ? unit->FNazev : ".....");
    if (unit) {
        // In group-only mode the list offers just the groups whose owner number equals the one in
        // the owner field. Both sides go through Whole, so an empty owner field matches groups
        // whose owner reads as 0.
        const int owner = Whole(cb_Vlastnik->currentText());
        for (Tgis_SkupinaParcel* group : GroupsOf(*unit)) {
            if (!OnlyPSKManipulate || Whole(group->GetPropertyStringByName("Vlastnik")) == owner)
                cb_SkupinaParcel->addItem(group->GetName());
        }
        if (Parts) {
            // The entry carries a plain pointer that the list does not own; ChooseParcel checks it
            // against the model before using it.
            for (Tgis_Parcela* parcel : ParcelsOf(*unit))
                cb_Parcely->addItem(parcel->GetName(), QVariant::fromValue<void*>(parcel));
        }
    }
    cb_SkupinaParcel->setEditText(keptGroup);
}

void TKatastrPDialog_Form::ChooseGroup()
{
    // The group found is not used and nothing on the form changes, so the lookup matters just for
    // what it does inside the model.
    if (model_)
        model_->GetSkupinaParcelCislo(Whole(cb_SkupinaParcel->currentText()));
}

void TKatastrPDialog_Form::ChooseParcel()
{
    auto* parcel = static_cast<Tgis_Parcela*>(cb_Parcely->currentData().value<void*>());
    Tgis_Katastr* unit = model_ ? model_->GetActualKatastr() : nullptr;
    // The stored pointer is first looked for among the parcels of the current area, and no member
    // of it is read until it is found there. An empty list gives a null pointer, which ends here
    // as well.
    if (!parcel || !unit || !unit->GetParcely() || !unit->GetParcely()->Contains(parcel))
        return;
    ed_Cislo->setText(QString::number(parcel->GetCislo()));
    ed_Podlomeni->setText(QString::number(parcel->GetPARPOD()));
    cb_SkupinaParcel->setEditText(parcel->GetPropertyStringByName("Skupar_Cis"));
}

void TKatastrPDialog_Form::NumberEdited()
{
    const int number = Whole(ed_Cislo->text());
    // Zero also comes up halfway through typing, for an empty field or a lone minus sign, so the
    // box keeps its state until there is a number to judge by.
    if (number == 0)
        return;
    cb_Stavebni->setChecked(number < 0);
    FillParskukn();
}

void TKatastrPDialog_Form::BuildingClicked()
{
    const int number = Whole(ed_Cislo->text());
    if (number == 0)
        return;
    // The sign follows the box: 12 becomes -12 when it is ticked and 12 again when it is cleared.
    // Taking the absolute value first makes the result independent of the sign already there.
    ed_Cislo->setText(QString::number(cb_Stavebni->isChecked() ? -std::abs(number) : std::abs(number)));
    FillParskukn();
}

// Red means that nobody is named, lime that a number is typed which the owner list does not hold,
// and no colour that the owner was found. Just the found owner shows a name and address.
void TKatastrPDialog_Form::ShowOwner()
{
    const QString number = cb_Vlastnik->currentText().trimmed();
    if (!NamesSomeone(number)) {
        SetColour(cb_Vlastnik, "red");
        l_VlastnikName->setText(".....");
        return;
    }
    Tgis_Majitel* owner = owners_ ? owners_->GetMajitelCislo(number) : nullptr;
    SetColour(cb_Vlastnik, owner ? QString() : "lime");
    l_VlastnikName->setText(owner ? owner->GetFullName() + ' ' + owner->FAdresa : ".....");
}

void TKatastrPDialog_Form::ShowManager()
{
    const QString id = cb_OLH->currentText().trimmed();
    if (!NamesSomeone(id)) {
        SetColour(cb_OLH, "red");
        ed_OLH_PR_TIT->clear();
        return;
    }
    TGis_OLH* manager = managers_ ? managers_->GetOLH_ID(id) : nullptr;
    SetColour(cb_OLH, manager ? QString() : "lime");
    // For an unknown id the title is left as typed, because WritePart stores it with the manager
    // of that id. An id that names nobody clears it above.
    if (manager)
        ed_OLH_PR_TIT->setText(manager->FOLH_PR_TIT);
}

bool TKatastrPDialog_Form::CanAccept()
{
    // The check concerns the plain group dialog. With parts, WritePart reads an area number that
    // is no integer as 0; in group-only mode the area field is locked.
    if (Parts || OnlyPSKManipulate)
        return true;
    const QString area = cb_Katastr->currentText().trimmed();
    // WriteGroup uses the area number only when both area and group are filled in, so a missing
    // one of them lets any text pass. Area "12a" with group "5" is refused, while "12a" with no
    // group is accepted.
    if (area.isEmpty() || cb_SkupinaParcel->currentText().trimmed().isEmpty() || TryStrToInt(area))
        return true;
    ShowMessage("Číslo katastru " + area + " není celé číslo.");
    cb_Katastr->setFocus();
    return false;
}

// The parcel and parcel-group dialog.

KIB_PUBLISH(TKatastrPDialog, "t_KatastrPDialog")
{
    p.Field("PAR", &Self::FPAR);
    p.Field("OnlyPSKManipulate", &Self::FOnlyPSKManipulate);
    p.Field("DynamicProps", &Self::FDynamicProps);
    p.Field("Color", &Self::FColor);
    p.Field("NewObjectText", &Self::FNewObjectText);
    p.Field("OldObjectText", &Self::FOldObjectText);
    p.Field("Comment", &Self::FComment);
    p.Field("Frame", &Self::FFrame).NotStored();
    p.Field("IniFile", &Self::FIniFile);
    p.Computed("NewObject", &Self::GetNewObject).Public();
    p.Computed("PMSelector", &Self::GetPMSelector).Public();
    // The value lives in the check box of the form, not in a field, and DoIt sets it afresh on
    // each run.
    p.Property("ChangeAreaOnly", &Self::GetChangeAreaOnly, &Self::SetChangeAreaOnly).NotStored();
}

void TKatastrPDialog::CreateForm()
{
    auto* form = new TKatastrPDialog_Form;
    // The form is handed over first because BindFormEvents is given no form and has to find it
    // through the dialog.
    SetForm(form);
    BindFormEvents();
    form->SetIsPossibleToClose(false);
}

TParcelModelSelector* TKatastrPDialog::GetPMSelector()
{
    // Created on first use and then kept, so settings made through the published PMSelector reach
    // the same selector that DoIt runs.
    if (!selector_)
        selector_ = Add<TParcelModelSelector>();
    return selector_;
}

bool TKatastrPDialog::GetChangeAreaOnly() const
{
    return Form()->cb_AreaOnly->isChecked();
}

void TKatastrPDialog::SetChangeAreaOnly(bool only)
{
    Form()->cb_AreaOnly->setChecked(only);
}

Tgis_Majitel* TKatastrPDialog::TypedOwner() const
{
    const QString number = Form()->cb_Vlastnik->currentText().trimmed();
    // Called when writing, after the dialog was accepted. ShowOwner merely looks a number up,
    // while this asks the list to create it, so a number shown in lime still yields an owner. Null
    // means that no owner is named.
    return owners_ && NamesSomeone(number) ? owners_->CreateMajitelCislo(number) : nullptr;
}

// Needs the form to have its model already, as it is dereferenced without a test; DoIt sets it
// first. A part without a parcel shows "?" as the area, and the fields that come from the parcel
// are not touched.
void TKatastrPDialog::FillFromPart(Tgis_ParcelaCast& part)
{
    TKatastrPDialog_Form& form = *Form();
    Tgis_ParcelModel& model = *form.PModel();
    Tgis_Parcela* parcel = part.GetParcela();
    // The choice between one area and the whole object does not apply to a part. DoIt unticks the
    // box once it finds it hidden.
    form.cb_AreaOnly->hide();
    form.l_Plocha->setText(parcel ? Hectares(parcel->GetPlocha()) : "?");
    if (parcel)
        form.ed_Vymera->setText(parcel->GetPropertyStringByName("Vymera"));
    form.ed_VymeraCasti->setText(part.GetPropertyStringByName("Vymera"));
    form.l_CisloCasti->setText(part.GetPropertyStringByName("ParCast"));
    // The part's place in the model becomes the current one. DoIt reads the current area back to
    // refill the lists, and WritePart takes the current group when none is typed.
    model.SetActualKatastr(part.GetKatastr());
    model.SetActualSkupinaParcel(part.GetSkupinaParcel());
    model.SetActualParcela(parcel);
    model.SetActualParCast(&part);
    const auto text = [&](const char* name) { return part.GetPropertyStringByName(name); };
    form.cb_Katastr->setEditText(text("KU_KOD"));
    // A part without a group leaves the field empty, and WritePart then creates no group from it.
    form.cb_SkupinaParcel->setEditText(part.GetSkupinaParcel() ? text("SKUPAR_CIS") : QString());
    form.ed_Katpar->setText(text("KATPAR_KOD"));
    form.ed_ATR_PUV->setText(text("ATR_PUV"));
    form.ed_LVc->setText(text("LVC"));
    form.ed_PKCislo->setText(text("PKCIS"));
    form.ed_PKPodlomeni->setText(text("PKPOD"));
    form.ed_PK_Dil->setText(text("PK_Dil"));
    form.ed_SuperID->setText(text("SuperID"));
    form.cb_Vlastnik->setEditText(part.GetMajitel() ? text("Vlastnik") : QString());
    // Setting the id runs ShowManager, which may replace or clear the title. The part's own title
    // is therefore written after it.
    form.cb_OLH->setEditText(text("OLH_ID"));
    form.ed_OLH_PR_TIT->setText(text("OLH_PR_TIT"));
    if (parcel) {
        form.ed_Cislo->setText(parcel->GetPropertyStringByName("PARCIS"));
        form.ed_Podlomeni->setText(parcel->GetPropertyStringByName("PARPOD"));
        form.ed_KATUZE_KOD_PUV->setText(parcel->GetPropertyStringByName("KATUZE_KOD_PUV"));
        form.ed_LV->setText(parcel->GetPropertyStringByName("LV"));
        form.ed_Kultura->setText(parcel->GetPropertyStringByName("Kultura"));
        form.cb_Stavebni->setChecked(parcel->GetCislo() <= 0);
        form.cb_PUPFL->setChecked(parcel->FPUPFL);
        form.l_Pocet->setText(QString::number(parcel->Parts().size()));
    }
    form.cb_GP->setChecked(part.FGP);
    form.cb_NEP->setChecked(part.FNEP);
    form.cb_PUPFLc->setChecked(part.FPUPFLc);
    form.cb_ParZar->setChecked(part.FParZar);
    form.ed_Poznamka->setText(part.FPoznamka);
    form.cb_CeleKU->setChecked(part.GetKUMajitel() != nullptr);
    form.l_KatastrName->setText(text("KU_Nazev"));
    // Setting the owner's number has already run ShowOwner, which wrote this label from the owner
    // list. The text from the part's own properties replaces it.
    form.l_VlastnikName->setText(text("MAJ_Name") + ' ' + text("MAJ_Adresa"));
    form.cb_Vlastnik->setToolTip(OwnershipText(part));
    // Comes last because the code is worked out from the numbers and boxes set above.
    form.FillParskukn();
}

void TKatastrPDialog::FillFromGroup(Tgis_SkupinaParcel& group)
{
    TKatastrPDialog_Form& form = *Form();
    Tgis_ParcelModel& model = *form.PModel();
    // An ownership text left over from a part would not belong to this group.
    form.cb_Vlastnik->setToolTip({});
    auto* pieces = GeometryOf<TMultiAreaElement>(&group);
    // The choice is offered only for several areas; with a single one, changing the area and
    // changing the whole group are the same thing.
    form.cb_AreaOnly->setVisible(pieces && pieces->Count() > 1);
    form.ed_Vymera->setText(group.GetPropertyStringByName("Vymera"));
    model.SetActualKatastr(group.GetKatastr());
    model.SetActualSkupinaParcel(&group);
    const auto text = [&](const char* name) { return group.GetPropertyStringByName(name); };
    form.cb_Katastr->setEditText(text("KU_KOD"));
    form.cb_SkupinaParcel->setEditText(text("SKUPAR_CIS"));
    form.ed_Katpar->setText(text("KATPAR_KOD"));
    form.cb_Vlastnik->setEditText(group.GetMajitel() ? text("Vlastnik") : QString());
    form.cb_OLH->setEditText(text("OLH_ID"));
    form.l_Plocha->setText(Hectares(group.GetPlocha()));
    // Without a multi-area the count of 1 that DoIt wrote beforehand stays.
    if (pieces)
        form.l_Pocet->setText(QString::number(pieces->Count()));
    form.l_KatastrName->setText(text("KU_Nazev"));
    form.l_VlastnikName->setText(text("MAJ_Name") + ' ' + text("MAJ_Adresa"));
    form.cb_CeleKU->setChecked(group.GetKUMajitel() != nullptr);
}

// The order matters: the flags and lists go into the form first, then the default texts, then the
// values of the edited element, which overwrite the defaults, and last the lists that depend on
// the area found.
void TKatastrPDialog::DoIt()
{
    TParcelModelSelector& selector = *GetPMSelector();
    selector.FindInput(this);
    // A model already set in the selector is used as it is; otherwise the one found in the project
    // is stored back into the selector two steps below.
    Ref<Tgis_ParcelModel> model = selector.FParcelModel.Get();
    if (!FindParcelData(*this, model, owners_))
        return;
    selector.FParcelModel = model.Get();
    TKatastrPDialog_Form& form = *Form();
    // Named as the parcel list names them, without the spaces around the commas.
    const QStringList names = SplitNames(FDynamicProps);
    form.SetDynamicProps(names);
    // Sorted before SetMajitele copies the numbers into the list, so the list shows them in that
    // order.
    owners_->SortByCislo();
    form.Parts = FPAR;
    form.SetPModel(model);
    form.SetMajitele(owners_);
    // The object model needs no null test here: FindParcelData returned true, and the owner list
    // it found lies under DATA in that same object model.
    TEntity* data = As<TEntity>(WorldOfOrScoped(this).GetObjectModel()->FindElementName("DATA"));
    form.SetOLHs(data ? data->FindElementClass<TGis_OLHs>() : nullptr);
    form.NewObject = GetNewObject();

    form.ParcelPanel->setVisible(FPAR);
    form.l_PocetCaption->setText(FPAR ? "Počet částí parcely:" : "Počet Geom.ploch");
    form.PartRows->setVisible(FPAR);
    // Owner and manager can be edited for a part only; WriteGroup does not write them.
    for (QWidget* field : std::initializer_list<QWidget*>{form.cb_Vlastnik, form.cb_OLH, form.ed_OLH_PR_TIT,
                                                          form.cb_CeleKU})
        field->setEnabled(FPAR);
    form.SetOnlyPSKManipulate(FOnlyPSKManipulate);
    SetCaption((GetNewObject() ? FNewObjectText : FOldObjectText) + FComment);

    auto* input = As<TGeometry>(GetInput());
    if (GetNewObject()) {
        // An area left current by earlier work must not pass for the place of the new object.
        model->SetActualKatastr(nullptr);
        if (auto* area = As<TAreaElement>(input)) {
            // A new area is located by its reference point: the selector gets the coordinates and
            // yields the group or cadastral area it finds there. A group is preferred because it
            // also gives its area.
            const TDoubleCoord at = area->GetRefPoint();
            selector.FX = at.X;
            selector.FY = at.Y;
            selector.DoIt();
        }
        if (Tgis_SkupinaParcel* group = selector.GetActualSkupinaParcel()) {
            model->SetActualKatastr(group->GetKatastr());
            model->SetActualSkupinaParcel(group);
        } else if (Tgis_Katastr* unit = selector.FActualKatastr.Get()) {
            model->SetActualKatastr(unit);
        }
    }
    auto* inputArea = As<TAreaElement>(input);
    // These texts are defaults; FillFromPart or FillFromGroup replaces those for which the edited
    // element knows better.
    form.l_PlochaCasti->setText(inputArea ? Hectares(inputArea->GetArea()) : "?");
    form.l_Pocet->setText("1");
    form.l_Plocha->setText("?");
    SetChangeAreaOnly(FPAR);
    if (GetNewObject())
        form.cb_AreaOnly->hide();
    // The type of the output decides how the form is filled, not FPAR. A new object without an
    // output keeps the defaults.
    if (auto* part = As<Tgis_ParcelaCast>(GetOutput()))
        FillFromPart(*part);
    else if (auto* group = As<Tgis_SkupinaParcel>(GetOutput()))
        FillFromGroup(*group);
    if (Tgis_Katastr* unit = model->GetActualKatastr()) {
        form.cb_Katastr->setEditText(unit->GetName());
        form.l_KatastrName->setText(unit->FNazev);
        if (GetNewObject() && model->GetActualSkupinaParcel())
            form.cb_SkupinaParcel->setEditText(model->GetActualSkupinaParcel()->GetName());
        // Refills the groups and parcels for this area while keeping the group text just set. For
        // a new object with no area found, the branch below is skipped and the texts from before
        // stay.
        form.ChooseArea();
    } else if (!GetNewObject()) {
        form.cb_Katastr->setEditText({});
        form.cb_SkupinaParcel->setEditText({});
    }
    // A new object without an output leaves the value cells empty, as SetDynamicProps has just
    // created them.
    if (TElement* output = GetOutput()) {
        for (const QString& name : names)
            form.SetDynamicProp(name, output->GetPropertyStringByName(name));
    }
    // The test is isHidden and not isVisible: the window is not shown yet, so isVisible would be
    // false even for a box that is about to appear.
    if (form.cb_AreaOnly->isHidden())
        SetChangeAreaOnly(false);

    // The dialog can disappear while the inherited DoIt runs. The reference is tested before
    // FResult, because reading a member of a destroyed dialog would be invalid.
    const Ref<Self> alive = this;
    Inherited::DoIt();
    if (!alive || FResult != mrOk)
        return;
    TElement* result = FPAR ? WritePart(*model) : WriteGroup(*model);
    SetOutput(result);
    if (!result || names.isEmpty())
        return;
    // An element can come without a property set, so it is asked to make one before values are
    // written into it. The return above spares this step when there are no names.
    if (auto* element = As<TPropertyGeometryElement>(result); element && element->NoProperties())
        element->GetPropertiesAnyway();
    for (const QString& name : names)
        result->SetPropertyStringByName(name, form.GetDynamicProp(name));
}

TElement* TKatastrPDialog::WritePart(Tgis_ParcelModel& model)
{
    TKatastrPDialog_Form& form = *Form();
    // Area, group and parcel are requested from the outside in. With no group typed, the group
    // current in the model is taken as it is.
    model.CreateKatastrCislo(Whole(form.cb_Katastr->currentText()));
    const QString groupText = form.cb_SkupinaParcel->currentText().trimmed();
    if (!groupText.isEmpty())
        model.CreateSkupinaParcelCislo(Whole(groupText));
    Tgis_SkupinaParcel* group = model.GetActualSkupinaParcel();
    const int number = Whole(form.ed_Cislo->text());
    const int subNumber = Whole(form.ed_Podlomeni->text());
    const int former = Whole(form.ed_KATUZE_KOD_PUV->text());

    Tgis_ParcelaCast* part = As<Tgis_ParcelaCast>(GetOutput());
    Tgis_Parcela* parcel = nullptr;
    if (!part) {
        parcel = model.CreateParcelaCislo(number, subNumber, former);
        // CreateParCast is given no parcel, so the parcel has to be created on the line before.
        part = model.CreateParCast();
        if (auto* shape = As<TGeometry>(GetInput()))
            part->AddGeometry(shape);
        parcel->ResetAndUpdate();
    } else {
        // Number, sub-number and former area code together pick the parcel, so retyping one of
        // them moves the part instead of renumbering the parcel. Changing 12/1 to 12/2 asks for
        // parcel 12/2 and puts the part there; 12/1 keeps its remaining parts or is freed if it
        // has none.
        parcel = model.CreateParcelaCislo(number, subNumber, former);
        Tgis_Parcela* old = part->GetParcela();
        if (parcel != old) {
            // The part must have moved before the old parcel's parts are counted, or that parcel
            // would still seem to be in use.
            part->SetParcela(parcel);
            // A parcel that kept no part is no parcel any more.
            if (old && old->Parts().empty())
                kib::Free(old);
            parcel->ResetAndUpdate();
            if (group)
                part->SetSkupinaParcel(group);
        }
    }
    // Also covers a part that stayed with its parcel but was given another group.
    if (group)
        part->SetSkupinaParcel(group);

    // What is set on the parcel holds for all of its parts; what is set on the part concerns this
    // part alone.
    parcel->FVymera = Real(form.ed_Vymera->text());
    part->FVymera = Real(form.ed_VymeraCasti->text());
    parcel->SetCislo(number);
    parcel->SetPARPOD(subNumber);
    parcel->FKATUZE_KOD_PUV = former;
    part->FATR_PUV = Whole(form.ed_ATR_PUV->text());
    part->FPKCIS = Whole(form.ed_PKCislo->text());
    part->FPKPOD = Whole(form.ed_PKPodlomeni->text());
    part->FPK_Dil = Whole(form.ed_PK_Dil->text());
    part->FGP = form.cb_GP->isChecked();
    part->FNEP = form.cb_NEP->isChecked();
    part->FPoznamka = form.ed_Poznamka->text();
    part->FKATPAR_KOD = Whole(form.ed_Katpar->text());
    parcel->FLV = Whole(form.ed_LV->text());
    part->FLVC = Whole(form.ed_LVc->text());
    parcel->FKultura = Whole(form.ed_Kultura->text());
    parcel->FPUPFL = form.cb_PUPFL->isChecked();
    part->FPUPFLc = form.cb_PUPFLc->isChecked();
    part->FParZar = form.cb_ParZar->isChecked();
    part->FSuperID = Whole(form.ed_SuperID->text());
    part->FZnacka = 1;
    part->FBarva = FColor;

    Tgis_Majitel* owner = TypedOwner();
    const QString managerId = form.cb_OLH->currentText().trimmed();
    TEntity* data = As<TEntity>(WorldOfOrScoped(this).GetObjectModel()->FindElementName("DATA"));
    // With no manager list, or no id that names anybody, the part keeps the manager it had.
    if (auto* managers = data ? data->FindElementClass<TGis_OLHs>() : nullptr; managers && NamesSomeone(managerId)) {
        TGis_OLH* manager = managers->CreateOLH_ID(managerId);
        manager->FOLH_PR_TIT = form.ed_OLH_PR_TIT->text();
        part->SetOLH(manager);
    }
    Tgis_Katastr* unit = part->GetKatastr();
    // The box decides who carries the owner. Ticked, the owner goes to the cadastral area and the
    // part's own is left alone. Cleared, the area loses its owner, which affects the whole area,
    // and the part gets the typed one, or none if the field names nobody.
    if (!form.cb_CeleKU->isChecked()) {
        if (unit)
            unit->SetMajitel(nullptr);
        part->SetMajitel(owner);
    } else if (unit) {
        unit->SetMajitel(owner);
    }
    return part;
}

TElement* TKatastrPDialog::WriteGroup(Tgis_ParcelModel& model)
{
    TKatastrPDialog_Form& form = *Form();
    auto* edited = As<Tgis_SkupinaParcel>(GetOutput());
    auto* input = As<TGeometry>(GetInput());
    const QString areaText = form.cb_Katastr->currentText().trimmed();
    const QString groupText = form.cb_SkupinaParcel->currentText().trimmed();
    // Starts as the edited group; the branches below replace it when the geometry ends up in
    // another one. The values at the end go to this result.
    Tgis_SkupinaParcel* result = edited;

    if (FOnlyPSKManipulate) {
        // Looks for an existing group and creates none. If group 5 is edited and 7 is typed, the
        // areas, whole parcels and single parts of 5 move to 7, and 7 becomes the result. If 7 is
        // not found, the edited group stays as it is.
        Tgis_SkupinaParcel* found = model.GetSkupinaParcelCislo(Whole(groupText));
        if (found && edited && found != edited) {
            MoveGeometry(*edited, *found);
            for (Tgis_Parcela* parcel : WholeParcelsOf(*edited)) {
                edited->RemoveParcela(parcel);
                found->AddParcela(parcel);
            }
            for (Tgis_ParcelaCast* part : SinglePartsOf(*edited)) {
                edited->RemoveParCast(part);
                found->AddParCast(part);
            }
            result = found;
        }
    } else if (areaText.isEmpty() || groupText.isEmpty()) {
        if (!edited) {
            // Without an area or group number there is no place in the model for a new group, so
            // created_ holds it. An edited group just stays where it is.
            created_ = New<Tgis_SkupinaParcel>();
            result = static_cast<Tgis_SkupinaParcel*>(created_.Get());
            if (input)
                result->AddGeometry(input);
        }
    } else {
        // CanAccept has made sure that the area number is a whole number.
        Tgis_Katastr* unit = model.CreateKatastrCislo(Whole(areaText));
        const int number = Whole(groupText);
        if (!edited) {
            // A new shape typed under a number that is already taken joins that group.
            result = model.CreateSkupinaParcelCislo(number);
            if (input)
                result->AddGeometry(input);
        } else if (GetChangeAreaOnly()) {
            Tgis_SkupinaParcel* found = model.CreateSkupinaParcelCislo(number);
            // With the number unchanged there is nothing to move. Otherwise the current shape
            // alone changes groups, and the rest of the edited group keeps its place and values.
            if (found != edited && input) {
                if (auto* pieces = GeometryOf<TMultiAreaElement>(edited)) {
                    // The shape leaves its old multi-area before the other group gets it, and the
                    // label values are worked out again for the areas that remain.
                    pieces->RemoveElement(input);
                    pieces->CalculateLabelProps();
                }
                found->AddGeometry(input);
                result = found;
            }
        } else {
            // Here the whole group is meant. If another group already has the number, it receives
            // the geometry and becomes the result. If none has it and the cadastral area differs,
            // the group is taken out of the old area and added to the new one.
            Tgis_SkupinaParcel* found = model.GetSkupinaParcelCislo(number);
            if (found && found != edited) {
                MoveGeometry(*edited, *found);
                result = found;
            } else if (Tgis_Katastr* old = edited->GetKatastr(); old != unit) {
                if (old && old->GetSkupinyParcel())
                    old->GetSkupinyParcel()->RemoveElement(edited);
                unit->AddSkupinaParcel(edited);
            }
        }
    }
    // Null is left when group-only mode runs without an edited group.
    if (!result)
        return nullptr;
    // After a merge these values overwrite those of the group that received the geometry.
    result->FVymera = Real(form.ed_Vymera->text());
    result->FKATPAR_KOD = Whole(form.ed_Katpar->text());
    result->FZnacka = 1;
    result->FBarva = FColor;
    return result;
}

// The cadastral-area form and dialog.

TKUPDialog_Form::TKUPDialog_Form()
{
    auto* rows = new QFormLayout(Client);
    l_Plocha = new QLabel;
    l_Pocet = new QLabel;
    l_Celkem = new QLabel;
    rows->addRow("Plocha:", Row({l_Plocha, new QLabel("Počet geom.ploch :"), l_Pocet, new QLabel("celkem:"),
                                 l_Celkem}));
    cb_Katastr = EditableList();
    cb_Katastr->setObjectName("cb_Katastr");
    rows->addRow("Katastr", cb_Katastr);
    cb_Nazev = EditableList();
    cb_Nazev->setObjectName("cb_Nazev");
    rows->addRow("Název", cb_Nazev);
    ed_KU_KOD_ = new QLineEdit;
    rows->addRow("Jiný kód katastru", ed_KU_KOD_);
    ed_ORP = new QLineEdit;
    ed_ORP_Nazev = new QLineEdit;
    rows->addRow("ORP.................Název", Row({ed_ORP, ed_ORP_Nazev}));
    ed_Kraj = new QLineEdit;
    ed_Kraj_Nazev = new QLineEdit;
    rows->addRow("Kraj...................Název", Row({ed_Kraj, ed_Kraj_Nazev}));
    cb_Vlastnik = EditableList();
    l_VlastnikName = new QLabel(".....");
    cb_CeleKU = new QCheckBox("(Celé KU)");
    // In this dialog the owner belongs to the cadastral area itself, so the box is fixed as
    // ticked.
    cb_CeleKU->setChecked(true);
    cb_CeleKU->setEnabled(false);
    rows->addRow("Vlastník", Row({cb_Vlastnik, l_VlastnikName, cb_CeleKU}));
    cb_AreaOnly = AreaOnlyBox();
    rows->addRow(cb_AreaOnly);
    b_Delete = AddButton("Z&rušit plochu", kParcelAreaDeleted);
    connect(cb_Katastr, &QComboBox::activated, this, [this] { Chosen(cb_Katastr); });
    connect(cb_Nazev, &QComboBox::activated, this, [this] { Chosen(cb_Nazev); });
    connect(cb_Vlastnik, &QComboBox::editTextChanged, this, [this] {
        Tgis_Majitel* owner = owners_ ? owners_->GetMajitelCislo(cb_Vlastnik->currentText().trimmed()) : nullptr;
        l_VlastnikName->setText(owner ? owner->GetFullName() : ".....");
    });
}

Tgis_ParcelModel* TKUPDialog_Form::PModel() const
{
    return model_;
}

void TKUPDialog_Form::SetPModel(Tgis_ParcelModel* model)
{
    model_ = model;
    // Both lists are emptied before the null test, so a missing model leaves no entries with
    // pointers from an earlier one.
    cb_Katastr->clear();
    cb_Nazev->clear();
    if (!model)
        return;
    std::vector<Tgis_Katastr*> units = model->ElementsOf<Tgis_Katastr>();
    const auto fill = [&](QComboBox* list, auto text) {
        std::vector<std::pair<QString, Tgis_Katastr*>> entries;
        for (Tgis_Katastr* unit : units)
            entries.emplace_back(text(*unit), unit);
        // Captions sort as text, so "10" comes before "9". The stable sort keeps areas of the same
        // name in the order of the model.
        std::stable_sort(entries.begin(), entries.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        for (const auto& [caption, unit] : entries)
            list->addItem(caption, QVariant::fromValue<void*>(unit));
        // The first entry added became the current one; -1 undoes that, so no area looks chosen
        // before the user picks one.
        list->setCurrentIndex(-1);
    };
    fill(cb_Katastr, [](const Tgis_Katastr& unit) { return unit.GetName(); });
    // An area without a name is listed as "?" and can still be recognised as an entry and chosen.
    fill(cb_Nazev, [](const Tgis_Katastr& unit) { return unit.FNazev.isEmpty() ? QString("?") : unit.FNazev; });
}

void TKUPDialog_Form::SetMajitele(Tgis_Majitele* owners)
{
    owners_ = owners;
    cb_Vlastnik->clear();
    if (owners) {
        for (Tgis_Majitel* owner : owners->ElementsOf<Tgis_Majitel>())
            cb_Vlastnik->addItem(owner->GetCislo());
    }
    // The text is emptied here and not kept, so this has to run before SetForKU, which fills in
    // the owner of the area.
    cb_Vlastnik->setEditText({});
}

void TKUPDialog_Form::SetForKU(Tgis_Katastr* unit)
{
    if (!unit || !model_)
        return;
    // Chosen compares against the current area, so it has to change together with the texts.
    model_->SetActualKatastr(unit);
    const auto text = [&](const char* name) { return unit->GetPropertyStringByName(name); };
    cb_Katastr->setEditText(text("CISLO"));
    ed_KU_KOD_->setText(text("CISLO_"));
    cb_Nazev->setEditText(unit->FNazev);
    ed_ORP->setText(text("ORP"));
    ed_ORP_Nazev->setText(unit->FORP_Nazev);
    ed_Kraj->setText(unit->FKraj);
    ed_Kraj_Nazev->setText(unit->FKraj_Nazev);
    cb_Vlastnik->setEditText(unit->GetMajitel() ? text("Vlastnik") : QString());
}

void TKUPDialog_Form::Chosen(QComboBox* list)
{
    // SetForKU writes into both lists; the flag keeps a change made there from being handled as a
    // new choice.
    if (KUSetting)
        return;
    auto* unit = static_cast<Tgis_Katastr*>(list->currentData().value<void*>());
    // The pointer stored with the entry is used only after the model confirms that it holds it.
    // Choosing the area that is already current does nothing, so values typed for it are not
    // overwritten.
    if (!unit || !model_ || !model_->Contains(unit) || unit == model_->GetActualKatastr())
        return;
    KUSetting = true;
    SetForKU(unit);
    KUSetting = false;
}

KIB_PUBLISH(TKUPDialog, "t_KatastrPDialog")
{
    p.Field("Color", &Self::FColor);
    p.Field("NewObjectText", &Self::FNewObjectText);
    p.Field("OldObjectText", &Self::FOldObjectText);
    p.Field("Comment", &Self::FComment);
    p.Field("Frame", &Self::FFrame).NotStored();
    p.Computed("NewObject", &Self::GetNewObject).Public();
    p.Computed("PModel", [](Self& dialog) { return dialog.FPModel.Get(); }).Public();
    p.Property("ChangeAreaOnly", &Self::GetChangeAreaOnly, &Self::SetChangeAreaOnly).NotStored();
}

void TKUPDialog::CreateForm()
{
    auto* form = new TKUPDialog_Form;
    SetForm(form);
    BindFormEvents();
    form->SetIsPossibleToClose(false);
}

bool TKUPDialog::GetChangeAreaOnly() const
{
    return Form()->cb_AreaOnly->isChecked();
}

void TKUPDialog::SetChangeAreaOnly(bool only)
{
    Form()->cb_AreaOnly->setChecked(only);
}

void TKUPDialog::FindPModel()
{
    TEntity* objects = WorldOfOrScoped(this).GetObjectModel();
    auto* data = objects ? As<TEntity>(objects->FindElementName("DATA")) : nullptr;
    // Looked up again on each run, so a model from an earlier run is not reused. Null is allowed
    // here: FindParcelData then tries again and reports the failure.
    FPModel = data ? data->FindElementClass<Tgis_ParcelModel>() : nullptr;
}

void TKUPDialog::DoIt()
{
    FindPModel();
    Ref<Tgis_Majitele> owners;
    if (!FindParcelData(*this, FPModel, owners))
        return;
    Tgis_ParcelModel& model = *FPModel;
    TKUPDialog_Form& form = *Form();
    owners->SortByCislo();
    form.SetPModel(&model);
    form.SetMajitele(owners);
    form.NewObject = GetNewObject();
    SetCaption((GetNewObject() ? FNewObjectText : FOldObjectText) + FComment);

    auto* input = As<TGeometry>(GetInput());
    auto* inputArea = As<TAreaElement>(input);
    const QString area = inputArea ? Hectares(inputArea->GetArea()) : "?";
    form.l_Plocha->setText(area);
    form.l_Celkem->setText(area);
    form.l_Pocet->setText("1");
    form.cb_AreaOnly->hide();
    // Kept as a Ref and not as a plain pointer because the inherited DoIt runs between here and
    // its next use.
    Ref<Tgis_Katastr> edited = As<Tgis_Katastr>(GetOutput());
    if (edited) {
        // With a single area the box stays hidden and both area labels show the same value. With
        // several, the first shows the current shape and the second the total.
        if (auto* pieces = GeometryOf<TMultiAreaElement>(edited.Get()); pieces && pieces->Count() > 1) {
            form.cb_AreaOnly->show();
            form.l_Pocet->setText(QString::number(pieces->Count()));
            form.l_Celkem->setText(Hectares(pieces->GetArea()));
        }
        form.SetForKU(edited);
    }
    // Ticked exactly when the box is offered, so with several areas the default is to change the
    // current one alone.
    SetChangeAreaOnly(!form.cb_AreaOnly->isHidden());

    const Ref<Self> alive = this;
    Inherited::DoIt();
    if (!alive || FResult != mrOk)
        return;
    const int number = Whole(form.cb_Katastr->currentText());
    Tgis_Katastr* result = edited;
    if (!edited) {
        result = model.CreateKatastrCislo(number);
        if (input)
            result->AddGeometry(input);
    } else if (GetChangeAreaOnly()) {
        Tgis_Katastr* target = model.CreateKatastrCislo(number);
        // With the number unchanged no shape moves, and just the values below are written.
        if (target != edited && input) {
            if (auto* pieces = GeometryOf<TMultiAreaElement>(edited.Get())) {
                pieces->RemoveElement(input);
                // If the moved shape was the last one, the empty multi-area is dropped; otherwise
                // its label values are worked out again.
                if (pieces->NoElements())
                    edited->SetGeometry(nullptr);
                else
                    pieces->CalculateLabelProps();
            }
            target->AddGeometry(input);
            result = target;
        }
    } else if (Tgis_Katastr* other = model.GetKatastrCislo(number); other && other != edited) {
        MoveGeometry(*edited, *other);
        result = other;
    }
    // This is what renumbers an edited area whose new number was free.
    result->SetCislo(number);
    result->FCislo_ = Whole(form.ed_KU_KOD_->text());
    result->FNazev = form.cb_Nazev->currentText();
    result->FORP = Whole(form.ed_ORP->text());
    result->FORP_Nazev = form.ed_ORP_Nazev->text();
    result->FKraj = form.ed_Kraj->text();
    result->FKraj_Nazev = form.ed_Kraj_Nazev->text();
    // An empty field or "0" leaves the owner as it was, unlike WritePart, which removes it from
    // the part.
    if (const QString owner = form.cb_Vlastnik->currentText().trimmed(); NamesSomeone(owner))
        result->SetMajitel(owners->CreateMajitelCislo(owner));
    result->FBarva = FColor;
    result->FZnacka = 1;
    SetOutput(result);
}

} // namespace kib
