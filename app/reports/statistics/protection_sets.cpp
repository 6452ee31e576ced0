// The nature-protection sets: the plan's areas in each protected area and zone, and the same by
// organisational unit and compartment with the parts of the compartment that they cover.

#include "app/reports/statistics/statistics_walk.h"
#include "kernel/class_registry.h"
#include "platform/core/prompt.h"

namespace kib {

using namespace statistics;

/// A stand group or land part that a row of the group statistics covers.
class TDilPorPSK : public TStatistickyRadek {
    KIB_CLASS(TDilPorPSK, TStatistickyRadek)
};
// DilPor joins the two codes without a separator, "A" and "3" giving "A3". DoplnZkratky builds its
// search value the same way, so the two must stay alike or no stand will be matched.
KIB_PUBLISH(TDilPorPSK, "Statistiky")
{
    PublishFields(p, {{"Dil", F::Text}, {"Por", F::Text}, {"Psk", F::Text}});
    p.Computed("DilPor", [](Self& part) { return part.Text("Dil") + part.Text("Por"); });
}

KIB_FOREST_SET(TDilPorPskMN, TDilPorPSK, "DilPorPSK");
KIB_PUBLISH(TDilPorPskMN, "Statistiky") {}

namespace {

// Builds the text by which rows of both sets are sorted: kind, then code, then zone. The code is
// turned into text and passed with a width of 10 and a fill character, because bare numbers
// compared as text would put 10 before 9.
QString ProtectionKey(const TStatistickyRadek& row)
{
    return DoplnZleva(row.Text("OchrPrir"), 5, u'-') +
           DoplnZleva(QString::number(row.Int("SpecOchr")), 10, u'-') + row.Text("Zona");
}

} // namespace

class TPlochyOchrPrir : public TStatistickyRadek {
    KIB_CLASS(TPlochyOchrPrir, TStatistickyRadek)
};
KIB_PUBLISH(TPlochyOchrPrir, "Statistiky")
{
    PublishFields(p, {{"OchrPrir", F::Text},
                      {"SpecOchr", F::Int},
                      {"OchrJmeno", F::Text},
                      {"Zona", F::Text},
                      {"porPuda", F::Real},
                      {"Bzl_Pl", F::Real},
                      {"Jine_Pl", F::Real},
                      {"Ost_PL", F::Real}});
    // The property name is passed as a string to setridPodlePropertyString by the selection and by
    // the table order, so renaming it here means renaming it there too.
    p.Computed("OchrPrir_SpecOchr_Zona", [](Self& row) { return ProtectionKey(row); });
}

class TSkupinyOchrPrir : public TStatistickyRadek {
    KIB_CLASS(TSkupinyOchrPrir, TStatistickyRadek)

public:
    /// The parts that the row covers, one record per element added; a child of the row, made with its first.
    TDilPorPskMN& Casti()
    {
        // DilPorPskMN stays null until somebody asks for the parts. The new set is adopted by the
        // row, and the field then serves later calls, which all return the same set.
        if (!DilPorPskMN)
            DilPorPskMN = static_cast<TDilPorPskMN*>(Adopt(GetZarnoClass("TDilPorPskMN")->New()));
        return *DilPorPskMN;
    }

    // Lists the names of the organisational levels, highest number last, leaving out those that
    // are empty or begin with an asterisk. With "Sever", "*" and "Les 2" the result is "Sever,Les
    // 2"; with no usable name it is an empty text.
    QString OrgUROchNazvy() const
    {
        QStringList names;
        for (const char* field : {"OrgUR1OchNazev", "OrgUR2OchNazev", "OrgUR3OchNazev"})
            if (const QString name = Text(field); !name.isEmpty() && !name.startsWith(u'*'))
                names.append(name);
        return names.join(u',');
    }

