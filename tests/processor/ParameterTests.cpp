#include "common/TestSupport.h"
#include "processor/ParameterIDs.h"

#include <gtest/gtest.h>

TEST(ParameterSet, HasTwentyFiveParameters)
{
    NimbraAudioProcessor processor;
    EXPECT_EQ(processor.getParameters().size(), 25);
}
