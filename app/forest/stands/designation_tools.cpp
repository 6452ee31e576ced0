/*
 * Finds and hands out designations in a collection of stands. One part works on stand letters: it
 * looks for a free one, or shifts the letters along to make room for the stand "-". The other
 * gathers the stand groups or storeys of the stands and runs them through MatchAmong, so a search
 * reports the last match and whether it was alone. The template search reads each group's note,
 * and with its messages to the user it is more than a silent lookup.
 */
#include "app/forest/stands/designation_tools.h"

#include "app/forest/base/text_helpers.h"
#include "app/forest/tree/all.h"
#include "platform/core/prompt.h"

namespace kib {
namespace {

QChar Next(QChar letter)
{
    return QChar(letter.unicode() + 1);
}

// Only the first character counts: "c" gives "d", and an empty designation gives "a". After "h"
// the user is asked about "i", and a yes gives "j".
QChar LetterAfter(const QString& designation)
{
    const QString compact = BezMezer(designation);
    const QChar next = compact.isEmpty() ? u'a' : Next(compact.front());
    if (next != u'i' && next != u'l')
        return next;
    const Answer skip = Ask(
        {.text =
             QString("Označení posledního porostu vychází na \"%1\".\nMám toto písmeno přeskočit?").arg(next),
         .title = "Dotaz na označování porostu."});
    return skip == Answer::Yes ? Next(next) : next;
}

std::vector<TPorostniSkupina*> GroupsOf(const TPorostMN& stands)
{
    return Gather(stands.Items(), &TPorost::Groups);
}

} // namespace

QString PrvniVolneOznPorostu(const TPorostMN& stands)
{
    // The whole FPOR is compared, so a stand "a1" does not take the letter "a".
    const std::vector<TPorost*> all = stands.Items();
    QChar letter = u'a';
    while (std::ranges::count(all, QString(letter), &TPorost::FPOR) > 0)
        letter = Next(letter);
    return letter;
}

void VsunPorMinusZaPorostPosunOznaceni(TPorostMN& stands, TPorost* before)
{
    // Without a stand "-" nothing is reordered, but `before` and those behind it still move on,
    // which frees the letter of `before`.
    TPorost* inserted = stands.PrvekPodleHodnotyProperty("POR", "-");
    if (!stands.Contains(before) || inserted == before)
        return;
    if (inserted) {
        // The new stand is taken out before the index of `before` is looked up; otherwise a stand
        // "-" in front of it would make that index one too high.
        TSuperList order = stands.Elements();
        order.removeOne(inserted);
        order.insert(order.indexOf(before), inserted);
        stands.ReorderElements(order);
    }

    const int first = stands.IndexOf(inserted ? inserted : before);
    const int last = stands.GetLastIndex();
    // Read before the loop, which overwrites the letter of the last stand. This is also where the
    // user may be asked.
    const QString lastLetter = LetterAfter(stands.At(last)->FPOR);
    // Going forwards, each stand takes the letter of the next one before that one is changed. With
    // a, -, b, c the stands from "-" on become b, c, d.
    for (int i = first; i <= last; ++i) {
        stands.At(i)->SetPOR(i < last ? stands.At(i + 1)->FPOR : lastLetter);
        stands.At(i)->SetBylEditovan(true);
    }
    stands.SetAktualniPrvek(stands.At(first));
}

DesignationMatch<TPorostniSkupina> HledanaPSK(const TPorostMN& stands, const QString& designation)
{
    return MatchAmong(GroupsOf(stands), [&](const TPorostniSkupina& group) {
        return BezMezer(group.FPSK) == BezMezer(designation);
    });
}

DesignationMatch<TEtaz> HledanaEtaz(const TPorostMN& stands, const QString& designation)
{
    return MatchAmong(Gather(stands.Items(), &TPorost::Storeys),
                      [&](const TEtaz& storey) { return BezMezer(storey.FETAZ) == BezMezer(designation); });
}

TemplateListing JeVSeznamuTake(const TPorostniSkupina* group, const QString& designation)
{
    if (!group)
        return {};
    const QString note = group->FPSK_TEXT.toLower();
    // The note is searched in lower case and without spaces, so "Take:: 1a, 2b;" lists 1a and 2b.
    // The uncompacted note is kept to tell whether the keyword itself was broken by a space.
    const QString compact = BezMezer(note);
    const QString keyword = compact.contains("také::") ? "také::" : "take::";
    if (!compact.contains(keyword))
        return {};

    const bool spaced = !note.contains(keyword);
    if (spaced)
        ShowMessage("V porostní skupině " + group->CeleOznaceni() + " ,nesmí být ve slově \"" + keyword +
                    "\" mezery.");
    const QString rest = CastZaPrvnim(compact, keyword);
    if (!rest.contains(u';')) {
        ShowMessage("Chyba u " + group->CeleOznaceni() +
                    ". Seznam porostních skupin za \"Take::\" musí být ukončen středníkem.");
        return {.malformed = true};
    }
    // A keyword with spaces counts as malformed, yet its list is still read, so both flags can be
    // true.
    return {CastPredZnakem(rest, u';').split(u',').contains(BezMezer(designation).toLower()), spaced};
}

TemplateMatch VzorovaPSK(const TPorostMN& stands, const QString& designation)
{
    bool malformed = false;
    // MatchAmong does not stop at a match, so the notes of all groups are read and one bad list
    // anywhere sets the flag.
    const auto found = MatchAmong(GroupsOf(stands), [&](const TPorostniSkupina& group) {
        const TemplateListing listing = JeVSeznamuTake(&group, designation);
        malformed |= listing.malformed;
        return listing.listed;
    });
    return {found, malformed};
}

} // namespace kib
