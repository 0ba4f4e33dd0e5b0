// One full repaint of the main panel into an image, at the default size and at 150 %,
// with power on and the busiest field: all 44 particles, each with its five trail circles.
// panelFullPaint is the steady animation frame, which blits the cached chrome;
// panelFirstPaintAfterResize is the frame after a resize, which draws everything directly;
// panelCacheBuildingPaint is the frame after that, which renders the chrome cache anew.

#include "panel/NimbraGUI.h"
#include "processor/PluginProcessor.h"

#include <benchmark/benchmark.h>

namespace
{
void setPlain(NimbraAudioProcessor& processor, const char* id, float value)
{
    auto* parameter = processor.apvts.getParameter(id);
    parameter->setValueNotifyingHost(parameter->convertTo0to1(value));
}

enum class Frame
{
    steady,
    firstAfterResize,
    secondAfterResize
};

void panelPaint(benchmark::State& state, Frame frame)
{
    const auto width = (int)state.range(0);
    const auto height = (int)state.range(1);

    NimbraAudioProcessor processor;
    setPlain(processor, "power", 1.0f);
    setPlain(processor, "density", 6.0f);
    setPlain(processor, "feedback", 60.0f);
    setPlain(processor, "jitter", 40.0f);
    processor.captureFill = 96000;
    processor.activeGrainCount = 24;

    NimbraGUI panel(processor);
    panel.stopTimer(); // ticks are driven below, so only painting is measured
    panel.setSize(width, height);
    for (int i = 0; i < 30; ++i)
        panel.timerCallback();

    juce::Image image(juce::Image::ARGB, width, height, true);

    for (auto _ : state)
    {
        if (frame != Frame::steady)
        {
            state.PauseTiming();
            panel.setSize(width - 1, height);
            panel.setSize(width, height);
            if (frame == Frame::secondAfterResize)
            {
                juce::Graphics g(image);
                panel.paintEntireComponent(g, true);
            }
            state.ResumeTiming();
        }
        juce::Graphics g(image);
        panel.paintEntireComponent(g, true);
        benchmark::DoNotOptimize(image.getPixelAt(width / 2, height / 2));
    }
    state.SetLabel(juce::String(width).toStdString() + "x" + juce::String(height).toStdString());
}

void panelFullPaint(benchmark::State& state)
{
    panelPaint(state, Frame::steady);
}

void panelFirstPaintAfterResize(benchmark::State& state)
{
    panelPaint(state, Frame::firstAfterResize);
}

void panelCacheBuildingPaint(benchmark::State& state)
{
    panelPaint(state, Frame::secondAfterResize);
}
} // namespace

BENCHMARK(panelFullPaint)->Args({1120, 607})->Args({1680, 910})->Unit(benchmark::kMillisecond);
BENCHMARK(panelFirstPaintAfterResize)
    ->Args({1120, 607})
    ->Args({1680, 910})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(panelCacheBuildingPaint)
    ->Args({1120, 607})
    ->Args({1680, 910})
    ->Unit(benchmark::kMillisecond);
