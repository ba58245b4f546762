// The Standalone app's own application and window (the framework's standalone wrapper is told to
// leave them to us): the framework's plug-in holder runs the processor on the audio and MIDI
// devices, and the window shows the editor with the keyboard strip below it. Compiled into the
// Standalone program only.
#include "plugin/KorvaFmProcessor.h"
#include "ui/controls/UiLanguage.h"
#include "ui/standalone/StandaloneContent.h"
#include "ui/standalone/StripTexts.h"

#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>
#include <juce_audio_plugin_client/juce_audio_plugin_client.h>

#include <iostream>

namespace kf::ui
{
namespace
{

// Owns the processor through its holder and shows it in a content component built on that
// processor. Wherever both go away, playback stops first, then the content is deleted, then the
// processor.
class StandaloneWindow : public juce::DocumentWindow, private juce::ChangeListener
{
public:
    // The order matters: the content needs the holder's processor, the placement needs the size
    // the content gives the window, and the status needs the strip inside the content.
    StandaloneWindow(const juce::String& title, juce::PropertySet* settings)
        : juce::DocumentWindow(title,
                               juce::LookAndFeel::getDefaultLookAndFeel().findColour(backgroundColourId),
                               minimiseButton | closeButton)
    {
        setTitleBarButtonsRequired(minimiseButton | closeButton, false);
        // Component's own version is named because ResizableWindow hides it with one that warns
        // against direct children. The button sits on the window itself, so replacing the content
        // leaves it alone.
        Component::addAndMakeVisible(optionsButton);
        optionsButton.setTriggeredOnMouseDown(true);
        optionsButton.onClick = [this] { showOptions(); };

        // MIDI devices that appear are opened at once, so a keyboard plugged in just plays.
        holder = std::make_unique<juce::StandalonePluginHolder>(
            settings, false, juce::String(), nullptr,
            juce::Array<juce::StandalonePluginHolder::PluginInOuts>(), true);
        holder->deviceManager.addChangeListener(this);
        showContent();

        placeWindow();
        reportAudio(true);
    }

    // The position goes into the settings held in memory; StandaloneApp::shutdown saves them
    // afterwards. The content is cleared before the holder because deleting the holder deletes the
    // processor the content uses.
    ~StandaloneWindow() override
    {
        if (auto* props = holder->settings.get())
        {
            props->setValue("windowX", getX());
            props->setValue("windowY", getY());
        }
        holder->deviceManager.removeChangeListener(this);
        holder->stopPlaying();
        clearContentComponent();
        holder = nullptr;
    }

    juce::StandalonePluginHolder& getHolder() { return *holder; }

    // Saves the sound here, as the destructor stores only the position. quit() ends the message
    // loop and shutdown then deletes the window, so it is not deleted inside its own callback.
    void closeButtonPressed() override
    {
        holder->savePluginState();
        juce::JUCEApplicationBase::quit();
    }

    void resized() override
    {
        juce::DocumentWindow::resized();
        optionsButton.setBounds(8, 6, 60, getTitleBarHeight() - 8);
    }

private:
    // Where the window was last (kept within the display that holds that place), else centred on
    // the main display.
    void placeWindow()
    {
        const auto& displays = juce::Desktop::getInstance().getDisplays();
        const int w = getWidth(), h = getHeight();
        // Marks a coordinate that was never stored. Small negative numbers cannot serve, since a
        // display left of or above the main one has negative coordinates.
        constexpr int kNone = -100000;
        auto* props = holder->settings.get();
        const int x = props != nullptr ? props->getIntValue("windowX", kNone) : kNone;
        const int y = props != nullptr ? props->getIntValue("windowY", kNone) : kNone;
        if (x != kNone && y != kNone)
        {
            if (const auto* display = displays.getDisplayForRect({x, y, w, h}))
            {
                const auto area = display->userArea;
                // On an area from 0 to 1920, a window 1000 wide saved at x = 1500 moves to 920. If
                // it is 2000 wide the upper limit would be -80; jmax raises it to 0, so the limits
                // stay in order and the left edge shows.
                setBounds(juce::jlimit(area.getX(), juce::jmax(area.getX(), area.getRight() - w), x),
                          juce::jlimit(area.getY(), juce::jmax(area.getY(), area.getBottom() - h), y), w, h);
                return;
            }
        }
        // The jmax keeps the title bar reachable: on an area 1080 high from 0, a window 1200 high
        // would start at -60 and is put at 0.
        if (const auto* main = displays.getPrimaryDisplay())
            setBounds(main->userArea.getCentreX() - w / 2,
                      juce::jmax(main->userArea.getY(), main->userArea.getCentreY() - h / 2), w, h);
    }

    // Passing true below makes the window take the content's size. With a processor of another
    // type, content stays null, which reportAudio checks.
    void showContent()
    {
        auto* processor = dynamic_cast<KorvaFmProcessor*>(holder->processor.get());
        if (processor == nullptr)
            return;
        content = new StandaloneContent(*processor);
        setContentOwned(content, true);
    }