    Ref<TDilPorPskMN> DilPorPskMN;
};
KIB_PUBLISH(TSkupinyOchrPrir, "Statistiky")
{
    PublishFields(p, {{"OchrPrir", F::Text},
                      {"SpecOchr", F::Int},
                      {"OchrJmeno", F::Text},
                      {"Zona", F::Text},
                      {"OrgUR1Och", F::Text},
                      {"OrgUR2Och", F::Text},
                      {"OrgUR3Och", F::Text},
                      {"OrgUR1OchNazev", F::Text},
                      {"OrgUR2OchNazev", F::Text},
                      {"OrgUR3OchNazev", F::Text},
                      {"OddOch", F::Int},
                      {"porPuda", F::Real},
                      {"Bzl_Pl", F::Real},
                      {"Jine_Pl", F::Real},
                      {"Ost_PL", F::Real},
                      {"ZkrDilPorPSK", F::Text}});
    // Reading this property goes through Casti(), so it creates the set if the row has none yet
    // and the reader does not get null.
    p.Computed("DilPorPskMN", [](Self& row) -> TElement* { return &row.Casti(); });
    p.Computed("OrgUROchNazvy", &Self::OrgUROchNazvy);
    // Extends the protection key by the three unit levels and the compartment number, so that
    // sorted rows of one area and zone stand together and are divided by unit within it. The Zmena
    // methods depend on such neighbours.
    p.Computed("OchrPrir_SpecOchr_Zona_Orgur_ODD", [](Self& row) {
        return ProtectionKey(row) + DoplnZleva(row.Text("OrgUR1Och"), 5, u'-') +
               DoplnZleva(row.Text("OrgUR2Och"), 5, u'-') + DoplnZleva(row.Text("OrgUR3Och"), 5, u'-') +
               DoplnZleva(QString::number(row.Int("OddOch")), 4, u'-');
    });
}

namespace {

/// One protected area (and zone) in which an element lies.
struct Occurrence {
    QString kind;
    int code;
    // "0" stands for a kind of area that is recorded without zones, so the zone part of a key is
    // filled for those kinds as well.
    QString zone;
    QString name;
};

/// The protected areas of an element, in the order in which the sets examine them.
std::vector<Occurrence> OccurrencesOf(TLesniPlosnyPrvek& element)
{
    std::vector<Occurrence> found;
    // Handles kinds of which an element can have several codes. Names are matched to codes by
    // position; if the list of names is shorter, the remaining occurrences get a null name but are
    // still counted.
    const auto multiple = [&](MultiCode kind, const char* name) {
        const std::vector<int> codes = element.Codes(kind);
        if (codes.empty())
            return;
        const QStringList names = element.CodeNames(kind);
        for (std::size_t i = 0; i < codes.size(); ++i)
            found.push_back({name, codes[i], "0", int(i) < names.size() ? names[int(i)] : QString()});
    };
    // Handles kinds with one code per element. A code of zero or less means that the element does
    // not lie in such an area, and nothing is added.
    const auto single = [&](const char* kind, const char* code, const char* name, QString zone = "0") {
        if (const int value = IntOf(element, code); value > 0)
            found.push_back({kind, value, zone, TextOf(element, name)});
    };
    multiple(MultiCode::EVL, "EVL");
    multiple(MultiCode::NPP, "NPP");
    multiple(MultiCode::NPR, "NPR");
    // These statuses belong to the stand, not to the element, so each element of the stand gets
    // all of them. An element without an owning stand gets none.
    if (TPorost* stand = element.OwnerPorost())
        for (TZvlSt* status : stand->ZvlStMN()->Items()) {
            // The code of a row is an integer, so only the digits of the status text are kept:
            // "21a" becomes 21. A text without digits gives 0, because toInt returns 0 for an
            // empty string.
            QString digits;
            for (const QChar c : status->FZVL_STATUT)
                if (c.isDigit())
                    digits += c;
            found.push_back({"ZvlSt", digits.toInt(), "0", TextOf(*status, "ZVL_STATUT_nazevZkr")});
        }
    single("PO", "PO_KOD", "PO_Nazev");
    // Here and for NP the zone is a real value and becomes part of the row key, so one area with
    // elements in two zones yields two rows.
    single("CHKO", "CHKO_KOD", "CHKO_Nazev", QString::number(IntOf(element, "CHKO_Z_KOD")));
    single("NP", "NP_KOD", "NP_Nazev", TextOf(element, "NP_Z_KOD_2020"));
    single("PP", "PP_KOD", "PP_Nazev");
    single("PR", "PR_KOD", "PR_Nazev");
    single("SCHU", "SCHU_KOD", "SCHU_Nazev");
    return found;
}

// Picks the column that receives an element's area, by the element's class. Whatever is not a
// stand group, a TBezlesi or a TJinyPozemek falls into Ost_PL, so a new class of element would be
// counted there until it is given a branch.
const char* AreaFieldOf(const TLesniPlosnyPrvek& element)
{
    if (Is<TPorostniSkupina>(&element))
        return "porPuda";
    if (Is<TBezlesi>(&element))
        return "Bzl_Pl";
    if (Is<TJinyPozemek>(&element))
        return "Jine_Pl";
    return "Ost_PL";
}

// Gives a new row its identity and sets the four areas to zero, so that the adding methods start
// their sums from a number. Calling it on a row already in use would wipe its sums.
void Fill(TStatistickyRadek& row, const Occurrence& occurrence)
{
    row.Set("OchrPrir", occurrence.kind);
    row.Set("SpecOchr", occurrence.code);
    row.Set("OchrJmeno", occurrence.name);
    row.Set("Zona", occurrence.zone);
    for (const char* area : {"porPuda", "Bzl_Pl", "Jine_Pl", "Ost_PL"})
        row.Set(area, 0.0);
}

/// Runs a find-or-create step with its step counter; a failure is said with the step reached and gives the
/// row found or made so far, or none.
template <class Body>
TStatistickyRadek* Guarded(Body body)
{
    QString step = "1";
    TStatistickyRadek* row = nullptr;
    try {
        body(step, row);
        step = "21";
    } catch (const std::exception&) {
        ShowMessage("najdiNeboVytvorPrvekOchr chyba č.:" + step);
    }
    return row;
}

/// The sets' rows, selected by their kind: upper-cased and without blanks on both sides.
template <class Set>
Owned<TElement> Selection(Set& set, const QString& kind, const char* key)
{
    const QString wanted = BezMezer(kind).toUpper();
    // The result is a new set of the same class, filled with the row pointers of the source and
    // sorted on its own. The source set keeps its order, and a kind that matches nothing gives an
    // empty set.
    Owned<TElement> made = set.Class().New();
    auto& selection = static_cast<Set&>(*made);
    for (TStatistickyRadek* row : set.Radky())
        if (BezMezer(row->Text("OchrPrir")).toUpper() == wanted)
            selection.AddElement(row);
    selection.setridPodlePropertyString(key, true);
    return made;
}

} // namespace

class TPlochyOchrPrirMN : public TStatistickaMnozina {
    KIB_CLASS(TPlochyOchrPrirMN, TStatistickaMnozina)

public:
    /// The forest land and other areas of the compartments added: what the percentages are of.
    double plochaLHC = 0;

