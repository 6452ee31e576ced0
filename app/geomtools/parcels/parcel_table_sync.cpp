/*
 * Brings a parcel model in line with a database table, or only lists where the two differ. The
 * form offers the column choices, shows those the chosen mode uses and checks them; each press
 * then creates a ParcelRun, which takes over the options, maps the columns, and reads every row
 * whole before passing it to the handler of its mode. The handlers note which model objects the
 * rows met, and with the protocol on a closing listing names the rest. The options and mapped
 * fields must be prepared first, since they decide how a row is read, which parts it addresses and
 * what is written.
 */
#include "app/geomtools/parcels/parcel_table_sync.h"

#include "app/gis/cadastre/owners.h"
#include "app/gis/cadastre/parcel_model.h"
#include "kernel/reflection/publisher.h"
#include "platform/core/numbers.h"
#include "platform/core/prompt.h"
#include "platform/dataset/table_error.h"
#include "geo/space/collections.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QVBoxLayout>

#include <unordered_map>
#include <unordered_set>

namespace kib {

namespace {

constexpr const char* kRed = "red";
constexpr const char* kBlack = "black";

/// Kinds 1, 4 and 6 are building parcels, whose number the model keeps negative.
bool IsBuildingKind(int kind)
{
    return kind == 1 || kind == 4 || kind == 6;
}

/// Kinds above 5 are parts of a geometric plan.
bool IsPlanKind(int kind)
{
    return kind > 5;
}

QString FlagText(bool flag)
{
    return flag ? "True" : "False";
}

/// An owner text that names one: neither empty nor "0".
bool NamesOwner(const QString& number)
{
    return !number.isEmpty() && number != "0";
}

// An empty owner reads as "0". ApplyOwner does the same to the table's text, so an empty owner on
// one side and "0" on the other are no difference.
QString OwnerNumber(const TElement& element)
{
    const QString number = const_cast<TElement&>(element).GetPropertyStringByName("Vlastnik");
    return number.isEmpty() ? "0" : number;
}

} // namespace

// Builds all choices and options once; the modes only hide, show and rename them later. ShowMode
// is called at the end because it touches nearly every control made here.
TSynchronize_Table_ParcelModel_Form::TSynchronize_Table_ParcelModel_Form()
    : TableSyncForm("Synchronize_Table_ParcelModel_Form")
{
    QGridLayout* address = AddGroup("1] Adresné položky:");
    const auto add = [&](QGridLayout& grid, const QString& text, const QString& colour) {
        QComboBox* choice = AddFieldChoice(grid, text, colour);
        // The label is taken from column 0 of the last row, where AddFieldChoice has just put it,
        // so this must run before another row is added.
        auto* label = qobject_cast<QLabel*>(grid.itemAtPosition(grid.rowCount() - 1, 0)->widget());
        // The first text and colour are kept beside the label, because ShowMode overwrites the
        // label and needs them to go back.
        captions_.push_back({choice, {label, text, colour}});
        return choice;
    };
    cb_KU = add(*address, "Položka čísla katastru:  (KU_KOD)...........", kRed);
    cb_PARCIS = add(*address, "Položka čísla parcely:   (PARCIS).............", kRed);
    cb_PARPOD = add(*address, "Položka podlomení:       (PARPOD)...........", kRed);
    cb_Kind = add(*address, "Položka druhu parcely:  (PAR_SKU_KN)...", kBlack);
    cb_FormerKU = add(*address, "Položka pův.KU: ( KATUZE_KOD_PUV)...........", kRed);
    cb_aID = add(*address, "Položka aID:  ......", kRed);
    cb_PKCIS = add(*address, "Položka PK čísla parcely:   (PKCIS).........", kRed);
    cb_PKPOD = add(*address, "Položka PK podlomení:       (PKPOD)......", kRed);
    cb_PKDil = add(*address, "Položka PK_Dil :                  (PK_DIL)......", kRed);

    internal_ = new QWidget;
    auto* internalGrid = new QGridLayout(internal_);
    internalGrid->addWidget(new QLabel("2) Interní vlastnosti:"), 0, 0, 1, 2);
    cb_Vymera = add(*internalGrid, "Položka výměra:", kBlack);
    cb_LVC = add(*internalGrid, "Položka List vlastnictví části      (LVC)", kBlack);
    cb_LV = add(*internalGrid, "Položka List vlastnictví              (LV)", kBlack);
    cb_KATPAR = add(*internalGrid, "Položka potenc.vlastnictví (KATPAR_KOD)", kBlack);

    other_ = new QWidget;
    auto* otherGrid = new QGridLayout(other_);
    otherGrid->addWidget(new QLabel("3) Ostatní vlastnosti:"), 0, 0, 1, 2);
    cb_Kultura = add(*otherGrid, "Položka Kultura:", {});
    cb_PUPFL = add(*otherGrid, "Položka PUPFL:", {});
    cb_Owner = add(*otherGrid, "Položka VLASTNIK:", {});
    // The free pairs do not go through add, so they have no entry in captions_: CaptionOf does not
    // know them and Check collects them separately. The edit for the property name goes into the
    // label column of the row that AddFieldChoice has just made.
    for (size_t pair = 0; pair < ed_FreeName.size(); ++pair) {
        const int row = otherGrid->rowCount();
        ed_FreeName[pair] = new QLineEdit;
        ed_FreeName[pair]->setObjectName(QString("ed_FreeName%1").arg(pair + 1));
        ed_FreeName[pair]->setPlaceholderText("vlastnost");
        cb_FreeField[pair] = AddFieldChoice(*otherGrid, {}, {});
        otherGrid->addWidget(ed_FreeName[pair], otherGrid->rowCount() - 1, 0);
        (void)row;
    }
    auto* properties = new QHBoxLayout;
    properties->addWidget(internal_, 0, Qt::AlignTop);
    properties->addWidget(other_, 0, Qt::AlignTop);
    address->addLayout(properties, address->rowCount(), 0, 1, 2);
    landRegister_ = {cb_PKCIS, cb_PKPOD, cb_PKDil};

    // The options in two columns, so that the window fits a screen.
    auto* options = new QGridLayout;
    Options()->addLayout(options);
    int placed = 0;
    const auto option = [&](const QString& caption, bool on, const char* name) {
        auto* box = new QCheckBox(caption);
        box->setChecked(on);
        box->setObjectName(name);
        // Boxes fill the grid row by row: number 2 goes to row 1, column 0, and number 3 to row 1,
        // column 1. That puts the list of cadastral areas, placed by hand as number 3, right
        // beside the box that turns it on.
        options->addWidget(box, placed / 2, placed % 2);
        ++placed;
        return box;
    };
    cb_CompareOnly = option("Pouze porovnat - nic nezapisovat !", false, "cb_CompareOnly");
    cb_ByAID = option("Podle aID:", false, "cb_ByAID");
    cb_OneKU = option("Jen pro katastr:", false, "cb_OneKU");
    cb_KUList = new QComboBox;
    options->addWidget(cb_KUList, placed / 2, placed % 2);
    ++placed;
    cb_LogicalAsText = option("Logické položky jako text (ANO, NE)", true, "cb_LogicalAsText");
    cb_PUPFLc = option("PUPFLc", false, "cb_PUPFLc");
    cb_NoMissing = option("Nevypisovat chybějící v KIBu", false, "cb_NoMissing");
    cb_ToSelection = option("Zasažené parcely do vrstvy výběru", false, "cb_ToSelection");
    cb_Katastry = option("Katastry", false, "cb_Katastry");
    cb_Katastry->setToolTip("Přepínač mezi synchronizací celých parcel nebo jen katastrů");
    cb_Skupiny = option("Skupiny Parcel-Vlastnik", false, "cb_Skupiny");
    cb_FillPK0 = option("Plnit i části s PKCIS=0", true, "cb_FillPK0");
    cb_SumParts = option("U řešených parcel sčítat výměry částí", true, "cb_SumParts");

    // Comparing writes nothing to the model, so its result is the listing, and the protocol is
    // switched on with it. Turning the box off leaves the protocol as it is.
    connect(cb_CompareOnly, &QCheckBox::toggled, this, [this](bool on) {
        if (on)
            SetProtocol(true);
    });
    for (QCheckBox* mode : {cb_ByAID, cb_Katastry, cb_Skupiny})
        connect(mode, &QCheckBox::toggled, this, [this] { ShowMode(); });
    ShowMode();
}

TSynchronize_Table_ParcelModel_Form::Caption& TSynchronize_Table_ParcelModel_Form::CaptionOf(QComboBox* choice)
{
    for (auto& [owner, caption] : captions_) {
        if (owner == choice)
            return caption;
    }
    // Reached by a choice that was not made through add, such as those of the free pairs.
    throw Error("Neznámá položka formuláře");
}

void TSynchronize_Table_ParcelModel_Form::SetCaption(QComboBox* choice, const QString& text, const QString& colour)
{
    QLabel* label = CaptionOf(choice).label;
    label->setText(text);
    label->setStyleSheet(colour.isEmpty() ? QString() : "color: " + colour);
}

// Puts every caption back to its first state and only then applies the current mode, so nothing of
// the mode before remains. It runs on each change of a mode box, and also from within itself when
// it unticks the aID box; that inner call finds the box already off and does not start another.
void TSynchronize_Table_ParcelModel_Form::ShowMode()
{
    for (auto& [choice, caption] : captions_) {
        SetCaption(choice, caption.text, caption.colour);
        choice->setVisible(true);
        caption.label->setVisible(true);
    }
    const auto hide = [this](QComboBox* choice) {
        choice->setVisible(false);
        CaptionOf(choice).label->setVisible(false);
    };
    const bool katastry = cb_Katastry->isChecked();
    const bool skupiny = cb_Skupiny->isChecked();
    // Each of the two modes hides the other's box, so the user cannot tick both.
    cb_Skupiny->setVisible(!katastry);
    cb_Katastry->setVisible(!skupiny);
    internal_->setVisible(!katastry && !skupiny);
    other_->setVisible(!katastry && !skupiny);
    cb_SumParts->setVisible(!katastry);
    cb_FillPK0->setVisible(!katastry);
    // The cadastral-area mode always writes. The box is disabled here and unticked below, and
    // Prepare also heeds the box only while it is enabled.
    cb_CompareOnly->setEnabled(!katastry);
    cb_ByAID->setEnabled(!katastry && !skupiny);
    if (katastry || skupiny)
        cb_ByAID->setChecked(false);
    if (!cb_ByAID->isChecked())
        hide(cb_aID);
    if (katastry) {
        if (cb_CompareOnly->isChecked())
            cb_CompareOnly->setChecked(false);
        hide(cb_Kind);
        hide(cb_PKDil);
        // This mode uses the parcel choices for other columns: the parcel number choice now names
        // the area and the sub-number choice gives its new number. Read and KatastrRow rely on the
        // same pairing, so the three have to be changed together.
        SetCaption(cb_PARCIS, "Položka názvu katastru", kBlack);
        SetCaption(cb_PARPOD, "Položka nového čísla katastru", kBlack);
        SetCaption(cb_PKCIS, "Položka ORP", kBlack);
        SetCaption(cb_PKPOD, "Položka ORP_Nazev", kBlack);
        SetCaption(cb_FormerKU, "Položka poznámka: ( Poznamka)...........", kBlack);
    } else if (skupiny) {
        for (QComboBox* choice : landRegister_)
            hide(choice);
        hide(cb_PARPOD);
        hide(cb_FormerKU);
        SetCaption(cb_PARCIS, "Položka Skupiny parcel", kRed);
        SetCaption(cb_Kind, "Položka Vlastník", kBlack);
    }
    adjustSize();
}

Tgis_ParcelModel* TSynchronize_Table_ParcelModel_Form::GetParcelModel() const
{
    return model_;
}

void TSynchronize_Table_ParcelModel_Form::SetParcelModel(Tgis_ParcelModel* model)
{
    model_ = model;
    // Emptied before the test for a model, so that without one no area of the previous model can
    // be picked.
    cb_KUList->clear();
    if (!model)
        return;
    for (Tgis_Katastr* unit : model->ElementsOf<Tgis_Katastr>())
        cb_KUList->addItem(unit->GetName() + ' ' + unit->FNazev, QVariant::fromValue<void*>(unit));
}

Tgis_Katastr* TSynchronize_Table_ParcelModel_Form::OneKU() const
{
    return oneKU_;
}

// Runs the common checks, then those of the mode, and ends at the first failure. It also settles
// oneKU_, which the run reads afterwards, so a run must follow a successful check.
bool TSynchronize_Table_ParcelModel_Form::Check()
{
    if (!TableSyncForm::Check())
        return false;
    // Cleared each time, so an area chosen for an earlier run does not limit this one once the box
    // is off.
    oneKU_ = nullptr;
    if (cb_OneKU->isChecked()) {
        auto* unit = static_cast<Tgis_Katastr*>(cb_KUList->currentData().value<void*>());
        // The item holds a bare pointer stored when the list was filled. It is therefore looked up
        // in the current model before it is kept.
        if (cb_KUList->currentIndex() < 0 || !model_ || !model_->Contains(unit)) {
            ::kib::ShowError("Musíte vybrat aspoň jeden katastr !(nebo nezaškrtávat jeden KU)");
            cb_KUList->setFocus();
            return false;
        }
        oneKU_ = unit;
    }
    const bool katastry = cb_Katastry->isChecked();
    const bool skupiny = cb_Skupiny->isChecked();
    // With aID the identifier alone finds the parts, so the columns for area and parcel number may
    // stay unmapped; they are then taken from the part itself.
    if (cb_ByAID->isChecked()) {
        if (!RequireField(cb_aID, "Položka pro aID"))
            return false;
    } else {
        if (!RequireField(cb_KU, "Položka pro č.Katastru"))
            return false;
        if (!katastry && !RequireField(cb_PARCIS, skupiny ? "Položka pro číslo SKP" : "Položka pro číslo parcely"))
            return false;
    }
    if (!cb_ByAID->isChecked() && !katastry && !skupiny) {
        if (!RequireField(cb_PARPOD, "Položka pro podlomení"))
            return false;
        // The two make up one address, and Prepare uses the pair only when both are mapped. With
        // one of them alone, rows would be applied to whole parcels.
        if (MappedName(cb_PKCIS).isEmpty() != MappedName(cb_PKPOD).isEmpty()) {
            ::kib::ShowError("Položky pro PK číslo a PK podlomení musí být vyplněny obě nebo žádná!");
            cb_PKCIS->setFocus();
            return false;
        }
    }
    std::vector<QComboBox*> all;
    for (auto& [choice, caption] : captions_) {
        // Hidden choices may still hold a column picked in another mode, which the table need not
        // have. Asking for visibility relative to the form gives the right answer even while the
        // form itself is not shown.
        if (choice->isVisibleTo(this))
            all.push_back(choice);
    }
    for (QComboBox* choice : cb_FreeField) {
        if (choice->isVisibleTo(this))
            all.push_back(choice);
    }
    for (QComboBox* choice : all) {
        if (!RequireColumns({choice}))
            return false;
    }
    return true;
}

namespace {

/// One press of "Hobluj!" on the parcel synchronisation.
class ParcelRun {
public:
    // Holds references to the form, table and model, so it must not outlive them. The owners may
    // be null; SetOwner then does nothing.
    ParcelRun(TSynchronize_Table_ParcelModel_Form& form, Tgis_ParcelModel& model, Tgis_Majitele* owners)
        : form_(form), table_(form.Table()), model_(model), owners_(owners)
    {
    }

