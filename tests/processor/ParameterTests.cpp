/*
 * Pins down the host-visible parameter set of NimbraAudioProcessor against a fixed table. The
 * checks cover order, IDs, names, kinds, ranges, defaults in plain and normalised form, the skews
 * that choose what sits at mid travel, snapping to the 0.01 grid, clamping, whole-number density
 * and the saved state tree. Each test gets a fresh processor from the fixture. Values are set and
 * read through the plain-value helpers, so every expectation is written in the parameter's own
 * units.
 */
#include "common/TestSupport.h"
#include "processor/ParameterIDs.h"

#include <gtest/gtest.h>

namespace
{
using nimbra::test::plainValue;
using nimbra::test::setPlainValue;

enum class Kind
{
    Float,
    Int,
    Bool,
    Choice
};

struct ParameterRow
{
    const char* id;
    const char* name;
    Kind kind;
    float start;
    float end;
    float defaultValue;
    // The default mapped into 0 to 1 through the range and its skew. For example, grainSize gives
    // (120 - 8) / 792 ≈ 0.1414, and 0.1414 to the power 0.45 ≈ 0.4147. Linear ranges give a plain
    // proportion, as output does with (0 + 18) / 30 = 0.6.
    float normalisedDefault;
};

// The host-visible table, in host order.
const ParameterRow parameterTable[] = {
    {"power", "Power", Kind::Bool, 0.0f, 1.0f, 1.0f, 1.0f},
    {"transform", "Transform", Kind::Float, 0.0f, 100.0f, 55.0f, 0.55f},
    {"grainSize", "Grain Size", Kind::Float, 8.0f, 800.0f, 120.0f, 0.414688f},
    {"grainRate", "Grain Rate", Kind::Float, 0.5f, 60.0f, 14.0f, 0.513f},
    {"density", "Density", Kind::Int, 1.0f, 6.0f, 2.0f, 0.2f},
    {"position", "Position", Kind::Float, 0.0f, 100.0f, 12.0f, 0.12f},
    {"jitter", "Jitter", Kind::Float, 0.0f, 100.0f, 8.0f, 0.08f},
    {"drift", "Drift", Kind::Float, 0.0f, 100.0f, 20.0f, 0.2f},
    {"reverse", "Reverse", Kind::Float, 0.0f, 100.0f, 0.0f, 0.0f},
    {"spread", "Spread", Kind::Float, 0.0f, 100.0f, 35.0f, 0.35f},
    {"feedback", "Grain Feedback", Kind::Float, 0.0f, 85.0f, 0.0f, 0.0f},
    {"smooth", "Smooth", Kind::Float, 0.0f, 100.0f, 62.0f, 0.62f},
    {"captureLength", "Capture Length", Kind::Float, 1.0f, 8.0f, 4.0f, 0.576521f},
    {"rateSync", "Rate Sync", Kind::Choice, 0.0f, 4.0f, 0.0f, 0.0f},
    {"freeze", "Freeze", Kind::Bool, 0.0f, 1.0f, 0.0f, 0.0f},
    {"hpf", "HPF", Kind::Float, 20.0f, 5000.0f, 20.0f, 0.0f},
    {"lpf", "LPF", Kind::Float, 400.0f, 20000.0f, 20000.0f, 1.0f},
    {"motion", "Motion", Kind::Float, 0.0f, 100.0f, 0.0f, 0.0f},
    {"diffuse", "Diffuse", Kind::Float, 0.0f, 100.0f, 0.0f, 0.0f},
    {"space", "Space", Kind::Float, 0.0f, 100.0f, 8.0f, 0.08f},
    {"spaceSize", "Space Size", Kind::Float, 0.0f, 100.0f, 58.0f, 0.58f},
    {"color", "Color", Kind::Float, 0.0f, 100.0f, 0.0f, 0.0f},
    {"width", "Width", Kind::Float, 0.0f, 200.0f, 100.0f, 0.5f},
    {"mix", "Mix", Kind::Float, 0.0f, 100.0f, 100.0f, 1.0f},
    {"output", "Output", Kind::Float, -18.0f, 12.0f, 0.0f, 0.6f},
};

class ParameterSet : public ::testing::Test
{
protected:
    NimbraAudioProcessor processor;

