// The info bar in both languages: the default text, help texts and a text too long for a line.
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

// Stacks 13 rows on a pitch of 44 px: seven hover cases, one long text and five messages. A single
// y runs through all three parts, so their order in the code is their order on the sheet.
void drawInfoBars(juce::Graphics& g)
{
    const struct
    {
        const char* name;
        // The id handed to setHoverId. An empty one stands for nothing hovered, which is how the
        // default rows are made.
        const char* id;
        bool english;
    } cases[] = {{"default", "", true},          {"knob-character", "knob-character", true},
                 {"xy-pad", "xy-pad", true},       {"default (ja)", "", false},
                 {"xy-pad (ja)", "xy-pad", false}, {"op-pos (ja)", "op-pos", false},
                 {"alg-source (no text)", "alg-source", true}};
    int y = 0;
    for (const auto& c : cases)
    {
        // Copied to a local because a lambda's simple capture can't name a struct member. Both
        // callbacks below then hold their own bool and don't depend on c.
        const bool english = c.english;
        InfoBar bar([english](const juce::String& id) { return kf::ui::helpText(id, english); },
                    [english] { return kf::ui::defaultHelpText(english); }, [] { return juce::String(); });
        bar.setFont(TavemarkTheme::sansFont(13.5f));
        bar.setSize(766, 36);
        bar.setHoverId(c.id);
        // The well is painted first and has the same 766 x 36 area as the bar, so the bar's text
        // lands on top of it.
        TavemarkTheme::drawInsetWell(g, juce::Rectangle<float>(0.0f, (float) y, 766.0f, 36.0f), 4.0f);
        paintAt(g, bar, 0, y);
        // The caption starts 10 px to the right of the bar and ends at x = 916, just within the
        // section's 920.
        note(g, c.name, 776, y + 11, 140);
        y += 44;
    }

    // Far more than a line: squeezed into at most four lines.
    InfoBar longBar([](const juce::String&) { return juce::String(); },
                    [] { return kf::ui::helpText("knob-character", true) + ". " + kf::ui::helpText("op-wave", true) + ". " +
                                kf::ui::helpText("alg-diagram", true) + ". " + kf::ui::helpText("xy-pad", true); },
                    [] { return juce::String(); });
    // No hover id is set on this bar. Its four joined help texts come from the default text
    // callback, while the callback for ids returns nothing.
    longBar.setFont(TavemarkTheme::sansFont(13.5f));
    longBar.setSize(766, 36);
    TavemarkTheme::drawInsetWell(g, juce::Rectangle<float>(0.0f, (float) y, 766.0f, 36.0f), 4.0f);
    paintAt(g, longBar, 0, y);
    note(g, "very long text", 776, y + 11, 140);
    y += 44;

    // What the settings menu says after a file: a refusal (amber dot) and a loaded scale.
    const struct
    {
        const char* name;
        juce::String text;
        // Passed to showMessage together with the text. It separates refusals from plain notes, so
        // a row needs the kind that fits its wording.
        InfoBar::Message kind;
    } messages[] = {
        {"refused file", kf::ui::refusalText("big.scl", kf::ui::settingsText(kf::ui::SettingsText::fileTooLarge, true), true),
         InfoBar::Message::refusal},
        {"refused (ja)", kf::ui::refusalText("big.scl", kf::ui::settingsText(kf::ui::SettingsText::fileTooLarge, false), false),
         InfoBar::Message::refusal},
        {"loaded scale", kf::ui::settingsText(kf::ui::SettingsText::scaleLoaded, true) + "19 equal steps of the octave",
         InfoBar::Message::note},
        {"preset not saved", kf::ui::presetProblemText(tavemark::PresetSource::Problem::diskFull, true),
         InfoBar::Message::refusal},
        {"preset not imported (ja)", kf::ui::presetProblemText(tavemark::PresetSource::Problem::notAPresetFile, false),
         InfoBar::Message::refusal},
    };
    // The three callbacks of these bars return empty strings, which leaves the message as the one
    // source of text in the row.
    for (const auto& m : messages)
    {
        InfoBar bar([](const juce::String&) { return juce::String(); }, [] { return juce::String(); },
                    [] { return juce::String(); });
        bar.setFont(TavemarkTheme::sansFont(13.5f));
        bar.setSize(766, 36);
        bar.showMessage(m.text, m.kind);
        TavemarkTheme::drawInsetWell(g, juce::Rectangle<float>(0.0f, (float) y, 766.0f, 36.0f), 4.0f);
        paintAt(g, bar, 0, y);
        note(g, m.name, 776, y + 11, 140);
        y += 44;
    }
}

} // namespace

// The eight rows before the messages take 8 * 44 = 352 px, and the five messages 220. The last bar
// starts at y = 528 and ends at 564, inside the 570 px given here. One more message means raising
// the 5.
std::vector<SheetSection> infoBarSections() { return {{"info bar", 920, 350 + 5 * 44, drawInfoBars}}; }

} // namespace kf::sheet
