/*
 * Turns text into forms that XML markup can hold, and references back into characters. EscapeXml
 * and DecodeReferences share one table of five entities; the decoder also knows numbers and the
 * HTML names. EncodeXml comes last, on finished markup, since it leaves '&' and '<' alone and only
 * replaces what the code page lacks. The functions for instructions, comments and system
 * identifiers exist because no reference is read in those places, so they alter the text instead
 * of escaping it.
 */
#include "app/exchange/xml/xml_escaping.h"

#include <QUrl>

#include <algorithm>

#include "platform/core/collation.h"
#include "platform/widgets/controls.h"

namespace kib {

namespace {

struct XmlEntity {
    QChar character;
    QStringView name;
};

// Used in both directions: by character when escaping, by name when decoding.
constexpr XmlEntity kXmlEntities[] = {
    {u'"', u"quot"}, {u'&', u"amp"}, {u'\'', u"apos"}, {u'<', u"lt"}, {u'>', u"gt"},
};

/// Each word is a character followed by its name.
constexpr QStringView kHtmlEntities =
    u"\u00A0nbsp ¡iexcl ¢cent £pound ¤curren ¥yen ¦brvbar §sect ¨uml ©copy ªordf «laquo ¬not \u00ADshy "
    u"®reg ¯macr °deg ±plusmn ²sup2 ³sup3 ´acute µmicro ¶para ·middot ¸cedil ¹sup1 ºordm »raquo ¼frac14 "
    u"½frac12 ¾frac34 ¿iquest ÀAgrave ÁAacute ÂAcirc ÃAtilde ÄAuml ÅAring ÆAElig ÇCcedil ÈEgrave ÉEacute "
    u"ÊEcirc ËEuml ÌIgrave ÍIacute ÎIcirc ÏIuml ÐETH ÑNtilde ÒOgrave ÓOacute ÔOcirc ÕOtilde ÖOuml ×times "
    u"ØOslash ÙUgrave ÚUacute ÛUcirc ÜUuml ÝYacute ÞTHORN ßszlig àagrave áaacute âacirc ãatilde äauml "
    u"åaring æaelig çccedil èegrave éeacute êecirc ëeuml ìigrave íiacute îicirc ïiuml ðeth ñntilde òograve "
    u"óoacute ôocirc õotilde öouml ÷divide øoslash ùugrave úuacute ûucirc üuuml ýyacute þthorn ÿyuml "
    u"ĂAbreve ăabreve ĄAogon ąaogon ĆCacute ćcacute ČCcaron čccaron ĎDcaron ďdcaron ĐDstrok đdstrok ĘEogon "
    u"ęeogon ĚEcaron ěecaron ĹLacute ĺlacute ĽLcaron ľlcaron ŁLstrok łlstrok ŃNacute ńnacute ŇNcaron "
    u"ňncaron ŐOdblac őodblac ŒOElig œoelig ŔRacute ŕracute ŘRcaron řrcaron ŚSacute śsacute ŞScedil "
    u"şscedil ŠScaron šscaron ŢTcedil ţtcedil ŤTcaron ťtcaron ŮUring ůuring ŰUdblac űudblac ŸYuml ŹZacute "
    u"źzacute ŻZdot żzdot ŽZcaron žzcaron ƒfnof ˆcirc ˜tilde ΑAlpha ΒBeta ΓGamma ΔDelta ΕEpsilon ΖZeta "
    u"ΗEta ΘTheta ΙIota ΚKappa ΛLambda ΜMu ΝNu ΞXi ΟOmicron ΠPi ΡRho ΣSigma ΤTau ΥUpsilon ΦPhi ΧChi ΨPsi "
    u"ΩOmega αalpha βbeta γgamma δdelta εepsilon ζzeta ηeta θtheta ιiota κkappa λlambda μmu νnu ξxi "
    u"οomicron πpi ρrho ςsigmaf σsigma τtau υupsilon φphi χchi ψpsi ωomega ϑthetasym ϒupsih ϖpiv "
    u"\u2002ensp \u2003emsp \u2009thinsp \u200Czwnj \u200Dzwj \u200Elrm \u200Frlm –ndash —mdash ‘lsquo "
    u"’rsquo ‚sbquo “ldquo ”rdquo „bdquo †dagger ‡Dagger •bull …hellip ‰permil ′prime ″Prime ‹lsaquo "
    u"›rsaquo ‾oline ⁄frasl €euro ℑimage ℘weierp ℜreal ™trade ℵalefsym ←larr ↑uarr →rarr ↓darr ↔harr "
    u"↵crarr ⇐lArr ⇑uArr ⇒rArr ⇓dArr ⇔hArr ∀forall ∂part ∃exist ∅empty ∇nabla ∈isin ∉notin ∋ni ∏prod ∑sum "
    u"−minus ∗lowast √radic ∝prop ∞infin ∠ang ∧and ∨or ∩cap ∪cup ∫int ∴there4 ∼sim ≅cong ≈asymp ≠ne ≡equiv "
    u"≤le ≥ge ⊂sub ⊃sup ⊄nsub ⊆sube ⊇supe ⊕oplus ⊗otimes ⊥perp ⋅sdot ⌈lceil ⌉rceil ⌊lfloor ⌋rfloor "
    u"\u2329lang \u232Arang ◊loz ♠spades ♣clubs ♥hearts ♦diams ";

// Counted from '&' to ';', both included. The names thetasym and #x10FFFF have eight characters
// and so take 10. The limit also keeps a lone '&' from starting a search through all the remaining
// text.
constexpr qsizetype kLongestReference = 12;

const XmlEntity* EntityFor(QChar c)
{
    const auto found = std::ranges::find(kXmlEntities, c, &XmlEntity::character);
    return found == std::end(kXmlEntities) ? nullptr : found;
}

/// A reader turns each of these into a blank when it stands bare in an attribute's value.
bool IsNormalizedBlank(QChar c)
{
    return c == u'\t' || c == u'\n' || c == u'\r';
}

bool NeedsEscaping(QChar c)
{
    return EntityFor(c) || IsNormalizedBlank(c);
}

char32_t NumberedCharacter(QStringView number)
{
    // "x41" is read as hexadecimal 41, the letter A; "65" gives the same letter. A number that
    // cannot be read or overflows comes out of toUInt as 0, which callers take as no character.
    const bool hexadecimal = number.startsWith(u'x', Qt::CaseInsensitive);
    const char32_t code = hexadecimal ? number.sliced(1).toUInt(nullptr, 16) : number.toUInt();
    // A surrogate or a code above U+10FFFF is no character, so such a reference is refused and
    // stays as text.
    return code <= QChar::LastValidCodePoint && !QChar::isSurrogate(code) ? code : 0;
}

/// The character for what stands between '&' and ';', or 0.
char32_t ReferencedCharacter(QStringView name)
{
    // Built once, on the first call. The keys are views into the constant text, which lives as
    // long as the program. The split is at the plain blank only, so the entries for nbsp and ensp,
    // which begin with other kinds of blank, stay whole.
    static const QHash<QStringView, char16_t> htmlCharacters = [] {
        QHash<QStringView, char16_t> characters;
        for (const QStringView word : kHtmlEntities.split(u' ', Qt::SkipEmptyParts))
            characters.insert(word.sliced(1), word.front().unicode());
        return characters;
    }();

    if (name.startsWith(u'#'))
        return NumberedCharacter(name.sliced(1));
    // Letter case is ignored for these five only. The HTML names need it, as Eacute and eacute are
    // different characters. A name found in neither table gives 0.
    for (const XmlEntity& entity : kXmlEntities) {
        if (SameText(entity.name, name))
            return entity.character.unicode();
    }
    return htmlCharacters.value(name);
}

} // namespace

namespace {

bool InRanges(char32_t c, std::initializer_list<std::pair<char32_t, char32_t>> ranges)
{
    return std::ranges::any_of(ranges, [c](const auto& range) { return c >= range.first && c <= range.second; });
}

bool IsAsciiLetter(char32_t c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool StartsXmlName(char32_t c)
{
    // Names are mostly ASCII: the exchange writer asks for every tag it writes.
    if (c < 0x80)
        return IsAsciiLetter(c) || c == '_' || c == ':';
    // The gaps matter: 0xD7 and 0xF7 are the signs for multiplication and division, and 0x37E is
    // the Greek question mark, none of which may stand in a name.
    return InRanges(c, {{0xC0, 0xD6},
                        {0xD8, 0xF6},
                        {0xF8, 0x2FF},
                        {0x370, 0x37D},
                        {0x37F, 0x1FFF},
                        {0x200C, 0x200D},
                        {0x2070, 0x218F},
                        {0x2C00, 0x2FEF},
                        {0x3001, 0xD7FF},
                        {0xF900, 0xFDCF},
                        {0xFDF0, 0xFFFD},
                        {0x10000, 0xEFFFF}});
}

bool ContinuesXmlName(char32_t c)
{
    if (c < 0x80)
        return StartsXmlName(c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
    // Beyond ASCII a later character may also be the middle dot, a combining mark or one of two
    // tie signs.
    return StartsXmlName(c) || InRanges(c, {{0xB7, 0xB7}, {0x300, 0x36F}, {0x203F, 0x2040}});
}

} // namespace

bool IsXmlName(QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Noted before the index moves past a surrogate pair, so that a pair at the start is still
        // tested as a first character.
        const bool first = i == 0;
        char32_t c = text[i].unicode();
        // The two halves are judged as one character; a half without its partner makes the text no
        // name.
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text[i], text[i + 1]);
            ++i;
        } else if (QChar::isSurrogate(c)) {
            return false;
        }
        if (!(first ? StartsXmlName(c) : ContinuesXmlName(c)))
            return false;
    }
    return !text.isEmpty();
}

