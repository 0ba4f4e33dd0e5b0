/*
 * Animates and draws the panel's granular field: a cloud of particles shaped by the knob values, a
 * centre orb, a status line and a capture timeline. createVisualGrains seeds a fixed set of
 * particle records once. The timer calls updateVisualGrains with the elapsed seconds to advance a
 * shared orbit phase and each particle's position and trail. drawGranularField then reads those
 * records, the knobs and the processor's atomic counters to paint. fieldReach bounds the pixels
 * that drawing can touch, so the two must change together.
 */
#include "panel/NimbraGUI.h"
#include "panel/PanelDrawing.h"
#include "processor/ParameterIDs.h"

#include <cmath>

using namespace nimbra::panel;

namespace
{
constexpr float pi = juce::MathConstants<float>::pi;
constexpr float twoPi = juce::MathConstants<float>::twoPi;

// Phases are folded back once they grow large, so float precision never degrades.
void wrapPhase(float& phase)
{
    // 32 pi is about 100.5; fmod brings a positive phase back into 0..2 pi with the same sine and
    // cosine.
    if (phase > 32.0f * pi)
        phase = std::fmod(phase, twoPi);
}

// Particles stay within this part of the plot area (normalised).
constexpr float minParticleX = 0.035f, maxParticleX = 0.965f;
// Applied in updateVisualGrains and assumed by fieldReach, so both depend on these numbers.
constexpr float minParticleY = 0.075f, maxParticleY = 0.925f;

// Orbit speed for the synced rates "1/4" .. "1/32" (index 0 is free running).
constexpr float syncSpeeds[5] = {0.0f, 0.18f, 0.34f, 0.56f, 0.82f};
} // namespace

void NimbraGUI::createVisualGrains()
{
    visualGrains.clear();
    visualGrains.reserve(numVisualGrains);

    // A fixed seed: the cloud looks the same every time the panel opens.
    juce::Random random(182927377);

    for (int i = 0; i < numVisualGrains; ++i)
    {
        // Each field takes the next value of the seeded sequence, so reordering these lines
        // changes the cloud's look.
        VisualGrain grain;
        grain.offsetX = random.nextFloat() * 0.26f - 0.13f;
        grain.offsetY = random.nextFloat() * 0.18f - 0.09f;
        grain.radiusX = random.nextFloat() * 0.155f + 0.075f;
        grain.radiusY = random.nextFloat() * 0.13f + 0.055f;
        grain.baseAngle = random.nextFloat() * twoPi;
        grain.speedBias = random.nextFloat() * 0.62f + 0.18f;
        grain.wanderPhase = random.nextFloat() * twoPi;
        grain.wanderRate = random.nextFloat() * 0.24f + 0.08f;
        grain.pulsePhase = random.nextFloat() * twoPi;
        grain.pulseRate = random.nextFloat() * 0.95f + 0.35f;
        grain.sizeFactor = random.nextFloat();
        grain.brightness = random.nextFloat() * 0.48f + 0.52f;
        grain.variation = random.nextFloat() * 2.0f - 1.0f;
        grain.reverseThreshold = random.nextFloat();

        // Start on the grain's orbit at its base angle, and fill the whole trail with that point
        // so the first frames draw no streaks.
        grain.x = 0.5f + grain.offsetX + std::cos(grain.baseAngle) * grain.radiusX;
        grain.y = 0.5f + grain.offsetY + std::sin(grain.baseAngle) * grain.radiusY;
        grain.trail.fill({grain.x, grain.y});

        visualGrains.push_back(grain);
    }
}

