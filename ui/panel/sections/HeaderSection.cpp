/*
 * Builds the controls of the header and connects them to the processor, the panel and each other.
 * The info bar is the meeting point: it shows hover help, the reasons for refused preset
 * operations, and is handed to the settings menu. Construction order therefore matters, since
 * later controls take pointers or references to earlier ones.
 */
#include "ui/panel/sections/HeaderSection.h"

#include "ui/controls/UiLanguage.h"
#include "ui/links/SiteLinks.h"
#include "ui/panel/HelpTexts.h"
#include "ui/panel/KorvaFmPanel.h"
#include "ui/panel/UiConfig.h"
#include "ui/theme/TavemarkTheme.h"

namespace kf::ui
{

namespace
{
using layout::Ctl;
}

HeaderSection::HeaderSection(KorvaFmPanel& p) : PanelSection(p, layout::Section::header)
{
    using tavemark::uiIsEnglish;
    presetBar = &adopt(Ctl::presetBar, std::make_unique<tavemark::PresetBar>(p.getProcessor().getPresets()));
    // The search's list of matches lies over the panel, which also gives it its hover help.
    presetBar->setSearchListHost(&p);
    // The language is asked inside the functions, at each call, so the help follows a change of
    // language. The bar has to exist before onProblem is assigned below, because that lambda
    // copies the pointer as it stands.
    infoBar = &adopt(Ctl::infoBar, std::make_unique<tavemark::InfoBar>(
                                       [](const juce::String& id) { return helpText(id, uiIsEnglish()); },
                                       [] { return defaultHelpText(uiIsEnglish()); }, [] { return juce::String(); }));
    infoBar->setFont(tavemark::TavemarkTheme::sansFont(13.5f));
    // A refused preset operation says why; a success says nothing (the list shows it).
    presetBar->onProblem = [bar = infoBar](tavemark::PresetSource::Problem problem)
    {
        if (problem != tavemark::PresetSource::Problem::none)
            bar->showMessage(presetProblemText(problem, uiIsEnglish()), tavemark::InfoBar::Message::refusal);
    };

    // Each builder makes its address when called, so it uses the language of that moment.
    const struct
    {
        Ctl key;
        tavemark::links::HeaderLink::UrlBuilder url;
    } links[] = {
        {Ctl::manual, [] { return tavemark::links::manualUrl(uiIsEnglish()); }},
        {Ctl::feedback, [] { return tavemark::links::feedbackUrl(uiIsEnglish()); }},
    };
    for (const auto& l : links)
    {
        const auto& row = layout::control(l.key);
        auto& link = adopt(l.key, std::make_unique<tavemark::links::HeaderLink>(row.id, row.label, l.url));
        link.setLinkColour(tavemark::TavemarkTheme::linkText);
        link.getProperties().set("tmClickable", true);
    }

    uiSize = &adopt(Ctl::uiSize, std::make_unique<juce::ComboBox>());
    const auto& steps = UiConfig::get().scaleSteps;
    // Ids are the step's position plus 1, because a ComboBox reserves 0 for no selection. The
    // sixth step, 1.25, becomes "125 %" with id 6; rounding absorbs float products that miss the
    // whole number slightly.
    for (size_t i = 0; i < steps.size(); ++i)
        uiSize->addItem(juce::String(juce::roundToInt(steps[i] * 100.0f)) + " %", static_cast<int>(i) + 1);
    // A starting value of 100 % only. It is set silently and before onChange exists, so building
    // the header does not ask the panel to rescale.
    uiSize->setSelectedId(scaleStepIndex(1.0f), juce::dontSendNotification);
    uiSize->onChange = [this] { panel.chooseScale(uiSize->getSelectedId()); };

    const auto& settingsRow = layout::control(Ctl::settings);
    auto& settingsButton =
        adopt(Ctl::settings, std::make_unique<tavemark::HeaderMenuButton>(settingsRow.name, settingsRow.label));
    // Comes last because the menu receives the info bar and the button by reference.
    settingsMenu = std::make_unique<SettingsMenu>(p.getProcessor(), *infoBar, settingsButton);
}

// The menu lets go of its button and info bar before the controls go.
HeaderSection::~HeaderSection() { settingsMenu.reset(); }

} // namespace kf::ui
