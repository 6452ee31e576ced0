#pragma once

#include "kernel/tool.h"

/// How the scripts behind menu commands talk to the user.
namespace kib {

/// `ChooseFile(caption, filter, proposedName)` gives the path of an existing file, or nothing if the user
/// cancels. With a `DefaultExtension` it asks for a file to write.
class TChooseFile : public TResultTool {
    KIB_CLASS(TChooseFile, TResultTool)

public:
    void DoIt() override;
    QStringList PositionalProperties() const override
    {
        return {"Caption", "Filter", "FileName", "DefaultExtension"};
    }

private:
    QString FCaption;
    QString FFilter;
    QString FFileName;
    QString FDefaultExtension;
};

/// `AskUser(text)` gives "true" for "Ano", and else "false".
class TAskUser : public TResultTool {
    KIB_CLASS(TAskUser, TResultTool)

public:
    void DoIt() override;
    QStringList PositionalProperties() const override { return {"Text"}; }

private:
    QString FText;
};

/// `AskText(caption, label, text)` gives the text that the user enters, proposed as `text`; nothing if the
/// user cancels.
class TAskText : public TResultTool {
    KIB_CLASS(TAskText, TResultTool)

public:
    void DoIt() override;
    QStringList PositionalProperties() const override { return {"Caption", "Label", "Text"}; }

private:
    QString FCaption;
    QString FLabel;
    QString FText;
};

/// `InformUser(text)` shows a message box; with `ToProtocol` it adds a line to the protocol instead.
class TInformUser : public TTool {
    KIB_CLASS(TInformUser, TTool)

public:
    void DoIt() override;
    QStringList PositionalProperties() const override { return {"Text", "ToProtocol"}; }

private:
    QString FText;
    bool FToProtocol = false;
};

} // namespace kib
