/*
 * Checks the segment table by reaching the same result in two ways, over forty seeded random
 * cases. One way builds a table from random paths and then splits some of its segments; the other
 * writes the inner vertices into the paths and builds a new table from those. Numbering, ends,
 * line flags, lookup and vertex degrees must agree, so the order in which paths first take
 * segments matters throughout.
 */
#include "geo/network/plane/segment_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <span>
#include <vector>

namespace kib::test {
namespace {

struct Line {
    std::vector<int> path;
    bool fixed;
};

SegmentTable TableOf(const std::vector<Line>& lines, int vertexCount)
{
    SegmentTable table(vertexCount);
    for (const Line& line : lines)
        table.AddPath(line.path, line.fixed);
    return table;
}

TEST(SegmentTable, SplitsAsAddingTheLongerPathsAgainWould)
{
    // Paths through few vertices take each other's steps in either direction and turn back, so parts of
    // split segments are often segments already, before or after them, or parts of other split ones.
    constexpr int kVertices = 10, kNewVertices = 4;
    for (unsigned seed = 1; seed <= 40; ++seed) {
        std::mt19937 random(seed);
        const auto below = [&](int count) { return std::uniform_int_distribution<int>(0, count - 1)(random); };
        std::vector<Line> lines(20);
        for (Line& line : lines) {
            line.fixed = below(4) == 0;
            line.path.push_back(below(kVertices));
            for (int steps = 1 + below(6); steps > 0; --steps) {
                // Draws among the nine other vertices by stepping over the current one, so no step
                // stays in place: at vertex 4, draws 0 to 3 stand and 4 to 8 become 5 to 9.
                int next = below(kVertices - 1);
                line.path.push_back(next >= line.path.back() ? next + 1 : next);
            }
        }
        const SegmentTable table = TableOf(lines, kVertices);

        // About every third segment is split through one to three vertices, old ones or new.
        std::map<int, std::vector<int>> between;
        for (int s = 0; s < table.Count(); ++s) {
            if (below(3) != 0)
                continue;
            std::vector<int>& inner = between[s];
            for (int count = 1 + below(3); int(inner.size()) < count;) {
                const int vertex = below(kVertices + kNewVertices);
                // Leaves out the segment's own ends and repeats, so each part joins two different
                // vertices. At most three of twelve possible ones are wanted, so the loop ends.
                if (vertex != table[s].low && vertex != table[s].high && std::ranges::find(inner, vertex) == inner.end())
                    inner.push_back(vertex);
            }
        }
        // The paths with the parts in place of the segments, and which way the first to take each ran.
        std::map<int, bool> runsDown;
        std::vector<Line> longer;
        for (const Line& line : lines) {
            Line& next = longer.emplace_back(Line{{line.path.front()}, line.fixed});
            for (size_t i = 1; i < line.path.size(); ++i) {
                const int from = line.path[i - 1], to = line.path[i];
                const int s = table.Find(from, to);
                if (const auto split = between.find(s); split != between.end()) {
                    runsDown.try_emplace(s, from > to);
                    const size_t at = next.path.size();
                    next.path.insert(next.path.end(), split->second.begin(), split->second.end());
                    // Inner vertices are listed from the smaller end to the greater, so a downward
                    // step turns just what was added from `at` on: 7 to 2 through {4, 11} appends
                    // 11, 4 and then 2.
                    if (from > to)
                        std::reverse(next.path.begin() + ptrdiff_t(at), next.path.end());
                }
                next.path.push_back(to);
            }
        }
        std::vector<SegmentTable::Split> splits;
        // The map hands the splits over by rising segment number. The walk above met every step of
        // every path, so at() finds a direction for each segment.
        for (const auto& [s, inner] : between)
            splits.push_back({s, inner, runsDown.at(s)});

        const int vertexCount = kVertices + kNewVertices;
        const SegmentTable split = table.Splitting(splits, vertexCount);
        const SegmentTable expected = TableOf(longer, vertexCount);
        ASSERT_EQ(split.Count(), expected.Count()) << "seed " << seed;
        for (int s = 0; s < expected.Count(); ++s) {
            EXPECT_EQ(split[s].low, expected[s].low) << "seed " << seed << ", segment " << s;
            EXPECT_EQ(split[s].high, expected[s].high) << "seed " << seed << ", segment " << s;
            EXPECT_EQ(split[s].onFixedLine, expected[s].onFixedLine) << "seed " << seed << ", segment " << s;
            EXPECT_EQ(split[s].onLooseLine, expected[s].onLooseLine) << "seed " << seed << ", segment " << s;
            // Looking up from high to low checks that the direction of a step makes no difference.
            EXPECT_EQ(split.Find(expected[s].high, expected[s].low), s) << "seed " << seed;
        }
        for (int vertex = 0; vertex < vertexCount; ++vertex)
            EXPECT_EQ(split.Degree(vertex), expected.Degree(vertex)) << "seed " << seed << ", vertex " << vertex;
    }
}

} // namespace
} // namespace kib::test
