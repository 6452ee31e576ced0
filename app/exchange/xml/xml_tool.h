#pragma once

#include "kernel/tool.h"

namespace kib {

/// The base of the tools that read or write an XML file.
class TXMLTool : public TTool {
    KIB_CLASS(TXMLTool, TTool)

public:
    QString NumberToPropertyName(int number) override { return number == 0 ? "FileName" : "Comment"; }

    /// See EscapeXml and DecodeReferences.
    virtual QString StrToXML(const QString& text) const;
    virtual QString XMLToStr(const QString& text) const;

    virtual void Start() {}
    virtual void Finish() {}

    QString FFileName;
    /// The caption of a reader's progress.
    QString FComment;
};

} // namespace kib