    juce::RangedAudioParameter& parameter(const char* id)
    {
        auto* p = processor.apvts.getParameter(id);
        // EXPECT rather than ASSERT, since a function returning a reference cannot use ASSERT; the
        // message names the missing id.
        EXPECT_NE(p, nullptr) << id;
        return *p;
    }
};
} // namespace

TEST_F(ParameterSet, HostSeesTheTableInOrder)
{
    const auto& parameters = processor.getParameters();
    // Both counts are checked first so that the indexed walk below lines up the host list, the
    // table and ParamID::all.
    ASSERT_EQ(parameters.size(), 25);
    ASSERT_EQ(std::size(parameterTable), 25u);

    for (int index = 0; index < parameters.size(); ++index)
    {
        const auto& row = parameterTable[index];
        SCOPED_TRACE(row.id);
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*>(parameters[index]);
        ASSERT_NE(ranged, nullptr);
        EXPECT_EQ(ranged->getParameterID(), juce::String(row.id));
        // 100 is the longest name allowed, enough to see each full name.
        EXPECT_EQ(ranged->getName(100), juce::String(row.name));
        EXPECT_EQ(ranged->getVersionHint(), 1);
        EXPECT_TRUE(ranged->isAutomatable());
        EXPECT_FALSE(ranged->isMetaParameter());
        EXPECT_EQ(ranged->getLabel(), juce::String());
        EXPECT_EQ(ranged->getCategory(), juce::AudioProcessorParameter::genericParameter);
        EXPECT_EQ(juce::String(nimbra::ParamID::all[index]), juce::String(row.id));

        switch (row.kind)
        {
        case Kind::Float:
            EXPECT_NE(dynamic_cast<juce::AudioParameterFloat*>(ranged), nullptr);
            // Every float parameter shares the 0.01 grid that the snapping cases below rely on.
            EXPECT_FLOAT_EQ(ranged->getNormalisableRange().interval, 0.01f);
            break;
        case Kind::Int:
            EXPECT_NE(dynamic_cast<juce::AudioParameterInt*>(ranged), nullptr);
            break;
        case Kind::Bool:
            EXPECT_NE(dynamic_cast<juce::AudioParameterBool*>(ranged), nullptr);
            break;
        case Kind::Choice:
            EXPECT_NE(dynamic_cast<juce::AudioParameterChoice*>(ranged), nullptr);
            break;
        }

        EXPECT_FLOAT_EQ(ranged->getNormalisableRange().start, row.start);
        EXPECT_FLOAT_EQ(ranged->getNormalisableRange().end, row.end);
        EXPECT_FLOAT_EQ(plainValue(processor, row.id), row.defaultValue);
        EXPECT_NEAR(ranged->getDefaultValue(), row.normalisedDefault, 1.0e-5f);
        // The current normalised value must also equal the default, so nothing moves a parameter
        // during construction.
        EXPECT_NEAR(ranged->getValue(), row.normalisedDefault, 1.0e-5f);
    }
}

TEST_F(ParameterSet, SkewsPutTheChosenValuesAtMidTravel)
{
    struct MidTravel
    {
        const char* id;
        float skew;
        float valueAtHalf;
        float tolerance;
    };
    const MidTravel cases[] = {
        {"hpf", 0.2016128f, 180.0f, 0.01f},     {"lpf", 0.47820625f, 5000.0f, 0.01f},
        {"grainSize", 0.45f, 177.73f, 0.01f},   {"grainRate", 0.45f, 13.25f, 0.01f},
        {"captureLength", 0.65f, 3.41f, 0.01f}, {"density", 1.0f, 4.0f, 0.0f},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.id);
        auto& p = parameter(c.id);
        EXPECT_NEAR(p.getNormalisableRange().skew, c.skew, 1.0e-6f);
        EXPECT_FALSE(p.getNormalisableRange().symmetricSkew);
        // Worked example for hpf: 20 + 4980 × 0.5^(1 / 0.2016128) ≈ 20 + 4980 × 0.032 ≈ 180.
        // Density has skew 1, so 0.5 maps to 3.5, which the integer parameter rounds to 4.
        EXPECT_NEAR(p.convertFrom0to1(0.5f), c.valueAtHalf, c.tolerance);
    }
}