    // The strip says plainly when no output device could be opened; the console hears it once.
    void reportAudio(bool atStart)
    {
        const bool none = holder->deviceManager.getCurrentAudioDevice() == nullptr;
        if (none && atStart)
            std::cerr << "KORVA FM: no audio output device could be opened; choose one under Options > "
                         "Audio/MIDI Settings."
                      << std::endl;
        // An empty text clears the message once a device is open again.
        if (content != nullptr)
            content->getStrip().setStatus(none ? strip::noAudioText(tavemark::uiIsEnglish())
                                               : juce::String());
    }

    void changeListenerCallback(juce::ChangeBroadcaster*) override { reportAudio(false); }

    void showOptions()
    {
        juce::PopupMenu m;
        m.addItem(1, TRANS("Audio/MIDI Settings..."));
        m.addSeparator();
        m.addItem(2, TRANS("Save current state..."));
        m.addItem(3, TRANS("Load a saved state..."));
        m.addSeparator();
        m.addItem(4, TRANS("Reset to default state"));
        // The menu answers later, perhaps after the window is gone; the safe pointer is null by
        // then.
        juce::Component::SafePointer<StandaloneWindow> self(this);
        m.showMenuAsync(juce::PopupMenu::Options().withTargetComponent(&optionsButton),
                        [self](int result)
                        {
                            if (self != nullptr)
                                self->handleMenuResult(result);
                        });
    }

    void handleMenuResult(int result)
    {
        switch (result)
        {
        case 1:
            holder->showAudioSettingsDialog();
            break;
        case 2:
            holder->askUserToSaveState();
            break;
        case 3:
            holder->askUserToLoadState();
            break;
        case 4:
            resetToDefaultState();
            break;
        // A menu dismissed without a choice gives 0 and ends here.
        default:
            break;
        }
    }

    // Rebuilds the processor and everything shown on it, while the audio devices and the window
    // stay.
    void resetToDefaultState()
    {
        holder->stopPlaying();
        clearContentComponent();
        // The window has just deleted the content, so the raw pointer must not keep its address.
        content = nullptr;
        holder->deletePlugin();
        // The holder saves the sound under this key; without the removal the old sound could
        // return at the next start.
        if (auto* props = holder->settings.get())
            props->removeValue("filterState");
        holder->createPlugin();
        showContent();
        holder->startPlaying();
        // The new strip has no status yet, and no device change need follow to set one.
        reportAudio(false);
    }

    juce::TextButton optionsButton{"Options"};
    std::unique_ptr<juce::StandalonePluginHolder> holder;
    StandaloneContent* content = nullptr; // owned by the window as its content

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(StandaloneWindow)
};

class StandaloneApp : public juce::JUCEApplication
{
public:
    StandaloneApp()
    {
        // The same settings file as the framework's own Standalone used, so the audio setup and
        // the last sound carry over.
        juce::PropertiesFile::Options options;
        options.applicationName = getApplicationName();
        options.filenameSuffix = ".settings";
        options.osxLibrarySubFolder = "Application Support";
#if JUCE_LINUX || JUCE_BSD
        options.folderName = "~/.config";
#endif
        properties.setStorageParameters(options);
    }

    const juce::String getApplicationName() override
    {
        return juce::CharPointer_UTF8(JucePlugin_Name);
    }
    const juce::String getApplicationVersion() override
    {
        return JucePlugin_VersionString;
    }
    bool moreThanOneInstanceAllowed() override
    {
        return true;
    }
    void anotherInstanceStarted(const juce::String&) override {}

    void initialise(const juce::String&) override
    {
        // The holder is told not to own the settings, so properties must outlive the window.
        window = std::make_unique<StandaloneWindow>(getApplicationName(), properties.getUserSettings());
        window->setVisible(true);
    }

    // The window goes first because its destructor still writes the position into the settings
    // that are saved next.
    void shutdown() override
    {
        window = nullptr;
        properties.saveIfNeeded();
    }

    // Saves the sound before anything closes. Open dialogs are cancelled and the request is
    // repeated 100 ms later, giving them time to finish; only a pass that finds none quits.
    void systemRequestedQuit() override
    {
        if (window != nullptr)
            window->getHolder().savePluginState();
        if (juce::ModalComponentManager::getInstance()->cancelAllModalComponents())
            juce::Timer::callAfterDelay(100,
                                        []
                                        {
                                            if (auto* app = juce::JUCEApplicationBase::getInstance())
                                                app->systemRequestedQuit();
                                        });
        else
            quit();
    }

private:
    // Declared before the window, so it is also destroyed after it.
    juce::ApplicationProperties properties;
    std::unique_ptr<StandaloneWindow> window;
};

} // namespace
} // namespace kf::ui

// Declared first to give this global function a prototype; the framework's start-up code calls it
// by this name and owns the result.
juce::JUCEApplicationBase* juce_CreateApplication();
juce::JUCEApplicationBase* juce_CreateApplication()
{
    return new kf::ui::StandaloneApp();
}
