/*
 * Draws the brand mark from an SVG document held in the binary as a string. The constructor parses
 * it once into a drawable. paint fits that drawable inside the component, centred and never above
 * its natural size, and draws nothing if parsing failed. Mouse clicks pass through the logo to
 * whatever lies beneath it.
 */
#include "panel/BrandLogoSimple.h"

namespace
{
// Our mark: a dark disc carrying a ring of grains that thicken towards a bright core,
// read as a cloud of sound particles orbiting one source.
const char* const logoSvg =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 64 64" width="64" height="64">
  <defs>
    <radialGradient id="core" cx="32" cy="32" r="14" gradientUnits="userSpaceOnUse">
      <stop offset="0" stop-color="#FFFFFF"/>
      <stop offset="0.45" stop-color="#7FE9F2"/>
      <stop offset="1" stop-color="#3DCFDC" stop-opacity="0"/>
    </radialGradient>
  </defs>
  <circle cx="32" cy="32" r="30" fill="#1B222C"/>
  <circle cx="32" cy="32" r="28.5" fill="none" stroke="#3DCFDC" stroke-width="1.6" stroke-opacity="0.85"/>
  <circle cx="32" cy="32" r="14" fill="url(#core)"/>
  <circle cx="32" cy="32" r="4.2" fill="#FFFFFF"/>
  <circle cx="32" cy="11.5" r="1.4" fill="#3DCFDC"/>
  <circle cx="44.5" cy="15.8" r="1.8" fill="#3DCFDC"/>
  <circle cx="51.6" cy="26" r="2.2" fill="#5ADCE6"/>
  <circle cx="51.2" cy="38.6" r="2.6" fill="#7FE9F2"/>
  <circle cx="43.4" cy="48.6" r="3.0" fill="#A9F1F7"/>
  <circle cx="31.2" cy="52.6" r="2.6" fill="#7FE9F2"/>
  <circle cx="19.6" cy="47.6" r="2.2" fill="#5ADCE6"/>
  <circle cx="12.8" cy="37.4" r="1.8" fill="#3DCFDC"/>
  <circle cx="12.6" cy="25.4" r="1.4" fill="#3DCFDC"/>
  <circle cx="19.8" cy="15.6" r="1.0" fill="#3DCFDC" fill-opacity="0.7"/>
</svg>)svg";
} // namespace

const char* BrandLogoSimple::svgDocument()
{
    return logoSvg;
}

BrandLogoSimple::BrandLogoSimple()
{
    // If parsing fails, drawable stays null and paint returns early, leaving the logo blank.
    if (auto xml = juce::XmlDocument::parse(juce::String::fromUTF8(logoSvg)))
        drawable = juce::Drawable::createFromSVG(*xml);
    setInterceptsMouseClicks(false, false);
}

BrandLogoSimple::~BrandLogoSimple() = default;

void BrandLogoSimple::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colours::transparentBlack);

    if (drawable == nullptr)
        return;

    const auto art = drawable->getDrawableBounds();
    // Guards the divisions below against empty artwork bounds.
    if (art.getWidth() <= 0.0f || art.getHeight() <= 0.0f)
        return;

    // Fit, but never enlarge past the artwork's own size.
    const auto scale =
        juce::jmin(1.0f, (float)getWidth() / art.getWidth(), (float)getHeight() / art.getHeight());
    // For a 64 x 64 artwork in a 40 x 100 component the scale is min(1, 0.625, 1.5625) = 0.625, so
    // the artwork is drawn 40 x 40 centred in the component.
    const auto placed = juce::Rectangle<float>(art.getWidth() * scale, art.getHeight() * scale)
                            .withCentre(getLocalBounds().toFloat().getCentre());
    // Moves the artwork's own origin to zero, scales it, then shifts it to the placed rectangle's
    // top-left; scaling after the last shift would also scale that offset.
    drawable->draw(g, 1.0f,
                   juce::AffineTransform::translation(-art.getX(), -art.getY())
                       .scaled(scale)
                       .translated(placed.getX(), placed.getY()));
}
