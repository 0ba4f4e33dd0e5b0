/*
 * Test helpers for driving a NimbraGUI panel without a window. NimbraGUITestAccess reads the
 * panel's private layout rectangles and hands out writable references to its animation state. The
 * free functions find child components by name, render the panel into an image and feed it
 * synthetic mouse gestures. PanelFixture builds one processor and one panel at the default size
 * for each test, and its tick() runs the panel's timer by hand, so animation moves only when a
 * test calls it.
 */
#pragma once

#include "common/TestSupport.h"
#include "panel/NimbraGUI.h"

#include <gtest/gtest.h>
#include <juce_gui_extra/juce_gui_extra.h>

// Reads the panel's private layout and animation state, which no public call exposes.
struct NimbraGUITestAccess
{
    static juce::Rectangle<float> headerArea(const NimbraGUI& p) { return p.headerArea; }
    static juce::Rectangle<float> topRowArea(const NimbraGUI& p) { return p.topRowArea; }
    static juce::Rectangle<float> fieldArea(const NimbraGUI& p) { return p.fieldArea; }
    static juce::Rectangle<float> transformArea(const NimbraGUI& p) { return p.transformArea; }
    static juce::Rectangle<float> grainPanelArea(const NimbraGUI& p) { return p.grainPanelArea; }
    static juce::Rectangle<float> effectsPanelArea(const NimbraGUI& p)
    {
        return p.effectsPanelArea;
    }
    static juce::Rectangle<float> statusArea(const NimbraGUI& p) { return p.statusArea; }
    static std::array<juce::Rectangle<float>, 4> effectColumnAreas(const NimbraGUI& p)
    {
        return p.effectColumnAreas;
    }

    // These return references rather than copies, so a test can preset glow, phase or the last
    // timer time before a tick or a paint, and then read back what the panel did with them.
    static float& powerGlow(NimbraGUI& p) { return p.powerGlow; }
    static float& clearFlash(NimbraGUI& p) { return p.clearFlash; }
    static float& fieldPhase(NimbraGUI& p) { return p.fieldPhase; }
    static double& lastTimerMs(NimbraGUI& p) { return p.lastTimerMs; }
    static std::vector<NimbraGUI::VisualGrain>& grains(NimbraGUI& p) { return p.visualGrains; }
    static juce::ComboBox& rateSyncBox(NimbraGUI& p) { return p.rateSyncBox; }
    static bool& chromeCacheEnabled(NimbraGUI& p) { return p.chromeCacheEnabled; }
    static const juce::Image& chromeCache(const NimbraGUI& p) { return p.chromeCache; }
    // Only the knobFaces part of the cache key is exposed, so tests can see which knob faces the
    // cached chrome was drawn for.
    static juce::uint32 cachedKnobFaces(const NimbraGUI& p) { return p.chromeCacheKey.knobFaces; }
    static BrandLogoSimple& logo(NimbraGUI& p) { return p.logo; }

    static int visibleParticleCount(double density)
    {
        return NimbraGUI::visibleParticleCount(density);
    }
    static juce::String fieldStatusText(const NimbraGUI& p) { return p.fieldStatusText(); }
};

namespace nimbra::test
{
inline constexpr int defaultPanelWidth = 1120;
inline constexpr int defaultPanelHeight = 607;

template <typename ComponentType = juce::Component>
ComponentType* findChild(juce::Component& parent, const juce::String& name)
{
    // Only direct children are searched. A child with the right name but the wrong type is skipped
    // and the search goes on, so the first child matching both is returned; nullptr means none
    // matched.
    for (auto* child : parent.getChildren())
        if (child->getName() == name)
            if (auto* typed = dynamic_cast<ComponentType*>(child))
                return typed;
    return nullptr;
}

inline juce::Slider& knobNamed(NimbraGUI& panel, const juce::String& name)
{
    auto* slider = findChild<juce::Slider>(panel, name);
    // Throwing rather than returning null ends the test body with an uncaught exception, which
    // googletest reports as a failure naming the missing knob.
    if (slider == nullptr)
        throw std::runtime_error(("no knob named " + name).toStdString());
    return *slider;
}

inline juce::Button& buttonNamed(NimbraGUI& panel, const juce::String& name)
{
    auto* button = findChild<juce::Button>(panel, name);
    if (button == nullptr)
        throw std::runtime_error(("no button named " + name).toStdString());
    return *button;
}

inline juce::Image renderPanel(NimbraGUI& panel)
{
    // The size is clamped to at least 1 so an unsized panel still gets a valid image; the last
    // argument clears it to transparent before painting.
    juce::Image image(juce::Image::ARGB, juce::jmax(1, panel.getWidth()),
                      juce::jmax(1, panel.getHeight()), true);
    juce::Graphics g(image);
    panel.paintEntireComponent(g, true);
    return image;
}

// The mouse gestures a user makes, delivered straight to the component (no window needed).
inline juce::MouseEvent mouseEvent(juce::Component& target, juce::Point<float> position,
                                   juce::Point<float> downPosition, bool dragged)
{
    const auto now = juce::Time::getCurrentTime();
    // The zeros fill pressure, orientation, rotation and the two tilts. Both the event and
    // originating component are the target, the click count is 1, and dragged sets the event's
    // was-dragged flag.
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), position,
                            juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier), 0.0f, 0.0f,
                            0.0f, 0.0f, 0.0f, &target, &target, now, downPosition, now, 1, dragged);
}

inline void dragVertically(juce::Component& target, float pixelsUp)
{
    const auto start = target.getLocalBounds().toFloat().getCentre();
    // JUCE's y axis grows downward, so moving up by pixelsUp subtracts it from y.
    const auto end = start.translated(0.0f, -pixelsUp);
    target.mouseDown(mouseEvent(target, start, start, false));
    // With zero travel no drag is sent and the mouse-up reports no drag, which makes the gesture a
    // plain click.
    if (pixelsUp != 0.0f)
        target.mouseDrag(mouseEvent(target, end, start, true));
    target.mouseUp(mouseEvent(target, end, start, pixelsUp != 0.0f));
}

inline void click(juce::Component& target)
{
    dragVertically(target, 0.0f);
}

inline juce::StringArray undoSteps(const NimbraAudioProcessor& processor)
{
    return processor.getUndoManager().getUndoDescriptions();
}

// A panel at the default editor size, as the editor shell shows it.
struct PanelFixture : ::testing::Test
{
    NimbraAudioProcessor processor;
    std::unique_ptr<NimbraGUI> panel;

    void SetUp() override
    {
        // The processor member is built before SetUp runs, and the panel keeps it by reference.
        panel = std::make_unique<NimbraGUI>(processor);
        panel->setSize(defaultPanelWidth, defaultPanelHeight);
    }

    // The panel is destroyed here, before the processor it was built from.
    void TearDown() override { panel.reset(); }

    void tick(int count = 1)
    {
        for (int i = 0; i < count; ++i)
            panel->timerCallback();
    }
};
} // namespace nimbra::test