juce::Colour NimbraGUI::particleBaseColour() const
{
    // The colour knob's 0..100 becomes c in 0..1, then runs through three colour segments split at
    // 0.34 and 0.72. For example, a knob value of 50 gives c = 0.5, which is (0.5 - 0.34) / 0.38,
    // about 42 percent of the way along the middle segment.
    const auto c = juce::jlimit(0.0f, 1.0f, (float)knob(kColor).getValue() / 100.0f);

    if (c < 0.34f)
        return juce::Colour(0xff30e0ff).interpolatedWith(juce::Colour(0xff7c52ff), c / 0.34f);
    if (c < 0.72f)
        return juce::Colour(0xff7c52ff)
            .interpolatedWith(juce::Colour(0xffff3ebe), (c - 0.34f) / 0.38f);
    return juce::Colour(0xffff3ebe).interpolatedWith(juce::Colour(0xffff912a), (c - 0.72f) / 0.28f);
}

void NimbraGUI::updateVisualGrains(float dt)
{
    const auto percent = [this](Knob k) { return (float)knob(k).getValue() / 100.0f; };
    const auto T = percent(kTransform);
    const auto S = percent(kSpread);
    const auto J = percent(kJitter);
    const auto D = percent(kDrift);
    const auto R = percent(kReverse);
    const auto Wd = percent(kWidth);

    const auto syncIndex = rateSyncBox.getSelectedItemIndex();
    // Free running uses the grain rate over 60 Hz, so 30 Hz gives 0.5. Synced modes take their
    // speed from syncSpeeds, with the index clamped to 0..4.
    const auto orbitSpeed =
        syncIndex == 0 ? juce::jlimit(0.0f, 1.0f, (float)knob(kGrainRate).getValue() / 60.0f)
                       : syncSpeeds[juce::jmin(juce::jmax(syncIndex, 0), 4)];
    const auto frozen = rawParameter(nimbra::ParamID::freeze, 0.0f) >= 0.5f;
    const auto freezeFactor = frozen ? 0.74f : 1.0f;

    // fieldPhase is the one angle all grains orbit with; it also sways the timeline marker in
    // drawGranularField. With every knob at zero and no freeze it still advances 0.42 radians per
    // second.
    fieldPhase += (0.46f * orbitSpeed + 0.44f * T + 0.42f) * freezeFactor * dt;
    wrapPhase(fieldPhase);

    // Width 0..2 maps to 0.42..1.58 times the orbit radius; width 1 gives exactly 1.
    const auto widthFactor = Wd < 0.0f ? 0.42f : juce::jmin(Wd, 2.0f) * 0.58f + 0.42f;
    // Spread 0 pulls each grain's offset in to 12 percent of its seeded value; spread 1 uses it in
    // full.
    const auto spreadCentre = 0.88f * S + 0.12f;

    for (auto& grain : visualGrains)
    {
        for (size_t k = grain.trail.size() - 1; k > 0; --k)
            grain.trail[k] = grain.trail[k - 1];
        grain.trail[0] = {grain.x, grain.y};

        grain.wanderPhase += grain.wanderRate * (2.1f * D + 0.35f) * dt;
        grain.pulsePhase += grain.pulseRate * (0.65f * T + 0.55f) * dt;
        wrapPhase(grain.wanderPhase);
        wrapPhase(grain.pulsePhase);

        // Thresholds are uniform in 0..1, so roughly the fraction R of grains orbit backwards;
        // reverse at 30 percent flips about 30 percent of them.
        const auto G = grain.reverseThreshold < R ? -fieldPhase : fieldPhase;
        // At spread 0 every grain uses the angle G itself. Spread adds each grain's base angle and
        // a speed difference from speedBias, which fans the cloud out.
        const auto theta =
            G * ((grain.speedBias - 0.62f) * 0.45f * S + 1.0f) + (grain.baseAngle - pi) * S;

        // The orbit point plus a slow drift wander (up to 0.07 across and 0.052 down) and a fast
        // jitter ripple tied to the angle (up to 0.018 and 0.015).
        const auto x = 0.5f + grain.offsetX * spreadCentre +
                       std::cos(theta) * grain.radiusX * widthFactor +
                       std::sin(grain.wanderPhase) * D * 0.07f +
                       std::sin(4.7f * theta + 3.0f * grain.variation) * J * 0.018f;
        const auto y =
            0.5f + grain.offsetY * spreadCentre +
            std::sin(0.94f * theta + 0.4f * grain.variation) * grain.radiusY * (0.4f * T + 0.82f) +
            std::cos(0.73f * grain.wanderPhase + grain.variation) * D * 0.052f +
            std::cos(3.9f * theta + 2.0f * grain.variation) * J * 0.015f;

        grain.x = juce::jlimit(minParticleX, maxParticleX, x);
        grain.y = juce::jlimit(minParticleY, maxParticleY, y);
    }
}

