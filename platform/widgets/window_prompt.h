#pragma once

#include "platform/core/login.h"
#include "platform/core/prompt.h"

namespace kib {

/// The prompt of a program with a person at it: message boxes and file dialogs. Current while it lives.
class WindowPrompt : public Prompt {
public:
    WindowPrompt();
    ~WindowPrompt() override;
    WindowPrompt(const WindowPrompt&) = delete;
    WindowPrompt& operator=(const WindowPrompt&) = delete;

    void Show(MessageKind kind, const QString& text, const QString& title) override;
    /// A question with the answer YesToAll is asked with TdotazF1.
    Answer Ask(const Question& question) override;
    std::optional<QString> AskText(const QString& title, const QString& label,
                                   const QString& initial) override;
    std::optional<QString> ChoosePath(const FileRequest& request) override;
    QStringList ChoosePaths(const FileRequest& request) override;
    void Beep() override;
    void SetBusy(bool busy) override;
    bool IsAttended() const override { return true; }

private:
    Prompt* previous_;
    LoginPrompt previousLogin_;
};

} // namespace kib
