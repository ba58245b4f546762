#pragma once

#include "synth/ParameterTable.h"

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <vector>

// The map of the editor's panel: the one table of its controls (id, the parameter each controls,
// the component it is, where it sits, on which pages it shows, its texts), the sections that hold
// them, and where the static layer draws its plates, wells, captions and labels. All numbers are
// in the panel's fixed 900 x 560 coordinates; the window scales the whole panel. The panel's
// construction, layout, refresh and help texts, and the tests, read this one table.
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

// ---- The controls ----------------------------------------------------------------------------
// Every control of the panel, in the order the panel adds them (which is also their z-order: a
// later control lies above an earlier one). The order of this enumeration is the order of the
// table; code names a control by its key, never by its id text.
enum class Ctl : int
{
    // SOUND and SPATIAL knobs of the bottom row.
    knobTone, knobLength, knobCharacter, knobSpace, knobWidth, knobSplit,
    // OP page.
    editARatio, editAAmount, editBRatio, editBAmount, editFeedback,
    editModAttack, editModDecay, editAttack, editSustain, editRelease,
    // LFO page.
    lfoRate, lfoVibrato, lfoTimbre, lfoDelay, lfoSync,
    // ALG page.
    algPrev, algNext, algNumber, algSource, algDiagram, opWave, opWaveView, opFb, opPlace,
    // TYPE column, in TYPE order.
    typeEpiano, typeBell, typeBass, typePad, typeOrgan, typeBrass, typeMallet, typeClav,
    // Tabs and EDIT page buttons.
    tabKorva, tabEdit, editPageOp, editPageLfo, editPageAlg,
    // KORVA page; the NOTE KORVA buttons in rule order.
    xyPad, xyReset, noteCenter, notePitch, noteSpread, noteAlt, noteScatter,
    moveOff, moveMode, rateNote, rateSync, depth, linkTogether, linkEach,
    // OUT column, header and info strip.
    outMeter, out, presetBar, infoBar, manual, feedback, uiSize,
    // The instrument's settings menu (tuning, MPE, bend range, wheel, pressure, program change).
    settings,
};
inline constexpr int kNumControls = static_cast<int>(Ctl::settings) + 1;

// The groups the panel is built of; each is one component that holds its controls.
enum class Section : int
{
    soundRow,   // TONE … SPLIT
    opPage,
    lfoPage,
    algPage,
    typeColumn, // the TYPE buttons and the voice info under them
    pageTabs,   // KORVA / EDIT and the EDIT page buttons
    korvaPage,
    outColumn,  // meter and OUT
    header,     // preset bar, links, settings menu, info bar, window size
};
inline constexpr int kNumSections = static_cast<int>(Section::header) + 1;

// The area a section covers; its controls are placed inside it.
juce::Rectangle<int> sectionArea(Section section);

// What a control is: which component the panel makes for it.
enum class Style : int
{
    soundKnob,    // TavemarkHardwareKnob, lime face (style 0)
    spatialKnob,  // cyan face (style 2)
    outKnob,      // slate face (style 3)
    selectButton, // TavemarkSelectButton: a click writes `value` to the parameter (if any), lit at that value
    ledButton,    // TavemarkLedButton attached to its parameter
    comboBox,
    valueBox,     // the DEPTH bar
    xyPad,
    algNumber,
    algSource,
    algDiagram,
    waveView,
    meter,
    presetBar,
    infoBar,
    headerLink,
    menuButton, // a header button that opens a menu
};

// The text a knob shows for its value.
enum class ValueText : int
{
    integer,
    lfoRate, // a note value while LFO SYNC is on, else the period
    vibrato,
    timbre,
    lfoDelay,
    outGain,
};

inline constexpr int noParameter = -1;

struct Control
{
    Ctl key;
    const char* id;        // component id, also the key of its help text
    Section section;
    Style style;
    int parameter;         // kf::params index it controls or mirrors (OP1's for per-operator ones), or noParameter
    int value;             // select buttons with a parameter: the value they write and are lit at
    juce::Rectangle<int> bounds;
    PageSet pages;
    const char* title;     // what a screen reader announces
    const char* name;      // component name (buttons: "tabKorva" …); null: the id
    const char* label;     // button text; null for none
    const char* subLabel;  // second line of a TYPE button; null for none
    ValueText text;        // knobs only
    bool fadesWhenDisabled; // knobs the refresh disables depending on the voice
    bool perOperator;      // follows the selected operator (parameter + 4 × (operator − 1))
};

// The whole table, in key order.
const std::array<Control, kNumControls>& controls();
const Control& control(Ctl key);
// The entry of an id, or null.
const Control* find(const juce::String& id);

// The TYPE buttons and the NOTE KORVA buttons as runs of keys: TYPE k is typeEpiano + k.
Ctl typeButton(int typeIndex);
Ctl noteButton(int rule);
inline constexpr int kNumTypes = static_cast<int>(std::size(params::kTypeItems));
inline constexpr int kNumNoteRules = static_cast<int>(std::size(params::kNoteKorvaItems));

// The voice info lines of each TYPE, in TYPE order.
struct TypeText
{
    const char* description; // first line of the voice info
    const char* secondLine;  // second line while the TYPE's own algorithm plays
};
const std::array<TypeText, kNumTypes>& typeTexts();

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
    juce::Colour colour;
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
