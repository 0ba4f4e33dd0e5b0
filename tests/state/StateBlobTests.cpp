/*
 * Tests the saved state blob and how restore treats it. The layout is a four-byte magic, a
 * four-byte little-endian length, the XML text and a trailing zero byte. The tests cover round
 * trips between instances and damaged, truncated or odd input. makeBlob builds blobs by hand in
 * that layout, so the magic and the length field can vary independently of the text. stateOf reads
 * an instance's current blob back as bytes. paramsXml wraps parameter children in an XML document
 * with a chosen root tag and attributes. A rejected blob must leave the saved state byte-for-byte
 * unchanged and keep the undo history, while an accepted blob clears it.
 */
#include "state/StateTestSupport.h"

#include <cstring>
#include <optional>
#include <vector>

using namespace nimbra;
using namespace nimbra::test;

namespace
{
// Written little-endian as the first four bytes by makeBlob, matching the header the layout test
// reads from the processor's own blob.
constexpr juce::uint32 blobMagic = 0x21324356;

// The optional length replaces the stored length field, so a test can claim more or fewer bytes
// than the text holds. By default it is the text size, not counting the trailing zero.
std::vector<juce::uint8> makeBlob(const std::string& text, juce::uint32 magic = blobMagic,
                                  std::optional<juce::uint32> length = std::nullopt)
{
    std::vector<juce::uint8> blob(8);
    const auto storedLength = length.value_or((juce::uint32)text.size());
    // Little-endian: byte i holds bits 8i to 8i+7. For example, a length of 300 (0x12C) is stored
    // as 2C 01 00 00 in bytes 4 to 7.
    for (int i = 0; i < 4; ++i)
    {
        blob[(size_t)i] = (juce::uint8)(magic >> (8 * i));
        blob[(size_t)i + 4] = (juce::uint8)(storedLength >> (8 * i));
    }
    blob.insert(blob.end(), text.begin(), text.end());
    // The trailing zero follows the processor's own layout, where the length field excludes it.
    blob.push_back(0);
    return blob;
}

std::vector<juce::uint8> stateOf(NimbraAudioProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation(block);
    const auto* bytes = static_cast<const juce::uint8*>(block.getData());
    // Copies the bytes, so the result stays valid after the MemoryBlock goes away.
    return {bytes, bytes + block.getSize()};
}

void restore(NimbraAudioProcessor& processor, const std::vector<juce::uint8>& blob)
{
    processor.setStateInformation(blob.data(), (int)blob.size());
}

std::string paramsXml(const std::string& rootAttributes, const std::string& children,
                      const std::string& type = "PARAMETERS")
{
    // With type PARAMETERS and attributes a="1" this gives <?xml …?><PARAMETERS
    // a="1">children</PARAMETERS>. Empty attributes leave a space before the '>', which is still
    // valid XML.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><" + type + " " + rootAttributes + ">" +
           children + "</" + type + ">";
}
} // namespace

TEST(StateBlob, RoundTripBetweenInstancesCarriesValuesPresetAndSize)
{
    NimbraAudioProcessor source;
    setPlainValue(source, ParamID::transform, 73.25f);
    setPlainValue(source, ParamID::grainSize, 333.0f);
    setPlainValue(source, ParamID::density, 5.0f);
    setPlainValue(source, ParamID::rateSync, 3.0f);
    setPlainValue(source, ParamID::freeze, 1.0f);
    setPlainValue(source, ParamID::hpf, 180.0f);
    setPlainValue(source, ParamID::output, -7.5f);
    setPlainValue(source, ParamID::power, 0.0f);
    source.setCurrentPresetInfo("My Pad", true, true);
    // The window size fields are set directly, as the editor would leave them.
    source.savedWindowWidth = 1500.0f;
    source.savedWindowHeight = 893.0f;
    source.savedWindowSizeSet = true;

    NimbraAudioProcessor target;
    restore(target, stateOf(source));

    // Compares the plain values of every parameter, including power and output.
    EXPECT_EQ(allPlainValues(target), allPlainValues(source));
    EXPECT_EQ(target.getCurrentPresetName(), "My Pad");
    EXPECT_TRUE(target.isCurrentPresetUser());
    // The user flag and modified marker travel in the blob, so the display name keeps its " *".
    EXPECT_EQ(target.getCurrentPresetDisplayName(), "My Pad *");
    EXPECT_TRUE(target.savedWindowSizeSet.load());
    EXPECT_FLOAT_EQ(target.savedWindowWidth.load(), 1500.0f);
    EXPECT_FLOAT_EQ(target.savedWindowHeight.load(), 893.0f);
    // The restored state saves back to the same bytes.
    EXPECT_EQ(stateOf(target), stateOf(source));
}

