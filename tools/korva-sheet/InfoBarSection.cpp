// The info bar in both languages: the default text, help texts, a preset bar's message and a text
// too long for a line.
#include "SheetSection.h"

#include "ui/panel/HelpTexts.h"
#include "ui/controls/InfoBar.h"
#include "ui/theme/TavemarkTheme.h"

namespace TavemarkTheme = tavemark::TavemarkTheme;
using tavemark::InfoBar;

namespace kf::sheet
{
namespace
{

void drawInfoBars(juce::Graphics& g)
{
    const struct
    {
        const char* name;
        const char* id;
        bool english;
        tavemark::PresetSource::Problem message = tavemark::PresetSource::Problem::none;
    } cases[] = {{"default", "", true},          {"knob-character", "knob-character", true},
                 {"xy-pad", "xy-pad", true},       {"default (ja)", "", false},
                 {"xy-pad (ja)", "xy-pad", false}, {"op-pos (ja)", "op-pos", false},
                 {"alg-source (no text)", "alg-source", true},
                 {"preset message", "preset-bar", true, tavemark::PresetSource::Problem::diskFull},
                 {"preset message (ja)", "preset-bar", false, tavemark::PresetSource::Problem::notAPresetFile}};
    int y = 0;
    for (const auto& c : cases)
    {
        const bool english = c.english;
        InfoBar bar([english](const juce::String& id) { return kf::ui::helpText(id, english); },
                    [english] { return kf::ui::defaultHelpText(english); }, [] { return juce::String(); });
        bar.setFont(TavemarkTheme::sansFont(13.5f));
        bar.setSize(766, 36);
        bar.setHoverId(c.id);
        bar.showMessage(kf::ui::presetProblemText(c.message, english));
        TavemarkTheme::drawInsetWell(g, juce::Rectangle<float>(0.0f, (float) y, 766.0f, 36.0f), 4.0f);
        paintAt(g, bar, 0, y);
        note(g, c.name, 776, y + 11, 140);
        y += 44;
    }

    // Far more than a line: squeezed into at most four lines.
    InfoBar longBar([](const juce::String&) { return juce::String(); },
                    [] { return kf::ui::helpText("knob-character", true) + ". " + kf::ui::helpText("op-wave", true) + ". " +
                                kf::ui::helpText("alg-diagram", true) + ". " + kf::ui::helpText("xy-pad", true); },
                    [] { return juce::String(); });
    longBar.setFont(TavemarkTheme::sansFont(13.5f));
    longBar.setSize(766, 36);
    TavemarkTheme::drawInsetWell(g, juce::Rectangle<float>(0.0f, (float) y, 766.0f, 36.0f), 4.0f);
    paintAt(g, longBar, 0, y);
    note(g, "very long text", 776, y + 11, 140);
}

} // namespace

std::vector<SheetSection> infoBarSections() { return {{"info bar", 920, 438, drawInfoBars}}; }

} // namespace kf::sheet
