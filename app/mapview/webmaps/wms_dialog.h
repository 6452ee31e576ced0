#pragma once

#include "app/shell/dialogs/zarno_dialog.h"

class QComboBox;
class QLineEdit;
class QSpinBox;

namespace kib {

/// Asks for a web map layer: the service's address, WMS 1.1.1, WMS 1.3.0 or WMTS, the layer (offered from
/// the service's capabilities), the picture format and the coordinate system. With OK it adds the layer to
/// its output, an entity such as the project's layer "WMS"; a WMTS layer reads its tile matrices at once.
class TWMSLayerDialog : public TZarnoDialog {
    KIB_CLASS(TWMSLayerDialog, TZarnoDialog)
public:
    static constexpr int kLoadLayers = 4;

    void DoIt() override;
    /// The layers that the service offers, by their names.
    QStringList ServiceLayers() const;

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

    QPointer<QLineEdit> e_URL;
    QPointer<QComboBox> cb_Version;
    QPointer<QComboBox> cb_Layer;
    QPointer<QComboBox> cb_Format;
    QPointer<QSpinBox> e_EPSG;
    QPointer<QLineEdit> e_Name;
};

} // namespace kib
