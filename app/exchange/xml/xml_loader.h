#pragma once

#include "app/exchange/xml/xml_tool.h"

namespace kib {

class XmlScanner;

/// Reads the file, or the text of a string element given as its input, and hands each tag to the hooks.
/// Values and texts reach them decoded. It does not validate.
///
/// A file that cannot be opened throws. One that is cut short or damaged is reported to the user and sets
/// Error; the output keeps what was read. The caller owns the output.
class TXMLLoader : public TXMLTool {
    KIB_CLASS(TXMLLoader, TXMLTool)

public:
    static constexpr int kDamagedFile = 1;

    void DoIt() override;

    /// Gets each tag for which CreateSubElement made nothing, as a string list of its attributes that is
    /// freed afterwards.
    virtual void ProcessElement(TElement* /*element*/) {}
    /// The element for a tag; the reader adds it to the parent.
    virtual Owned<TElement> CreateSubElement(const QString& /*name*/, TElement* /*parent*/)
    {
        return nullptr;
    }
    /// Called for each piece of text that is not all whitespace.
    virtual void SetElementText(TElement* /*element*/, const QString& /*text*/) {}
    virtual void SetXMLHeader(const QString& /*header*/) {}
    virtual void AddParam(TElement* element, const QString& name, const QString& value);
    virtual void CreateOutput();

private:
    void ReadNodes(XmlScanner& scanner);
    Owned<TElement> ReadElement(const XmlScanner& scanner, TElement* parent);
    void AddParams(const XmlScanner& scanner, TElement* element);

    int FXMLSize = 0;
};

/// Reads any XML file into a TXML_FileElement.
class TXMLLoad : public TXMLLoader {
    KIB_CLASS(TXMLLoad, TXMLLoader)

public:
    Owned<TElement> CreateSubElement(const QString& name, TElement* parent) override;
    void SetElementText(TElement* element, const QString& text) override;
    void SetXMLHeader(const QString& header) override;
    void AddParam(TElement* element, const QString& name, const QString& value) override;
    void CreateOutput() override;
};

} // namespace kib