    void Run();

private:
    enum class Mode { Key, AID, Katastry, Skupiny };

    struct FreePair {
        QString property;
        MappedField field;
    };

    /// What a row says, read whole before anything is written, so that a bad value leaves the row unapplied.
    struct Row {
        int ku = 0;
        int parcis = 0;
        int parpod = 0;
        int former = -1;
        int kind = 0;
        int pkcis = 0;
        int pkpod = 0;
        int pkdil = 0;
        QString aid;
        double vymera = 0;
        int lvc = 0;
        int lv = 0;
        int katpar = 0;
        int kultura = 0;
        QString pupflText;
        bool pupfl = false;
        QString owner;
        std::array<QString, 3> free;
        // The texts of the cadastral-area mode.
        QString name;
        QString orpName;
        QString note;
    };

    void Prepare();
    Row Read() const;
    void KeyRow(const Row& row);
    void AIDRow(const Row& row);
    void KatastrRow(const Row& row);
    void SkupinaRow(const Row& row);
    void EndListing();

    // Writing or comparing one attribute.
    void Differ(const QString& label, const char* level, const QString& db, const QString& kib);
    void Int(const char* label, const char* level, int db, int kib)
    {
        if (db != kib)
            Differ(label, level, QString::number(db), QString::number(kib));
    }
    void Float(const char* label, const char* level, double db, double kib)
    {
        // Areas are floating point, so small differences are ignored: 0.12345 against 0.12341 is
        // equal, while 0.1236 against 0.1234 is listed.
        if (std::abs(db - kib) > 0.0001)
            Differ(label, level, FloatToStr(db), FloatToStr(kib));
    }
    /// A whole-number attribute: compared, or written.
    void Number(const MappedField& field, const char* label, const char* level, int value, int& target)
    {
        // An unmapped column must stop here. Its value in the row is only a default, which would
        // otherwise overwrite the model or be listed as a difference.
        if (!field)
            return;
        if (compareOnly_)
            Int(label, level, value, target);
        else
            target = value;
    }
    void Text(const QString& label, const char* level, const QString& db, const QString& kib)
    {
        if (db != kib)
            Differ(label, level, db, kib);
    }