// The fresh instance's blob has the size flag off. The test expects the flag to be copied while
// the width and height in that blob are not taken.
TEST(StateBlob, FreshInstanceStateClearsTheOtherInstancesSizeFlagButKeepsItsSize)
{
    NimbraAudioProcessor fresh;
    NimbraAudioProcessor target;
    setPlainValue(target, ParamID::mix, 40.0f);
    target.setCurrentPresetInfo("Deep Space", false, true);
    target.savedWindowWidth = 1400.0f;
    target.savedWindowHeight = 833.0f;
    target.savedWindowSizeSet = true;

    restore(target, stateOf(fresh));

    EXPECT_EQ(allPlainValues(target), allPlainValues(fresh));
    EXPECT_EQ(target.getCurrentPresetName(), "Presets");
    EXPECT_EQ(target.getCurrentPresetDisplayName(), "Presets");
    EXPECT_FALSE(target.isCurrentPresetUser());
    EXPECT_FALSE(target.savedWindowSizeSet.load());
    EXPECT_FLOAT_EQ(target.savedWindowWidth.load(), 1400.0f);
    EXPECT_FLOAT_EQ(target.savedWindowHeight.load(), 833.0f);
}

TEST(StateBlob, LayoutIsMagicLengthSingleLineXmlAndTrailingZero)
{
    NimbraAudioProcessor processor;
    // A name containing a newline checks that the name is escaped, so the XML stays on one line.
    processor.setCurrentPresetInfo("Line\nBreak Name", false, false);
    const auto blob = stateOf(processor);

    ASSERT_GT(blob.size(), 9u);
    EXPECT_EQ(std::string(blob.begin(), blob.begin() + 4), "VC2!");
    // Reassembles the little-endian length. It must be the blob size minus 9 (8 header bytes plus
    // the trailing zero), e.g. 1000 for a 1009-byte blob.
    const juce::uint32 length = (juce::uint32)blob[4] | ((juce::uint32)blob[5] << 8) |
                                ((juce::uint32)blob[6] << 16) | ((juce::uint32)blob[7] << 24);
    EXPECT_EQ(length, blob.size() - 9);
    EXPECT_EQ(blob.back(), 0);

    const std::string text(blob.begin() + 8, blob.end() - 1);
    EXPECT_EQ(text.rfind("<?xml", 0), 0u);
    // No raw line breaks and no embedded zero, so the final byte is the only zero in the blob.
    EXPECT_EQ(text.find('\n'), std::string::npos);
    EXPECT_EQ(text.find('\r'), std::string::npos);
    EXPECT_EQ(text.find('\0'), std::string::npos);

    const auto xml = juce::parseXML(juce::String::fromUTF8(text.data(), (int)text.size()));
    ASSERT_NE(xml, nullptr);
    EXPECT_EQ(xml->getTagName(), "PARAMETERS");
    // Exactly one child per parameter.
    EXPECT_EQ(xml->getNumChildElements(), ParamID::count);
    const char* rootAttributes[] = {"uiCurrentPresetName",     "uiCurrentPresetIsUser",
                                    "uiCurrentPresetModified", "uiSavedWindowWidth",
                                    "uiSavedWindowHeight",     "uiSavedWindowSizeSet"};
    for (const auto* attribute : rootAttributes)
        EXPECT_TRUE(xml->hasAttribute(attribute)) << attribute;
    for (const auto* child : xml->getChildIterator())
    {
        EXPECT_EQ(child->getTagName(), "PARAM");
        EXPECT_TRUE(child->hasAttribute("id"));
        EXPECT_TRUE(child->hasAttribute("value"));
    }
}

TEST(StateBlob, GetStateReplacesWhatTheBlockHeld)
{
    NimbraAudioProcessor processor;
    // The block starts with 100000 zero bytes, and getStateInformation must replace its contents
    // rather than append to them.
    juce::MemoryBlock block(100000, true);
    processor.getStateInformation(block);
    EXPECT_EQ(stateOf(processor).size(), block.getSize());
}

