#pragma once

#include "panel/BrandLogoSimple.h"
#include "processor/PluginProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_extra/juce_gui_extra.h>

#include <array>
#include <map>
#include <memory>
#include <vector>

// The editor's main panel: every control of the plug-in, the granular field and the
// status line, all sized from the unit u = width / 1120 so the panel scales as a whole.
// The editor shell owns it and gives it its size; the panel never sizes itself.
class NimbraGUI : public juce::Component, public juce::Timer
{
public:
    // One particle of the field's own simulation: the engine sends no per-grain data,
    // so the cloud is a stand-in driven by the knob values. 26 floats, no pointers.
    struct VisualGrain
    {
        float x = 0.0f;
        float y = 0.0f;
        std::array<juce::Point<float>, 5> trail{}; // newest first
        float offsetX = 0.0f;
        float offsetY = 0.0f;
        float radiusX = 0.0f;
        float radiusY = 0.0f;
        float baseAngle = 0.0f;
        float speedBias = 0.0f;
        float wanderPhase = 0.0f;
        float wanderRate = 0.0f;
        float pulsePhase = 0.0f;
        float pulseRate = 0.0f;
        float sizeFactor = 0.0f;
        float brightness = 0.0f;
        float variation = 0.0f;
        float reverseThreshold = 0.0f;
    };

    // Knobs: dark bodies with a cyan value arc that follows the panel's power glow.
    class RotaryLookAndFeel : public juce::LookAndFeel_V4
    {
    public:
        explicit RotaryLookAndFeel(NimbraGUI* owner) : panel(owner) {}

        juce::Font getLabelFont(juce::Label& label) override;
        void drawRotarySlider(juce::Graphics& g, int x, int y, int width, int height,
                              float sliderPos, float rotaryStartAngle, float rotaryEndAngle,
                              juce::Slider& slider) override;

        // What of a knob stays put while its value moves: shadow, body, face, rim and track.
        // Takes the same rectangle and angles as drawRotarySlider.
        void drawKnobFace(juce::Graphics& g, int x, int y, int width, int height,
                          float rotaryStartAngle, float rotaryEndAngle, const juce::Slider& slider);

        NimbraGUI* panel;

    private:
        // The filled outlines of a knob's value arcs and pointer, and what they were made for.
        struct IndicatorOutlines
        {
            std::array<float, 9> key{};
            juce::Path wideArc, arc, pointer;
        };

        const IndicatorOutlines& indicatorOutlines(const juce::Graphics& g,
                                                   const juce::Slider& slider,
                                                   juce::Point<float> centre, float side,
                                                   float inner, float u, bool isTransform,
                                                   float startAngle, float angle);

        std::map<const juce::Slider*, IndicatorOutlines> indicatorCache;
    };

    // Power, freeze and clear buttons.
    class ButtonLookAndFeel : public juce::LookAndFeel_V4
    {
    public:
        explicit ButtonLookAndFeel(NimbraGUI* owner) : panel(owner) {}

        void drawButtonBackground(juce::Graphics& g, juce::Button& button,
                                  const juce::Colour& backgroundColour, bool highlighted,
                                  bool down) override;
        void drawButtonText(juce::Graphics& g, juce::TextButton& button, bool highlighted,
                            bool down) override;

        NimbraGUI* panel;
    };

    // The rate-sync box and its pop-up menu.
    class ComboLookAndFeel : public juce::LookAndFeel_V4
    {
    public:
        explicit ComboLookAndFeel(NimbraGUI* owner) : panel(owner) {}

        void drawPopupMenuBackground(juce::Graphics& g, int width, int height) override;
        juce::Font getPopupMenuFont() override;
        void drawComboBox(juce::Graphics& g, int width, int height, bool isButtonDown, int buttonX,
                          int buttonY, int buttonW, int buttonH, juce::ComboBox& box) override;
        juce::Font getComboBoxFont(juce::ComboBox& box) override;
        void positionComboBoxText(juce::ComboBox& box, juce::Label& label) override;

        NimbraGUI* panel;
    };

    explicit NimbraGUI(NimbraAudioProcessor& processor);
    ~NimbraGUI() override;

    void paint(juce::Graphics& g) override;
    void paintOverChildren(juce::Graphics& g) override;
    void resized() override;
    void timerCallback() override;

    // True while the panel's children are being painted over a backdrop that already holds
    // this knob's face, drawn for exactly this rectangle and these angles.
    bool knobFaceIsInBackdrop(const juce::Graphics& g, const juce::Slider& slider,
                              juce::Rectangle<int> area, float rotaryStartAngle,
                              float rotaryEndAngle) const;

    // The value label paired with one of the panel's knobs, or null for any other slider.
    juce::Label* valueLabelForSlider(const juce::Slider& slider);

    // The knob's current value as the label shows it, with its unit.
    juce::String formattedValueForSlider(const juce::Slider& slider) const;

    // Tint shared by the particles, the orb, the timeline and the transform halo.
    juce::Colour particleBaseColour() const;

    // Advances the particle simulation by dt seconds.
    void updateVisualGrains(float dt);

    // Draws the granular field (status line, cloud, orb, capture timeline).
    void drawGranularField(juce::Graphics& g) const;

    static constexpr int numVisualGrains = 44;

private:
    friend struct NimbraGUITestAccess;