QString EscapeXml(const QString& text)
{
    // Text with nothing to escape is returned as it is, without building a second string.
    if (std::ranges::none_of(text, NeedsEscaping))
        return text;
    QString escaped;
    // One pass over the source, so the '&' of an entity just written is not escaped again. A tab
    // becomes &#9; and a line feed &#10;.
    for (const QChar c : text) {
        if (const XmlEntity* entity = EntityFor(c))
            escaped.append(u'&').append(entity->name).append(u';');
        else if (IsNormalizedBlank(c))
            escaped.append(u"&#").append(QString::number(c.unicode())).append(u';');
        else
            escaped.append(c);
    }
    return escaped;
}

namespace {

QString MarkupOnOneLine(const QString& text)
{
    QString line = AsOneLine(text);
    RemoveCharactersXmlCannotHold(line);
    return line;
}

} // namespace

QString InstructionText(const QString& text)
{
    return MarkupOnOneLine(text).replace(QStringLiteral("?>"), QStringLiteral("? >"));
}

QString CommentText(const QString& text)
{
    QString line = MarkupOnOneLine(text);
    // One pass is not enough for a longer run: "---" becomes "- --", and only the next pass gives
    // "- - -". A single hyphen at the end may stay, because a blank follows it in the markup.
    while (line.contains(u"--"))
        line.replace(QStringLiteral("--"), QStringLiteral("- -"));
    return line;
}

