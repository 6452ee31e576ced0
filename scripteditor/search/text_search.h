#pragma once

#include "scripteditor/search/find_dialog.h"

namespace kib {

class TRYNDocument;

/// The find and replace commands of one editor window, which remember what was looked for last.
class TextSearch {
public:
    explicit TextSearch(QWidget& window) : dialog_(new TSyntaxFindDialog(&window)) {}

    /// Asks the user, then finds or replaces.
    void Start(TRYNDocument& document, bool replace);
    /// Goes on from the selection, and round the end of the text.
    void Repeat(TRYNDocument& document);

private:
    struct Match {
        int start;
        int end;
    };

    bool Backward() const;
    QString Pattern() const;
    /// Those that lie in the range, in the order of the search.
    std::vector<Match> Matches(const TRYNDocument& document, Match range) const;
    /// Selects the first match, and replaces it if that was asked for.
    void TakeFirst(TRYNDocument& document, const std::vector<Match>& matches);
    void Replace(TRYNDocument& document, std::span<const Match> matches);

    TSyntaxFindDialog* dialog_;
};

} // namespace kib
