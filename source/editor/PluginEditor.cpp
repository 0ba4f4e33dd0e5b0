/*
 * Lays out and sizes the editor window: a menu bar strip across the top over a main panel, kept at
 * a fixed aspect ratio. The default size comes from the available display area, the width limits
 * and the GUI scale preset. A size saved in the processor's atomics takes precedence until a scale
 * change clears it. The constructor wires the bar to the processor and reads the saved default
 * scale before it first calls applyWindowSizing. resized writes each user-driven size back to the
 * processor, except while applyWindowSizing runs or when the window is below the minimum.
 */
#include "editor/PluginEditor.h"

#include <algorithm>
#include <cmath>

namespace
{
// std::round rounds halves away from zero, so 2.5 gives 3 and -2.5 gives -3.
int roundHalfAway(float value)
{
    return static_cast<int>(std::round(value));
}

float aspectRatio()
{
    // The 0.1 floor keeps every division by the ratio finite, even if the constant is zero or
    // negative.
    return std::max(0.1f, NimbraAudioProcessorEditor::windowAspectRatio);
}

juce::Rectangle<int> displayUserArea(const juce::Component& component)
{
    // Tries the display holding the editor, then the primary display, then the union of all
    // displays' user areas.
    const auto& displays = juce::Desktop::getInstance().getDisplays();
    if (const auto* display = displays.getDisplayForRect(component.getScreenBounds()))
        return display->userArea;
    if (const auto* primary = displays.getPrimaryDisplay())
        return primary->userArea;
    return displays.getTotalBounds(true);
}
} // namespace

// Sizing runs in stages. A base size is taken from the available height and clamped to the width
// limits, then multiplied by the preset's scale factor. If the result is too big it is shrunk to
// fit, and as a last resort sized from the available height alone.
juce::Point<int> NimbraAudioProcessorEditor::defaultWindowSize(int availableWidth,
                                                               int availableHeight, int preset)
{
    const float a = aspectRatio();
    const int aw = availableWidth;
    const int ah = availableHeight;

    // maxFit never exceeds the available width or maxWindowWidth, and minFit never exceeds maxFit.
    // Both are at least 1.
    const int maxFit = std::max(1, std::min(aw, roundHalfAway(maxWindowWidth)));
    const int minFit = std::max(1, std::min(maxFit, roundHalfAway(minWindowWidth)));

    // The base width is the width whose height would be defaultHeightFraction of the available
    // height.
    const float product = a * (static_cast<float>(ah) * defaultHeightFraction);
    const int w0 = juce::jlimit(minFit, maxFit, juce::roundToInt(product));
    const int h0 = std::max(1, roundHalfAway(static_cast<float>(w0) / a));

    const float s = MenuBar::scaleFactorFor(preset);
    // Example: a 2:1 ratio, w0 = 1000, h0 = 500 and a factor of 1.5 give 1500×750. That is
    // returned if the area holds it, but a 1280×800 area fails this check.
    const int w = std::max(1, roundHalfAway(static_cast<float>(w0) * s));
    const int h = std::max(1, roundHalfAway(static_cast<float>(h0) * s));
    if (w <= aw && h <= ah)
        return {w, h};

    // Continuing the example, m = min(800/750, 1280/1500, 1) = 0.853. That gives w2 = 1280 (when
    // maxFit allows it) and h2 = 640, which fits and is returned. The cap at 1 means this step
    // never enlarges.
    const float m = std::min({static_cast<float>(ah) / static_cast<float>(h),
                              static_cast<float>(aw) / static_cast<float>(w), 1.0f});
    const int w2 =
        juce::jlimit(minFit, maxFit, std::max(1, roundHalfAway(m * static_cast<float>(w))));
    const int h2 = std::max(1, roundHalfAway(static_cast<float>(w2) / a));
    if (h2 <= ah)
        return {w2, h2};

    // Without display information the area is empty; the window still gets at least a pixel.
    return {std::max(1, std::min(roundHalfAway(a * static_cast<float>(ah)), maxFit)),
            std::max(1, ah)};
}

NimbraAudioProcessorEditor::ResizeLimits
NimbraAudioProcessorEditor::resizeLimitsFor(int availableWidth)
{
    const float a = aspectRatio();
    // The width range is bounded by the available width and the configured limits. The height
    // range follows from the aspect ratio, and maxH is never below minH.
    const int maxW = std::max(1, std::min(availableWidth, roundHalfAway(maxWindowWidth)));
    const int minW = std::max(1, std::min(maxW, roundHalfAway(minWindowWidth)));
    const int minH = std::max(1, roundHalfAway(static_cast<float>(minW) / a));
    const int maxH = std::max(minH, roundHalfAway(static_cast<float>(maxW) / a));
    return {minW, minH, maxW, maxH};
}

int NimbraAudioProcessorEditor::menuBarHeightFor(int editorHeight)
{
    // The bar's height is a fixed share of the editor height, rounded half away from zero.
    return roundHalfAway(static_cast<float>(editorHeight) * menuBarHeightFraction);
}

