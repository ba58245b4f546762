#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

// One part of the contact sheet: a titled area of fixed logical size that draws real editor
// components (or the theme's routines) in every state worth seeing. Each file of this folder
// adds its sections in a function of its own; main.cpp lists the functions.
namespace kf::sheet
{

struct SheetSection
{
    juce::String name;   // also the file name of the section's own image
    int width = 0;       // logical size, before scaling
    int height = 0;
    std::function<void(juce::Graphics&)> draw;
};

// Paints a component (and its children) with its top-left corner at (x, y).
void paintAt(juce::Graphics& g, juce::Component& component, int x, int y);

// A small grey note under or beside a sample, naming its state.
void note(juce::Graphics& g, const juce::String& text, int x, int y, int width = 120);

std::vector<SheetSection> themeSections();
std::vector<SheetSection> knobSections();
std::vector<SheetSection> buttonSections();
std::vector<SheetSection> infoBarSections();
std::vector<SheetSection> lookAndFeelSections();
std::vector<SheetSection> viewSections();
std::vector<SheetSection> presetBarSections();
std::vector<SheetSection> settingsSections();
std::vector<SheetSection> keyboardStripSections();

} // namespace kf::sheet
