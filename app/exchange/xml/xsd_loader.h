#pragma once

#include "app/exchange/xml/xml_tool.h"

namespace kib {

class TXML_FileElement;

/// Turns an XSD file, with the files that it includes, into a TDTDModel, which the caller owns. A file
/// is read once however often it is included. A damaged one sets Error.
class TXSDLoad : public TXMLTool {
    KIB_CLASS(TXSDLoad, TXMLTool)

public:
    void DoIt() override;
    QString NumberToPropertyName(int number) override;

    Owned<TXML_FileElement> LoadXML(const QString& fileName);
    void ProcessXML(TXML_FileElement* document);

    /// "DATAISLH" unless it is set.
    QString FRootElementName;
    /// Where included files are looked for.
    QString FxsdPath;
};

} // namespace kib
