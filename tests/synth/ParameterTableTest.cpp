/*
 * Walks the parameter table and checks the rules that each row must keep for its kind, then checks
 * that the operator rows can be reached by operator number and role. The first test works on the
 * rows alone; the second goes through opIndex and parameter, so it fails if the table's order and
 * the index calculation drift apart.
 */
#include "synth/ParameterTable.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace
{

using kf::params::Kind;
using kf::params::kParameters;

// What the host and the saved states rely on: ids unique and in the id style, every default a
// legal value of its parameter.
TEST(ParameterTable, IdsAreUniqueAndDefaultsLegal)
{
    std::set<std::string_view> ids, names;
    for (const auto& p : kParameters)
    {
        SCOPED_TRACE(std::string(p.id));
        // The set's insert reports false in its second member when the value is already there,
        // which exposes a duplicate.
        EXPECT_TRUE(ids.insert(p.id).second) << "id used twice";
        EXPECT_TRUE(names.insert(p.name).second) << "name used twice";
        for (char c : p.id)
            EXPECT_TRUE((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_') << "id character " << c;
        EXPECT_LT(p.start, p.end);
        EXPECT_GE(p.defaultValue, p.start);
        EXPECT_LE(p.defaultValue, p.end);
        switch (p.kind)
        {
        case Kind::choice:
            EXPECT_GE(p.numItems(), 2);
            EXPECT_EQ(p.start, 0.0f);
            // A choice stores its item's index as a float, so three items mean a range of 0 to 2.
            EXPECT_EQ(p.end, static_cast<float>(p.numItems() - 1));
            // The cast drops any fraction: a default of 1.5 would become 1 and fail.
            EXPECT_EQ(p.defaultValue, static_cast<float>(static_cast<int>(p.defaultValue)))
                << "an item's index";
            break;
        case Kind::toggle:
            EXPECT_EQ(p.numItems(), 0);
            EXPECT_TRUE(p.defaultValue == 0.0f || p.defaultValue == 1.0f);
            break;
        case Kind::knob:
            EXPECT_EQ(p.numItems(), 0);
            // Knobs without a positive step have no grid to check, and a step of 0 would divide by
            // zero.
            if (p.step > 0.0f)
            {
                EXPECT_EQ(p.defaultValue,
                          p.start + p.step * static_cast<int>((p.defaultValue - p.start) / p.step));
            }
            break;
        }
    }
}

// Each operator's four rows follow the same pattern; the code reaches them by opIndex.
TEST(ParameterTable, OperatorRowsByOpIndex)
{
    using namespace kf::params;
    struct Row
    {
        OpParam which;
        const char* idSuffix;
        const char* nameSuffix;
        Kind kind;
    };
    const Row rows[] = {{opOn, "_on", " ON", Kind::toggle},
                        {opWave, "_wave", " WAVE", Kind::choice},
                        {opFb, "_fb", " FEEDBACK", Kind::knob},
                        {opPlace, "_pos", " PLACE", Kind::knob}};
    for (int op = 1; op <= kNumOperators; ++op)
        for (const Row& r : rows)
        {
            // Operators count from 1 here, as in their ids: operator 3 with opFb must find
            // "op3_fb".
            const Parameter& p = parameter(opIndex(op, r.which));
            const std::string n = std::to_string(op);
            EXPECT_EQ(p.id, "op" + n + r.idSuffix);
            EXPECT_EQ(p.name, "OP" + n + r.nameSuffix);
            EXPECT_EQ(p.kind, r.kind) << p.id;
        }
    EXPECT_EQ(parameter(opIndex(3, opFb)).step, 1.0f) << "operator feedback moves in whole steps";
}

} // namespace