    // Finds the row by kind, code and zone, for example "CHKO|3|2". The name is not part of the
    // key: it is written when the row is created, and a different name passed later for the same
    // key is ignored.
    TStatistickyRadek* najdiNeboVytvorPrvekOchr(const QString& kind, int code, const QString& name,
                                                const QString& zone)
    {
        return Guarded([&](QString& step, TStatistickyRadek*& row) {
            step = "2";
            const QString key = kind + u'|' + QString::number(code) + u'|' + zone;
            row = NajdiRadek(key);
            step = "9";
            if (row)
                return;
            step = "10";
            row = NovyRadek(key);
            // Occurrence holds the zone before the name, while this method takes the name first,
            // hence the changed order.
            Fill(*row, {kind, code, zone, name});
        });
    }

    // Adds the whole area of the element to the row of every protected area in which it lies. An
    // element of 1.5 in EVL 10 and in CHKO 3, zone 2, adds 1.5 to "EVL|10|0" and 1.5 to
    // "CHKO|3|2", so sums across kinds can exceed the real land area. Anything that is not a
    // TLesniPlosnyPrvek is passed over.
    void PripoctiLesniPlosnyPrvek(TElement* element)
    {
        auto* area = As<TLesniPlosnyPrvek>(element);
        if (!area)
            return;
        for (const Occurrence& occurrence : OccurrencesOf(*area)) {
            TStatistickyRadek* row =
                najdiNeboVytvorPrvekOchr(occurrence.kind, occurrence.code, occurrence.name, occurrence.zone);
            // The failure has already been shown to the user; the element's other occurrences are
            // still added.
            if (!row)
                continue;
            const char* field = AreaFieldOf(*area);
            row->Set(field, row->Real(field) + RealOf(*area, "Plocha"));
        }
    }

