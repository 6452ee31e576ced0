#pragma once

#include "platform/core/prompt.h"

#include <cstdio>

namespace kib {

/// The prompt of a run without a person. Each message, question and protocol line becomes one line of
/// the output. Requests for a text are cancelled, and those for a path unless an answer names one.
class UnattendedPrompt : public Prompt {
public:
    /// `answers` is a list such as "yes,no,cancel": each question takes the next word. With none left, or
    /// a word that is not among its buttons, it gets its safe answer. A file dialog takes the next word where
    /// that is "file:" and a path, and is cancelled otherwise; a question leaves such a word to its dialog.
    UnattendedPrompt(const QString& answers, std::FILE* output);

    void Show(MessageKind kind, const QString& text, const QString& title) override;
    Answer Ask(const Question& question) override;
    std::optional<QString> AskText(const QString& title, const QString& label,
                                   const QString& initial) override;
    std::optional<QString> ChoosePath(const FileRequest& request) override;
    void Note(const QString& line) override;

private:
    QStringList answers_;
    std::FILE* output_;
};

} // namespace kib
