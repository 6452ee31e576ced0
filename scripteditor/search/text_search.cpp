/*
 * Finds and replaces text in a script document according to the controls of the find dialog. Start
 * shows the dialog and derives a range from scope, origin and direction, while Repeat reuses the
 * settings from the current selection onwards. Both collect the matches in search order through
 * Matches, then select the first one or replace. Ranges and matches are byte positions in UTF-8,
 * as Scintilla counts, whereas the regular expression works on UTF-16 text.
 */
#include "scripteditor/search/text_search.h"

#include "platform/core/error.h"
#include "platform/core/prompt.h"
#include "platform/widgets/modal.h"
#include "scripteditor/editor/document.h"

#include <QRegularExpression>

namespace kib {

namespace {

using Sci = QsciScintilla;

// A disabled option counts as off even if its check mark is still set.
bool IsOn(const QAbstractButton* option)
{
    return option->isEnabled() && option->isChecked();
}

void Select(TRYNDocument& document, int start, int end)
{
    document.SendScintilla(Sci::SCI_SETSEL, start, end);
}

} // namespace

void TextSearch::Start(TRYNDocument& document, bool replace)
{
    (replace ? dialog_->ReplaceRadioButton : dialog_->SearchRadioButton)->setChecked(true);
    if (const QString selected = document.selectedText(); SplitLines(selected).size() == 1)
        dialog_->FindTextComboBox->setEditText(selected);
    const int result = RunModal(*dialog_);
    if (result == QDialog::Rejected)
        return;

    const Match selection{int(document.SendScintilla(Sci::SCI_GETSELECTIONSTART)),
                          int(document.SendScintilla(Sci::SCI_GETSELECTIONEND))};
    Match range{0, document.length()};
    if (IsOn(dialog_->SelectedRadioButton))
        range = selection;
    else if (IsOn(dialog_->CursorRadioButton))
        range = Backward() ? Match{0, selection.end} : Match{selection.start, range.end};

    const std::vector<Match> matches = Matches(document, range);
    // Without a match, "Replace all" also goes to TakeFirst, which shows the message.
    if (result == TSyntaxFindDialog::kYesToAll && !matches.empty())
        Replace(document, matches);
    else
        TakeFirst(document, matches);
}

void TextSearch::Repeat(TRYNDocument& document)
{
    if (dialog_->FindTextComboBox->currentText().isEmpty())
        return Start(document, false);
    const Match rest = Backward()
                           ? Match{0, int(document.SendScintilla(Sci::SCI_GETSELECTIONSTART))}
                           : Match{int(document.SendScintilla(Sci::SCI_GETSELECTIONEND)), document.length()};
    const std::vector<Match> matches = Matches(document, rest);
    // Wraps around: if nothing is left in the search direction, the whole document is searched,
    // starting from its far end when going backward.
    TakeFirst(document, matches.empty() ? Matches(document, {0, document.length()}) : matches);
}

bool TextSearch::Backward() const
{
    return IsOn(dialog_->BackwardRadioButton);
}

QString TextSearch::Pattern() const
{
    QString text = dialog_->FindTextComboBox->currentText();
    if (IsOn(dialog_->RECheckBox))
        return text;
    const bool compress = IsOn(dialog_->CompressCheckBox);
    const bool ignoreMarks = IsOn(dialog_->NonSpacingCheckBox);
    if (compress)
        text.replace(QRegularExpression(" +"), " ");
    if (ignoreMarks)
        text.remove(QRegularExpression(R"(\p{Mn})"));

    QString pattern;
    // Goes by code points, so that a character outside the basic plane is escaped whole. With
    // space compression, 'a  b' becomes a\h+b, which also matches a tab.
    for (const char32_t character : text.toUcs4()) {
        pattern += compress && character == U' '
                       ? R"(\h+)"
                       : QRegularExpression::escape(QString::fromUcs4(&character, 1));
        if (ignoreMarks)
            pattern += R"(\p{Mn}*)";
    }
    // Lookarounds instead of \b, because a text such as '(x)' begins and ends with characters that
    // are not part of a word.
    return IsOn(dialog_->WholeWordCheckBox) ? R"((?<!\w))" + pattern + R"((?!\w))" : pattern;
}

std::vector<TextSearch::Match> TextSearch::Matches(const TRYNDocument& document, Match range) const
{
    auto options = QRegularExpression::MultilineOption | QRegularExpression::UseUnicodePropertiesOption;
    options.setFlag(QRegularExpression::CaseInsensitiveOption, !IsOn(dialog_->CaseCheckBox));
    // The newline setting is valid only at the very start of a pattern. It makes ^ and $ work with
    // CR, LF and CR LF.
    const QRegularExpression expression("(*ANYCRLF)" + Pattern(), options);
    if (!expression.isValid())
        throw Error("Chybný regulární výraz: " + expression.errorString());

    const QString text = document.Text();
    qsizetype index = 0;
    int position = 0;
    // Turns a UTF-16 index into a byte position by measuring just the part since the last call, so
    // the indexes must not decrease. In 'čaj x' the x has index 4 but position 5.
    const auto advanceTo = [&](qsizetype next) {
        position += QStringView(text).sliced(index, next - index).toUtf8().size();
        index = next;
        return position;
    };
    std::vector<Match> matches;
    for (const QRegularExpressionMatch& found : expression.globalMatch(text)) {
        // Braces guarantee that the start is evaluated before the end, as advanceTo needs.
        const Match match{advanceTo(found.capturedStart()), advanceTo(found.capturedEnd())};
        // The whole text is searched and the range applied afterwards, so ^ and lookarounds see
        // the real surroundings. Empty matches are dropped.
        if (match.start < match.end && match.start >= range.start && match.end <= range.end)
            matches.push_back(match);
    }
    if (Backward())
        std::ranges::reverse(matches);
    return matches;
}

void TextSearch::TakeFirst(TRYNDocument& document, const std::vector<Match>& matches)
{
    if (matches.empty())
        return ShowMessage(
            QString("Text \"%1\" nebyl nalezen.").arg(dialog_->FindTextComboBox->currentText()));
    Select(document, matches[0].start, matches[0].end);
    if (IsOn(dialog_->ReplaceRadioButton))
        Replace(document, std::span(matches).first(1));
}

// Expects matches in search order, with positions from before the first replacement.
void TextSearch::Replace(TRYNDocument& document, std::span<const Match> matches)
{
    const QString replacement = dialog_->NewTextComboBox->currentText();
    const int length = replacement.toUtf8().size();
    // How far the replacements so far have moved the matches still to come.
    int shift = 0;
    document.beginUndoAction();
    for (const Match& match : matches) {
        const int start = match.start + shift, end = match.end + shift;
        Select(document, start, end);
        const Answer answer =
            IsOn(dialog_->PromptCheckBox)
                ? Ask("Nahradit tento výskyt?", {Answer::Yes, Answer::No, Answer::Cancel}, Answer::Cancel)
                : Answer::Yes;
        if (answer == Answer::Cancel)
            break;
        if (answer == Answer::No)
            continue;
        document.ReplaceRange(start, end, replacement);
        // Selecting the new text makes Repeat go on beyond it instead of finding a match inside
        // it.
        Select(document, start, start + length);
        if (!Backward())
            shift += length - (end - start);
    }
    document.endUndoAction();
}

} // namespace kib