    Owned<TElement> vyberPodleOchrPrir(const QString& kind)
    {
        return Selection(*this, kind, "OchrPrir_SpecOchr_Zona");
    }
};
KIB_PUBLISH(TPlochyOchrPrirMN, "Statistiky")
{
    p.Field("plochaLHC", &Self::plochaLHC).NotStored();
    p.Method(
        "najdiNeboVytvorPrvekOchr",
        [](Self& set, const QString& kind, int code, const QString& name, const QString& zone) -> TElement* {
            return set.najdiNeboVytvorPrvekOchr(kind, code, name, zone);
        },
        {"VOchrPrir", "VSpecOchr", "VOchrJmeno", "VZona"});
    p.Method("PripoctiLesniPlosnyPrvek", &Self::PripoctiLesniPlosnyPrvek, {"VPrv"});
    p.Method("vyberPodleOchrPrir", &Self::vyberPodleOchrPrir, {"VOchrPrir"});
}

/// What a group row is keyed by besides its protected area.
struct OrganisationalUnit {
    QString levels[3];
    int compartment = 0;
    // The names are not part of the search key. They are copied into the row when it is created.
    QString names[3];
};

class TSkupinyOchrPrirMN : public TStatistickaMnozina {
    KIB_CLASS(TSkupinyOchrPrirMN, TStatistickaMnozina)

public:
    /// Where the rows of the compartment being added begin.
    int IPrvnihoRadkuODD = 0;

    TStatistickyRadek* najdiNeboVytvorPrvekOchr(const Occurrence& occurrence, const OrganisationalUnit& unit)
    {
        return Guarded([&](QString& step, TStatistickyRadek*& row) {
            step = "2";
            // Only the rows of this compartment are searched.
            const QString key = occurrence.kind + u'|' + QString::number(occurrence.code) + u'|' +
                                occurrence.zone + u'|' + unit.levels[0] + u'|' + unit.levels[1] + u'|' +
                                unit.levels[2] + u'|' + QString::number(unit.compartment);
            // QHash::value gives a null pointer for a key that is not there, which leads to the
            // creation below.
            row = ofCompartment_.value(key);
            step = "9";
            if (row)
                return;
            step = "10";
            // The row is created without a key and remembered in ofCompartment_ instead, so a
            // lookup costs the same however many rows earlier compartments have left in the set.
            row = NovyRadek();
            ofCompartment_.insert(key, row);
            Fill(*row, occurrence);
            for (int level = 0; level < 3; ++level) {
                row->Set(QString("OrgUR%1Och").arg(level + 1), unit.levels[level]);
                row->Set(QString("OrgUR%1OchNazev").arg(level + 1), unit.names[level]);
            }
            row->Set("OddOch", unit.compartment);
        });
    }

