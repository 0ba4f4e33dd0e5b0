/*
 * Declares the plugin's editor, which holds the main panel and a menu bar and sizes its window
 * from the screen area it may use. The static sizing helpers take plain numbers and need no editor
 * instance, so default sizes and resize limits can be worked out for any available area. The
 * optional area provider is kept for the same purpose. The current GUI scale preset starts at 100
 * percent.
 */
#pragma once

#include "editor/MenuBar.h"
#include "panel/NimbraGUI.h"
#include "processor/PluginProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>

class NimbraAudioProcessorEditor : public juce::AudioProcessorEditor
{
public:
    static constexpr float defaultHeightFraction = 0.72f;
    static constexpr float windowAspectRatio = 1.68f;
    static constexpr float menuBarHeightFraction = 0.09f;
    static constexpr float minWindowWidth = 560.0f;
    static constexpr float maxWindowWidth = 1840.0f;

    // The screen area the window may use; replaceable so sizes can be worked out for any screen.
    using AvailableAreaProvider = std::function<juce::Rectangle<int>(const juce::Component&)>;

    // Pixel bounds for resizing the window, as returned by resizeLimitsFor for a given available
    // width.
    struct ResizeLimits
    {
        int minWidth, minHeight, maxWidth, maxHeight;
    };

    // Default window size for an available area of availableWidth x availableHeight.
    static juce::Point<int> defaultWindowSize(int availableWidth, int availableHeight, int preset);
    static ResizeLimits resizeLimitsFor(int availableWidth);
    static int menuBarHeightFor(int editorHeight);

    explicit NimbraAudioProcessorEditor(NimbraAudioProcessor& owner,
                                        AvailableAreaProvider areaProvider = {});
    ~NimbraAudioProcessorEditor() override;

    void paint(juce::Graphics& g) override;
    void resized() override;

    void applyWindowSizing();
    juce::Point<int> getAppWindowBounds() const;

    MenuBar& getMenuBar() noexcept { return menuBar; }
    NimbraGUI& getMainPanel() noexcept { return mainPanel; }
    MenuBar::GuiScalePreset getCurrentGuiScalePreset() const noexcept
    {
        return currentGuiScalePreset;
    }

private:
    juce::Rectangle<int> availableArea() const;
    void handleGuiScalePresetChanged(MenuBar::GuiScalePreset preset);

    NimbraAudioProcessor& processorRef;
    AvailableAreaProvider availableAreaProvider;
    // Declared after processorRef, so the reference is already bound when the panel is constructed
    // with it; moving this line above processorRef would hand the panel an unbound reference.
    NimbraGUI mainPanel{processorRef};
    MenuBar menuBar;
    bool isApplyingWindowSizing = false;
    MenuBar::GuiScalePreset currentGuiScalePreset = MenuBar::percent100;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(NimbraAudioProcessorEditor)
};
