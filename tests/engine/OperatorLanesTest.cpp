// Several notes' operator passes run together: the feedback chains side by side in vector lanes,
// against each note's own pass and the plain loop, bit for bit.

#include "engine/OperatorLanes.h"

#include "CodePath.h"
#include "PassRig.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

namespace
{

using kf::AlgFeedback;
using kf::FmBlock;
using kf::OpState;
using kf::test::NoteRig;

constexpr int32_t kMin32 = std::numeric_limits<int32_t>::min();
constexpr int32_t kMax32 = std::numeric_limits<int32_t>::max();

class OperatorLanes : public testing::Test
{
protected:
    static void SetUpTestSuite() { kf::buildFmTables(); }
};

struct Lcg
{
    uint32_t r;
    uint32_t operator()()
    {
        r = r * 1664525u + 1013904223u;
        return r;
    }
};

TEST_F(OperatorLanes, FeedbackChainsGiveTheBitsOfTheKernelNoteByNote)
{
    // Chains of every count up to past one group, with gains in the lanes' range and outside it
    // (negative, near the int32 top), every shift including nonsense ones, full-range histories
    // and phases, added and overwritten destinations.
    const int32_t shifts[] = {kMin32, -3, 0, 1, 4, 7, 15, 16, 31, kMax32};
    Lcg next{7};
    for (int count : {1, 2, 3, 5, 8, 9, 15, 16, 17, 20})
        for (int round = 0; round < 40; ++round)
            for (kf::SimdLevel level : kf::test::levelsHere())
            {
                std::vector<OpState> ops(static_cast<size_t>(count));
                std::vector<AlgFeedback> algs(static_cast<size_t>(count)), refAlgs;
                std::vector<FmBlock> dests(static_cast<size_t>(count)), refDests;
                std::vector<kf::FeedbackLane> lanes;
                for (int l = 0; l < count; ++l)
                {
                    OpState& op = ops[static_cast<size_t>(l)];
                    kf::startOperator(op, l % 6, 0, 0);
                    const uint32_t pick = next() % 10;
                    op.gain0 = pick == 0 ? kMax32 - static_cast<int32_t>(next() % 100)
                                         : (pick == 1 ? -static_cast<int32_t>(next() % 5000)
                                                      : static_cast<int32_t>(next() % (1u << 27)));
                    op.gain1 = next() % 3 == 0 ? op.gain0 : static_cast<int32_t>(next() % (1u << 27));
                    op.freq = static_cast<int32_t>(next());
                    op.phase = static_cast<int32_t>(next());
                    algs[static_cast<size_t>(l)] = {shifts[next() % 10], static_cast<int32_t>(next()),
                                                    static_cast<int32_t>(next())};
                    for (int32_t& v : dests[static_cast<size_t>(l)])
                        v = static_cast<int32_t>(next());
                    lanes.push_back({&op, &algs[static_cast<size_t>(l)], dests[static_cast<size_t>(l)].data(),
                                     next() % 2 == 0});
                }
                refAlgs = algs;
                refDests = dests;
                {
                    const kf::test::CodePath path(level);
                    kf::runFeedbackSineLanes(lanes.data(), count);
                }
                const kf::test::CodePath baseline(kf::SimdLevel::baseline);
                for (int l = 0; l < count; ++l)
                {
                    const auto i = static_cast<size_t>(l);
                    OpState op = ops[i];
                    kf::runOperatorKernel(kf::OpKernel::feedbackSine, op, refAlgs[i], nullptr, true,
                                          refDests[i].data(), lanes[i].add);
                    SCOPED_TRACE(::testing::Message() << "count " << count << " round " << round << " lane "
                                                      << l << kf::test::levelName(level));
                    ASSERT_EQ(dests[i], refDests[i]);
                    ASSERT_EQ(algs[i].hist0, refAlgs[i].hist0);
                    ASSERT_EQ(algs[i].hist1, refAlgs[i].hist1);
                }
            }
}

// A rig whose pass surely has a feedback chain: the algorithm's feedback operator is a sounding
// plain sine and the voice's feedback is on. With `fits` its gains stay in the lanes' range.
std::unique_ptr<NoteRig> chainRig(uint32_t seed, bool fits)
{
    auto rig = std::make_unique<NoteRig>(seed);
    if (rig->algorithm == 3 || rig->algorithm == 5) // algorithms 4 and 6 have no feedback chain
        rig->algorithm = static_cast<int>(seed % 3);
    const int column = kf::AlgorithmTable::feedbackColumn(rig->algorithm);
    OpState& op = rig->ops[static_cast<size_t>(column)];
    op.wave = 0;
    op.fbShift = kf::kFeedbackOff;
    op.gain0 = static_cast<int32_t>(1u << 20) + static_cast<int32_t>(seed % 4096);
    op.gain1 = fits ? static_cast<int32_t>(1u << 25) : kMax32 - 10;
    rig->alg.shift = 1 + static_cast<int32_t>(seed % 7);
    return rig;
}

TEST_F(OperatorLanes, GroupsOfNotesGiveTheBitsOfThePlainLoop)
{
    // Groups of notes over several blocks, on every code path: each note through the plain loop,
    // alone through renderOperators, and in the group through renderOperatorLanes. Made-up notes
    // (a feedback chain now and then, any gains) and notes that all have a chain, in the lanes'
    // gain range or with one note outside it.
    struct Case
    {
        int notes;
        bool allChains;
        bool oneOutside;
        int inLanes; // chains in vector lanes on AVX2 (groups of 16; six at least)
    };
    const Case cases[] = {
        {1, false, false, 0},  {2, false, false, 0},  {5, false, false, 0},  {16, false, false, 0},
        {19, false, false, 0}, {2, true, false, 0},   {5, true, false, 0},   {6, true, false, 6},
        {6, true, true, 0},    {8, true, false, 8},   {9, true, true, 8},    {16, true, false, 16},
        {16, true, true, 15},  {17, true, false, 16}, {19, true, false, 16}, {22, true, false, 22}};
    for (const Case& c : cases)
        for (uint32_t seed = 1; seed <= 60; ++seed)
            for (kf::SimdLevel level : kf::test::levelsHere())
            {
                std::vector<std::unique_ptr<NoteRig>> plain, alone, group;
                for (int i = 0; i < c.notes; ++i)
                {
                    const uint32_t s = seed * 7919u + static_cast<uint32_t>(i) * 104729u;
                    const bool fits = !(c.oneOutside && i == c.notes / 2);
                    for (auto* set : {&plain, &alone, &group})
                        set->push_back(c.allChains ? chainRig(s, fits) : std::make_unique<NoteRig>(s));
                }
                for (int block = 0; block < 3; ++block)
                {
                    std::vector<kf::OperatorPass> passes;
                    for (int i = 0; i < c.notes; ++i)
                    {
                        const auto k = static_cast<size_t>(i);
                        for (auto* set : {&plain, &alone, &group})
                            (*set)[k]->clear();
                        NoteRig& p = *plain[k];
                        kf::test::plainPass(p.algorithm, p.ops, p.alg, p.bus1, p.bus2, p.output.data(),
                                            p.destinations());
                        passes.push_back(group[k]->pass());
                    }
                    const kf::test::CodePath path(level);
                    for (auto& rig : alone)
                        kf::renderOperators(rig->pass());
                    const kf::LaneCount counted = kf::renderOperatorLanes(passes.data(), c.notes);
                    SCOPED_TRACE(::testing::Message() << c.notes << " notes, seed " << seed << " block "
                                                      << block << kf::test::levelName(level));
                    for (int i = 0; i < c.notes; ++i)
                    {
                        const auto k = static_cast<size_t>(i);
                        kf::test::expectSameRig(*alone[k], *plain[k], "alone");
                        kf::test::expectSameRig(*group[k], *plain[k], "in the group");
                    }
                    // The chains did run in the lanes where they could (not all in plain code).
                    if (c.allChains)
                    {
                        ASSERT_EQ(counted.chains, c.notes);
                        ASSERT_EQ(counted.inLanes, level >= kf::SimdLevel::avx2 ? c.inLanes : 0);
                    }
                }
            }
}

} // namespace
