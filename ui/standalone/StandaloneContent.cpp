/*
 * Stacks the processor's editor and the keyboard strip and keeps them at one scale. The editor's
 * width is the source of that scale: when the editor changes size, componentMovedOrResized calls
 * fitToEditor, which resizes the content and places the strip again. The computer keyboard's
 * listener follows the content to whichever top-level component holds it.
 */
#include "ui/standalone/StandaloneContent.h"

#include "plugin/KorvaFmProcessor.h"
#include "ui/links/UiSettingsFile.h"
#include "ui/panel/KorvaFmEditor.h"
#include "ui/panel/UiConfig.h"

namespace kf::ui
{

float standaloneOpeningScale(std::optional<float> storedScale,
                             std::optional<juce::Rectangle<int>> displayArea)
{
    const auto& config = UiConfig::get();
    if (storedScale.has_value() && *storedScale > 0.0f)
        return nearestScaleStep(*storedScale);
    if (!displayArea.has_value())
        return nearestScaleStep(1.0f);
    const float height = static_cast<float>(config.baseHeight + KeyboardStrip::kHeight);
    // The walk starts at the back, so it finds the largest fitting step only while scaleSteps is
    // ascending and not empty. The margin is not scaled: with a base height of 600 and a margin of
    // 80, step 1.25 would need 720 * 1.25 + 80 = 980 of height.
    for (auto it = config.scaleSteps.rbegin(); it != config.scaleSteps.rend(); ++it)
        if (height * *it + static_cast<float>(config.verticalMargin) <=
                static_cast<float>(displayArea->getHeight()) &&
            static_cast<float>(config.baseWidth) * *it <= static_cast<float>(displayArea->getWidth()))
            return *it;
    return config.scaleSteps.front();
}

StandaloneContent::StandaloneContent(KorvaFmProcessor& p) : processor(p), strip(p)
{
    editor.reset(processor.createEditorIfNeeded());
    if (auto* korvaEditor = dynamic_cast<KorvaFmEditor*>(editor.get()))
    {
        // The editor chose its size for the panel alone; without a stored size the strip must
        // fit below it too.
        std::optional<juce::Rectangle<int>> area;
        if (const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay())
            area = display->userArea;
        korvaEditor->setUiScale(standaloneOpeningScale(readUiScale(uiSettingsFile()), area));
    }
    if (editor != nullptr)
    {
        addAndMakeVisible(*editor);
        editor->addComponentListener(this);
    }
    addAndMakeVisible(strip);
    // The listener was added after setUiScale, so the first layout has to be asked for here.
    fitToEditor();
    // Without a parent the top-level component is this content itself; parentHierarchyChanged
    // moves the listener once a window holds it.
    attachComputerKeyboard();
}

StandaloneContent::~StandaloneContent()
{
    if (keyWindow != nullptr)
        keyWindow->removeKeyListener(&strip.getComputerKeyboard());
    if (editor != nullptr)
    {
        editor->removeComponentListener(this);
        // The processor keeps a pointer to its active editor and must be told before the editor is
        // deleted.
        processor.editorBeingDeleted(editor.get());
    }
    editor.reset();
}

// An editor 1125 wide over a base width of 900 gives 1.25. No editor, or one without a width,
// gives 1.0.
float StandaloneContent::getScale() const noexcept
{
    const int width = editor != nullptr ? editor->getWidth() : 0;
    return width > 0 ? static_cast<float>(width) / static_cast<float>(UiConfig::get().baseWidth) : 1.0f;
}

void StandaloneContent::fitToEditor()
{
    const float s = getScale();
    const int editorHeight = editor != nullptr ? editor->getHeight() : 0;
    const int width = editor != nullptr ? editor->getWidth() : KeyboardStrip::kWidth;
    setSize(width, editorHeight + juce::roundToInt(static_cast<float>(KeyboardStrip::kHeight) * s));
    // setSize calls resized only when the size changes; the strip's transform must be brought up
    // to date either way.
    resized();
}

void StandaloneContent::resized()
{
    if (editor != nullptr)
        editor->setTopLeftPosition(0, 0);
    const float s = getScale();
    const int editorHeight = editor != nullptr ? editor->getHeight() : 0;
    strip.setBounds(0, 0, KeyboardStrip::kWidth, KeyboardStrip::kHeight);
    // Scaling comes before the move, so the editor's height is applied as it is and not scaled a
    // second time.
    strip.setTransform(juce::AffineTransform::scale(s).translated(0.0f, static_cast<float>(editorHeight)));
}

void StandaloneContent::componentMovedOrResized(juce::Component& c, bool, bool wasResized)
{
    // resized moves the editor to the corner, so plain moves are ignored here; only a new size
    // needs a new layout.
    if (&c == editor.get() && wasResized)
        fitToEditor();
}

void StandaloneContent::parentHierarchyChanged()
{
    attachComputerKeyboard();
}

void StandaloneContent::attachComputerKeyboard()
{
    auto* top = getTopLevelComponent();
    if (top == keyWindow.getComponent())
        return;
    // keyWindow turns null by itself when its window is deleted, so the listener is never removed
    // from a dead component.
    if (keyWindow != nullptr)
        keyWindow->removeKeyListener(&strip.getComputerKeyboard());
    keyWindow = top;
    if (top != nullptr)
        top->addKeyListener(&strip.getComputerKeyboard());
}

} // namespace kf::ui
