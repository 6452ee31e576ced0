/*
 * Hands out answers from two queues, one for questions and one shared by text and path requests,
 * and appends what each prompt says to one list. Construction installs the object as the prompt
 * and destruction puts the former one back, so nested ones must end in reverse order.
 */
#include "platform/core/scripted_prompt.h"

namespace kib {

namespace {

template <class T>
std::optional<T> TakeFirst(std::deque<T>& queue)
{
    if (queue.empty())
        return std::nullopt;
    T first = std::move(queue.front());
    // Destroys the element, so its value is moved out first.
    queue.pop_front();
    return first;
}

} // namespace

ScriptedPrompt::ScriptedPrompt(std::initializer_list<Answer> answers)
    : previous_(InstallPrompt(this)), answers_(answers)
{
}

ScriptedPrompt::~ScriptedPrompt()
{
    InstallPrompt(previous_);
}

void ScriptedPrompt::Show(MessageKind, const QString& text, const QString&)
{
    texts_.append(text);
}

Answer ScriptedPrompt::Ask(const Question& question)
{
    texts_.append(question.text);
    return TakeFirst(answers_).value_or(question.safeAnswer);
}

std::optional<QString> ScriptedPrompt::AskText(const QString&, const QString& label, const QString&)
{
    texts_.append(label);
    return TakeFirst(replies_);
}

std::optional<QString> ScriptedPrompt::ChoosePath(const FileRequest& request)
{
    texts_.append(request.title);
    lastInitialPath_ = request.initialPath;
    return TakeFirst(replies_);
}

} // namespace kib