namespace
{
// One restore case. When applied is false, the restore must leave the saved state exactly as it
// was.
struct BadBlobCase
{
    const char* description;
    std::vector<juce::uint8> blob;
    bool applied;
    // Checked after the restore when applied: parameter and the value it must hold.
    const char* parameter = nullptr;
    float expected = 0.0f;
};

std::vector<BadBlobCase> badBlobCases()
{
    // This valid body sets transform to 33 and names the preset "Blob", so the length cases can
    // check that it was read.
    const auto valid =
        paramsXml("uiCurrentPresetName=\"Blob\"", "<PARAM id=\"transform\" value=\"33\"/>");
    // Builds a blob whose only child sets one parameter to the given text, with no root
    // attributes.
    auto withValue = [](const char* id, const char* value)
    {
        return makeBlob(
            paramsXml("", std::string("<PARAM id=\"") + id + "\" value=\"" + value + "\"/>"));
    };
    // makeBlob("") is 9 bytes: the header plus the trailing zero. Resizing to 8 drops the zero,
    // leaving a bare header whose length field is 0.
    auto tooShort = makeBlob("");
    tooShort.resize(8);

    // The length cases with fields past the data, including one above 2^31 that is negative as a
    // signed 32-bit value, are expected to read only to the end of the data. A shorter length must
    // cut off the appended junk. A foreign root tag is still applied. Text and non-finite values
    // act as 0 and are then pulled into range. Huge values land on a range end. Choice, bool and
    // int values snap to valid steps, e.g. 3.4 becomes 3.
    return {
        {"eight bytes only", tooShort, false},
        {"wrong magic", makeBlob(valid, 0x12345678u), false},
        {"zero length", makeBlob(valid, blobMagic, 0u), false},
        {"not XML", makeBlob("this is not xml at all"), false},
        {"truncated XML", makeBlob(valid.substr(0, valid.size() / 2)), false},
        {"length past the end reads to the end", makeBlob(valid, blobMagic, 100000u), true,
         ParamID::transform, 33.0f},
        {"length beyond 2^31 reads to the end", makeBlob(valid, blobMagic, 0xfffffff0u), true,
         ParamID::transform, 33.0f},
        {"length shorter than the text cuts it",
         makeBlob(valid + "<junk", blobMagic, (juce::uint32)valid.size()), true, ParamID::transform,
         33.0f},
        {"XML of another type",
         makeBlob(paramsXml("", "<PARAM id=\"transform\" value=\"44\"/>", "SOMETHINGELSE")), true,
         ParamID::transform, 44.0f},
        {"PARAM without value takes the default",
         makeBlob(paramsXml("", "<PARAM id=\"transform\"/>")), true, ParamID::transform, 55.0f},
        {"text value counts as 0", withValue(ParamID::transform, "loud"), true, ParamID::transform,
         0.0f},
        {"text value counts as 0 and clamps", withValue(ParamID::hpf, "loud"), true, ParamID::hpf,
         20.0f},
        {"nan", withValue(ParamID::transform, "nan"), true, ParamID::transform, 0.0f},
        {"NaN on a skewed range", withValue(ParamID::lpf, "NaN"), true, ParamID::lpf, 400.0f},
        {"inf", withValue(ParamID::transform, "inf"), true, ParamID::transform, 0.0f},
        {"-inf on a skewed range", withValue(ParamID::grainSize, "-inf"), true, ParamID::grainSize,
         8.0f},
        {"huge", withValue(ParamID::transform, "1e30"), true, ParamID::transform, 100.0f},
        {"beyond float", withValue(ParamID::lpf, "1e300"), true, ParamID::lpf, 20000.0f},
        {"huge negative", withValue(ParamID::output, "-1e30"), true, ParamID::output, -18.0f},
        {"choice index past the list", withValue(ParamID::rateSync, "99"), true, ParamID::rateSync,
         4.0f},
        {"bool off the grid", withValue(ParamID::freeze, "0.7"), true, ParamID::freeze, 1.0f},
        {"int between steps", withValue(ParamID::density, "3.4"), true, ParamID::density, 3.0f},
        {"missing ui properties", makeBlob(paramsXml("", "<PARAM id=\"width\" value=\"150\"/>")),
         true, ParamID::width, 150.0f},
    };
}
} // namespace

TEST(StateBlob, BadBlobsAreIgnoredOrAppliedSafely)
{
    for (const auto& testCase : badBlobCases())
    {
        SCOPED_TRACE(testCase.description);
        NimbraAudioProcessor processor;
        // Preset info, values, window size and one undo step are set first, so each case can show
        // that a rejected blob keeps them all and an accepted one clears the history.
        processor.setCurrentPresetInfo("Before", true, false);
        setPlainValue(processor, ParamID::transform, 20.0f);
        setPlainValue(processor, ParamID::mix, 40.0f);
        processor.savedWindowWidth = 1300.0f;
        processor.savedWindowSizeSet = true;
        recordEdit(processor, ParamID::spread, 77.0f);
        ASSERT_TRUE(processor.canUndo());

        const auto stateBefore = stateOf(processor);
        restore(processor, testCase.blob);

        // Checked for every case, whatever the blob held.
        expectAllParametersInRange(processor);
        if (!testCase.applied)
        {
            // Rejected: the saved blob, including the preset info and window fields, is
            // byte-identical, and the undo step survives.
            EXPECT_EQ(stateOf(processor), stateBefore);
            EXPECT_TRUE(processor.canUndo());
            continue;
        }

        // An accepted restore clears the history in both directions.
        EXPECT_FALSE(processor.canUndo());
        EXPECT_FALSE(processor.canRedo());
        EXPECT_FLOAT_EQ(plainValue(processor, testCase.parameter), testCase.expected);
        // Parameters the blob does not mention keep their values.
        if (juce::String(testCase.parameter) != ParamID::mix)
        {
            EXPECT_FLOAT_EQ(plainValue(processor, ParamID::mix), 40.0f);
        }
        // Saving again never writes a broken value, and never drops a parameter.
        NimbraAudioProcessor reloaded;
        // A round trip through a second instance. A kept NaN would make the maps differ, since NaN
        // never compares equal, and so would a dropped parameter.
        restore(reloaded, stateOf(processor));
        EXPECT_EQ(allPlainValues(reloaded), allPlainValues(processor));
    }
}