    // Knob slots, in the order in which knobs and value labels are paired.
    enum Knob
    {
        kTransform,
        kGrainSize,
        kGrainRate,
        kDensity,
        kPosition,
        kJitter,
        kDrift,
        kReverse,
        kSpread,
        kWidth,
        kFeedback,
        kSmooth,
        kCaptureLength,
        kHpf,
        kLpf,
        kMotion,
        kDiffuse,
        kSpace,
        kSpaceSize,
        kColor,
        kMix,
        kOutput,
        numKnobs
    };

    float unit() const noexcept { return (float)getWidth() / 1120.0f; }
    juce::Slider& knob(Knob k) noexcept { return knobs[(size_t)k]; }
    const juce::Slider& knob(Knob k) const noexcept { return knobs[(size_t)k]; }
    int knobIndex(const juce::Slider& slider) const noexcept;
    bool isPowerOn() const;
    float rawParameter(const char* id, float fallback) const;

    void configureKnobs();
    void configureValueLabels();
    void configureButtons();
    void createAttachments();
    void createVisualGrains();
    void installFrequencyTextReader(juce::Slider& slider);
    void commitTypedValue(juce::Label& label, juce::Slider& slider);
    void prepareValueEditor(juce::Label& label);

    void placeKnobAndLabel(juce::Slider& slider, juce::Rectangle<float> cell,
                           juce::Rectangle<float> knobArea, juce::Rectangle<float> valueRow,
                           float heightFactor, float widthFactor);
    void layoutEffectCell(juce::Rectangle<float> cell, juce::Slider& slider);

    static int visibleParticleCount(double densityValue);
    double capturedSeconds() const;
    juce::String fieldStatusText() const;

    // Everything the static chrome takes from the power glow, already reduced to the colours
    // that are drawn: equal inputs give equal pixels, so these (with the size and the pixel
    // scale) are the whole key of the chrome cache.
    struct ChromeInputs
    {
        juce::Colour fieldTop, fieldBottom, fieldOutline, fieldInnerOutline;
        bool fieldInnerOutlineShown = false;
        juce::Colour knobCaption;

        bool operator==(const ChromeInputs& other) const noexcept;
    };

    // Everything the cached image depends on.
    struct ChromeKey
    {
        ChromeInputs inputs;
        int width = 0, height = 0;
        float scale = 0.0f;
        juce::uint32 knobFaces = 0; // one bit per knob slot whose face is part of the image

        bool operator==(const ChromeKey& other) const noexcept;
    };

    // The plot area of the field and the timeline strip below it.
    struct FieldLayout
    {
        juce::Rectangle<float> plot, strip;
    };

    ChromeInputs chromeInputs() const;
    void drawChrome(juce::Graphics& g, const ChromeInputs& inputs) const;
    void drawTransformCaption(juce::Graphics& g) const;
    void drawTransformHalo(juce::Graphics& g) const;
    void drawSectionCaptions(juce::Graphics& g, juce::Colour knobCaptionColour) const;
    template <typename Visit>
    void forEachSectionCaption(juce::Colour knobCaptionColour, Visit&& visit) const;
    bool captionsClearOfLiveLayers() const;
    juce::uint32 knobFacesForBackdrop() const;
    void rebuildChromeCache(const ChromeKey& key);

    FieldLayout fieldLayout() const;
    juce::Rectangle<float> fieldReach() const;

    void drawPanel(juce::Graphics& g, juce::Rectangle<float> r) const;
    void repaintRegion(juce::Rectangle<float> area, float expansion);

    NimbraAudioProcessor& processorRef;

    // Declared before the controls so they outlive them (members die in reverse order).
    std::unique_ptr<RotaryLookAndFeel> rotaryLookAndFeel;
    std::unique_ptr<ButtonLookAndFeel> buttonLookAndFeel;
    std::unique_ptr<ComboLookAndFeel> comboLookAndFeel;

    std::array<juce::Slider, numKnobs> knobs;
    std::array<juce::Label, numKnobs> valueLabels;
    juce::ComboBox rateSyncBox;
    juce::TextButton powerButton;
    juce::TextButton freezeButton;
    juce::TextButton clearButton;
    BrandLogoSimple logo;

    // Declared after the controls so they are released first.
    std::vector<std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment>>
        sliderAttachments;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ComboBoxAttachment> rateSyncAttachment;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> powerAttachment;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> freezeAttachment;

    juce::Rectangle<float> headerArea, topRowArea, fieldArea, transformArea, grainPanelArea,
        effectsPanelArea, statusArea;
    std::array<juce::Rectangle<float>, 4> effectColumnAreas;

    std::vector<VisualGrain> visualGrains;
    double lastTimerMs = 0.0;
    float fieldPhase = 0.0f;
    float powerGlow = 1.0f;
    float clearFlash = 0.0f;

    // The chrome (backdrop, bezel, header, frames, panels, titles and captions) rendered once
    // and blitted on every frame; only the field, the halo and the children are drawn live.
    juce::Image chromeCache;
    ChromeKey chromeCacheKey;    // what the image was drawn for
    ChromeKey previousChromeKey; // what the previous paint needed
    bool chromeCacheHasCaptions = false;
    bool chromeCacheEnabled = true;

    // What each knob face in the cache was drawn for.
    struct CachedKnobFace
    {
        juce::Rectangle<int> area;
        float startAngle = 0.0f, endAngle = 0.0f;
    };
    std::array<CachedKnobFace, numKnobs> chromeCacheKnobFaceAreas{};
    // The context of the paint pass whose backdrop holds those faces; null between passes.
    const juce::LowLevelGraphicsContext* backdropWithKnobFaces = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(NimbraGUI)
};
