/*
 * Runs a dialog that describes a web map layer and, on OK, adds that layer to the output entity.
 * DoIt copies the fields into the widgets, shows the form, then copies the widgets back and builds
 * the layer from them. While the form is open, LoadLayers takes the widgets over into the same
 * fields and has ServiceLayers ask the service, through a temporary layer for WMTS or a direct
 * request parsed by WmsLayerNames for WMS. The form's two flags link that running question with
 * the buttons that would close the dialog.
 */
#include "app/mapview/webmaps/wms_dialog.h"

#include "app/mapview/webmaps/web_fetch.h"
#include "app/mapview/webmaps/wms_layer.h"
#include "kernel/message.h"
#include "kernel/message_codes.h"
#include "kernel/reflection/publisher.h"
#include "kernel/values/list_elements.h"
#include "platform/core/prompt.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QXmlStreamReader>

namespace kib {

QStringList WmsLayerNames(const QByteArray& capabilities, qint64* damagedLine)
{
    QStringList names;
    QXmlStreamReader reader(capabilities);
    // Layers nest, so a count is kept instead of a flag: when an inner Layer closes, the count
    // goes from 2 to 1 and a Name that follows still belongs to the open parent. A Name outside
    // all layers, such as the service's own, meets 0 and is passed over.
    int depthInLayer = 0;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement() && reader.name() == u"Layer")
            ++depthInLayer;
        else if (reader.isEndElement() && reader.name() == u"Layer")
            --depthInLayer;
        else if (reader.isStartElement() && reader.name() == u"Name" && depthInLayer > 0) {
            const QString name = reader.readElementText().trimmed();
            // A name that the damage cuts off is none.
            if (!reader.hasError())
                names << name;
        }
    }
    if (damagedLine)
        *damagedLine = reader.hasError() ? std::max<qint64>(reader.lineNumber(), 1) : 0;
    names.removeAll(QString());
    return names;
}

namespace {

/// While the service is asked, whatever would end the dialog breaks the question off instead.
class TWMSLayerDialog_Form : public TZarnoDialog_Form {
public:
    // Cancel, Esc and the window's close all arrive here in Qt. During a question this leaves just
    // a mark, which the stop function made in LoadLayers reads; the form stays open and has to be
    // closed again afterwards.
    void done(int result) override
    {
        if (asking)
            stopAsked = true;
        else
            TZarnoDialog_Form::done(result);
    }

    bool asking = false;
    bool stopAsked = false;
};

} // namespace

KIB_PUBLISH(TWMSLayerDialog, "t_WMSDialog")
{
    p.Field("URL", &Self::FURL);
    p.Field("Version", &Self::FVersion);
    p.Field("Layer", &Self::FLayer);
    p.Field("PNG", &Self::FPNG);
    p.Field("EPSG", &Self::FEPSG);
    p.Field("LayerName", &Self::FLayerName);
    // The result of one run, reset at the start of each DoIt, so it is not stored with the
    // settings.
    p.Field("Added", &Self::FAdded).NotStored();
}

void TWMSLayerDialog::CreateForm()
{
    auto* form = new TWMSLayerDialog_Form;
    QPushButton* load = form->AddButton("&Načíst vrstvy", mrNone);
    load->setObjectName("b_LoadLayers");
    // It asks the service in the open dialog, rather than ending it.
    QObject::disconnect(load, &QPushButton::clicked, nullptr, nullptr);
    // The form is the connection's context, so the connection ends with the form.
    QObject::connect(load, &QPushButton::clicked, form, [self = Ref<TWMSLayerDialog>(this)] {
        if (self)
            self->LoadLayers();
    });
    auto* fields = new QFormLayout(form->Client);
    e_URL = new QLineEdit;
    e_URL->setMinimumWidth(420);
    cb_Version = new QComboBox;
    cb_Version->addItems({"1.1.1", "1.3.0", "WMTS"});
    cb_Layer = new QComboBox;
    cb_Layer->setEditable(true);
    cb_Format = new QComboBox;
    cb_Format->addItems({"PNG", "JPEG"});
    e_EPSG = new QSpinBox;
    e_EPSG->setRange(0, 999999);
    e_Name = new QLineEdit;
    fields->addRow("&Adresa služby:", e_URL);
    fields->addRow("&Verze:", cb_Version);
    fields->addRow("Vrs&tva:", cb_Layer);
    fields->addRow("&Formát:", cb_Format);
    fields->addRow("&EPSG:", e_EPSG);
    fields->addRow("Ná&zev v projektu:", e_Name);
    SetForm(form);
    SetCaption("Webová mapa");
}

// The version list is not editable: a FVersion that is not among its items leaves the selection as
// it was, and FromFields then reads that selection back. The layer box is editable and takes any
// text. The spin box clamps FEPSG to 0 to 999999.
void TWMSLayerDialog::ToFields()
{
    e_URL->setText(FURL);
    cb_Version->setCurrentText(FVersion);
    cb_Layer->setCurrentText(FLayer);
    cb_Format->setCurrentIndex(FPNG ? 0 : 1);
    e_EPSG->setValue(FEPSG);
    e_Name->setText(FLayerName);
}

void TWMSLayerDialog::FromFields()
{
    FURL = e_URL->text().trimmed();
    FVersion = cb_Version->currentText();
    FLayer = cb_Layer->currentText().trimmed();
    FPNG = cb_Format->currentIndex() == 0;
    FEPSG = e_EPSG->value();
    FLayerName = e_Name->text().trimmed();
}

