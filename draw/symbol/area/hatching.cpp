/*
 * Works out which pixels of an area belong to which band of a hatch. Scanner cuts the rings into
 * spans for one row at a time, and Hatcher lays the pattern over those spans and passes the pieces
 * to the sink. Rows are visited from top to bottom, as Scanner drops edges it has passed. The
 * pattern is computed from the anchor for every row, so no error builds up and the figure's own
 * position plays no part.
 */
#include "draw/symbol/area/hatching.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kib {
namespace {

/// Where a diagonal pattern stands at its anchor.
constexpr qint64 kDiagonalPhase = 15000;

// Rounds down for a positive period, where plain division rounds towards zero. With period 10, -1
// gives -1 here and 9 in FloorMod; otherwise the pattern would break at the anchor.
qint64 FloorDiv(qint64 value, qint64 period)
{
    return value / period - (value % period < 0);
}

qint64 FloorMod(qint64 value, qint64 period)
{
    return value - FloorDiv(value, period) * period;
}

qint64 DashPeriod(const HatchBand& band)
{
    // Can be 0 for a solid band, so callers check IsDashed before they divide by it.
    return qint64{band.gapBeforeDash} + band.dash + band.gapAfterDash;
}

/// Pixels of one row, from `first` up to but without `end`.
struct Span {
    qint64 first;
    qint64 end;
};

/// Cuts rings into spans, row after row.
class Scanner {
public:
    Scanner(PixelRings rings, bool transposed, const QRect& clip) : clip_(clip)
    {
        std::span<const QPoint> rest = rings.points;
        for (const int length : rings.lengths) {
            AddRing(rest.first(length), transposed);
            rest = rest.subspan(length);
        }
        // Descending, so that the edge that starts next is at the back, where removing it is
        // cheap.
        std::ranges::sort(waiting_, std::greater(), &Edge::firstRow);
    }

    // Without any edge the initial limits put the first row behind the end, and nothing is
    // scanned. QRect's bottom is its last row, hence the 1 added in EndRow.
    int FirstRow() const { return std::max(firstRow_, clip_.top()); }
    int EndRow() const { return std::min(endRow_, clip_.bottom() + 1); }

    /// Rows must be asked for in ascending order.
    const std::vector<Span>& Spans(int row)
    {
        // Rows may be skipped, as those in gaps and above the clip are: edges that began meanwhile
        // are taken in, and those already over are removed by the next step. A removed edge does
        // not come back, so rows cannot go backwards.
        for (; !waiting_.empty() && waiting_.back().firstRow <= row; waiting_.pop_back())
            active_.push_back(waiting_.back());
        std::erase_if(active_, [&](const Edge& edge) { return edge.endRow <= row; });

        crossings_.clear();
        for (const Edge& edge : active_)
            crossings_.push_back(edge.x + edge.slope * (double(row) - edge.firstRow));
        std::ranges::sort(crossings_);

        spans_.clear();
        // Between the first and second crossing is inside, between the second and third outside,
        // and so on. The pixel of the right crossing belongs to the span: crossings at 2.4 and 7.6
        // give 2 up to but without 9.
        for (size_t i = 0; i + 1 < crossings_.size(); i += 2) {
            const Span span{std::max<qint64>(std::llround(crossings_[i]), clip_.left()),
                            std::min<qint64>(std::llround(crossings_[i + 1]), clip_.right()) + 1};
            if (span.first < span.end)
                spans_.push_back(span);
        }
        return spans_;
    }

private:
    /// Its last row is left to the next edge, so that a vertex is crossed once.
    struct Edge {
        int firstRow;
        int endRow;
        double x;
        double slope;
    };

    void AddRing(std::span<const QPoint> ring, bool transposed)
    {
        for (size_t i = 0; i < ring.size(); ++i) {
            QPoint from = transposed ? ring[i].transposed() : ring[i];
            QPoint to = transposed ? ring[(i + 1) % ring.size()].transposed() : ring[(i + 1) % ring.size()];
            // A horizontal edge would divide by zero below, and the edges around it already bound
            // its row. This also skips the empty edge of a ring that repeats its first point.
            if (from.y() == to.y())
                continue;
            if (from.y() > to.y())
                std::swap(from, to);
            const double slope = (double(to.x()) - from.x()) / (double(to.y()) - from.y());
            waiting_.push_back({from.y(), to.y(), double(from.x()), slope});
            firstRow_ = std::min(firstRow_, from.y());
            endRow_ = std::max(endRow_, to.y());
        }
    }

    QRect clip_;
    int firstRow_ = std::numeric_limits<int>::max();
    int endRow_ = std::numeric_limits<int>::min();
    std::vector<Edge> waiting_;
    std::vector<Edge> active_;
    std::vector<double> crossings_;
    std::vector<Span> spans_;
};

/// Vertical hatches are horizontal ones with the axes exchanged.
class Hatcher {
public:
    Hatcher(const HatchLayer& layer, QPoint anchor, const HatchRunSink& sink)
        : layer_(layer), transposed_(layer.direction == HatchDirection::Vertical),
          anchor_(transposed_ ? anchor.transposed() : anchor), sink_(sink)
    {
        for (const HatchBand& band : layer.bands) {
            period_ += qint64{band.width} + band.gap;
            shiftPerPeriod_ += band.shift;
        }
    }