    // Works like its namesake in the other set, but also leaves a record of the element in each
    // row it is added to. DoplnZkratky later counts those records, so area and record must be
    // added together. Elements without a stand or a compartment are skipped, as the key needs
    // both.
    void PripoctiLesniPlosnyPrvek(TElement* element)
    {
        auto* area = As<TLesniPlosnyPrvek>(element);
        TPorost* stand = area ? area->OwnerPorost() : nullptr;
        TOddeleni* compartment = area ? area->OwnerOddeleni() : nullptr;
        if (!stand || !compartment)
            return;
        const std::vector<Occurrence> occurrences = OccurrencesOf(*area);
        if (occurrences.empty())
            return;
        // The unit is the same for all occurrences of the element, so it is read once, and only
        // after it is known that there is at least one occurrence.
        OrganisationalUnit unit;
        for (int level = 0; level < 3; ++level) {
            unit.levels[level] = stand->GetPropertyStringByName(QString("ORG_UROVEN%1").arg(level + 1));
            unit.names[level] = stand->GetPropertyStringByName(QString("ORG_UROVEN%1_nazev").arg(level + 1));
        }
        unit.compartment = IntOf(*compartment, "ODD");
        auto* group = As<TPorostniSkupina>(area);
        const auto* other = As<TLesniPlosnyNeporostniPrvek>(area);
        // A stand group is identified by its PSK text, a non-stand element by its number, and
        // anything else by "0".
        const QString part =
            group ? group->GetPropertyStringByName("PSK") : QString::number(other ? other->GetNumber() : 0);
        // The text is empty when the stand has no sub-compartment above it.
        const QString sub = stand->OwnerDilec() ? TextOf(*stand->OwnerDilec(), "DIL") : QString();
        for (const Occurrence& occurrence : occurrences) {
            auto* row = static_cast<TSkupinyOchrPrir*>(najdiNeboVytvorPrvekOchr(occurrence, unit));
            if (!row)
                continue;
            const char* field = AreaFieldOf(*area);
            row->Set(field, row->Real(field) + RealOf(*area, "Plocha"));
            Owned<TElement> record = GetZarnoClass("TDilPorPSK")->New();
            auto& covered = static_cast<TDilPorPSK&>(*record);
            covered.Set("Dil", sub);
            covered.Set("Por", TextOf(*stand, "POR"));
            covered.Set("Psk", part);
            // Casti() creates the set on the first record, and the set takes over ownership of the
            // record.
            row->Casti().Adopt(std::move(record));
        }
    }

    /// Before a compartment: its rows are searched apart from those of the others.
    void ZacniOddeleni()
    {
        IPrvnihoRadkuODD = Count();
        ofCompartment_.clear();
    }

    void DoplnZkratky(TOddeleni& compartment);

    Owned<TElement> vyberPodleOchrPrir(const QString& kind)
    {
        return Selection(*this, kind, "OchrPrir_SpecOchr_Zona_Orgur_ODD");
    }

