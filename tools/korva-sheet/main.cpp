// korva-sheet: draws every control of the editor in every state into PNG contact sheets, at
// 100 % and 150 %, so the look can be checked by eye.
//
//   korva-sheet --out FOLDER
//
// Writes FOLDER/korva-sheet-100.png and FOLDER/korva-sheet-150.png (every section under the
// other) and FOLDER/sections/NAME-100.png, NAME-150.png for each section.
#include "SheetSection.h"

#include "ui/theme/TavemarkLookAndFeel.h"
#include "ui/theme/TavemarkTheme.h"

#include <iostream>

namespace TavemarkTheme = tavemark::TavemarkTheme;
using tavemark::TavemarkLookAndFeel;

namespace
{

using kf::sheet::SheetSection;

constexpr int margin = 16;
// The title text uses the upper 22, leaving 6 free above the section.
constexpr int titleHeight = 28;

std::vector<SheetSection> allSections()
{
    std::vector<SheetSection> all;
    // The order here is the order on the sheet. Each list is taken by value because the elements
    // of an initializer list are const; the copy is what allows its sections to be moved out.
    for (auto list : {kf::sheet::themeSections(), kf::sheet::knobSections(), kf::sheet::buttonSections(),
                      kf::sheet::lookAndFeelSections(), kf::sheet::infoBarSections(),
                      kf::sheet::viewSections(), kf::sheet::presetBarSections(),
                      kf::sheet::settingsSections(), kf::sheet::keyboardStripSections()})
        for (auto& s : list)
            all.push_back(std::move(s));
    return all;
}

// Expects the origin at the section's top-left corner, title included. The title is drawn before
// the origin moves down and the clip narrows, since that clip would hide it. The clip also stops a
// section from painting over its neighbours on the common sheet.
void drawTitled(juce::Graphics& g, const SheetSection& s)
{
    g.setColour(TavemarkTheme::accentBlue);
    g.setFont(TavemarkTheme::monoBoldFont(14.0f));
    g.drawText(s.name.toUpperCase(), juce::Rectangle<int>(0, 0, s.width, titleHeight - 6), juce::Justification::centredLeft);
    juce::Graphics::ScopedSaveState state(g);
    g.setOrigin(0, titleHeight);
    g.reduceClipRegion(0, 0, s.width, s.height);
    s.draw(g);
}

juce::Image render(int width, int height, float scale, const std::function<void(juce::Graphics&)>& draw)
{
    juce::Image image(juce::Image::ARGB, juce::roundToInt(width * scale), juce::roundToInt(height * scale), true);
    juce::Graphics g(image);
    // Set before anything is drawn, so the callback works in logical units at both scales, its own
    // setOrigin calls included. A palette image of 952 x 170 logical units becomes 1428 x 255
    // pixels at 1.5.
    g.addTransform(juce::AffineTransform::scale(scale));
    g.fillAll(juce::Colour(0xff0a0c0fu));
    draw(g);
    return image;
}

bool writePng(const juce::Image& image, const juce::File& file)
{
    file.getParentDirectory().createDirectory();
    // JUCE's FileOutputStream appends to an existing file, so the old image must go first or the
    // new data would land behind it. A folder that couldn't be created shows up as a stream that
    // failed to open.
    file.deleteFile();
    juce::FileOutputStream out(file);
    juce::PNGImageFormat png;
    return out.openedOk() && png.writeImageToStream(image, out);
}

int run(const juce::File& folder)
{
    // Typefaces and the default look and feel are set up before any section is built or drawn, so
    // components created while drawing pick them up.
    TavemarkTheme::loadThemeTypefaces();
    TavemarkLookAndFeel lookAndFeel;
    juce::LookAndFeel::setDefaultLookAndFeel(&lookAndFeel);

    bool ok = true;
    {
        const auto sections = allSections();
        // The height starts with the top margin and each section adds its title, its own height
        // and a margin below. The drawing loop further down advances y by the same sum, so the two
        // must change together.
        int sheetWidth = 0, sheetHeight = margin;
        for (const auto& s : sections)
        {
            sheetWidth = std::max(sheetWidth, s.width + 2 * margin);
            sheetHeight += titleHeight + s.height + margin;
        }

        for (const float scale : {1.0f, 1.5f})
        {
            const auto percent = juce::String(juce::roundToInt(scale * 100.0f));
            for (const auto& s : sections)
            {
                const auto image = render(s.width + 2 * margin, s.height + titleHeight + 2 * margin, scale,
                                          [&s](juce::Graphics& g)
                                          {
                                              g.setOrigin(margin, margin);
                                              drawTitled(g, s);
                                          });
                // The write stands on the left of &&, so it still runs after an earlier failure
                // and one bad file doesn't stop the rest. "panel routines" at 1.5 becomes
                // panel-routines-150.png; two sections of the same name would overwrite each
                // other.
                ok = writePng(image, folder.getChildFile("sections").getChildFile(s.name.replaceCharacter(' ', '-') + "-" + percent + ".png")) && ok;
            }
            const auto sheet = render(sheetWidth, sheetHeight, scale,
                                      [&sections](juce::Graphics& g)
                                      {
                                          int y = margin;
                                          for (const auto& s : sections)
                                          {
                                              // Restores the origin after each section. Because y
                                              // is measured from the top of the sheet, shifts left
                                              // in place would add up.
                                              juce::Graphics::ScopedSaveState state(g);
                                              g.setOrigin(margin, y);
                                              drawTitled(g, s);
                                              y += titleHeight + s.height + margin;
                                          }
                                      });
            const auto file = folder.getChildFile("korva-sheet-" + percent + ".png");
            ok = writePng(sheet, file) && ok;
            std::cout << file.getFullPathName() << "\n";
        }
    }

    // The default is a plain pointer to the local object above, so it is cleared before that
    // object goes out of scope. The sections are already gone by then, as their block has ended.
    juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
    if (!ok)
        std::cerr << "korva-sheet: could not write every image into " << folder.getFullPathName() << "\n";
    return ok ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    // Declared first so that JUCE is running before any font, image or component is made and shuts
    // down after run() has released them.
    juce::ScopedJuceInitialiser_GUI juceRuntime;
    juce::File folder;
    for (int i = 1; i < argc; ++i)
    {
        const juce::String arg(argv[i]);
        // A trailing --out without a folder fails this test and ends in the usage message. A
        // relative folder is resolved against the working directory, and an absolute one is taken
        // as it is.
        if (arg == "--out" && i + 1 < argc)
            folder = juce::File::getCurrentWorkingDirectory().getChildFile(juce::String(argv[++i]));
        else
        {
            std::cerr << "usage: korva-sheet --out FOLDER\n";
            return 2;
        }
    }
    // Reached with no folder when the program is started without arguments. Wrong usage returns 2,
    // which keeps it apart from the 1 that run() returns for a failed write.
    if (folder == juce::File())
    {
        std::cerr << "usage: korva-sheet --out FOLDER\n";
        return 2;
    }
    return run(folder);
}
