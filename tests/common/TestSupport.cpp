/*
 * Test helpers that set and read processor parameters by plain value through the processor's
 * parameter state, plus the user home folder that tests check paths against.
 */
#include "common/TestSupport.h"

namespace nimbra::test
{
juce::File testHomeDirectory()
{
    return juce::File::getSpecialLocation(juce::File::userHomeDirectory);
}

void setPlainValue(NimbraAudioProcessor& processor, const juce::String& id, float value)
{
    auto* parameter = processor.apvts.getParameter(id);
    jassert(parameter != nullptr);
    // convertTo0to1 maps the plain value into the normalised range that setValueNotifyingHost
    // takes, so listeners see the change as a host edit.
    parameter->setValueNotifyingHost(parameter->convertTo0to1(value));
}

float plainValue(NimbraAudioProcessor& processor, const juce::String& id)
{
    return processor.apvts.getRawParameterValue(id)->load();
}
} // namespace nimbra::test
