#pragma once

#include "app/mapview/webmaps/web_fetch.h"
#include "app/shell/dialogs/zarno_dialog.h"

class QComboBox;
class QLineEdit;
class QSpinBox;

namespace kib {

/// Asks for a web map layer: the service's address, WMS 1.1.1, WMS 1.3.0 or WMTS, the layer (offered from
/// the service's capabilities), the picture format and the coordinate system. With OK it adds the layer to
/// its output, an entity such as the project's layer "WMS"; a WMTS layer reads its tile matrices at once.
///
/// "Načíst vrstvy" asks the service while the dialog stays open; meanwhile "Storno", Esc and closing the
/// window break the question off, and leave the dialog open.
class TWMSLayerDialog : public TZarnoDialog {
    KIB_CLASS(TWMSLayerDialog, TZarnoDialog)
public:
    void DoIt() override;
    /// The layers that the service offers, by their names; with none, `failure` may say why. Of capabilities
    /// damaged or cut off partway, the layers before the damage are given, and `failure` says so.
    QStringList ServiceLayers(const WebStop& stop, QString& failure) const;

    QString FURL;
    /// "1.1.1", "1.3.0" or "WMTS".
    QString FVersion = "1.3.0";
    QString FLayer;
    bool FPNG = true;
    int FEPSG = 5514;
    QString FLayerName;
    /// Of the layer added last.
    Ref<TElement> FAdded;

protected:
    void CreateForm() override;

private:
    void ToFields();
    void FromFields();
    /// What "Načíst vrstvy" does.
    void LoadLayers();

    QPointer<QLineEdit> e_URL;
    QPointer<QComboBox> cb_Version;
    QPointer<QComboBox> cb_Layer;
    QPointer<QComboBox> cb_Format;
    QPointer<QSpinBox> e_EPSG;
    QPointer<QLineEdit> e_Name;
};

/// The names of the layers of a WMS's capabilities. Of a document that is damaged or cut off partway, those
/// before the damage; `damagedLine`, when given, takes the line of the damage, or 0 for a whole document.
QStringList WmsLayerNames(const QByteArray& capabilities, qint64* damagedLine = nullptr);

} // namespace kib