    void Fill(PixelRings rings, const QRect& clip) const
    {
        Scanner scanner(rings, transposed_,
                        transposed_ ? QRect(clip.topLeft().transposed(), clip.size().transposed()) : clip);
        const bool straight = transposed_ || layer_.direction == HatchDirection::Horizontal;
        for (int row = scanner.FirstRow(); row < scanner.EndRow(); ++row) {
            if (straight)
                FillStraight(scanner, row);
            else
                FillDiagonal(scanner, row);
        }
    }

private:
    void Emit(int band, int row, Span run, Span limits) const
    {
        const QPoint first(std::max(run.first, limits.first), row);
        const QPoint end(std::min(run.end, limits.end), row);
        // Runs wholly outside the limits are dropped; for the others the cut brings the 64-bit
        // positions back into the range of the clip.
        if (run.first < limits.end && run.end > limits.first)
            sink_(band, transposed_ ? first.transposed() : first, transposed_ ? end.transposed() : end);
    }

    /// The whole row lies in one band, or in a gap.
    void FillStraight(Scanner& scanner, int row) const
    {
        // Bands stack upwards from the anchor's row. With period 10, a row 3 below the anchor has
        // place -3 and rest 7, the same as a row 7 above it.
        const qint64 place = qint64{anchor_.y()} - row;
        qint64 rest = FloorMod(place, period_);
        // Shifts add up over all bands passed: with one band of shift 4, its rows start 4 pixels
        // back at the anchor, 8 in the next period up, and so on.
        qint64 shift = FloorDiv(place, period_) * shiftPerPeriod_;
        for (int index = 0; rest >= 0; ++index) {
            const HatchBand& band = layer_.bands[index];
            shift += band.shift;
            if (rest < band.width) {
                for (const Span span : scanner.Spans(row))
                    FillAlongBand(index, row, span, anchor_.x() - shift);
                return;
            }
            // The rest is less than the period, so it turns negative in the last band's gap at the
            // latest, and the index stays valid.
            rest -= qint64{band.width} + band.gap;
        }
    }

    void FillAlongBand(int index, int row, Span span, qint64 origin) const
    {
        const HatchBand& band = layer_.bands[index];
        if (!band.IsDashed())
            return Emit(index, row, span, span);

        const qint64 period = DashPeriod(band);
        // Starts with the period that holds the span's first pixel. With period 10, origin 100 and
        // a span from 118, that is number 1, starting at 110; its dash may end before the span,
        // and Emit then drops it.
        for (qint64 number = FloorDiv(span.first - origin, period); origin + number * period < span.end;
             ++number) {
            const qint64 start = origin + number * period + band.gapBeforeDash;
            if (transposed_ || band.omitEvery <= 0 || number % band.omitEvery != 0)
                Emit(index, row, {start, start + band.dash}, span);
        }
    }

    /// The row crosses every band, each one pixel further than on the row before.
    void FillDiagonal(Scanner& scanner, int row) const
    {
        const qint64 down = qint64{row} - anchor_.y();
        const qint64 origin =
            anchor_.x() - kDiagonalPhase + (layer_.direction == HatchDirection::Diagonal ? down : -down);
        for (const Span span : scanner.Spans(row)) {
            // Steps back to the start of the period that holds the span's first pixel, so the walk
            // can begin with band 0: origin 3, period 10 and first pixel 27 give 23.
            qint64 x = span.first - FloorMod(span.first - origin, period_);
            for (int index = 0; x < span.end; index = (index + 1) % std::ssize(layer_.bands)) {
                const HatchBand& band = layer_.bands[index];
                if (!band.IsDashed() || IsDashRow(band, down))
                    Emit(index, row, {x, x + band.width}, span);
                x += qint64{band.width} + band.gap;
            }
        }
    }

    static bool IsDashRow(const HatchBand& band, qint64 down)
    {
        // Counts rows upwards from the anchor. With a gap of 2, a dash of 5 and a gap of 3, the
        // row 4 above gives 4 - 2 = 2 and is drawn; the row 1 below gives 9 - 2 = 7 and is not.
        const qint64 place = FloorMod(-down, DashPeriod(band)) - band.gapBeforeDash;
        return place >= 0 && place < band.dash;
    }

    const HatchLayer& layer_;
    bool transposed_;
    QPoint anchor_;
    const HatchRunSink& sink_;
    qint64 period_ = 0;
    qint64 shiftPerPeriod_ = 0;
};

} // namespace

void ForEachHatchRun(const HatchLayer& layer, PixelRings rings, QPoint anchor, const QRect& clip,
                     const HatchRunSink& sink)
{
    // Without bands the period would be 0, and the pattern is divided by it.
    if (!layer.bands.empty())
        Hatcher(layer, anchor, sink).Fill(rings, clip);
}

} // namespace kib