    /// A key-mode row's values, to the parts it addressed or, when it addressed none, to the whole parcel and
    /// all its parts.
    void ApplyKey(const Row& row, Tgis_Parcela& parcel, const std::vector<Tgis_ParcelaCast*>& parts,
                  bool addressed);
    void ApplyAID(const Row& row, Tgis_ParcelaCast& part);
    /// The forest-land flag of a parcel or of a part.
    void ApplyFlag(const Row& row, TElement& target, bool& flag, bool ofPart);
    void ApplyOwner(const Row& row, Tgis_ParcelaCast& part);
    /// The free pairs of one part.
    void ApplyFree(const Row& row, Tgis_ParcelaCast& part);
    void SetOwner(TElement& target, const QString& number);
    void Select(Tgis_ParcelaCast& part);
    void CountMiss(int& counter, bool afterEach = false);
    QString ParcelKey(const Row& row) const;

    TSynchronize_Table_ParcelModel_Form& form_;
    Dataset& table_;
    Tgis_ParcelModel& model_;
    Tgis_Majitele* owners_;

    Mode mode_ = Mode::Key;
    bool compareOnly_ = false;
    // Below zero there is no limit to one area; the handlers and the closing listing test for that
    // before they compare.
    int oneKU_ = -1;
    bool asText_ = true;
    bool pupflc_ = false;
    bool noMissing_ = false;
    bool toSelection_ = false;
    bool fillPK0_ = true;
    bool sumParts_ = true;
    bool kindMapped_ = false;
    bool formerMapped_ = false;
    bool pkPair_ = false;
    bool dilOnly_ = false;
    bool fullAddress_ = false;

    MappedField ku_, parcis_, parpod_, kind_, former_, aid_, pkcis_, pkpod_, pkdil_;
    MappedField vymera_, lvc_, lv_, katpar_, kultura_, pupfl_, owner_;
    std::array<FreePair, 3> free_;

    /// The current object, whose header goes before its first difference: made only then, as most objects
    /// have none.
    struct Header {
        const Row* row = nullptr;
        bool addressed = false;
        size_t parts = 0;
        bool posted = false;
    };
    QString HeaderText() const;
    // Has to be set anew for each object before any attribute is applied. Its row pointer refers
    // to the row in the loop of Run and is good only while that row is handled.
    Header header_;

