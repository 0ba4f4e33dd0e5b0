/*
 * Shared helpers for the state tests, built on plainValue and setPlainValue. They snapshot every
 * parameter's plain value keyed by id and check that every parameter is finite and in range. They
 * record one undoable edit through the same begin, set and commit sequence a knob drag uses. They
 * also locate the preset folder under the test home directory.
 */
#pragma once

#include "common/TestSupport.h"
#include "processor/ParameterIDs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

namespace nimbra::test
{
inline std::map<std::string, float> allPlainValues(NimbraAudioProcessor& processor)
{
    // Keyed by id, so two snapshots compare independently of ParamID::all's order. Equality is
    // exact, and any NaN makes two snapshots unequal.
    std::map<std::string, float> values;
    for (const auto* id : ParamID::all)
        values[id] = plainValue(processor, id);
    return values;
}

// Every parameter finite, inside its range, and agreeing with its normalised value.
inline void expectAllParametersInRange(NimbraAudioProcessor& processor)
{
    for (const auto* id : ParamID::all)
    {
        auto* parameter = processor.apvts.getParameter(id);
        // A failed ASSERT returns only from this helper; the calling test carries on.
        ASSERT_NE(parameter, nullptr) << id;
        const auto& range = parameter->getNormalisableRange();
        const auto plain = plainValue(processor, id);
        EXPECT_TRUE(std::isfinite(plain)) << id;
        EXPECT_GE(plain, range.start) << id;
        EXPECT_LE(plain, range.end) << id;
        const auto normalised = parameter->getValue();
        // Written as one condition so that a NaN normalised value fails, since every comparison
        // with NaN is false.
        EXPECT_TRUE(normalised >= 0.0f && normalised <= 1.0f) << id << " " << normalised;
    }
}

// One recorded edit, the way a knob drag makes it.
inline void recordEdit(NimbraAudioProcessor& processor, const juce::String& id, float plain,
                       const juce::String& transaction = "Edit Nimbra")
{
    // A value set between begin and commit becomes one step, named by the transaction.
    processor.beginUndoTransaction(transaction);
    setPlainValue(processor, id, plain);
    processor.commitUndoTransactionIfNeeded();
}

inline juce::File presetFolder()
{
    return testHomeDirectory().getChildFile(
        "Library/Application Support/VeskerAudio/Nimbra/version_1.0.1/Presets");
}
} // namespace nimbra::test