    // Tells whether row iv differs from the row before it in any of the fields. The first row and
    // an index out of range count as a change, so a group heading is also due at the start. The
    // answer is meaningful only when the rows are sorted.
    bool Differs(int iv, std::initializer_list<const char*> fields)
    {
        const std::vector<TStatistickyRadek*> rows = Radky();
        if (iv <= 0 || iv >= int(rows.size()))
            return true;
        return std::ranges::any_of(
            fields, [&](const char* field) { return rows[iv]->Get(field) != rows[iv - 1]->Get(field); });
    }
    // The three tests go from coarse to fine: a change reported by one is also reported by those
    // after it. The kind is not compared, so they suit the result of vyberPodleOchrPrir, where all
    // rows have one kind; in a mixed set, code 5 of EVL followed by code 5 of PR would count as no
    // change.
    bool ZmenaOchrLokality(int iv) { return Differs(iv, {"SpecOchr"}); }
    bool ZmenaOchrLokalityCiZony(int iv) { return Differs(iv, {"SpecOchr", "Zona"}); }
    bool ZmenaOrgUr(int iv)
    {
        return Differs(iv, {"SpecOchr", "Zona", "OrgUR1Och", "OrgUR2Och", "OrgUR3Och"});
    }

private:
    // Holds plain pointers to rows of this set, for the compartment being added only.
    QHash<QString, TStatistickyRadek*> ofCompartment_;
};
KIB_PUBLISH(TSkupinyOchrPrirMN, "Statistiky")
{
    p.Field("IPrvnihoRadkuODD", &Self::IPrvnihoRadkuODD).NotStored();
    p.Method("najdiNeboVytvorPrvekOchr",
             [](Self& set, const QString& kind, int code, const QString& name, const QString& zone,
                const QString& level1, const QString& level2, const QString& level3, int compartment,
                const QString& name1, const QString& name2, const QString& name3) -> TElement* {
                 // The flat argument list is regrouped into the two structures. The zone moves
                 // ahead of the name, and the compartment number goes between the levels and their
                 // names.
                 return set.najdiNeboVytvorPrvekOchr(
                     {kind, code, zone, name},
                     {{level1, level2, level3}, compartment, {name1, name2, name3}});
             },
             {"VOchrPrir", "VSpecOchr", "VOchrJmeno", "VZona", "VOrgUR1Och", "VOrgUR2Och", "VOrgUR3Och",
              "VOddOch", "VOrgUR1OchNazev", "VOrgUR2OchNazev", "VOrgUR3OchNazev"});
    p.Method("PripoctiLesniPlosnyPrvek", &Self::PripoctiLesniPlosnyPrvek, {"VPrv"});
    p.Method("vyberPodleOchrPrir", &Self::vyberPodleOchrPrir, {"VOchrPrir"});
    p.Method("ZmenaOchrLokality", &Self::ZmenaOchrLokality, {"iv"});
    p.Method("ZmenaOchrLokalityCiZony", &Self::ZmenaOchrLokalityCiZony, {"iv"});
    p.Method("ZmenaOrgUr", &Self::ZmenaOrgUr, {"iv"});
}

namespace {

// Compares by property name, so it works for the stored Dil as well as for the computed DilPor. It
// walks all the parts on each call.
int CountOf(TDilPorPskMN& parts, const char* property, const QString& value)
{
    int count = 0;
    for (TDilPorPSK* part : parts.Items())
        if (part->GetPropertyStringByName(property) == value)
            ++count;
    return count;
}

// The total uses the stands' own pocetSkupBzlJpOst(), the same measure with which DoplnZkratky
// compares a single stand.
int PartsOf(TDilec& sub)
{
    int count = 0;
    for (TPorost* stand : sub.Stands())
        count += stand->pocetSkupBzlJpOst();
    return count;
}

} // namespace

// Writes the covered parts as briefly as possible: the whole compartment, else whole
// sub-compartments, else whole stands, else single parts in brackets. If sub-compartment A is
// covered fully and of stand 3 in B only parts 1a and 2, the text is "A,B3(1a,2)". It needs all
// records of the compartment, so it runs after the last element has been added.
void TSkupinyOchrPrirMN::DoplnZkratky(TOddeleni& compartment)
{
    const std::vector<TStatistickyRadek*> rows = Radky();
    const int all = int(compartment.Parts().size());
    // The start index is a published field; were it negative, the conversion to an unsigned type
    // would make it huge and the loop would be skipped, so it is raised to 0.
    for (std::size_t i = std::size_t(std::max(IPrvnihoRadkuODD, 0)); i < rows.size(); ++i) {
        auto& row = static_cast<TSkupinyOchrPrir&>(*rows[i]);
        TDilPorPskMN& parts = row.Casti();
        // Each record stands for one part, so equal counts mean that everything is covered and no
        // list is needed.
        if (all > 0 && parts.Count() == all) {
            row.Set("ZkrDilPorPSK", "Celé odd." + QString::number(IntOf(compartment, "ODD")));
            continue;
        }
        QString text;
        for (TDilec* sub : compartment.SubCompartments()) {
            const QString dil = TextOf(*sub, "DIL");
            // A part with nothing in it is not covered by nothing.
            if (const int inSub = PartsOf(*sub); inSub > 0 && CountOf(parts, "Dil", dil) == inSub) {
                text += dil + u',';
                continue;
            }
            for (TPorost* stand : sub->Stands()) {
                const QString por = TextOf(*stand, "POR");
                const int covered = CountOf(parts, "DilPor", dil + por);
                if (covered <= 0)
                    continue;
                if (covered == stand->pocetSkupBzlJpOst()) {
                    text += dil + por + u',';
                    continue;
                }
                text += dil + por + u'(';
                for (TDilPorPSK* part : parts.Items())
                    if (part->GetPropertyStringByName("DilPor") == dil + por)
                        text += BezMezer(part->Text("Psk")) + u',';
                // At least one part was written, since covered is above zero, so the character
                // removed is the comma after the last part: "B3(1a,2," becomes "B3(1a,2" before
                // the bracket is closed.
                text.chop(1);
                text += "),";
            }
        }
        if (text.endsWith(u','))
            text.chop(1);
        row.Set("ZkrDilPorPSK", text);
    }
}

namespace {

template <class Set>
void AddAreas(Set& set, TOddeleni& compartment)
{
    ForEachStand(compartment, [&](TDilec&, TPorost& stand) {
        for (TLesniPlosnyPrvek* part : stand.Parts())
            set.PripoctiLesniPlosnyPrvek(part);
    });
}

void CollectProtectedAreas(TStatistickaMnozina& set, TOddeleni& compartment)
{
    auto& areas = static_cast<TPlochyOchrPrirMN&>(set);
    // The area is added even if nothing in the compartment is protected, because this total is the
    // base of the percentages.
    areas.plochaLHC += RealOf(compartment, "PlochaPUPFL") + RealOf(compartment, "PlochaOSTATNI");
    AddAreas(areas, compartment);
}

// The order is fixed: mark where the compartment's rows begin, add its elements, then shorten the
// lists of exactly those rows.
void CollectProtectedGroups(TStatistickaMnozina& set, TOddeleni& compartment)
{
    auto& groups = static_cast<TSkupinyOchrPrirMN&>(set);
    groups.ZacniOddeleni();
    AddAreas(groups, compartment);
    groups.DoplnZkratky(compartment);
}

// Both tables share the leading identity columns and the trailing areas; the columns passed in go
// between them. An empty list gives the plain table of protected areas.
std::vector<TableField> ProtectionFields(std::initializer_list<TableField> middle)
{
    std::vector<TableField> fields = {{"OchrPrir", 'S', 6, "OchrPrir"},
                                      {"SpecOchr", 'I', 0, "SpecOchr"},
                                      {"OchrJmeno", 'S', 255, "OchrJmeno"},
                                      {"Zona", 'S', 4, "Zona"}};
    fields.insert(fields.end(), middle);
    for (const char* area : {"porPuda", "Bzl_Pl", "Jine_Pl", "Ost_PL"})
        fields.push_back({area, 'F', 0, area});
    return fields;
}

TableLayout ProtectionTable(const char* shown, std::vector<TableField> fields, const char* key)
{
    TableLayout layout{shown, std::move(fields), ""};
    // The lambda keeps the pointer, not the text, so the key must outlive the layout. The string
    // literals passed below do.
    layout.order = [key](TStatistickaMnozina& set) { set.setridPodlePropertyString(key, false); };
    return layout;
}

} // namespace

std::vector<SetKind> ProtectionSetKinds()
{
    // Each entry ties a set class to the collector that casts to it with static_cast. A wrong
    // pairing would compile and then access an object of another class.
    return {
        {"TPlochyOchrPrirMN",
         "TPlochyOchrPrir",
         "PlOchrPrir",
         CollectProtectedAreas,
         {{"DoTabulky", ProtectionTable("PlOchrPrir.db", ProtectionFields({}), "OchrPrir_SpecOchr_Zona")}}},
        {"TSkupinyOchrPrirMN",
         "TSkupinyOchrPrir",
         "SkOchrPrir",
         CollectProtectedGroups,
         {{"DoTabulky", ProtectionTable("SkOchrPrir.db",
                                        ProtectionFields({{"OrgUr1", 'S', 4, "OrgUR1Och"},
                                                          {"OrgUr2", 'S', 4, "OrgUR2Och"},
                                                          {"OrgUr3", 'S', 4, "OrgUR3Och"},
                                                          {"OrU1Naz", 'S', 50, "OrgUR1OchNazev"},
                                                          {"OrU2Naz", 'S', 50, "OrgUR2OchNazev"},
                                                          {"OrU3Naz", 'S', 50, "OrgUR3OchNazev"},
                                                          {"ODD", 'I', 0, "OddOch"},
                                                          {"DilPorPsk", 'S', 255, "ZkrDilPorPSK"}}),
                                        "OchrPrir_SpecOchr_Zona_Orgur_ODD")}}},
    };
}

// The record and part-set classes are registered along with the rest because the code above
// obtains them by name through GetZarnoClass.
void RegisterProtectionSets()
{
    RegisterZarnoClasses<TDilPorPSK, TDilPorPskMN, TPlochyOchrPrir, TSkupinyOchrPrir, TPlochyOchrPrirMN,
                         TSkupinyOchrPrirMN>();
}

} // namespace kib
