/*
 * Lays the dashes and glyphs of a chain along a polyline and returns them as strokes in model
 * units. LayChain turns away chains with too few members, then a ChainWalk, good for one line,
 * takes the segments in order. On a segment it counts in millimetres from the start, passing a gap
 * and drawing a member in turn, while gap_, rest_ and next_ carry unfinished work over the vertex.
 * A member that does not fit is cut, drawn past the vertex or held back, as its Status says.
 */
#include "draw/symbol/line/chain.h"

#include "draw/geometry/segments.h"

namespace kib {
namespace {

/// A member shorter than this many model units is only a gap.
constexpr double kInvisibleLength = 0.001;
/// No line takes more members than this: a damaged size must not stop the drawing.
constexpr int kMostMembers = 1'000'000;

struct CutMember {
    TLinZnacka before;
    TLinZnacka after;
};

// Points with x >= `at` go to `after`, with x counted from the cut. A stroke across the cut gets a
// point there in both halves, drawn in the half it leaves and a move in the half it enters. With
// at = 2, a stroke from (1, 0) to (3, 4) crosses at (2, 2): `before` draws to (2, 2), `after`
// moves to (0, 2) and draws to (1, 4).
void SplitDrawing(const Strokes& drawing, double at, Strokes& before, Strokes& after)
{
    const auto add = [&](bool toAfter, bool draws, TDoubleCoord point) {
        (toAfter ? after : before).push_back({draws, {toAfter ? point.X - at : point.X, point.Y}});
    };
    for (size_t i = 0; i < drawing.size(); ++i) {
        const TDoubleCoord point = drawing[i].Sour;
        const bool isAfter = point.X >= at;
        if (i > 0 && drawing[i].Spoj && isAfter != (drawing[i - 1].Sour.X >= at)) {
            const TDoubleCoord from = drawing[i - 1].Sour;
            const TDoubleCoord crossing{at, from.Y + (point.Y - from.Y) * (at - from.X) / (point.X - from.X)};
            add(!isAfter, true, crossing);
            add(isAfter, false, crossing);
        }
        add(isAfter, drawing[i].Spoj, point);
    }
}

/// Leans the cut edges; the far ends stay upright.
void Shear(CutMember& cut, double shear)
{
    // A cut made with no room left has a first piece of length zero, which must not be a divisor.
    if (const double length = cut.before.Velikost; length > 0) {
        for (auto& [draws, point] : cut.before.Definice)
            point.X += shear * point.Y * std::abs(point.X) / length;
    }
    for (auto& [draws, point] : cut.after.Definice)
        point.X -= shear * point.Y * (1 - std::abs(point.X) / cut.after.Velikost);
}

/// `at` must be less than the member's length.
CutMember PrekrojZnacku(const TLinZnacka& member, double at, double shear)
{
    // Both pieces inherit Status, so the rest can be cut again at the next vertex. The gap stays
    // with the second piece.
    CutMember cut{member, member};
    cut.before.Velikost = at;
    cut.before.Vzdalenost = 0;
    cut.after.Velikost = member.Velikost - at;
    if (!member.Zvonkar) {
        cut.before.VyrobDefinici();
        cut.after.VyrobDefinici();
        return cut;
    }
    cut.before.Definice.clear();
    cut.after.Definice.clear();
    SplitDrawing(member.Definice, at, cut.before.Definice, cut.after.Definice);
    if (member.Status & kShearAtCorner)
        Shear(cut, shear);
    return cut;
}

/// The shear that lays a cut edge on the bisector of the corner at `b`.
double ShearAt(TDoubleCoord a, TDoubleCoord b, TDoubleCoord c)
{
    // The result is minus the tangent of half the turn. Unit legs with a left turn of 90 degrees
    // give cross 1 and sum 1, so the shear is -1. A line that turns straight back brings the sum
    // to zero and gets no shear.
    const double sum = Distance(a, b) * Distance(b, c) + Dot(b - a, c - b);
    return sum > 1e-12 ? -Cross(b - a, c - b) / sum : 0;
}

double GapStep(const TLinZnacka& member, double gap)
{
    return member.Status & kLomBod1 ? -gap : gap;
}

/// Walks a line with a pattern, and carries what did not fit on a segment over to the next.
class ChainWalk {
public:
    ChainWalk(const TRetezovaZnacka& chain, const ChainLayout& layout)
        : layout_(layout), pattern_(chain.Znacky), reach_(chain.Reach(layout.widestPen))
    {
        if (chain.Status & kHarmonika) {
            // LayChain has checked that there are two members, which these spans rely on.
            startMark_ = pattern_.first(1);
            endMark_ = pattern_.subspan(2);
            pattern_ = pattern_.subspan(1, 1);
        }
        for (const TLinZnacka& member : pattern_) {
            period_ += member.Velikost + member.Vzdalenost;
            // A gap that leads backwards still uses up room: a member of 5 with such a gap of 2
            // adds 7 to period_ but 3 to periodStep_.
            periodStep_ += member.Velikost + GapStep(member, member.Vzdalenost);
        }
    }

