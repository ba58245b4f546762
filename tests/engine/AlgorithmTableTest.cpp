// The algorithm table's carriers, feedback operators and modulation depths,
// checked against the carrier and feedback columns of the routing chart and the DX7 algorithm diagrams.

#include "engine/AlgorithmTable.h"

#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <set>
#include <string>

namespace
{

using kf::AlgorithmTable;

// Operator n (1..6) lives in column 6 − n.
int columnOf(int op) { return 6 - op; }

// One row of expected values. Operators are numbered from 1 here, while the table is asked with
// number - 1 and columnOf(op), and depth is indexed by op - 1.
struct AlgorithmCase
{
    int number;               // 1..32 as shown
    std::set<int> carriers;   // operator numbers, from the routing chart's carrier column
    int feedbackOp;           // operator number, 0 = none
    std::array<int, 6> depth; // expected modDepth of OP1..OP6 (from the DX7 diagrams)
};

// A depth counts the steps from an operator down to a carrier. In algorithm 1, OP6 feeds OP5, OP5
// feeds OP4 and OP4 feeds carrier OP3, hence 3, 2, 1 and 0. Rows 1 and 2 share their routing and
// differ only in the feedback operator.
const AlgorithmCase kAlgorithms[] = {
    {1, {1, 3}, 6, {0, 1, 0, 1, 2, 3}},
    {2, {1, 3}, 2, {0, 1, 0, 1, 2, 3}},
    {3, {1, 4}, 6, {0, 1, 2, 0, 1, 2}},
    {4, {1, 4}, 0, {0, 1, 2, 0, 1, 2}},
    {5, {1, 3, 5}, 6, {0, 1, 0, 1, 0, 1}},
    {6, {1, 3, 5}, 0, {0, 1, 0, 1, 0, 1}},
    {7, {1, 3}, 6, {0, 1, 0, 1, 1, 2}},
    {8, {1, 3}, 4, {0, 1, 0, 1, 1, 2}},
    {9, {1, 3}, 2, {0, 1, 0, 1, 1, 2}},
    {10, {1, 4}, 3, {0, 1, 2, 0, 1, 1}},
    {11, {1, 4}, 6, {0, 1, 2, 0, 1, 1}},
    {12, {1, 3}, 2, {0, 1, 0, 1, 1, 1}},
    {13, {1, 3}, 6, {0, 1, 0, 1, 1, 1}},
    {14, {1, 3}, 6, {0, 1, 0, 1, 2, 2}},
    {15, {1, 3}, 2, {0, 1, 0, 1, 2, 2}},
    {16, {1}, 6, {0, 1, 1, 2, 1, 2}},
    {17, {1}, 2, {0, 1, 1, 2, 1, 2}},
    {18, {1}, 3, {0, 1, 1, 1, 2, 3}},
    {19, {1, 4, 5}, 6, {0, 1, 2, 0, 0, 1}},
    {20, {1, 2, 4}, 3, {0, 0, 1, 0, 1, 1}},
    {21, {1, 2, 4, 5}, 3, {0, 0, 1, 0, 0, 1}},
    {22, {1, 3, 4, 5}, 6, {0, 1, 0, 0, 0, 1}},
    {23, {1, 2, 4, 5}, 6, {0, 0, 1, 0, 0, 1}},
    {24, {1, 2, 3, 4, 5}, 6, {0, 0, 0, 0, 0, 1}},
    {25, {1, 2, 3, 4, 5}, 6, {0, 0, 0, 0, 0, 1}},
    {26, {1, 2, 4}, 6, {0, 0, 1, 0, 1, 1}},
    {27, {1, 2, 4}, 3, {0, 0, 1, 0, 1, 1}},
    {28, {1, 3, 6}, 5, {0, 1, 0, 1, 2, 0}},
    {29, {1, 2, 3, 5}, 6, {0, 0, 0, 1, 0, 1}},
    {30, {1, 2, 3, 6}, 5, {0, 0, 0, 1, 2, 0}},
    {31, {1, 2, 3, 4, 5}, 6, {0, 0, 0, 0, 0, 1}},
    {32, {1, 2, 3, 4, 5, 6}, 6, {0, 0, 0, 0, 0, 0}},
};

TEST(AlgorithmTable, CarriersMatchTheCarrierColumn)
{
    // The equality checks both directions: a carrier that is missing fails as well as one too
    // many. OP3 of algorithm 1 is asked as isCarrier(0, 3).
    for (const auto& a : kAlgorithms)
        for (int op = 1; op <= 6; ++op)
            EXPECT_EQ(AlgorithmTable::isCarrier(a.number - 1, columnOf(op)), a.carriers.count(op) == 1)
                << "algorithm " << a.number << " OP" << op;
}

TEST(AlgorithmTable, FeedbackOperatorMatchesTheFeedbackColumn)
{
    for (const auto& a : kAlgorithms)
    {
        const int column = AlgorithmTable::feedbackColumn(a.number - 1);
        // A negative column means no feedback operator and maps to the chart's 0, as in rows 4 and
        // 6. Otherwise columnOf is reversed: column 4 is OP2 in algorithm 2.
        EXPECT_EQ(column < 0 ? 0 : 6 - column, a.feedbackOp) << "algorithm " << a.number;
    }
}

TEST(AlgorithmTable, ModDepthOfEveryOperator)
{
    for (const auto& a : kAlgorithms)
        for (int op = 1; op <= 6; ++op)
            EXPECT_EQ(kf::modDepth(a.number - 1, columnOf(op)), a.depth[static_cast<size_t>(op - 1)])
                << "algorithm " << a.number << " OP" << op;
}

TEST(AlgorithmTable, ModDepthZeroExactlyForCarriers)
{
    // Compares the two functions with each other over all 192 cells, without kAlgorithms, so it
    // holds them together even if a row above is edited.
    for (int alg = 0; alg < 32; ++alg)
        for (int c = 0; c < 6; ++c)
            EXPECT_EQ(kf::modDepth(alg, c) == 0, AlgorithmTable::isCarrier(alg, c)) << alg << "/" << c;
}

TEST(AlgorithmTable, CellDecoding)
{
    // The expected fields fit this layout: bits 0-1 output, bit 2 add, bits 4-5 input, bits 6-7
    // feedback. For example 148 = 128 + 16 + 4 gives feedback 2, input 1, add set and output 0.
    struct Case
    {
        int32_t cell;
        int out;
        bool add;
        int in;
        int fb;
    };
    // Decoded examples of cells.
    const Case cases[] = {
        {193, 1, false, 0, 3}, {17, 1, false, 1, 0}, {20, 0, true, 1, 0}, {5, 1, true, 0, 0},
        {37, 1, true, 2, 0},   {2, 2, false, 0, 0},  {4, 0, true, 0, 0},  {148, 0, true, 1, 2},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(AlgorithmTable::outputOf(c.cell), c.out) << c.cell;
        EXPECT_EQ(AlgorithmTable::addsOf(c.cell), c.add) << c.cell;
        EXPECT_EQ(AlgorithmTable::inputOf(c.cell), c.in) << c.cell;
        EXPECT_EQ(AlgorithmTable::feedbackOf(c.cell), c.fb) << c.cell;
    }
    // Ties the decoding to the real table: 193 is the first case above, and 196 = 128 + 64 + 4 has
    // feedback 3 and add set, at OP6 of algorithms 1 and 32.
    EXPECT_EQ(AlgorithmTable::cell(0, 0), 193);
    EXPECT_EQ(AlgorithmTable::cell(31, 0), 196);
}

TEST(AlgorithmTable, OutOfRangeArgumentsAreLimited)
{
    struct Case
    {
        int algorithm;
        int column;
        // The nearest valid pair, with algorithm limited to 0..31 and column to 0..5
        // independently: {4, 6} becomes {4, 5}.
        int sameAlgorithm;
        int sameColumn;
    };
    // The extreme ints would expose an index calculation done before the limiting, where it could
    // overflow.
    const int kMin = std::numeric_limits<int>::min();
    const int kMax = std::numeric_limits<int>::max();
    const Case cases[] = {
        {-1, 0, 0, 0},   {-128, 3, 0, 3}, {32, 2, 31, 2}, {127, 5, 31, 5}, {kMin, kMin, 0, 0},
        {kMax, kMax, 31, 5}, {4, -1, 4, 0}, {4, 6, 4, 5},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(AlgorithmTable::cell(c.algorithm, c.column), AlgorithmTable::cell(c.sameAlgorithm, c.sameColumn));
        EXPECT_EQ(kf::modDepth(c.algorithm, c.column), kf::modDepth(c.sameAlgorithm, c.sameColumn));
        EXPECT_EQ(AlgorithmTable::isCarrier(c.algorithm, c.column),
                  AlgorithmTable::isCarrier(c.sameAlgorithm, c.sameColumn));
    }
    // feedbackColumn takes no column, so it is swept separately over the signed byte range; -1 is
    // the lowest answer allowed, even for an algorithm outside 0..31.
    for (int b = -128; b <= 127; ++b)
        EXPECT_GE(AlgorithmTable::feedbackColumn(b), -1);
}

} // namespace