namespace {

/// Whether an address holds the character as it stands: a reader escapes a blank or a letter beyond ASCII in
/// UTF-8 before it looks for the file, as XML asks, or (libxml2) finds nothing; '%' and '#' mean an escape and a
/// part of the page, not the name's own character.
bool AddressHolds(QChar c)
{
    return c.unicode() > 0x20 && c.unicode() < 0x7F && !QStringView(u"\"<>\\^`{|}%#").contains(c);
}

} // namespace

QString SystemLiteral(const QString& identifier, std::optional<CodePage> codePage)
{
    bool lost = false;
    // Encoded only to learn whether a character is lost; the bytes are not used. Without a code
    // page this test is left out.
    if (codePage)
        Encode(identifier, *codePage, &lost);
    if (!lost && std::ranges::all_of(identifier, AddressHolds))
        return u'"' + identifier + u'"';
    // One unfit character has the whole identifier encoded: "a b.dtd" becomes "a%20b.dtd", and
    // "50%.dtd" becomes "50%25.dtd". The result is plain ASCII, so it fits where the name itself
    // did not.
    return u'"' + QString::fromLatin1(QUrl::toPercentEncoding(identifier)) + u'"';
}

qsizetype RemoveCharactersXmlCannotHold(QString& text)
{
    // Looks at the neighbours in the text, so the text must stay unchanged until the scan is over;
    // that is why the result is gathered apart.
    const auto cannotHold = [&text](qsizetype i) {
        const QChar c = text[i];
        if (c.isHighSurrogate())
            return i + 1 == text.size() || !text[i + 1].isLowSurrogate();
        if (c.isLowSurrogate())
            return i == 0 || !text[i - 1].isHighSurrogate();
        return (c.unicode() < 0x20 && !IsNormalizedBlank(c)) || c == u'\uFFFE' || c == u'\uFFFF';
    };
    // Finds the first character to drop. If there is none, the text is neither copied nor changed.
    qsizetype first = 0;
    while (first < text.size() && !cannotHold(first))
        ++first;
    if (first == text.size())
        return 0;
    QString kept = text.left(first);
    for (qsizetype i = first + 1; i < text.size(); ++i) {
        if (!cannotHold(i))
            kept.append(text[i]);
    }
    // Counts UTF-16 units. A surrogate is dropped only when alone, so each dropped unit is one
    // character.
    const qsizetype removed = text.size() - kept.size();
    text = kept;
    return removed;
}