    Strokes Walk(std::span<const TDoubleCoord> points)
    {
        std::vector<TDoubleCoord> line;
        // Equal neighbours would make a segment of length zero, by which BeginSegment divides.
        std::ranges::unique_copy(points, std::back_inserter(line));
        // Without a positive period the walk would use up no room. Written as a negation, the test
        // also stops NaN.
        if (line.size() < 2 || !(period_ > 0))
            return {};

        for (size_t i = 0; i + 1 < line.size(); ++i) {
            BeginSegment(line[i], line[i + 1]);
            if (i == 0)
                DrawMark(startMark_);
            WalkSegment(i + 2 < line.size() ? std::optional(line[i + 2]) : std::nullopt);
        }
        pen_ = length_;
        DrawMark(endMark_);
        return std::move(strokes_);
    }

private:
    void BeginSegment(TDoubleCoord from, TDoubleCoord to)
    {
        from_ = from;
        to_ = to;
        length_ = room_ = Distance(from, to) / layout_.scale;
        // The axis is as long as the scale, so multiplying by it turns millimetres into model
        // units. With scale 2, a segment of 10 model units has length_ 5 and an axis of length 2.
        axis_ = (to - from) * (1 / length_);
        pen_ = 0;

        visibleFrom_ = -TDoubleRect::kFar;
        visibleTo_ = TDoubleRect::kFar;
        if (layout_.view) {
            // Draw judges a member by its starting point, so the view grows by the reach to keep
            // those that start outside and extend into it.
            const TDoubleRect view = layout_.view->Grown(reach_ * layout_.scale);
            NarrowVisible(from.X, axis_.X, view.MinX, view.MaxX);
            NarrowVisible(from.Y, axis_.Y, view.MinY, view.MaxY);
        }
    }

    /// Keeps the stretch where start + pen × step lies between the limits.
    void NarrowVisible(double start, double step, double low, double high)
    {
        if (step != 0) {
            const auto [from, to] = std::minmax({(low - start) / step, (high - start) / step});
            visibleFrom_ = std::max(visibleFrom_, from);
            visibleTo_ = std::min(visibleTo_, to);
        } else if (start < low || start > high) {
            visibleTo_ = -TDoubleRect::kFar;
        }
    }

    void WalkSegment(std::optional<TDoubleCoord> nextVertex)
    {
        while (PassGap() && ++members_ < kMostMembers) {
            // Whole periods can be left out without shifting the pattern, but just from its first
            // member and with no cut piece waiting.
            if (!rest_ && next_ == 0)
                SkipUnseenPeriods();
            const TLinZnacka& member = rest_ ? *rest_ : pattern_[next_];
            if (member.Velikost > room_)
                return CarryOverVertex(member, nextVertex);
            Draw(member);
            pen_ += member.Velikost;
            room_ -= member.Velikost;
            // This clears rest_, to which `member` may refer, so `member` must not be read
            // afterwards.
            StartGap(member.Vzdalenost);
        }
    }

    /// False when the gap goes on beyond the segment.
    bool PassGap()
    {
        if (gap_ > room_) {
            gap_ -= room_;
            return false;
        }
        pen_ += GapStep(pattern_[gapOwner_], gap_);
        room_ -= std::exchange(gap_, 0);
        return true;
    }

    void StartGap(double length)
    {
        gap_ = length;
        gapOwner_ = next_;
        next_ = (next_ + 1) % pattern_.size();
        rest_.reset();
    }