    // The objects some row has found: parcels, cadastral areas or parcel groups, depending on the
    // mode. EndListing reports whatever is not in it.
    std::unordered_set<const TElement*> nown_;
    std::unordered_set<const TElement*> nownPK_;
    // Only the first of several parts matched by one row goes in here, so the closing listing
    // names such a set once.
    std::unordered_set<const TElement*> multiPK_;
    std::unordered_set<QString> reported_;
    /// aID mode: the identifiers, in lower case, that some row named.
    std::unordered_set<QString> nownAID_;
    /// aID mode: the parts by identifier, blind to case, in the model's order.
    std::unordered_map<QString, std::vector<Tgis_ParcelaCast*>> pars_;
    QStringList parsOrder_;
    int misses_ = 0;
    int partMisses_ = 0;
};

// Copies the form's settings so that the rows are all handled under the same ones, even if
// messages are let through in between. Must run before Read, which depends on the mode and the
// fields.
void ParcelRun::Prepare()
{
    compareOnly_ = form_.cb_CompareOnly->isChecked() && form_.cb_CompareOnly->isEnabled();
    if (Tgis_Katastr* unit = form_.OneKU())
        oneKU_ = unit->GetCislo();
    asText_ = form_.cb_LogicalAsText->isChecked();
    pupflc_ = form_.cb_PUPFLc->isChecked();
    noMissing_ = form_.cb_NoMissing->isChecked();
    toSelection_ = form_.cb_ToSelection->isChecked();
    fillPK0_ = form_.cb_FillPK0->isChecked();
    sumParts_ = form_.cb_SumParts->isChecked();
    if (form_.cb_Katastry->isChecked())
        mode_ = Mode::Katastry;
    else if (form_.cb_Skupiny->isChecked())
        mode_ = Mode::Skupiny;
    else if (form_.cb_ByAID->isChecked())
        mode_ = Mode::AID;
    // Identifiers are looked up in the whole model, so a limit to one area has no effect in this
    // mode.
    if (mode_ == Mode::AID)
        oneKU_ = -1;

    const auto field = [this](QComboBox* choice) {
        // A hidden choice gives an unmapped field, so a column left over from another mode is
        // neither read nor written.
        return choice->isVisibleTo(&form_) ? MappedField(table_, MappedName(choice)) : MappedField();
    };
    ku_ = field(form_.cb_KU);
    parcis_ = field(form_.cb_PARCIS);
    parpod_ = field(form_.cb_PARPOD);
    kind_ = field(form_.cb_Kind);
    former_ = field(form_.cb_FormerKU);
    aid_ = field(form_.cb_aID);
    pkcis_ = field(form_.cb_PKCIS);
    pkpod_ = field(form_.cb_PKPOD);
    pkdil_ = field(form_.cb_PKDil);
    vymera_ = field(form_.cb_Vymera);
    lvc_ = field(form_.cb_LVC);
    lv_ = field(form_.cb_LV);
    katpar_ = field(form_.cb_KATPAR);
    kultura_ = field(form_.cb_Kultura);
    pupfl_ = field(form_.cb_PUPFL);
    owner_ = field(form_.cb_Owner);
    for (size_t pair = 0; pair < free_.size(); ++pair) {
        const QString property = form_.ed_FreeName[pair]->text().trimmed();
        // A pair without a property name keeps its empty field, and ApplyFree then passes over it,
        // even if a column was chosen.
        if (!property.isEmpty() && form_.ed_FreeName[pair]->isVisibleTo(&form_))
            free_[pair] = {property, field(form_.cb_FreeField[pair])};
    }
    kindMapped_ = bool(kind_);
    formerMapped_ = bool(former_);
    // Three ways to address parts in key mode: PK number and sub-number, these with the Dil column
    // added (fullAddress_), or the Dil column alone (dilOnly_). With none of them, a row stands
    // for the whole parcel.
    pkPair_ = pkcis_ && pkpod_;
    dilOnly_ = pkdil_ && !pkPair_;
    fullAddress_ = pkdil_ && pkPair_;
}

// Gathers all values of the current table row and changes nothing in the model. A value that
// cannot be read leaves through TableError, which Run catches.
ParcelRun::Row ParcelRun::Read() const
{
    Row row;
    row.ku = ku_.Integer();
    switch (mode_) {
    case Mode::Katastry:
        // The same fields carry other columns in this mode, so parcis_ is read as the area's name
        // and former_ as its note.
        row.name = parcis_.Text();
        row.parpod = parpod_.Integer();
        row.pkcis = pkcis_.Integer();
        row.orpName = pkpod_.Text();
        row.note = former_.Text();
        return row;
    case Mode::Skupiny:
        row.parcis = parcis_.Integer();
        row.owner = kind_.Text().trimmed();
        return row;
    case Mode::AID:
        row.aid = aid_.Text().trimmed();
        break;
    case Mode::Key:
        break;
    }
    row.parcis = parcis_.Integer();
    row.parpod = parpod_.Integer();
    row.former = former_.Integer(-1);
    row.kind = kind_.Integer();
    row.pkcis = pkcis_.Integer();
    row.pkpod = pkpod_.Integer();
    row.pkdil = pkdil_.Integer();
    row.vymera = vymera_.Float();
    row.lvc = lvc_.Integer();
    row.lv = lv_.Integer();
    row.katpar = katpar_.Integer();
    row.kultura = kultura_.Integer();
    if (pupfl_) {
        // As text the value stays as it stands and is handed to the text property of the target
        // later; otherwise it is read as a logical value here.
        if (asText_)
            row.pupflText = pupfl_.Text().trimmed();
        else
            row.pupfl = pupfl_.Boolean();
    }
    row.owner = owner_.Text().trimmed();
    for (size_t pair = 0; pair < free_.size(); ++pair)
        row.free[pair] = free_[pair].field.Text();
    // Matches the sign used by the model: kind 4 with number 120 gives -120, and a table that
    // already holds -120 keeps it, thanks to the absolute value. In aID mode without a number
    // column this is left to ApplyAID, which takes the number from the model.
    if (kindMapped_ && IsBuildingKind(row.kind) && (mode_ == Mode::Key || parcis_))
        row.parcis = -std::abs(row.parcis);
    return row;
}

void ParcelRun::Run()
{
    Prepare();
    form_.ShowError({});
    table_.First();
    form_.Gauge->setMaximum(table_.RecordCount());
    model_.FFullTest = true;
    // Off again also when a bad row stops the run.
    struct FullTestOff {
        Tgis_ParcelModel& model;
        ~FullTestOff() { model.FFullTest = false; }
    } const fullTestOff{model_};

    if (mode_ == Mode::AID) {
        form_.LineAlways("Příprava parcel podle aID ...");
        std::unordered_set<const TElement*> seen;
        for (Tgis_Katastr* unit : model_.ElementsOf<Tgis_Katastr>()) {
            if (!unit->GetParcely())
                continue;
            for (Tgis_Parcela* parcel : unit->GetParcely()->ElementsOf<Tgis_Parcela>()) {
                for (Tgis_ParcelaCast* part : parcel->Parts()) {
                    // A part met twice would otherwise stand twice in its group, and one row would
                    // be applied to it twice.
                    if (!seen.insert(part).second)
                        continue;
                    const QString key = part->FaID.toLower();
                    auto& group = pars_[key];
                    // Only the first spelling is kept for the listing: "Ab1" and "AB1" share one
                    // group and appear once, as "Ab1".
                    if (group.empty())
                        parsOrder_.append(part->FaID);
                    group.push_back(part);
                }
            }
        }
    }

    const QString path = table_.TableName();
    switch (mode_) {
    case Mode::Skupiny:
        form_.Line("Synchronizace SKP s tabulkou: " + path);
        break;
    case Mode::Katastry:
        form_.Line("Synchronizace katastrů s tabulkou: " + path);
        break;
    case Mode::AID:
        form_.Line("Synchronizace parcel s DB podle aID: " + path);
        break;
    case Mode::Key:
        form_.Line("Synchronizace parcel s tabulkou: " + path);
        break;
    }
    if (Tgis_Katastr* unit = form_.OneKU(); unit && mode_ != Mode::AID)
        form_.Line("Jen pro katastr: " + unit->GetName() + ' ' + unit->FNazev);
    form_.Line("START****");
    // Must come before the rows, because the handlers add parts to this layer as they go.
    if (toSelection_ && form_.LayerForSelect)
        form_.LayerForSelect->FreeAll();

    for (table_.First(); !table_.Eof(); table_.Next()) {
        form_.Gauge->setValue(table_.RecNo());
        Row row;
        try {
            // A bad value ends the whole run at this row. The rows before it stay applied, and
            // neither the layer update nor the closing listing follows.
            row = Read();
        } catch (const TableError& error) {
            form_.TellRowError(error.Text());
            return;
        }
        switch (mode_) {
        case Mode::Skupiny:
            SkupinaRow(row);
            break;
        case Mode::Katastry:
            KatastrRow(row);
            break;
        case Mode::AID:
            AIDRow(row);
            break;
        case Mode::Key:
            KeyRow(row);
            break;
        }
    }
    if (toSelection_ && form_.LayerForSelect) {
        if (auto* layer = As<TRectEntity>(form_.LayerForSelect.Get()))
            layer->Update();
    }
    if (form_.Protocol()) {
        // Only now can the listing be made, as the sets of objects met are complete after the last
        // row.
        EndListing();
        form_.Line("    ****");
        form_.Line("END ****");
        form_.Line("konec Synchronizace parcel");
    }
    form_.setFocus();
}

void ParcelRun::CountMiss(int& counter, bool afterEach)
{
    ++counter;
    // Lets the window react at misses 50, 100 and so on, so that a long series of missing parcels
    // does not pay for it at each one.
    if (afterEach || counter % 50 == 0)
        LetMessagesRun();
}

QString ParcelRun::ParcelKey(const Row& row) const
{
    // Area 600, parcel -45 and sub-number 3 give "600,-45/3"; a mapped former area is added behind
    // a backslash.
    QString key = QString("%1,%2/%3").arg(row.ku).arg(row.parcis).arg(row.parpod);
    if (formerMapped_)
        key += QString("\\%1").arg(row.former);
    return key;
}

QString ParcelRun::HeaderText() const
{
    const Row& row = *header_.row;
    if (mode_ == Mode::AID)
        return " Vlastnosti pro aID : " + row.aid;
    // For a row with PK 120/1 and Dil 2 that matched three parts, " PK: 120/1 Dil:2 n:3" follows
    // the parcel key. A single match has no "n:".
    QString text = " Vlastnosti: " + ParcelKey(row);
    if (header_.addressed) {
        if (!dilOnly_)
            text += QString(" PK: %1/%2").arg(row.pkcis).arg(row.pkpod);
        if (fullAddress_)
            text += QString(" Dil:%1").arg(row.pkdil);
        if (header_.parts > 1)
            text += QString(" n:%1").arg(header_.parts);
    }
    return text;
}

void ParcelRun::Differ(const QString& label, const char* level, const QString& db, const QString& kib)
{
    // The header is printed with the first difference only. The handler's fresh header_ has posted
    // at false, which makes the next object print its own.
    if (!header_.posted) {
        form_.Line(HeaderText());
        header_.posted = true;
    }
    form_.Line(label + level + " DB " + db + " KIB " + kib);
}

// With text on, both comparing and writing go through the named text property of the target, and
// the flag parameter is not used. Otherwise the flag itself is compared or set.
void ParcelRun::ApplyFlag(const Row& row, TElement& target, bool& flag, bool ofPart)
{
    const char* label = ofPart ? "   PUPFLc: " : "   PUPFL: ";
    const char* level = ofPart ? "PC" : "P";
    const QString textProperty = ofPart ? "PUPFLc_Text" : "PUPFL_Text";
    if (compareOnly_) {
        if (asText_)
            Text(label, level, row.pupflText, target.GetPropertyStringByName(textProperty));
        else if (row.pupfl != flag)
            Differ(label, level, FlagText(row.pupfl), FlagText(flag));
    } else if (asText_) {
        target.SetPropertyStringByName(textProperty, row.pupflText);
    } else {
        flag = row.pupfl;
    }
}

void ParcelRun::ApplyOwner(const Row& row, Tgis_ParcelaCast& part)
{
    if (compareOnly_)
        Text("   VLASTNIK: ", "PC", row.owner.isEmpty() ? "0" : row.owner, OwnerNumber(part));
    else
        SetOwner(part, row.owner);
}

void ParcelRun::ApplyFree(const Row& row, Tgis_ParcelaCast& part)
{
    for (size_t pair = 0; pair < free_.size(); ++pair) {
        // Covers pairs without a property name as well as those without a column.
        if (!free_[pair].field)
            continue;
        const QString& property = free_[pair].property;
        if (compareOnly_)
            Text("   " + property + ": ", "PC", row.free[pair], part.GetPropertyStringByName(property));
        else
            part.GetPropertiesAnyway()->SetPropertyStringByName(property, row.free[pair]);
    }
}

void ParcelRun::SetOwner(TElement& target, const QString& number)
{
    if (!owners_ || !NamesOwner(number))
        return;
    Tgis_Majitel* owner = owners_->CreateMajitelCislo(number);
    if (auto* element = As<Tgis_KatastralElement>(&target))
        element->SetMajitel(owner);
}

void ParcelRun::Select(Tgis_ParcelaCast& part)
{
    // Several rows can meet the same part, which should be in the layer once. Parts are also
    // selected when only comparing, as this does not touch their attributes.
    if (toSelection_ && form_.LayerForSelect && !form_.LayerForSelect->Contains(&part))
        form_.LayerForSelect->AddElement(&part);
}

// One row per parcel group is enough, so the first row of a group decides. If group 12 comes with
// owner 5 and later with owner 7, the second row is passed over, both in writing and in comparing.
void ParcelRun::SkupinaRow(const Row& row)
{
    if (oneKU_ >= 0 && row.ku != oneKU_)
        return;
    Tgis_Katastr* unit = model_.GetKatastrCislo(row.ku);
    Tgis_SkupinaParcel* group = unit ? model_.GetSkupinaParcelCislo(row.parcis) : nullptr;
    if (!group) {
        const QString key = QString("%1-%2").arg(row.ku).arg(row.parcis);
        // A missing group is counted and listed once, however many rows name it.
        if (!reported_.insert(key).second)
            return;
        ++misses_;
        form_.ShowError(QString("Nenalezeno %1 Skupin parcel").arg(misses_));
        if (!noMissing_)
            form_.Line(QString(" Chybí v KIBu: %1, %2").arg(row.ku).arg(row.parcis));
        LetMessagesRun();
        return;
    }
    // Noted before the test for an owner column, so that without that column the closing listing
    // still knows which groups the table holds.
    if (!nown_.insert(group).second)
        return;
    if (!kind_)
        return;
    if (compareOnly_) {
        const QString kib = group->GetPropertyStringByName("Vlastnik");
        if (kib != row.owner) {
            form_.Line(QString(" KU %1 SKP %2 Vlastnik KIB %3 DB %4").arg(row.ku).arg(row.parcis).arg(kib, row.owner));
        }
        return;
    }
    SetOwner(*group, row.owner);
}

void ParcelRun::KatastrRow(const Row& row)
{
    if (oneKU_ >= 0 && row.ku != oneKU_)
        return;
    Tgis_Katastr* unit = model_.GetKatastrCislo(row.ku);
    if (!unit) {
        ++misses_;
        form_.ShowError(QString("Nenalezeno %1 Katastrů").arg(misses_));
        return;
    }
    // Noted as met even if no other column is mapped; the closing listing asks only whether a row
    // named the area.
    nown_.insert(unit);
    if (parcis_)
        unit->FNazev = row.name;
    if (parpod_)
        unit->FCislo_ = row.parpod;
    if (pkcis_)
        unit->FORP = row.pkcis;
    if (pkpod_)
        unit->FORP_Nazev = row.orpName;
    if (former_)
        unit->FPoznamka = row.note;
}

// Finds the parcel by its key, then the parts the row addresses, and hands both to ApplyKey.
// Without a part address the row applies to the parcel and all its parts.
void ParcelRun::KeyRow(const Row& row)
{
    if (oneKU_ >= 0 && row.ku != oneKU_)
        return;
    // Zero, the kind of a row without that column, also gives false. The part searches therefore
    // get kindMapped_ as well, to tell an ordinary kind from an unknown one.
    const bool gp = IsPlanKind(row.kind);
    Tgis_Katastr* unit = model_.GetKatastrCislo(row.ku);
    Tgis_Parcela* parcel = unit ? model_.GetParcelaCislo(row.parcis, row.parpod, row.former) : nullptr;
    if (!parcel) {
        CountMiss(misses_);
        form_.ShowError(QString("Nenalezeno %1 parcel").arg(misses_));
        if (!noMissing_)
            form_.Line(" chybí v KIBu: " + ParcelKey(row));
        return;
    }
    // The parcel counts as met even if no part matches below, so the closing listing then names
    // its unmatched parts and not the parcel.
    nown_.insert(parcel);
    // With the PK pair mapped, a row whose PKCIS is 0 addresses parts only while fillPK0_ is on;
    // when it is off, the row is taken for the whole parcel. Dil alone always addresses parts.
    const bool addressed = dilOnly_ || (pkPair_ && (fillPK0_ || row.pkcis >= 1));
    std::vector<Tgis_ParcelaCast*> parts;
    if (addressed) {
        // Called with null it gives the first matching part, otherwise the one after the given
        // part. All three searches must be asked with the same values throughout, or the steps
        // would not follow one sequence.
        const auto next = [&](Tgis_ParcelaCast* after) -> Tgis_ParcelaCast* {
            if (dilOnly_)
                return after ? parcel->GetNextParcastDil(after, row.pkdil, gp, kindMapped_)
                             : parcel->GetParcastDil(row.pkdil, gp, kindMapped_);
            if (fullAddress_)
                return after ? parcel->GetNextParcastPKCisloDil(after, row.pkcis, row.pkpod, row.pkdil, gp,
                                                                kindMapped_)
                             : parcel->GetParcastPKCisloDil(row.pkcis, row.pkpod, row.pkdil, gp, kindMapped_);
            return after ? parcel->GetNextParcastPKCislo(after, row.pkcis, row.pkpod, gp, kindMapped_)
                         : parcel->GetParcastPKCislo(row.pkcis, row.pkpod, gp, kindMapped_);
        };
        for (Tgis_ParcelaCast* part = next(nullptr); part; part = next(part)) {
            // Ends the loop if the search comes back to a part it has already given, which would
            // otherwise never stop.
            if (std::find(parts.begin(), parts.end(), part) != parts.end())
                break;
            parts.push_back(part);
            nownPK_.insert(part);
        }
        // An address that finds nothing leaves the parcel untouched; its values must not fall back
        // to the whole parcel.
        if (parts.empty()) {
            CountMiss(partMisses_);
            form_.ShowError(QString("Nenalezeno %1 parcel a %2 částí").arg(misses_).arg(partMisses_));
            if (!noMissing_) {
                QString line = " chybí v KIBu: " + ParcelKey(row);
                if (!dilOnly_)
                    line += QString(" PK: %1/%2").arg(row.pkcis).arg(row.pkpod);
                if (fullAddress_ || dilOnly_)
                    line += QString(" Dil:%1").arg(row.pkdil);
                if (kindMapped_)
                    line += gp ? " GP:Ano" : " GP:Ne";
                form_.Line(line);
            }
            return;
        }
        if (parts.size() > 1)
            multiPK_.insert(parts.front());
    }

    // Set before parts is replaced by all parts of the parcel, so the count covers matched parts
    // only and stays 0 for a whole-parcel row.
    header_ = {.row = &row, .addressed = addressed, .parts = parts.size()};
    if (!addressed)
        parts = parcel->Parts();
    for (Tgis_ParcelaCast* part : parts)
        Select(*part);
    ApplyKey(row, *parcel, parts, addressed);
}

void ParcelRun::ApplyKey(const Row& row, Tgis_Parcela& parcel, const std::vector<Tgis_ParcelaCast*>& parts,
                         bool addressed)
{
    // The recorded area belongs to what the row addresses: a whole-parcel row sets only the
    // parcel's area and leaves those of its parts alone, while an addressed row sets its parts.
    if (vymera_) {
        if (!addressed) {
            if (compareOnly_)
                Float("   Vymera: ", "P", row.vymera, parcel.FVymera);
            else
                parcel.FVymera = row.vymera;
        } else if (compareOnly_) {
            for (Tgis_ParcelaCast* part : parts)
                Float("   Vymera: ", "PC", row.vymera, part->FVymera);
        } else {
            for (Tgis_ParcelaCast* part : parts)
                part->FVymera = row.vymera;
            // Taken only after all matched parts have their new area, since the total is worked
            // out from the parts.
            if (sumParts_)
                parcel.FVymera = parcel.GetMultiVymera();
        }
    }
    // The whole parcel's code goes to its parts too.
    if (!addressed)
        Number(katpar_, "   KATPAR_KOD: ", "P", row.katpar, parcel.FKATPAR_KOD);
    for (Tgis_ParcelaCast* part : parts)
        Number(katpar_, "   KATPAR_KOD: ", "PC", row.katpar, part->FKATPAR_KOD);
    // LV and Kultura are kept by the parcel, so they are written there even when the row addresses
    // parts. If three rows address parts of one parcel, the values of the last row remain.
    Number(lv_, "   LV: ", "P", row.lv, parcel.FLV);
    for (Tgis_ParcelaCast* part : parts)
        Number(lvc_, "   LVc: ", "PC", row.lvc, part->FLVC);
    Number(kultura_, "   Kultura: ", "P", row.kultura, parcel.FKultura);
    // The PUPFLc option decides where the flag goes: to the parcel when it is off, to each of the
    // parts in the loop below when it is on.
    if (pupfl_ && !pupflc_)
        ApplyFlag(row, parcel, parcel.FPUPFL, false);
    for (Tgis_ParcelaCast* part : parts) {
        if (pupfl_ && pupflc_)
            ApplyFlag(row, *part, part->FPUPFLc, true);
        if (owner_)
            ApplyOwner(row, *part);
    }
    // The free pairs of matched parts go to the first of them only.
    for (Tgis_ParcelaCast* part : parts) {
        ApplyFree(row, *part);
        // A whole-parcel row goes on to the remaining parts.
        if (addressed)
            break;
    }
}

void ParcelRun::AIDRow(const Row& row)
{
    if (row.aid.isEmpty()) {
        // An empty identifier would address every part that has none.
        form_.Line(QString(" aID prázdné, řádek %1 přeskočen").arg(table_.RecNo()));
        return;
    }
    const auto found = pars_.find(row.aid.toLower());
    if (found == pars_.end()) {
        CountMiss(misses_);
        form_.ShowError(QString("Nenalezeno %1 parcel dle aID").arg(misses_));
        if (!noMissing_)
            form_.Line(" aID chybí v KIBu: " + row.aid);
        return;
    }
    // The key is in lower case already, the form in which EndListing looks it up.
    nownAID_.insert(found->first);
    const std::vector<Tgis_ParcelaCast*> parts = found->second;
    for (Tgis_ParcelaCast* part : parts) {
        // Each part gets a header of its own, as parts with the same identifier may lie in
        // different parcels and differ in different attributes.
        header_ = {.row = &row};
        Select(*part);
        ApplyAID(row, *part);
    }
}

// Applies a row to one part found by its identifier. The key columns are values here rather than
// an address: if they differ from the part's present parcel, the part is moved first, and the
// remaining attributes then go to the part and its new parcel.
void ParcelRun::ApplyAID(const Row& row, Tgis_ParcelaCast& part)
{
    Tgis_Parcela* parcel = part.GetParcela();
    if (!parcel)
        return;
    // A key field that is not mapped keeps the part's own value.
    const int ku = ku_ ? row.ku : part.GetKU_KOD();
    const int former = former_ ? row.former : parcel->FKATUZE_KOD_PUV;
    int number = parcis_ ? row.parcis : parcel->GetCislo();
    // The number may come from the model and not from Read, so the sign is set here too: parcel
    // 120 with kind 1 in the row becomes -120, which moves the part to the building parcel.
    if (kindMapped_ && IsBuildingKind(row.kind))
        number = -std::abs(number);
    const int subNumber = parpod_ ? row.parpod : parcel->GetPARPOD();

    if (compareOnly_) {
        if (ku_)
            Int("   KU_KOD: ", "PC", ku, part.GetKU_KOD());
        if (former_)
            Int("   KATUZE_KOD_PUV: ", "P", former, parcel->FKATUZE_KOD_PUV);
        if (parcis_ || kindMapped_)
            Int("   PARCIS: ", "P", number, parcel->GetCislo());
        if (parpod_)
            Int("   PARPOD: ", "P", subNumber, parcel->GetPARPOD());
    } else {
        bool changed = false;
        // Either branch has to leave the wanted area as the actual one, because the target parcel
        // is looked up in the actual area below. Another area number also means that the part must
        // move, even if the parcel number stays the same.
        if (part.GetKU_KOD() == ku) {
            model_.SetActualKatastr(part.GetKatastr());
        } else {
            model_.CreateKatastrCislo(ku);
            changed = true;
        }
        changed = changed || former != parcel->FKATUZE_KOD_PUV || number != parcel->GetCislo() ||
                  subNumber != parcel->GetPARPOD();
        if (changed) {
            Tgis_Katastr* unit = model_.GetActualKatastr();
            Tgis_Parcela* target = unit->GetParcelaCislo(number, subNumber, former);
            // An existing parcel with the new key is used as it is. Only a new one takes over the
            // old parcel's values, so that those without a mapped column are not lost by the move;
            // mapped ones are overwritten further down.
            if (!target) {
                target = unit->CreateParcelaCislo(number, subNumber, former, part.GetSkupinaParcel());
                target->FVymera = parcel->FVymera;
                target->FLV = parcel->FLV;
                target->FPUPFL = parcel->FPUPFL;
                target->FKultura = parcel->FKultura;
            }
            if (target != parcel) {
                part.SetParcela(target);
                // From here on the parcel attributes must go to the new parcel, so the local
                // pointer follows the part.
                parcel = target;
            }
        }
    }

    if (kindMapped_) {
        if (compareOnly_)
            Int("   PAR_SKU_KN: ", "PC", row.kind, part.GetPAR_SKU_KN());
        else
            part.SetPAR_SKU_KN(quint8(row.kind));
    }
    Number(pkcis_, "   PKCIS: ", "PC", row.pkcis, part.FPKCIS);
    Number(pkpod_, "   PKPOD: ", "PC", row.pkpod, part.FPKPOD);
    Number(pkdil_, "   PKDIL: ", "PC", row.pkdil, part.FPK_Dil);
    if (vymera_) {
        if (compareOnly_) {
            Float("   Vymera: ", "PC", row.vymera, part.FVymera);
        } else {
            part.FVymera = row.vymera;
            if (sumParts_)
                parcel->FVymera = parcel->GetMultiVymera();
        }
    }
    Number(katpar_, "   KATPAR_KOD: ", "PC", row.katpar, part.FKATPAR_KOD);
    Number(lv_, "   LV: ", "P", row.lv, parcel->FLV);
    Number(lvc_, "   LVC: ", "PC", row.lvc, part.FLVC);
    Number(kultura_, "   Kultura: ", "P", row.kultura, parcel->FKultura);
    if (pupfl_) {
        // One row sets either the part's flag or the parcel's, never both.
        if (pupflc_)
            ApplyFlag(row, part, part.FPUPFLc, true);
        else
            ApplyFlag(row, *parcel, parcel->FPUPFL, false);
    }
    if (owner_)
        ApplyOwner(row, part);
    ApplyFree(row, part);
}

// Lists what the model has and no row named, according to the mode. In key mode it goes down to
// the parts if the rows could address them.
void ParcelRun::EndListing()
{
    const auto missing = [this](const QString& text) { form_.Line(" chybí v DB: " + text); };
    switch (mode_) {
    case Mode::AID:
        for (const QString& id : parsOrder_) {
            // Parts without an identifier cannot be named by a row, as AIDRow skips empty ones, so
            // they are not reported as missing.
            if (!id.isEmpty() && !nownAID_.contains(id.toLower()))
                missing(id);
        }
        return;
    case Mode::Katastry:
        for (Tgis_Katastr* unit : model_.ElementsOf<Tgis_Katastr>()) {
            // Areas outside the chosen one were skipped while reading and would all look missing.
            if (oneKU_ >= 0 && unit->GetCislo() != oneKU_)
                continue;
            if (!nown_.contains(unit))
                missing(unit->GetName() + ' ' + unit->FNazev);
        }
        return;
    case Mode::Skupiny:
        for (Tgis_Katastr* unit : model_.ElementsOf<Tgis_Katastr>()) {
            if (!unit->GetSkupinyParcel() || (oneKU_ >= 0 && unit->GetCislo() != oneKU_))
                continue;
            for (Tgis_SkupinaParcel* group : unit->GetSkupinyParcel()->ElementsOf<Tgis_SkupinaParcel>()) {
                if (!nown_.contains(group))
                    missing(QString("%1 %2, %3").arg(group->GetKU_KOD()).arg(unit->FNazev, group->GetName()));
            }
        }
        return;
    case Mode::Key:
        break;
    }
    // Without a part address nownPK_ stays empty, and every part would be reported.
    const bool partsAddressed = dilOnly_ || pkPair_;
    for (Tgis_Katastr* unit : model_.ElementsOf<Tgis_Katastr>()) {
        if (!unit->GetParcely() || (oneKU_ >= 0 && unit->GetCislo() != oneKU_))
            continue;
        for (Tgis_Parcela* parcel : unit->GetParcely()->ElementsOf<Tgis_Parcela>()) {
            QString text = QString("%1 %2,%3").arg(parcel->GetKU_KOD()).arg(unit->FNazev, parcel->GetName());
            if (formerMapped_)
                text += QString("\\%1").arg(parcel->FKATUZE_KOD_PUV);
            if (!nown_.contains(parcel)) {
                missing(text);
                // A missing parcel is listed once, without a line for each of its parts.
                continue;
            }
            if (!partsAddressed)
                continue;
            for (Tgis_ParcelaCast* part : parcel->Parts()) {
                // With fillPK0_ off, rows with PKCIS 0 are applied to whole parcels and never
                // enter their parts in nownPK_. Such parts are left out here, unless Dil alone is
                // the address.
                if (part->FPKCIS < 1 && !dilOnly_ && !fillPK0_)
                    continue;
                const QString where = dilOnly_ ? QString(" Dil: %1").arg(part->FPK_Dil)
                                               : QString(" PK: %1 Dil: %2").arg(part->GetPKNumber().Text())
                                                     .arg(part->FPK_Dil);
                // A part that was met is mentioned only if it is the first of several that one row
                // matched.
                if (!nownPK_.contains(part))
                    missing(text + where);
                else if (multiPK_.contains(part))
                    form_.Line(" Násobné části: " + text + where);
            }
        }
    }
}

} // namespace

void TSynchronize_Table_ParcelModel_Form::DoIt()
{
    if (!model_)
        return;
    // The owners are looked for in the tool's project data. Without a tool, data or owner list the
    // run still goes ahead, but writes no owners.
    auto* owners = [&]() -> Tgis_Majitele* {
        TEntity* data = GetTool() ? ProjectData(*GetTool()) : nullptr;
        return data ? data->FindElementClass<Tgis_Majitele>() : nullptr;
    }();
    // A new object for each press, so counters and sets of met objects start empty.
    ParcelRun(*this, *model_, owners).Run();
}

KIB_PUBLISH(TSynchronize_Table_ParcelModel, "t_Synchronize_TABLE_Model")
{
    p.Field("ParcelModel", &Self::FParcelModel);
    p.Field("LayerForSelect", &Self::FLayerForSelect);
    p.Field("db_KatastrPropertyName", &Self::Fdb_KatastrPropertyName);
    p.Field("db_ParcisPropertyName", &Self::Fdb_ParcisPropertyName);
    p.Field("db_ParpodPropertyName", &Self::Fdb_ParpodPropertyName);
    p.Field("db_DruhParcelyPropertyName", &Self::Fdb_DruhParcelyPropertyName);
}

void TSynchronize_Table_ParcelModel::FindParcelModel()
{
    TEntity* data = ProjectData(*this);
    FParcelModel = data ? data->FindElementClass<Tgis_ParcelModel>() : nullptr;
}

void TSynchronize_Table_ParcelModel::DoIt()
{
    // The model is looked up again at each start, replacing whatever the property held. Without
    // one the form is not shown.
    FindParcelModel();
    if (!FParcelModel)
        return;
    // Model and layer are handed over before the form appears, as the list of cadastral areas is
    // filled from the model.
    Form()->SetParcelModel(FParcelModel);
    Form()->LayerForSelect = FLayerForSelect.Get();
    ShowForm();
}

} // namespace kib