QString DecodeReferences(QString text)
{
    if (!text.contains(u'&'))
        return text;
    QString decoded;
    for (QStringView rest = text; !rest.isEmpty();) {
        // For "&lt;" the ';' is at 3, and the two characters after '&' are looked up as "lt". No
        // ';' within the limit means that this '&' starts no reference.
        const qsizetype end = rest.front() == u'&' ? rest.left(kLongestReference).indexOf(u';') : -1;
        if (const char32_t character = end < 0 ? 0 : ReferencedCharacter(rest.sliced(1, end - 1))) {
            decoded += QStringView(QChar::fromUcs4(character));
            // Goes on behind the reference and never reads the decoded character again, so
            // "&amp;lt;" gives "&lt;" and not "<".
            rest = rest.sliced(end + 1);
        } else {
            // Only one character is passed over, so a reference right behind a stray '&' is still
            // found: "&&lt;" gives "&<".
            decoded += rest.front();
            rest = rest.sliced(1);
        }
    }
    return decoded;
}

QByteArray EncodeXml(QStringView text, CodePage codePage)
{
    bool lost = false;
    // The whole text is tried at once; only when something was lost is it encoded again, one
    // character at a time.
    QByteArray bytes = Encode(text, codePage, &lost);
    if (!lost)
        return bytes;

    bytes.clear();
    // Surrogate pairs are joined first, so a character such as U+1F600 gets the one reference
    // &#128512; instead of two for its halves. EncodeChar takes a single 16-bit unit and is not
    // asked about these. A reference is read in texts and attribute values but not in names, so a
    // tag's name has to fit the code page.
    for (const uint code : text.toUcs4()) {
        const auto byte = QChar::requiresSurrogates(code) ? std::nullopt
                                                          : EncodeChar(static_cast<char16_t>(code), codePage);
        if (byte)
            bytes += static_cast<char>(*byte);
        else
            bytes += "&#" + QByteArray::number(code) + ';';
    }
    return bytes;
}

} // namespace kib