TEST(StateBlob, MissingUiPropertiesTakeTheirDefaults)
{
    NimbraAudioProcessor processor;
    processor.setCurrentPresetInfo("Before", true, true);
    processor.savedWindowWidth = 1300.0f;
    processor.savedWindowHeight = 774.0f;
    processor.savedWindowSizeSet = true;

    // An empty PARAMETERS element with no root attributes at all.
    restore(processor, makeBlob(paramsXml("", "")));

    // Each missing UI property falls back to its default. The window width and height are still
    // kept, because the flag is off.
    EXPECT_EQ(processor.getCurrentPresetName(), "Presets");
    EXPECT_EQ(processor.getCurrentPresetDisplayName(), "Presets");
    EXPECT_FALSE(processor.isCurrentPresetUser());
    EXPECT_FALSE(processor.savedWindowSizeSet.load());
    EXPECT_FLOAT_EQ(processor.savedWindowWidth.load(), 1300.0f);
    EXPECT_FLOAT_EQ(processor.savedWindowHeight.load(), 774.0f);
}

TEST(StateBlob, SizeFlagWithoutWidthKeepsTheCurrentWidth)
{
    NimbraAudioProcessor processor;
    processor.savedWindowWidth = 1234.0f;
    // The flag and height are present but the width is missing, so only the width keeps its
    // current value.
    restore(processor,
            makeBlob(paramsXml("uiSavedWindowSizeSet=\"1\" uiSavedWindowHeight=\"700\"", "")));
    EXPECT_TRUE(processor.savedWindowSizeSet.load());
    EXPECT_FLOAT_EQ(processor.savedWindowWidth.load(), 1234.0f);
    EXPECT_FLOAT_EQ(processor.savedWindowHeight.load(), 700.0f);
}

TEST(StateBlob, ValidRestoreAbandonsAnOpenTransactionAndClearsHistory)
{
    NimbraAudioProcessor processor;
    recordEdit(processor, ParamID::transform, 30.0f);
    recordEdit(processor, ParamID::transform, 40.0f);
    processor.performUndo();
    ASSERT_TRUE(processor.canUndo());
    ASSERT_TRUE(processor.canRedo());

    // An open transaction stands in for a drag in progress when the host restores state.
    processor.beginUndoTransaction("Edit Nimbra");
    NimbraAudioProcessor other;
    restore(processor, stateOf(other));
    EXPECT_FALSE(processor.canUndo());
    EXPECT_FALSE(processor.canRedo());

    // The drag that was open before the restore ends without recording anything.
    setPlainValue(processor, ParamID::transform, 90.0f);
    processor.commitUndoTransactionIfNeeded();
    EXPECT_FALSE(processor.canUndo());
}

TEST(StateBlob, RestoredPresetInfoIsNotMarkedModifiedByTheRestoreItself)
{
    NimbraAudioProcessor source;
    // The source's preset info is saved unmodified, so the restore must not set the marker.
    source.applyFactoryPreset("Tape Bloom");
    NimbraAudioProcessor target;
    restore(target, stateOf(source));
    EXPECT_EQ(target.getCurrentPresetDisplayName(), "Tape Bloom");
    // A later edit still sets the marker, so tracking is live after the restore.
    setPlainValue(target, ParamID::color, 1.0f);
    EXPECT_EQ(target.getCurrentPresetDisplayName(), "Tape Bloom *");
}

TEST(PresetInfo, EmptyNameMeansNoPresetAndTheMarkerNeverChangesTheName)
{
    NimbraAudioProcessor processor;
    // An empty name reads back and displays as "Presets" even with the user flag set.
    processor.setCurrentPresetInfo("", true, false);
    EXPECT_EQ(processor.getCurrentPresetName(), "Presets");
    EXPECT_EQ(processor.getCurrentPresetDisplayName(), "Presets");

    // Modified only adds " *" to the display name; getCurrentPresetName stays plain.
    processor.setCurrentPresetInfo("Gentle Drift", false, true);
    EXPECT_EQ(processor.getCurrentPresetName(), "Gentle Drift");
    EXPECT_EQ(processor.getCurrentPresetDisplayName(), "Gentle Drift *");
    EXPECT_FALSE(processor.isCurrentPresetUser());
}