    void SkipUnseenPeriods()
    {
        // Whole periods that fit are skipped up to at least one before the visible stretch. With
        // period 4, pen 0, room 100 and visibleFrom_ 30, floor(7.5) - 1 = 6 periods go, leaving
        // pen 24 and room 76. The spare period allows for gaps that lead backwards; if the pen
        // makes no headway at all, nothing is skipped unless the segment is out of view.
        double periods = std::floor(room_ / period_);
        const bool passed = visibleTo_ <= visibleFrom_ || (periodStep_ > 0 && pen_ - period_ > visibleTo_);
        if (!passed)
            periods = periodStep_ > 0
                          ? std::clamp(std::floor((visibleFrom_ - pen_) / period_) - 1, 0.0, periods)
                          : 0;
        pen_ += periods * periodStep_;
        room_ = std::max(room_ - periods * period_, 0.0);
    }

    /// A member that is neither cut nor drawn past the vertex waits for the next segment.
    void CarryOverVertex(const TLinZnacka& member, std::optional<TDoubleCoord> nextVertex)
    {
        if (member.Status & kLamatZnacku) {
            CutMember cut = PrekrojZnacku(member, room_, nextVertex ? ShearAt(from_, to_, *nextVertex) : 0);
            if (nextVertex || member.Status & kKreslitZbytek)
                Draw(cut.before);
            rest_ = std::move(cut.after);
        } else if (member.Status & kKreslitPosledni) {
            Draw(member);
            // The overhang is counted as gap on the next segment: length 5 with room 2 and a gap
            // of 1 leaves 4.
            StartGap(member.Velikost - room_ + member.Vzdalenost);
        }
    }

    void DrawMark(std::span<const TLinZnacka> members)
    {
        const double start = pen_;
        for (const TLinZnacka& member : members) {
            Draw(member);
            pen_ += member.Velikost + GapStep(member, member.Vzdalenost);
        }
        // Marks take no room, so the pattern starts at the same vertex as the start mark.
        pen_ = start;
    }

    void Draw(const TLinZnacka& member)
    {
        if (pen_ < visibleFrom_ || pen_ > visibleTo_ || member.Definice.empty() ||
            member.Velikost * layout_.scale < kInvisibleLength)
            return;

        const TDoubleCoord start = from_ + axis_ * pen_;
        // The definition of a dash holds just its far end, so the move to the start has to come
        // first.
        strokes_.push_back({false, start});
        if (member.Generalizovat)
            return strokes_.push_back({true, start + axis_ * member.Velikost});
        for (const TBodZnacky& point : member.Definice)
            strokes_.push_back({point.Spoj, start + Turned(point.Sour, axis_)});
    }

    const ChainLayout& layout_;
    std::span<const TLinZnacka> pattern_;
    double reach_;
    std::span<const TLinZnacka> startMark_;
    std::span<const TLinZnacka> endMark_;
    double period_ = 0;
    /// How far a period takes the pen: less than its length when a gap leads backwards.
    double periodStep_ = 0;

    // The segment. Places on it are millimetres from its start.
    TDoubleCoord from_;
    TDoubleCoord to_;
    TDoubleCoord axis_;
    double length_ = 0;
    double room_ = 0;
    double pen_ = 0;
    double visibleFrom_ = 0;
    double visibleTo_ = 0;

    // What comes next: the gap, then the rest of a cut member or else the next whole one.
    double gap_ = 0;
    size_t gapOwner_ = 0;
    std::optional<TLinZnacka> rest_;
    size_t next_ = 0;

    int members_ = 0;
    Strokes strokes_;
};

} // namespace

double TRetezovaZnacka::Reach(double widestPen) const
{
    double reach = 0;
    for (const TLinZnacka& member : Znacky) {
        for (const TBodZnacky& point : member.Definice)
            reach = std::max(reach, Distance({}, point.Sour));
    }
    return reach + std::min(Sila, widestPen) / 2;
}

Strokes LayChain(const TRetezovaZnacka& chain, std::span<const TDoubleCoord> line, const ChainLayout& layout)
{
    const size_t fewestMembers = chain.Status & kHarmonika ? 2 : 1;
    if (chain.Znacky.size() < fewestMembers || !(layout.scale > 0))
        return {};
    return ChainWalk(chain, layout).Walk(line);
}

} // namespace kib