int NimbraGUI::visibleParticleCount(double densityValue)
{
    // Density 1..6 maps to d in 0..1: density 1 shows 9 particles, density 6 shows all
    // numVisualGrains, and density 3.5 shows the rounded midpoint between them.
    const auto d = juce::jlimit(0.0f, 1.0f, ((float)densityValue - 1.0f) / 5.0f);
    const auto n = juce::roundToInt(9.0f + d * (float)(numVisualGrains - 9));
    return n < 8 ? 8 : juce::jmin(n, numVisualGrains);
}

double NimbraGUI::capturedSeconds() const
{
    auto sampleRate = processorRef.preparedSampleRate.load(std::memory_order_relaxed);
    if (!std::isfinite(sampleRate) || sampleRate <= 1.0)
        sampleRate = 44100.0;
    // Never more than the capture length the engine is using.
    const auto lengthSetting =
        juce::jlimit(1.0, 8.0, (double)rawParameter(nimbra::ParamID::captureLength, 4.0f));
    // Filled samples over the sample rate, capped at the capture length clamped to 1..8 s. For
    // example, 88200 samples at 44100 Hz with a 4 s length gives 2 s. An unset or invalid rate
    // falls back to 44100 Hz so the division stays finite.
    return juce::jmin((double)processorRef.captureFill.load(std::memory_order_relaxed) / sampleRate,
                      lengthSetting);
}

juce::String NimbraGUI::fieldStatusText() const
{
    const auto frozen = rawParameter(nimbra::ParamID::freeze, 0.0f) >= 0.5f;
    const auto filled = capturedSeconds();
    const auto L = knob(kCaptureLength).getValue();
    const auto grains = processorRef.activeGrainCount.load(std::memory_order_relaxed);

    juce::String status;
    // Three forms: FROZEN while frozen; CAPTURE filled/length while the buffer is more than 0.05 s
    // short of the knob's length, such as "CAPTURE 1.3/4.0s"; otherwise just the length.
    if (frozen)
        status << "FROZEN  -  ";
    else if (L > filled + 0.05)
        status << "CAPTURE " << juce::String(filled, 1) << "/" << juce::String(L, 1) << "s  -  ";
    else
        status << "CAPTURE " << juce::String(L, 1) << "s  -  ";
    if (grains <= 9)
        status << "  "; // keeps the line steady while the count changes width
    status << juce::String(grains) << " GRAINS  -  "
           << juce::String(processorRef.currentBpm.load(std::memory_order_relaxed), 1) << " BPM";
    return status;
}

NimbraGUI::FieldLayout NimbraGUI::fieldLayout() const
{
    const auto u = unit();
    auto fa = fieldArea.reduced(18.0f * u, 13.0f * u);
    fa.removeFromTop(30.0f * u);
    const auto strip = fa.removeFromBottom(25.0f * u);
    fa.removeFromBottom(2.0f * u);
    // The plot is what remains after the padding, a 30-unit title band, the 25-unit timeline strip
    // at the bottom and a 2-unit gap. drawGranularField and fieldReach both call this, so they
    // measure the same rectangles.
    return {fa.reduced(3.0f * u, u), strip};
}

