#pragma once

#include "platform/core/prompt.h"

#include <deque>

namespace kib {

/// The prompt of a test, current while it lives: it gives queued answers and records what was said.
/// With nothing queued, a question gets its safe answer and a request for a text or path is cancelled.
class ScriptedPrompt : public Prompt {
public:
    ScriptedPrompt(std::initializer_list<Answer> answers = {});
    ~ScriptedPrompt() override;

    ScriptedPrompt(const ScriptedPrompt&) = delete;
    ScriptedPrompt& operator=(const ScriptedPrompt&) = delete;

    void QueueAnswer(Answer answer) { answers_.push_back(answer); }
    /// The reply to the next request for a text, file or folder.
    void QueueText(const QString& text) { replies_.push_back(text); }

    /// Messages, questions, labels of text requests and titles of file requests, in order.
    const QStringList& Texts() const { return texts_; }
    const QStringList& ProtocolLines() const { return protocolLines_; }
    /// Where the last request for a file or folder started.
    const QString& LastInitialPath() const { return lastInitialPath_; }
    int Beeps() const { return beeps_; }

    void Show(MessageKind kind, const QString& text, const QString& title) override;
    Answer Ask(const Question& question) override;
    std::optional<QString> AskText(const QString& title, const QString& label,
                                   const QString& initial) override;
    std::optional<QString> ChoosePath(const FileRequest& request) override;
    void Beep() override { ++beeps_; }
    void Note(const QString& line) override { protocolLines_.append(line); }

private:
    Prompt* previous_;
    std::deque<Answer> answers_;
    std::deque<QString> replies_;
    QStringList texts_;
    QString lastInitialPath_;
    QStringList protocolLines_;
    int beeps_ = 0;
};

} // namespace kib
