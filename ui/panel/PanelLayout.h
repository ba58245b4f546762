#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <vector>

// The map of the editor's panel: where every control sits and on which pages it shows, where the
// static layer draws its plates, wells, captions and labels, and the texts of the TYPE and
// NOTE KORVA buttons. All numbers are in the panel's fixed 900 x 560 coordinates; the window
// scales the whole panel. The panel, the tests and the contact sheet read this one table.
namespace kf::ui::layout
{

inline constexpr int kPanelWidth = 900;
inline constexpr int kPanelHeight = 560;

// The four pages: the KORVA page and the three EDIT pages.
enum Page : int
{
    pageKorva = 0,
    pageOp = 1,
    pageLfo = 2,
    pageAlg = 3,
};
inline constexpr int kNumPages = 4;

// The pages a control shows on, one bit per page.
using PageSet = unsigned;
inline constexpr PageSet onKorva = 1u << pageKorva;
inline constexpr PageSet onOp = 1u << pageOp;
inline constexpr PageSet onLfo = 1u << pageLfo;
inline constexpr PageSet onAlg = 1u << pageAlg;
inline constexpr PageSet onEdit = onOp | onLfo | onAlg;
inline constexpr PageSet onAll = onKorva | onEdit;

inline constexpr bool showsOn(PageSet pages, int page) { return page >= 0 && page < kNumPages && (pages & (1u << page)) != 0; }

// One control: its component id (also its help-text key), bounds, pages and the title a screen
// reader announces.
struct Place
{
    const char* id;
    juce::Rectangle<int> bounds;
    PageSet pages;
    const char* title;
};

// Every control of the panel, in the order the panel adds them (which is also their z-order:
// a later entry lies above an earlier one).
const std::vector<Place>& places();
// The entry of an id, or null.
const Place* find(const juce::String& id);

// The eight TYPE buttons in TYPE order: id "type-" + key.
struct TypeButton
{
    const char* key;
    const char* label;
    const char* subLabel;
    const char* description;     // first line of the voice info
    const char* secondLine;      // second line while the TYPE's own algorithm plays
};
const std::array<TypeButton, 8>& typeButtons();

// The five NOTE KORVA buttons in rule order: id "note-" + key.
struct NoteButton
{
    const char* key;
    const char* label;
};
const std::array<NoteButton, 5>& noteButtons();

// ---- The static layer ------------------------------------------------------------------------
inline constexpr float kHeaderHeight = 80.0f;
inline constexpr juce::Point<float> kBrandOrigin{16.0f, 2.0f};
inline const juce::Rectangle<float> kVersionArea{184.0f, 2.0f, 60.0f, 16.0f};
// The three raised plates: TYPE column, centre, OUT column.
inline const std::array<juce::Rectangle<float>, 3> kSectionPlates{{
    {16.0f, 92.0f, 232.0f, 452.0f},
    {260.0f, 92.0f, 532.0f, 452.0f},
    {804.0f, 92.0f, 80.0f, 452.0f},
}};
inline constexpr float kWellCorner = 4.0f;
inline const juce::Rectangle<float> kInfoWell{16.0f, 44.0f, 766.0f, 36.0f};
inline const juce::Rectangle<float> kMeterWell{821.0f, 125.0f, 46.0f, 306.0f};
inline constexpr juce::Point<float> kTypeLabelBaseline{32.0f, 116.0f};
inline const juce::Rectangle<float> kOutLabel{804.0f, 104.0f, 80.0f, 16.0f};
inline const std::array<juce::Rectangle<float>, 2> kSeparators{{
    {524.0f, 412.0f, 2.0f, 108.0f},
    {272.0f, 386.0f, 508.0f, 2.0f},
}};
inline const juce::Rectangle<float> kDbCaption{804.0f, 528.0f, 80.0f, 14.0f};
inline const juce::Rectangle<float> kBrandPlate{28.0f, 492.0f, 208.0f, 36.0f};

// A text of the static layer (or of the panel's paint): a caption in mono bold 13 or a small
// caption in sans 12, centred in its rectangle.
struct Caption
{
    const char* text;
    juce::Rectangle<float> area;
    juce::uint32 colour;
    bool small;
};
// The captions shown on every page (section names, knob names, "dB").
const std::vector<Caption>& fixedCaptions();
// The captions of one page (0..3; none for other numbers).
const std::vector<Caption>& pageCaptions(int page);

// The operator caption of the ALG page ("OP 3"), drawn by paint over the cached layer.
inline const juce::Rectangle<int> kOperatorCaption{604, 130, 160, 14};

// The two voice info lines under the TYPE buttons, and the area repainted and hovered for them.
inline const juce::Rectangle<int> kVoiceInfoLine1{30, 400, 208, 20};
inline const juce::Rectangle<int> kVoiceInfoLine2{30, 422, 208, 20};
inline const juce::Rectangle<int> kVoiceInfoArea{28, 396, 208, 60};
// The hover area of the voice info: x 28..235, y 396..455 (inclusive).
inline bool inVoiceInfoHover(juce::Point<int> p) { return p.x >= 28 && p.x <= 235 && p.y >= 396 && p.y <= 455; }

} // namespace kf::ui::layout