// A bound on every pixel drawGranularField can touch, whatever the knobs say; it must grow
// with anything that drawing learns to reach further. Particles (and their trails, which are
// earlier positions) stay inside the clamped part of the plot area and their halos reach at
// most 5.4 sizes beyond; the orb's glow is at most 5.5 times its largest
// radius of 10.5 u; the central glow at most 0.74 of the plot's shorter side; the timeline's
// bar, marker and captions stay within a few units of the strip.
juce::Rectangle<float> NimbraGUI::fieldReach() const
{
    const auto u = unit();
    const auto layout = fieldLayout();
    const auto pa = layout.plot;
    const auto strip = layout.strip;
    // Same formula drawGranularField uses for sizeScale, but with the knob's maximum, and a
    // sizeFactor of 1, which the seeded values stay below.
    const auto largestSizeScale = (float)knob(kGrainSize).getMaximum() / 800.0f * 0.8f + 0.7f;
    const auto largestParticle = u * (1.0f * 2.2f + 1.55f) * largestSizeScale;
    const auto glowRadius =
        juce::jmax(5.5f * 10.5f * u + 1.55f * u, 0.74f * juce::jmin(pa.getWidth(), pa.getHeight()));

    auto reach = fieldArea.getUnion(statusArea.expanded(10.5f * u));
    const auto particleCentres = juce::Rectangle<float>::leftTopRightBottom(
        pa.getX() + minParticleX * pa.getWidth(), pa.getY() + minParticleY * pa.getHeight(),
        pa.getX() + maxParticleX * pa.getWidth(), pa.getY() + maxParticleY * pa.getHeight());
    reach = reach.getUnion(particleCentres.expanded(5.4f * largestParticle));
    reach = reach.getUnion(
        juce::Rectangle<float>(2.0f * glowRadius, 2.0f * glowRadius).withCentre(pa.getCentre()));
    reach = reach.getUnion(strip.expanded(5.0f * u));
    return reach.expanded(2.0f); // anti-aliasing
}

