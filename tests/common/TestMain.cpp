/*
 * Runs every test inside a JUCE GUI initialiser with a private home folder, then deletes that
 * folder and returns the test result.
 */
#include "DevEnvironment.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <cstdlib>
#include <string>

int main(int argc, char** argv)
{
    const auto home = nimbra::dev::usePrivateHome("nimbra-test-home");
    ::testing::InitGoogleTest(&argc, argv);
    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI juce;
        result = RUN_ALL_TESTS();
    }
    juce::File(home).deleteRecursively();
    return result;
}
