/*
 * Answers prompts from a list of words and writes each exchange to the output as one line. Ask and
 * ChoosePath both look only at the first word left, and a "file:" word is reserved for ChoosePath.
 * With "yes,file:/tmp/a,no", the first question gets yes, further ones get their safe answer until
 * a dialog takes /tmp/a, and the next question gets no.
 */
#include "platform/core/unattended_prompt.h"

#include "platform/core/collation.h"
#include "platform/core/text_file.h"

namespace kib {

namespace {

/// Before the path that a file dialog is answered with.
const QString kFileAnswer = "file:";

QString WordFor(Answer answer)
{
    // In the order of Answer.
    constexpr const char* kWords[] = {"yes",   "no",     "ok",  "cancel",  "abort",
                                      "retry", "ignore", "all", "notoall", "yestoall"};
    // The value of the answer is the index, so a new Answer needs its word at the same place in
    // the list.
    return kWords[static_cast<size_t>(answer)];
}

} // namespace

UnattendedPrompt::UnattendedPrompt(const QString& answers, std::FILE* output)
    : answers_(answers.split(u',', Qt::SkipEmptyParts)), output_(output)
{
}

void UnattendedPrompt::Show(MessageKind, const QString& text, const QString&)
{
    Note(text);
}

Answer UnattendedPrompt::Ask(const Question& question)
{
    // A file dialog's answer waits for its dialog.
    const bool none = answers_.isEmpty() || answers_.first().trimmed().startsWith(kFileAnswer);
    // The word is used up even if it fits no button of this question.
    const QString word = none ? QString() : answers_.takeFirst().trimmed();
    const auto named = std::ranges::find_if(question.buttons,
                                            [&](Answer button) { return SameText(WordFor(button), word); });
    const Answer answer = named == question.buttons.end() ? question.safeAnswer : *named;
    Note(question.text + " [" + WordFor(answer) + ']');
    return answer;
}

std::optional<QString> UnattendedPrompt::AskText(const QString& title, const QString& label, const QString&)
{
    Note((title + u' ' + label).trimmed() + " [cancel]");
    return std::nullopt;
}

std::optional<QString> UnattendedPrompt::ChoosePath(const FileRequest& request)
{
    // A word meant for a question stays in the list; AskText takes none and writes the line for
    // the cancelled dialog.
    if (answers_.isEmpty() || !answers_.first().trimmed().startsWith(kFileAnswer))
        return AskText(request.title, request.filter, request.initialPath);
    const QString path = answers_.takeFirst().trimmed().mid(kFileAnswer.size());
    Note((request.title + u' ' + request.filter).trimmed() + " [" + path + ']');
    return path;
}

void UnattendedPrompt::Note(const QString& line)
{
    // Line breaks inside the text become spaces, which keeps one line per call.
    const QByteArray bytes = SplitLines(line).join(u' ').toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, bytes.size(), output_);
    std::fflush(output_);
}

} // namespace kib