void NimbraGUI::drawGranularField(juce::Graphics& g) const
{
    // Nothing is drawn for an empty field or once the power glow has faded out.
    if (fieldArea.getWidth() <= 0.0f || fieldArea.getHeight() <= 0.0f || powerGlow <= 0.002f)
        return;

    juce::Graphics::ScopedSaveState savedState(g);

    const auto u = unit();
    const auto base = particleBaseColour();
    const auto percent = [this](Knob k) { return (float)knob(k).getValue() / 100.0f; };
    const auto T = percent(kTransform);
    const auto J = percent(kJitter);
    const auto D = percent(kDrift);
    const auto F = percent(kFeedback);
    const auto Sm = percent(kSmooth);
    const auto P = percent(kPosition);

    const auto filled = capturedSeconds();
    const auto L = knob(kCaptureLength).getValue();

    // Status line.
    {
        auto area = statusArea;
        const auto left = area.removeFromLeft(juce::jmin(area.getWidth(), 0.31f * area.getWidth()));
        drawBoldText(g, "GRANULAR FIELD", left, 10.5f * u, juce::Colour(0xffd0dbe6),
                     juce::Justification::centredLeft);
        const auto frozen = rawParameter(nimbra::ParamID::freeze, 0.0f) >= 0.5f;
        drawBoldText(g, fieldStatusText(), area, 10.5f * u,
                     frozen ? base.brighter(0.3f) : juce::Colour(0xff90a2b4),
                     juce::Justification::centredRight);
    }

    const auto layout = fieldLayout();
    const auto pa = layout.plot;
    const auto strip = layout.strip;
    const auto toPlot = [&pa](juce::Point<float> n) {
        return juce::Point<float>(pa.getX() + n.x * pa.getWidth(),
                                  pa.getY() + n.y * pa.getHeight());
    };

    // Central glow.
    {
        // The diameter runs from 1.14 to 1.48 times the plot's shorter side, so the glow radius
        // stays within the 0.74 that fieldReach allows.
        const auto diameter = (0.34f * T + 1.14f) * juce::jmin(pa.getWidth(), pa.getHeight());
        fillGlow(g, pa.getCentre(), 0.5f * diameter, base.withAlpha(0.045f * T + 0.042f),
                 base.withAlpha(0.0f));
    }

    // Particles: density decides how many of the simulated records are shown.
    {
        const auto count =
            juce::jmin(visibleParticleCount(knob(kDensity).getValue()), (int)visualGrains.size());
        const auto sizeScale = (float)knob(kGrainSize).getValue() / 800.0f * 0.8f + 0.7f;

        for (int i = 0; i < count; ++i)
        {
            const auto& grain = visualGrains[(size_t)i];
            const auto Q = toPlot({grain.x, grain.y});
            const auto s = u * (grain.sizeFactor * 2.2f + 1.55f) * sizeScale;
            const auto A =
                grain.brightness * (0.52f * T + 0.34f) * (0.3f * std::sin(grain.pulsePhase) + 0.7f);
            const auto tint = base.interpolatedWith(
                juce::Colour(grain.variation >= 0.0f ? 0xffff9c5c : 0xff6cd2ff),
                juce::jmin(0.12f, std::abs(grain.variation) * 0.12f));

            if (F > 0.02f)
            {
                // Oldest trail point first, so newer ones paint on top. k = 5 is trail[4], at one
                // fifth of the trail alpha and 0.6 of the size; k = 1 is trail[0], at full trail
                // alpha and 0.8 of the size.
                for (int k = 5; k >= 1; --k)
                {
                    g.setColour(tint.withAlpha(F * A * 0.14f * (float)(6 - k) / 5.0f));
                    fillCircle(g, toPlot(grain.trail[(size_t)(k - 1)]),
                               (0.85f - 0.05f * (float)k) * s);
                }
            }

            // The outer halo reaches 5.4 sizes at smooth 1, then comes an inner glow, then a white
            // core of at least 0.75 units so the smallest grains stay visible.
            fillGlow(g, Q, (2.0f * Sm + 3.4f) * s, tint.withAlpha((0.2f * Sm + 0.5f) * A),
                     tint.withAlpha(0.0f));
            fillGlow(g, Q, (0.45f * Sm + 1.55f) * s, tint.brighter(0.62f).withAlpha(0.96f * A),
                     tint.withAlpha(0.0f));
            g.setColour(juce::Colours::white.withAlpha(juce::jmin(1.0f, 1.28f * A)));
            fillCircle(g, Q, juce::jmax(0.47f * s, 0.75f * u));
        }
    }

    // Centre orb.
    {
        const auto centre = pa.getCentre();
        // The orb radius runs from 5.8 units with feedback and transform at zero to 10.5 units
        // with both at one; its glow reaches up to 5.5 times that.
        const auto c = u * (1.5f * F + 3.2f * T + 5.8f);
        fillGlow(g, centre, (1.4f * Sm + 4.1f) * c, base.withAlpha(0.12f * T + 0.3f),
                 base.withAlpha(0.0f));

        g.setGradientFill(juce::ColourGradient(
            juce::Colours::white.withAlpha(0.98f), centre.translated(-0.25f * c, -0.25f * c),
            base.brighter(0.44f).withAlpha(0.96f), centre.translated(c, c), true));
        fillCircle(g, centre, c);

        const auto rim = c + 1.1f * u;
        g.setColour(base.brighter(0.55f).withAlpha(0.88f));
        g.drawEllipse(centre.x - rim, centre.y - rim, 2.0f * rim, 2.0f * rim, 0.9f * u);

        g.setColour(juce::Colours::white.withAlpha(0.98f));
        fillCircle(g, centre, 0.31f * c);
    }

    // Capture timeline: newest audio at the right ("NOW").
    {
        auto i = strip.reduced(6.0f * u, 5.0f * u);
        const auto cy = i.getCentreY();
        const auto bounds = i;
        const juce::Colour captionColour(0xff5c6e80);
        drawBoldText(g, "PAST", i.removeFromLeft(juce::jmin(31.0f * u, i.getWidth())), 7.2f * u,
                     captionColour, juce::Justification::centredLeft);
        drawBoldText(g, "NOW", i.removeFromRight(juce::jmin(31.0f * u, i.getWidth())), 7.2f * u,
                     captionColour, juce::Justification::centredRight);

        const auto x0 = i.getX() + 3.0f * u;
        const auto lw = juce::jmax(0.0f, i.getRight() - 3.0f * u - x0);
        const auto x1 = x0 + lw;

        g.setColour(juce::Colour(0xbf3e4c5c));
        g.drawLine(x0, cy, x1, cy, 1.2f * u);

        const auto maxLength = (float)knob(kCaptureLength).getMaximum();
        // The capture window grows leftwards from the NOW end in proportion to the knob's maximum;
        // a 4 s length on an 8 s maximum covers half the line.
        const auto capW = lw * juce::jlimit(0.0f, 1.0f, (float)L / maxLength);
        g.setColour(base.withAlpha(0.16f));
        g.drawLine(x1 - capW, cy, x1, cy, 3.2f * u);

        const auto fw = L <= 0.001 ? 0.0f : capW * juce::jlimit(0.0f, 1.0f, (float)(filled / L));
        g.setColour(base.withAlpha(0.72f));
        g.drawLine(x1 - fw, cy, x1, cy, 1.5f * u);

        const auto span = juce::jmax(capW, 1.0f);
        // Position 0 puts the marker at NOW and 1 at the oldest edge of the window. Drift sways it
        // by up to 18 percent of the span, and the result is clamped into the window.
        const auto m = juce::jlimit(
            x1 - capW, x1, x1 - P * span + std::sin(0.31f * fieldPhase) * D * span * 0.18f);

        // Jitter widens a band around the marker by up to 28 percent of the span on each side; the
        // band is skipped until it is wider than one unit.
        const auto hw = span * J * 0.28f;
        if (hw > u)
        {
            const auto band = juce::Rectangle<float>::leftTopRightBottom(
                x0, bounds.getY() - 4.0f * u, x1, bounds.getBottom() + 4.0f * u);
            const auto bar = juce::Rectangle<float>::leftTopRightBottom(m - hw, cy - 3.0f * u,
                                                                        m + hw, cy + 3.0f * u)
                                 .getIntersection(band);
            if (bar.getWidth() > 0.0f && bar.getHeight() > 0.0f)
            {
                // Transparent at both ends and peaking at the marker, with a second stop just
                // after it, so the band fades in from the left and cuts off sharply at the marker.
                juce::ColourGradient tail(base.withAlpha(0.0f), bar.getX(), cy,
                                          base.withAlpha(0.0f), bar.getRight(), cy, false);
                const auto atMarker = (double)((m - bar.getX()) / bar.getWidth());
                tail.addColour(juce::jlimit(0.0, 1.0, atMarker), base.withAlpha(0.18f));
                tail.addColour(juce::jlimit(0.0, 1.0, atMarker + 1.0e-4), base.withAlpha(0.0f));
                g.setGradientFill(tail);
                g.fillRoundedRectangle(bar, 2.0f * u);
            }
        }

        g.setColour(juce::Colours::white.withAlpha(0.94f));
        fillCircle(g, {m, cy}, 2.1f * u);
        g.setColour(base.withAlpha(0.92f));
        g.drawEllipse(m - 3.2f * u, cy - 3.2f * u, 6.4f * u, 6.4f * u, 0.9f * u);
    }

    if (clearFlash > 0.01f)
    {
        g.setColour(base.withAlpha(clearFlash * 0.08f));
        g.fillRoundedRectangle(fieldArea.reduced(2.0f * u), 10.0f * u);
    }
}