TEST_F(ParameterSet, RateSyncOffersFiveDivisions)
{
    auto* choice = dynamic_cast<juce::AudioParameterChoice*>(&parameter("rateSync"));
    ASSERT_NE(choice, nullptr);
    EXPECT_EQ(choice->choices, juce::StringArray({"Free", "1/4", "1/8", "1/16", "1/32"}));

    setPlainValue(processor, "rateSync", 3.0f);
    EXPECT_EQ(choice->getIndex(), 3);
    EXPECT_EQ(choice->getCurrentChoiceName(), "1/16");
}

TEST_F(ParameterSet, ValuesSnapToTheGridAndClampToTheRange)
{
    struct Case
    {
        const char* id;
        float requested;
        float stored;
    };
    // Requests snap to the nearest grid point (42.004 to 42.0, 42.006 to 42.01, -7.503 to -7.5)
    // and are clamped to the range ends. Density rounds to the nearest whole number, so 3.4 gives
    // 3 and 3.6 gives 4.
    const Case cases[] = {
        {"transform", 42.004f, 42.0f},    {"transform", 42.006f, 42.01f},
        {"grainSize", 123.456f, 123.46f}, {"output", -7.503f, -7.5f},
        {"transform", 150.0f, 100.0f},    {"transform", -3.0f, 0.0f},
        {"feedback", 100.0f, 85.0f},      {"output", 40.0f, 12.0f},
        {"output", -100.0f, -18.0f},      {"hpf", 1.0f, 20.0f},
        {"lpf", 30000.0f, 20000.0f},      {"width", 250.0f, 200.0f},
        {"captureLength", 0.2f, 1.0f},    {"density", 3.4f, 3.0f},
        {"density", 3.6f, 4.0f},          {"density", 9.0f, 6.0f},
        {"density", 0.0f, 1.0f},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String(c.id) + " <- " + juce::String(c.requested));
        setPlainValue(processor, c.id, c.requested);
        EXPECT_NEAR(plainValue(processor, c.id), c.stored, 1.0e-3f);
    }
}

TEST_F(ParameterSet, DensityHoldsWholeNumbers)
{
    auto& density = parameter("density");
    // The sweep covers 101 evenly spaced normalised positions, both ends included.
    for (int step = 0; step <= 100; ++step)
    {
        density.setValueNotifyingHost((float)step / 100.0f);
        const float value = plainValue(processor, "density");
        EXPECT_EQ(value, std::round(value));
        EXPECT_GE(value, 1.0f);
        EXPECT_LE(value, 6.0f);
    }

    density.setValueNotifyingHost(0.5f);
    EXPECT_EQ(plainValue(processor, "density"), 4.0f);
}

TEST_F(ParameterSet, StateTreeHoldsOnePlainValuePerParameter)
{
    setPlainValue(processor, "rateSync", 2.0f);
    setPlainValue(processor, "freeze", 1.0f);
    setPlainValue(processor, "grainSize", 250.0f);

    // The tree is a copy, so reading it cannot change the processor.
    const auto tree = processor.apvts.copyState();
    EXPECT_EQ(tree.getType().toString(), "PARAMETERS");
    ASSERT_EQ(tree.getNumChildren(), 25);

    for (int index = 0; index < tree.getNumChildren(); ++index)
    {
        const auto child = tree.getChild(index);
        EXPECT_EQ(child.getType().toString(), "PARAM");
        const auto id = child.getProperty("id").toString();
        // The stored value is the plain value, not the normalised one.
        EXPECT_FLOAT_EQ((float)child.getProperty("value"), plainValue(processor, id.toRawUTF8()))
            << id;
    }
    // rateSync stores its choice index 2 rather than a 0-to-1 fraction, and freeze stores 1 for
    // on.
    EXPECT_EQ((float)tree.getChildWithProperty("id", "rateSync").getProperty("value"), 2.0f);
    EXPECT_EQ((float)tree.getChildWithProperty("id", "freeze").getProperty("value"), 1.0f);
}