NimbraAudioProcessorEditor::NimbraAudioProcessorEditor(NimbraAudioProcessor& owner,
                                                       AvailableAreaProvider areaProvider)
    : juce::AudioProcessorEditor(owner), processorRef(owner),
      availableAreaProvider(std::move(areaProvider))
{
    setResizable(true, true);

    // The processor is set before refreshing the preset text. The bar's poll then runs once now so
    // the buttons are right before its timer first fires.
    menuBar.setProcessor(&processorRef);
    menuBar.refreshPresetButtonText();
    menuBar.timerCallback();

    // Preferences must be open before the saved default scale preset can be read on the next line.
    menuBar.openPreferences("Nimbra", "1.0.1", "VeskerAudio");
    menuBar.guiScalePreset = menuBar.getSavedDefaultGuiScalePreset();
    currentGuiScalePreset = menuBar.guiScalePreset;
    menuBar.setShowSettingsButton(true);

    menuBar.setGuiScaleHandler([this](MenuBar::GuiScalePreset preset)
                               { handleGuiScalePresetChanged(preset); });

    // Children are added before applyWindowSizing, so the resized call that setBounds triggers
    // lays them out.
    addAndMakeVisible(mainPanel);
    addAndMakeVisible(menuBar);

    applyWindowSizing();
}

NimbraAudioProcessorEditor::~NimbraAudioProcessorEditor() = default;

void NimbraAudioProcessorEditor::paint(juce::Graphics&) {}

juce::Rectangle<int> NimbraAudioProcessorEditor::availableArea() const
{
    // A supplied provider replaces the display lookup.
    return availableAreaProvider != nullptr ? availableAreaProvider(*this) : displayUserArea(*this);
}

juce::Point<int> NimbraAudioProcessorEditor::getAppWindowBounds() const
{
    const auto area = availableArea();
    return defaultWindowSize(area.getWidth(), area.getHeight(), currentGuiScalePreset);
}

void NimbraAudioProcessorEditor::applyWindowSizing()
{
    // While this flag is set, resized leaves the saved size alone. ScopedValueSetter restores it
    // on every exit.
    const juce::ScopedValueSetter<bool> applying(isApplyingWindowSizing, true);

    const auto defaultSize = getAppWindowBounds();
    const auto limits = resizeLimitsFor(availableArea().getWidth());

    setResizable(true, true);
    setResizeLimits(limits.minWidth, limits.minHeight, limits.maxWidth, limits.maxHeight);
    if (auto* boundsConstrainer = getConstrainer())
        boundsConstrainer->setFixedAspectRatio(static_cast<double>(aspectRatio()));

    int width = defaultSize.x;
    int height = defaultSize.y;
    // A saved size wins, with width and height each clamped into the current limits. Otherwise the
    // default is stored at once, so later openings reuse it.
    if (processorRef.savedWindowSizeSet.load())
    {
        width = juce::jlimit(limits.minWidth, limits.maxWidth,
                             juce::roundToInt(processorRef.savedWindowWidth.load()));
        height = juce::jlimit(limits.minHeight, limits.maxHeight,
                              juce::roundToInt(processorRef.savedWindowHeight.load()));
    }
    else
    {
        processorRef.savedWindowWidth.exchange(static_cast<float>(width));
        processorRef.savedWindowHeight.exchange(static_cast<float>(height));
        processorRef.savedWindowSizeSet.exchange(true);
    }

    // Only the size changes; the position stays where it is.
    setBounds(getX(), getY(), width, height);
}

void NimbraAudioProcessorEditor::resized()
{
    const int barHeight = menuBarHeightFor(getHeight());
    menuBar.setBounds(0, 0, getWidth(), barHeight);
    mainPanel.setBounds(0, barHeight, getWidth(), getHeight() - barHeight);

    // The minimum is measured against minWindowWidth alone, not the display. A window squeezed
    // below it by a small screen does not overwrite the saved size.
    const int minWidth = juce::roundToInt(minWindowWidth);
    const int minHeight = std::max(1, roundHalfAway(static_cast<float>(minWidth) / aspectRatio()));
    const bool belowMinimum = getWidth() < minWidth || getHeight() < minHeight;

    if (!belowMinimum && !isApplyingWindowSizing)
    {
        processorRef.savedWindowWidth.exchange(static_cast<float>(getWidth()));
        processorRef.savedWindowHeight.exchange(static_cast<float>(getHeight()));
        processorRef.savedWindowSizeSet.exchange(true);
    }
}

// Clearing the saved flag makes applyWindowSizing use and store the new preset's default size.
// resized is called directly because setBounds only calls it when the size actually changes.
void NimbraAudioProcessorEditor::handleGuiScalePresetChanged(MenuBar::GuiScalePreset preset)
{
    currentGuiScalePreset = preset;
    menuBar.guiScalePreset = preset;
    processorRef.savedWindowSizeSet.exchange(false);
    applyWindowSizing();
    resized();
    repaint();
}