QStringList TWMSLayerDialog::ServiceLayers(const WebStop& stop, QString& failure) const
{
    if (FVersion == "WMTS") {
        const auto probe = New<Tgis_WMSLayer>();
        // What the read tells the protocol names the layer: the one being added, or else its service.
        probe->SetName(FLayerName.isEmpty() ? AddressForMessages(FURL) : FLayerName);
        probe->FURL = FURL;
        probe->FWMTS = true;
        probe->LoadCapabilities(stop);
        failure = probe->FFailure;
        QStringList names;
        // Entries are parted by commas, and the name stands before "~~": "orto~~Title,zm" gives
        // "orto" and "zm".
        if (auto* lines = As<TStringListElement>(probe->FindElementName("_Layers"))) {
            for (const QString& line : lines->GetValuesString().split(','))
                names << line.section("~~", 0, 0);
        }
        names.removeAll(QString());
        return names;
    }
    const WebAnswer answer =
        FetchOverHttp(RequestAddress(FURL, "service=WMS&request=GetCapabilities&version=" + QueryValue(FVersion)),
                      WebAsk::Capabilities, stop);
    if (!answer.delivered) {
        failure = answer.statusText;
        return {};
    }
    // An error document of the service, or its error status, is its refusal, told in its own words.
    const QString refusal = ServiceRefusal(answer.body);
    // A refusal may come with a success status, so the body is examined as well. Refusal text with
    // status 200 is told alone, with 400 it is followed by the status in brackets, and a 404
    // without such text gives just "404" and its status text.
    if (!refusal.isEmpty() || answer.status >= 400) {
        failure = QString("Služba %1 odmítla dotaz: ").arg(AddressForMessages(FURL));
        const QString status = QString::number(answer.status) + " " + answer.statusText;
        if (refusal.isEmpty())
            failure += status;
        else
            failure += refusal + (answer.status >= 400 ? " (" + status + ")" : QString());
        return {};
    }
    qint64 damagedLine = 0;
    const QStringList names = WmsLayerNames(answer.body, &damagedLine);
    // Both results can be filled: the names read before the damage are returned together with the
    // failure.
    if (damagedLine > 0)
        failure = DamagedCapabilities(FURL, damagedLine, names.size());
    return names;
}

void TWMSLayerDialog::LoadLayers()
{
    auto* form = static_cast<TWMSLayerDialog_Form*>(DialogForm());
    // A second click during a running question is ignored, so one question at a time uses the
    // flags.
    if (!form || form->asking)
        return;
    // ServiceLayers reads the fields, not the widgets, so what was typed must be taken over first.
    FromFields();
    form->asking = true;
    form->stopAsked = false;
    form->Client->setEnabled(false);
    form->b_OK->setEnabled(false);
    QString failure;
    // The form may be destroyed while the service is asked. The guarded pointer then turns null,
    // which both stops the question and keeps the code below from touching a dead form.
    const QPointer<TWMSLayerDialog_Form> alive = form;
    const QStringList names = ServiceLayers([alive] { return !alive || alive->stopAsked; }, failure);
    if (!alive)
        return;
    form->asking = false;
    form->Client->setEnabled(true);
    form->b_OK->setEnabled(true);
    // Checked after the widgets are enabled again, so a broken-off question leaves a usable
    // dialog, with its layer list unchanged and no warning.
    if (form->stopAsked)
        return;
    if (names.isEmpty())
        ShowWarning("Služba " + AddressForMessages(FURL) + " nenabízí žádné vrstvy, nebo neodpovídá." +
                    (failure.isEmpty() ? QString() : "\n" + failure));
    else if (!failure.isEmpty())
        ShowWarning(failure);
    cb_Layer->clear();
    cb_Layer->addItems(names);
}

void TWMSLayerDialog::DoIt()
{
    FAdded = nullptr;
    CreateDynamicPart();
    // The form is built once and reused; ToFields refreshes it for each run.
    if (!aForm())
        CreateForm();
    ToFields();
    Inherited::DoIt();
    if (FResult != mrOk)
        return;
    FromFields();
    auto* target = As<TEntity>(GetOutput());
    // With no entity to add to, or no address or layer, OK ends without a new layer and FAdded
    // stays null.
    if (!target || FURL.isEmpty() || FLayer.isEmpty())
        return;
    const bool wmts = FVersion == "WMTS";
    auto* layer = target->AddNamed<Tgis_WMSLayer>(FLayerName.isEmpty() ? FLayer : FLayerName);
    layer->FURL = FURL;
    layer->FWMTS = wmts;
    // "WMTS" is this dialog's choice of protocol, not a version number, and the layer sends
    // FVersion in its requests.
    layer->FVersion = wmts ? "1.0.0" : FVersion;
    // WMS requests send FLayers and WMTS tile requests send FLayer, so both get the name.
    layer->FLayers = FLayer;
    layer->FLayer = FLayer;
    layer->FPNG = FPNG;
    layer->FEPSG = FEPSG;
    if (wmts) {
        layer->FLoadTileMatrixOnly = true;
        layer->SetLoadInfo(true);
        // A failed read is told in the protocol, but the layer stays added.
        if (layer->FError != 0)
            PostProtocolLine(QString("WMTS %1: chyba %2 při čtení služby (%3)")
                                 .arg(layer->GetName(), QString::number(layer->FError), layer->FFailure));
    }
    FAdded = layer;
    PostMsg(tm_ModelChanged);
}

} // namespace kib
