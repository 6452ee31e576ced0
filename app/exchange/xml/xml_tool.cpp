/*
 * Publishes the file name and comment of the XML tools by name and hands their text conversions to
 * the shared escaping functions.
 */
#include "app/exchange/xml/xml_tool.h"

#include "app/exchange/xml/xml_escaping.h"
#include "kernel/reflection/publisher.h"

namespace kib {

KIB_PUBLISH(TXMLTool, "t_XML")
{
    p.Field("FileName", &TXMLTool::FFileName);
    p.Field("Comment", &TXMLTool::FComment);
}

QString TXMLTool::StrToXML(const QString& text) const
{
    return EscapeXml(text);
}

QString TXMLTool::XMLToStr(const QString& text) const
{
    return DecodeReferences(text);
}

} // namespace kib
