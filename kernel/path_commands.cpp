// The small path language that every element can evaluate: property steps and searches, joined by dots.

#include "kernel/class_registry.h"
#include "kernel/entity.h"
#include "kernel/reflection/properties.h"
#include "kernel/text/string_utils.h"
#include "platform/core/collation.h"

namespace kib {
namespace {

QString PropertyText(Object& object, const QString& name)
{
    auto* element = As<TElement>(&object);
    return element ? element->GetPropertyStringByName(name) : GetPropStringByName(&object, name);
}

class PathWalk {
public:
    /// Where a path may end besides at a property name.
    enum class Ending { PropertyOnly, Search, ElementList };

    // The whole walk runs here, so a syntax error or a missing object throws before the caller has
    // a PathWalk to ask. Afterwards Reached is null only where the path ended in a search that
    // found nothing.
    PathWalk(Object& start, const QString& path, Ending ending)
        : path_(path), ending_(ending), current_(&start)
    {
        while (Step()) {
        }
    }

    Object* Reached() const { return current_; }
    /// The last piece; empty after a final search.
    const QString& LastPiece() const { return piece_.text; }
    bool EndedBy(Ending ending) const { return endedBy_ == ending; }

    const DelimitedText& ReadPiece()
    {
        piece_ = ReadToDelimiter(path_, u"().", piece_.next);
        piece_.text = piece_.text.trimmed();
        return piece_;
    }

private:
    /// Answers whether the path goes on.
    bool Step()
    {
        // A property step and a search may both leave null, which is noticed only here, when the
        // path goes on.
        if (!current_)
            throw Error("Chyba ... nenalezl jsem objekt " + lastArgument_);
        const QChar delimiter = ReadPiece().delimiter;
        if (delimiter == u'(')
            return SearchStep();
        // The end of the path has a null delimiter and stops the walk, with the last name left in
        // piece_ for the caller.
        if (delimiter != u'.')
            return delimiter == u')';
        // ELEMENT counts only with a dot behind it; the caller then reads the property name that
        // follows. A.ELEMENT.Name stops the walk at A, while a path that ends in A.ELEMENT is
        // taken as a plain property named ELEMENT.
        if (ending_ == Ending::ElementList && SameText(piece_.text, u"ELEMENT")) {
            endedBy_ = Ending::ElementList;
            return false;
        }
        current_ = GetObjectPropByName(current_, piece_.text);
        return true;
    }

    bool SearchStep()
    {
        // `next` counts from 0 and stands after the delimiter, so it is the delimiter's position for a
        // reader.
        auto* entity = As<TEntity>(current_);
        if (!entity)
            throw Error(
                QString("Objekt na pozici %1 není Entita ... nelze prohledávat").arg(piece_.next - 1));
        // Copied, since reading the argument overwrites piece_.
        const QString function = piece_.text;
        lastArgument_ = ReadPiece().text;
        // FINDELEMENTBYNAME(A has 19 characters and no closing parenthesis, so the message names
        // position 20, just past the end.
        if (piece_.delimiter != u')')
            throw Expected(u')', piece_.delimiter.isNull() ? path_.size() + 1 : piece_.next);
        const qsizetype closingPosition = piece_.next;
        current_ = Search(*entity, function);

        const QChar following = ReadPiece().delimiter;
        // Only a caller that accepts a final search may stop here. For the others
        // FINDELEMENTBYNAME(A) throws with position 20, that of its closing parenthesis.
        if (ending_ != Ending::Search && following != u'.')
            throw Expected(u'.', closingPosition);
        if (following.isNull())
            endedBy_ = Ending::Search;
        return !following.isNull();
    }

    TElement* Search(TEntity& entity, const QString& function) const
    {
        if (SameText(function, u"FINDELEMENTBYNAME"))
            return entity.FindElementName(lastArgument_);
        if (SameText(function, u"FINDELEMENTBYCLASS"))
            return entity.FindElementClass(FindZarnoClass(lastArgument_));
        // An unknown function looks like a search without a result: Step throws if the path goes
        // on, otherwise the walk ends at null.
        return nullptr;
    }

    static Error Expected(QChar character, qsizetype position)
    {
        return Error(QString("Chyba syntaxe. .. na pozici %1 očekávám \"%2\"").arg(position).arg(character));
    }

    const QString path_;
    const Ending ending_;
    Object* current_;
    DelimitedText piece_;
    QString lastArgument_;
    Ending endedBy_ = Ending::PropertyOnly;
};

} // namespace

QString TElement::ExecuteCommandLine(const QString& path)
{
    const PathWalk walk(*this, path, PathWalk::Ending::PropertyOnly);
    return PropertyText(*walk.Reached(), walk.LastPiece());
}

TElement* TElement::ExecuteCommandLineToElement(const QString& path)
{
    const PathWalk walk(*this, path, PathWalk::Ending::Search);
    // Reached may be null here, and As answers null for it.
    if (walk.EndedBy(PathWalk::Ending::Search))
        return As<TElement>(walk.Reached());
    return As<TElement>(GetObjectPropByName(walk.Reached(), walk.LastPiece()));
}

QStringList TElement::ExecuteCommandLineToList(const QString& path)
{
    // Not const, since the property name behind ELEMENT is still to be read from it.
    PathWalk walk(*this, path, PathWalk::Ending::ElementList);
    if (!walk.EndedBy(PathWalk::Ending::ElementList))
        return {PropertyText(*walk.Reached(), walk.LastPiece())};

    const auto* entity = As<TEntity>(walk.Reached());
    if (!entity) {
        throw Error(Is<TElement>(walk.Reached()) ? "Poslední objekt není Entita - nelze vytvořit seznam !"
                                                 : "Poslední objekt není ani Element, natož Entita !");
    }
    const DelimitedText& property = walk.ReadPiece();
    if (!property.delimiter.isNull())
        throw Error("Chybné zakončení příkazu: " + QString(property.delimiter));
    QStringList texts;
    for (TElement* element : entity->Elements())
        texts.append(element->GetPropertyStringByName(property.text));
    return texts;
}

} // namespace kib
