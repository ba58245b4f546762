/*
 * Supplies the panel's layout as data: one row per control, the area behind each section, and the
 * texts drawn around the controls. TableBuilder turns short calls into rows stored at the index of
 * their key, which lets control() index directly while find() searches by id text. The tables are
 * built once, on the first call to their accessor, and then handed out by const reference, so
 * nothing has to be initialised beforehand. Positions are plain panel coordinates, and several
 * captions repeat the numbers of the knobs they name, so moving a control usually means moving its
 * caption too.
 */
#include "ui/panel/PanelLayout.h"

#include "synth/ParameterTable.h"
#include "ui/theme/TavemarkTheme.h"

namespace kf::ui::layout
{

namespace
{

namespace params = kf::params;
namespace theme = tavemark::TavemarkTheme;

// Knob rows of the EDIT pages: five knobs 100 apart, the first row at y 144, the second at 268.
constexpr int editKnobX(int i) { return 284 + 100 * i; }
// The rows are tied to the captions in makePageCaptions. A knob at y 144 ends at 224 and its name
// starts at 226; one at 268 ends at 348 and its name starts at 350. Changing a row or knobSize
// means changing those literals as well.
constexpr int editRow1 = 144;
constexpr int editRow2 = 268;
constexpr int knobSize = 80;

// TYPE buttons: two columns (x 28, 136), rows 64 apart from y 132.
juce::Rectangle<int> typeBounds(int k) { return {k % 2 == 0 ? 28 : 136, 132 + 64 * (k / 2), 102, 56}; }

// Builds the rows in key order; each helper fills the fields its kind of control uses.
class TableBuilder
{
public:
    // Value-initialised, so a key that never gets a row keeps a null id, empty bounds and an empty
    // page set.
    std::array<Control, kNumControls> rows{};

    // Leaves the component name null, which stands for "use the id", and the value 0, which has
    // meaning just for select buttons. The fades flag belongs on knobs that the refresh disables.
    void knob(Ctl key, const char* id, Section section, Style style, int parameter, juce::Rectangle<int> bounds,
              PageSet pages, const char* title, ValueText text = ValueText::integer, bool fades = false,
              bool perOperator = false)
    {
        // Control is filled by position here and in the two helpers below. A field added to or
        // moved within the struct has to be changed in these three lists together, or later values
        // land in the wrong members.
        add({key, id, section, style, parameter, 0, bounds, pages, title, nullptr, nullptr, nullptr, text, fades,
             perOperator});
    }

    // The value is what a click writes and what the button is lit at. With noParameter there is
    // nothing to write, and callers pass 0 as filler.
    void button(Ctl key, const char* id, Section section, int parameter, int value, juce::Rectangle<int> bounds,
                PageSet pages, const char* title, const char* name, const char* label, const char* subLabel = nullptr)
    {
        add({key, id, section, Style::selectButton, parameter, value, bounds, pages, title, name, label, subLabel,
             ValueText::integer, false, false});
    }

    // For controls that are neither knobs nor select buttons. Style is passed in because it
    // decides which component the panel makes.
    void other(Ctl key, const char* id, Section section, Style style, int parameter, juce::Rectangle<int> bounds,
               PageSet pages, const char* title, const char* name = nullptr, const char* label = nullptr,
               bool perOperator = false)
    {
        // Boxes and the DEPTH bar are named by their id.
        if (name == nullptr && (style == Style::comboBox || style == Style::valueBox))
            name = id;
        add({key, id, section, style, parameter, 0, bounds, pages, title, name, label, nullptr, ValueText::integer,
             false, perOperator});
    }

private:
    // The key, not the call order, decides the slot, so a call may be moved without changing the
    // table. Z-order follows the enumeration for the same reason.
    void add(const Control& c)
    {
        // Stops a debug build when two calls use the same key, as after copying a row and
        // forgetting to change it. In a release build the later row would silently replace the
        // earlier one.
        jassert(!filled[static_cast<size_t>(c.key)]); // one row per key
        rows[static_cast<size_t>(c.key)] = c;
        filled[static_cast<size_t>(c.key)] = true;
    }
    std::array<bool, kNumControls> filled{};
};

std::array<Control, kNumControls> makeControls()
{
    TableBuilder t;
    using S = Section;
    using St = Style;
    // A size template: withPosition returns a moved copy that keeps 80 x 80, so the knobs placed
    // from it share one size.
    const juce::Rectangle<int> knob{0, 0, knobSize, knobSize};

    // The bottom row: SOUND (TONE, LENGTH, CHARACTER) and SPATIAL (SPACE, WIDTH, SPLIT).
    t.knob(Ctl::knobTone, "knob-tone", S::soundRow, St::soundKnob, params::tone, knob.withPosition(274, 408), onAll,
           "TONE", ValueText::integer, true);
    t.knob(Ctl::knobLength, "knob-length", S::soundRow, St::soundKnob, params::length, knob.withPosition(356, 408),
           onAll, "LENGTH");
    // CHARACTER and WIDTH do not set the fades flag although they can look faded: the refresh sets
    // their alpha directly and leaves them enabled. It finds both by id text and uses the result
    // at once, so these ids must match the strings in the refresh.
    t.knob(Ctl::knobCharacter, "knob-character", S::soundRow, St::soundKnob, params::character,
           knob.withPosition(438, 408), onAll, "CHARACTER");
    t.knob(Ctl::knobSpace, "knob-space", S::soundRow, St::spatialKnob, params::space, knob.withPosition(532, 408),
           onAll, "SPACE");
    t.knob(Ctl::knobWidth, "knob-width", S::soundRow, St::spatialKnob, params::width, knob.withPosition(614, 408),
           onAll, "WIDTH");
    t.knob(Ctl::knobSplit, "knob-split", S::soundRow, St::spatialKnob, params::split, knob.withPosition(696, 408),
           onAll, "SPLIT");

    // OP page: MOD A, MOD B and FEEDBACK on the first row, the two envelopes on the second. The
    // MOD knobs and the MOD ENV knobs fade while the voice has no operator they act on.
    const struct
    {
        Ctl key;
        const char* id;
        int parameter;
        const char* title;
        bool fades;
    } op[] = {
        {Ctl::editARatio, "edit-a-ratio", params::eARatio, "MOD A RATIO", true},
        {Ctl::editAAmount, "edit-a-amount", params::eAAmount, "MOD A AMOUNT", true},
        {Ctl::editBRatio, "edit-b-ratio", params::eBRatio, "MOD B RATIO", true},
        {Ctl::editBAmount, "edit-b-amount", params::eBAmount, "MOD B AMOUNT", true},
        {Ctl::editFeedback, "edit-feedback", params::eFeedback, "FEEDBACK", false},
        {Ctl::editModAttack, "edit-mod-attack", params::eModAttack, "MOD ATTACK", true},
        {Ctl::editModDecay, "edit-mod-decay", params::eModDecay, "MOD DECAY", true},
        {Ctl::editAttack, "edit-attack", params::eAttack, "ATTACK", false},
        {Ctl::editSustain, "edit-sustain", params::eSustain, "SUSTAIN", false},
        {Ctl::editRelease, "edit-release", params::eRelease, "RELEASE", false},
    };
    // The entry's place in op decides its place on the page: i % 5 is the column and i < 5 picks
    // the row. Entry 7, ATTACK, goes to column 2, x 484, y 268, under the AMP ENV caption. The
    // captions are matched by position alone, so reordering op means reordering row1 and row2 in
    // makePageCaptions.
    for (int i = 0; i < 10; ++i)
    {
        const auto& o = op[i];
        t.knob(o.key, o.id, S::opPage, St::soundKnob, o.parameter,
               knob.withPosition(editKnobX(i % 5), i < 5 ? editRow1 : editRow2), onOp, o.title, ValueText::integer,
               o.fades);
    }

    // LFO page: four knobs on the first-row places, SYNC beside them.
    t.knob(Ctl::lfoRate, "lfo-rate", S::lfoPage, St::soundKnob, params::lfoRate, knob.withPosition(editKnobX(0), editRow1),
           onLfo, "LFO RATE", ValueText::lfoRate);
    t.knob(Ctl::lfoVibrato, "lfo-vibrato", S::lfoPage, St::soundKnob, params::lfoVibrato,
           knob.withPosition(editKnobX(1), editRow1), onLfo, "VIBRATO", ValueText::vibrato);
    t.knob(Ctl::lfoTimbre, "lfo-timbre", S::lfoPage, St::soundKnob, params::lfoTimbre,
           knob.withPosition(editKnobX(2), editRow1), onLfo, "TIMBRE", ValueText::timbre);
    t.knob(Ctl::lfoDelay, "lfo-delay", S::lfoPage, St::soundKnob, params::lfoDelay,
           knob.withPosition(editKnobX(3), editRow1), onLfo, "LFO DELAY", ValueText::lfoDelay);
    // Takes the fifth column, x 684, and is centred on the knobs beside it: 169 + 15 and 144 + 40
    // both give y 184.
    t.other(Ctl::lfoSync, "lfo-sync", S::lfoPage, St::ledButton, params::lfoSync, {684, 169, 80, 30}, onLfo, "LFO SYNC",
            "lfoSync", "SYNC");

    // ALG page. The wave box and the FEEDBACK and PLACE knobs follow the selected operator.
    t.button(Ctl::algPrev, "alg-prev", S::algPage, noParameter, 0, {284, 146, 28, 26}, onAlg, "Previous algorithm",
             "algPrev", "<");
    t.button(Ctl::algNext, "alg-next", S::algPage, noParameter, 0, {376, 146, 28, 26}, onAlg, "Next algorithm",
             "algNext", ">");
    t.other(Ctl::algNumber, "alg-number", S::algPage, St::algNumber, noParameter, {316, 146, 56, 26}, onAlg,
            "Algorithm number");
    // The refresh repaints this control's bounds by looking up "alg-source" with find() and using
    // the result directly, so the id must stay the same in both places.
    t.other(Ctl::algSource, "alg-source", S::algPage, St::algSource, noParameter, {412, 146, 120, 26}, onAlg,
            "Algorithm source");
    t.other(Ctl::algDiagram, "alg-diagram", S::algPage, St::algDiagram, noParameter, {284, 184, 300, 176}, onAlg,
            "Algorithm diagram");
    // opIndex(1, ...) names operator 1's parameter as the base, and the final true marks the row
    // as following the selected operator instead of staying on that one.
    t.other(Ctl::opWave, "op-wave", S::algPage, St::comboBox, params::opIndex(1, params::opWave), {604, 146, 160, 26},
            onAlg, "Operator wave", nullptr, nullptr, true);
    // Shares the wave box's parameter but is a display: the refresh hands it the selected
    // operator's wave from the settings copy.
    t.other(Ctl::opWaveView, "op-wave-view", S::algPage, St::waveView, params::opIndex(1, params::opWave),
            {604, 178, 160, 40}, onAlg, "Operator waveform", nullptr, nullptr, true);
    t.knob(Ctl::opFb, "op-fb", S::algPage, St::soundKnob, params::opIndex(1, params::opFb), knob.withPosition(604, 232),
           onAlg, "Operator feedback", ValueText::integer, false, true);
    t.knob(Ctl::opPlace, "op-pos", S::algPage, St::soundKnob, params::opIndex(1, params::opPlace),
           knob.withPosition(690, 232), onAlg, "Operator place", ValueText::integer, false, true);

    // TYPE buttons, labelled with the TYPE's item name: a click also drops an imported voice, so
    // the lit one is the TYPE shown.
    const struct
    {
        Ctl key;
        const char* id;
        const char* subLabel;
    } types[] = {
        {Ctl::typeEpiano, "type-epiano", "Tine Keys"}, {Ctl::typeBell, "type-bell", "Struck Metal"},
        {Ctl::typeBass, "type-bass", "Solid Low"},     {Ctl::typePad, "type-pad", "Slow Swell"},
        {Ctl::typeOrgan, "type-organ", "Drawbars"},    {Ctl::typeBrass, "type-brass", "Blown Bright"},
        {Ctl::typeMallet, "type-mallet", "Tuned Bars"}, {Ctl::typeClav, "type-clav", "Funk Keys"},
    };
    // kNumTypes comes from the same item list, so this keeps types[k] in range below. A TYPE added
    // to the parameter table fails to build until it has a row here.
    static_assert(std::size(types) == std::size(params::kTypeItems));
    for (int k = 0; k < kNumTypes; ++k)
    {
        // k serves as the array index, the item index and the value the button writes, so types
        // must stay in item order: entry 3 is labelled with item 3 and writes 3.
        const auto& ty = types[k];
        const char* label = params::kTypeItems[k].data(); // item names are literals: terminated
        // The button's name is its id, as the TYPE buttons always had.
        t.button(ty.key, ty.id, S::typeColumn, params::type, k, typeBounds(k), onAll, label, ty.id, label,
                 ty.subLabel);
    }

    // The tabs show on every page, since they switch between the KORVA and EDIT sides, while the
    // three page buttons after them use onEdit and disappear on the KORVA page.
    t.button(Ctl::tabKorva, "tab-korva", S::pageTabs, noParameter, 0, {272, 100, 116, 26}, onAll, "KORVA", "tabKorva",
             "KORVA");
    t.button(Ctl::tabEdit, "tab-edit", S::pageTabs, noParameter, 0, {392, 100, 116, 26}, onAll, "EDIT", "tabEdit",
             "EDIT");
    t.button(Ctl::editPageOp, "edit-page-op", S::pageTabs, noParameter, 0, {532, 100, 76, 24}, onEdit, "OP page",
             "pageOp", "OP");
    t.button(Ctl::editPageLfo, "edit-page-lfo", S::pageTabs, noParameter, 0, {612, 100, 76, 24}, onEdit, "LFO page",
             "pageLfo", "LFO");
    t.button(Ctl::editPageAlg, "edit-page-alg", S::pageTabs, noParameter, 0, {692, 100, 76, 24}, onEdit, "ALG page",
             "pageAlg", "ALG");

    // KORVA page.
    t.other(Ctl::xyPad, "xy-pad", S::korvaPage, St::xyPad, params::korvaX, {276, 128, 220, 220}, onKorva, "Base place");
    t.button(Ctl::xyReset, "xy-reset", S::korvaPage, noParameter, 0, {276, 356, 100, 26}, onKorva, "Reset base place",
             "xyReset", "RESET");
    // The NOTE KORVA buttons, labelled with the rule's item name.
    const struct
    {
        Ctl key;
        const char* id;
        const char* title;
        juce::Rectangle<int> bounds;
    } notes[] = {
        {Ctl::noteCenter, "note-center", "NOTE KORVA CENTER", {512, 140, 82, 30}},
        {Ctl::notePitch, "note-pitch", "NOTE KORVA PITCH", {600, 140, 82, 30}},
        {Ctl::noteSpread, "note-spread", "NOTE KORVA SPREAD", {688, 140, 82, 30}},
        {Ctl::noteAlt, "note-alt", "NOTE KORVA ALT", {512, 176, 126, 30}},
        {Ctl::noteScatter, "note-scatter", "NOTE KORVA SCATTER", {644, 176, 126, 30}},
    };
    // As with the TYPE rows, the position in notes is the value written, so the entries must
    // follow the item order and match it in number.
    static_assert(std::size(notes) == std::size(params::kNoteKorvaItems));
    // The button's name is its id, as the NOTE KORVA buttons always had.
    for (int j = 0; j < kNumNoteRules; ++j)
        t.button(notes[j].key, notes[j].id, S::korvaPage, params::noteKorva, j, notes[j].bounds, onKorva,
                 notes[j].title, notes[j].id, params::kNoteKorvaItems[j].data());
    // Shares HOLD MOVE with the box next to it. This button stands for value 0; the refresh then
    // lights it and selects id 0 in the box, which leaves the box showing its prompt.
    t.button(Ctl::moveOff, "move-off", S::korvaPage, params::holdMove, 0, {512, 240, 82, 30}, onKorva, "HOLD MOVE OFF",
             "moveOff", "OFF");
    t.other(Ctl::moveMode, "move-mode", S::korvaPage, St::comboBox, params::holdMove, {600, 240, 170, 30}, onKorva,
            "HOLD MOVE");
    t.other(Ctl::rateNote, "rate-note", S::korvaPage, St::comboBox, params::moveRate, {512, 304, 82, 30}, onKorva,
            "MOVE RATE");
    t.other(Ctl::rateSync, "rate-sync", S::korvaPage, St::ledButton, params::moveSync, {600, 304, 82, 30}, onKorva,
            "MOVE SYNC", "rateSync", "SYNC");
    t.other(Ctl::depth, "depth", S::korvaPage, St::valueBox, params::moveDepth, {688, 304, 82, 30}, onKorva,
            "MOVE DEPTH");
    // TOGETHER and EACH are the two values, 0 and 1, of one parameter, so the refresh lights
    // exactly one of the pair.
    t.button(Ctl::linkTogether, "link-together", S::korvaPage, params::notesEach, 0, {512, 360, 126, 22}, onKorva,
             "NOTES MOVE TOGETHER", "linkTogether", "TOGETHER");
    t.button(Ctl::linkEach, "link-each", S::korvaPage, params::notesEach, 1, {644, 360, 126, 22}, onKorva,
             "NOTES MOVE EACH", "linkEach", "EACH");

    // OUT column, header and info strip.
    t.other(Ctl::outMeter, "out-meter", S::outColumn, St::meter, noParameter, {824, 128, 40, 300}, onAll,
            "Output level");
    t.knob(Ctl::out, "out", S::outColumn, St::outKnob, params::out, knob.withPosition(804, 448), onAll, "OUT",
           ValueText::outGain);
    t.other(Ctl::presetBar, "preset-bar", S::header, St::presetBar, noParameter, {380, 0, 504, 44}, onAll, "Presets");
    // These bounds equal kInfoWell, which the static layer uses for the well behind the bar, so
    // both need the same change.
    t.other(Ctl::infoBar, "info-bar", S::header, St::infoBar, noParameter, {16, 44, 766, 36}, onAll, "Help");
    t.other(Ctl::manual, "manual", S::header, St::headerLink, noParameter, {250, 2, 52, 24}, onAll, "Manual",
            nullptr, "Manual");
    t.other(Ctl::feedback, "feedback", S::header, St::headerLink, noParameter, {304, 2, 68, 24}, onAll, "Feedback",
            nullptr, "Feedback");
    t.other(Ctl::uiSize, "ui-size", S::header, St::comboBox, noParameter, {790, 49, 94, 26}, onAll, "Window size");
    // In the header's free space under the version text, left of the links; above the info well.
    t.other(Ctl::settings, "settings", S::header, St::menuButton, noParameter, {184, 22, 60, 18}, onAll,
            "Instrument settings", "settings", "SETUP");
    return t.rows;
}

// Positions are literals copied from the bottom row. SOUND spans 274 to 518, from the left edge of
// TONE to the right edge of CHARACTER, so that its centred text sits over the three knobs.
std::vector<Caption> makeFixedCaptions()
{
    std::vector<Caption> c{
        {"SOUND", {274.0f, 390.0f, 244.0f, 14.0f}, theme::accentLime, false},
        {"SPATIAL", {532.0f, 390.0f, 210.0f, 14.0f}, theme::accentCyan, false},
    };
    // Knob names under the bottom row, 80 x 16 at y 492.
    const struct
    {
        const char* text;
        float x;
        juce::Colour colour;
    } knobNames[] = {{"TONE", 274.0f, theme::accentLime},  {"LENGTH", 356.0f, theme::accentLime},
                     {"CHARACTER", 438.0f, theme::accentLime}, {"SPACE", 532.0f, theme::accentCyan},
                     {"WIDTH", 614.0f, theme::accentCyan},   {"SPLIT", 696.0f, theme::accentCyan}};
    for (const auto& k : knobNames)
        c.push_back({k.text, {k.x, 492.0f, 80.0f, 16.0f}, k.colour, false});
    // kDbCaption starts at y 528, exactly where the OUT knob ends (448 + 80).
    c.push_back({"dB", kDbCaption, theme::textSoft, true});
    return c;
}

std::array<std::vector<Caption>, kNumPages> makePageCaptions()
{
    std::array<std::vector<Caption>, kNumPages> pages;
    // The slots are chosen by Page value, so the order of these blocks does not matter, but the
    // enumerators must stay within 0 to kNumPages - 1.
    pages[pageKorva] = {
        {"NOTE KORVA", {512.0f, 120.0f, 264.0f, 16.0f}, theme::accentCyan, false},
        {"HOLD MOVE", {512.0f, 220.0f, 264.0f, 16.0f}, theme::accentCyan, false},
        {"RATE", {512.0f, 284.0f, 170.0f, 16.0f}, theme::accentCyan, false},
        {"DEPTH", {688.0f, 284.0f, 82.0f, 16.0f}, theme::accentCyan, false},
        {"NOTES MOVE", {512.0f, 344.0f, 264.0f, 14.0f}, theme::accentCyan, false},
    };

    auto& op = pages[pageOp];
    // The assignment replaces the whole list, so the section names must be set before the knob
    // names are appended.
    op = {
        {"MOD A", {284.0f, 130.0f, 180.0f, 14.0f}, theme::accentLime, false},
        {"MOD B / FEEDBACK", {484.0f, 130.0f, 280.0f, 14.0f}, theme::accentLime, false},
        {"MOD ENV", {284.0f, 254.0f, 180.0f, 14.0f}, theme::accentLime, false},
        {"AMP ENV", {484.0f, 254.0f, 280.0f, 14.0f}, theme::accentLime, false},
    };
    const char* row1[] = {"RATIO", "AMOUNT", "RATIO", "AMOUNT", "FEEDBACK"};
    const char* row2[] = {"ATTACK", "DECAY", "ATTACK", "SUSTAIN", "RELEASE"};
    for (int i = 0; i < 5; ++i)
        op.push_back({row1[i], {(float) editKnobX(i), 226.0f, 80.0f, 14.0f}, theme::accentLime, true});
    for (int i = 0; i < 5; ++i)
        op.push_back({row2[i], {(float) editKnobX(i), 350.0f, 80.0f, 14.0f}, theme::accentLime, true});

    auto& lfo = pages[pageLfo];
    lfo = {{"LFO", {284.0f, 130.0f, 480.0f, 14.0f}, theme::accentLime, false}};
    const char* lfoNames[] = {"RATE", "VIBRATO", "TIMBRE", "DELAY"};
    // Four names for four knobs; the fifth column holds the SYNC button, which carries its own
    // label.
    for (int i = 0; i < 4; ++i)
        lfo.push_back({lfoNames[i], {(float) editKnobX(i), 226.0f, 80.0f, 14.0f}, theme::accentLime, true});

    // FEEDBACK and PLACE are at y 314, 2 below their knobs (232 + 80), and repeat the knobs' x
    // values 604 and 690.
    pages[pageAlg] = {
        {"ALGORITHM", {284.0f, 130.0f, 280.0f, 14.0f}, theme::accentLime, false},
        {"FEEDBACK", {604.0f, 314.0f, 80.0f, 14.0f}, theme::accentLime, true},
        {"PLACE", {690.0f, 314.0f, 80.0f, 14.0f}, theme::accentLime, true},
    };
    return pages;
}

} // namespace

juce::Rectangle<int> sectionArea(Section section)
{
    // The plates the static layer draws, and the header band above them.
    switch (section)
    {
        // The height 92 is the top edge of the plates, so the header area meets them without a
        // gap.
        case Section::header: return {0, 0, kPanelWidth, 92};
        case Section::typeColumn: return kSectionPlates[0].toNearestInt();
        case Section::outColumn: return kSectionPlates[2].toNearestInt();
        // Six sections share the centre plate and therefore overlap; the page sets of their
        // controls keep the different pages apart. Listing the cases without a default lets
        // compilers warn when a new Section is not handled.
        case Section::soundRow:
        case Section::opPage:
        case Section::lfoPage:
        case Section::algPage:
        case Section::pageTabs:
        case Section::korvaPage: break;
    }
    return kSectionPlates[1].toNearestInt();
}

const std::array<Control, kNumControls>& controls()
{
    // A function-local static is built on first use, and the language makes that safe when threads
    // arrive together. The references and pointers handed out stay valid until the program's
    // static objects are destroyed.
    static const std::array<Control, kNumControls> table = makeControls();
    return table;
}

// There is no range check, so the key must be a real enumerator. It works because add() stores
// each row at the index of its key.
const Control& control(Ctl key) { return controls()[static_cast<size_t>(key)]; }

// A linear search by exact text that returns a pointer into the shared table, not a copy. An id
// that matches no row gives null, so test the result unless the id is known to be in the table.
const Control* find(const juce::String& id)
{
    for (const auto& c : controls())
        if (id == c.id)
            return &c;
    return nullptr;
}

Ctl typeButton(int typeIndex)
{
    // Adding an index to the first key needs the TYPE keys to stay consecutive and in item order.
    // Out-of-range input is clamped: 9 gives typeClav and -1 gives typeEpiano. The refresh uses -1
    // for an imported voice, so a caller that means "no TYPE" must test for it first.
    return static_cast<Ctl>(static_cast<int>(Ctl::typeEpiano) + juce::jlimit(0, kNumTypes - 1, typeIndex));
}

Ctl noteButton(int rule)
{
    // The same scheme with the NOTE KORVA keys: rule 2 gives noteSpread, and anything above 4
    // gives noteScatter.
    return static_cast<Ctl>(static_cast<int>(Ctl::noteCenter) + juce::jlimit(0, kNumNoteRules - 1, rule));
}

const std::array<TypeText, kNumTypes>& typeTexts()
{
    // Indexed by TYPE, so the lines must keep the item order. The array type rejects too many
    // entries but accepts too few, leaving null texts at the end, so add a line along with a new
    // TYPE.
    static const std::array<TypeText, kNumTypes> table{{
        {"Electric piano.", "Tine strike, warm body."},
        {"Struck bell.", "Bright clang, round ring."},
        {"Solid bass.", "Plucked edge, firm low."},
        {"Slow pad.", "Detuned, swelling."},
        {"Drawbar organ.", "Six stacked partials."},
        {"Brass section.", "Opens bright as it blows."},
        {"Tuned mallet.", "Wooden bar, quick hit."},
        {"Struck-string clav.", "Short, nasal, funky."},
    }};
    return table;
}

const std::vector<Caption>& fixedCaptions()
{
    static const std::vector<Caption> table = makeFixedCaptions();
    return table;
}

const std::vector<Caption>& pageCaptions(int page)
{
    static const std::array<std::vector<Caption>, kNumPages> table = makePageCaptions();
    // Static because the function returns a reference: a local empty vector would be gone by the
    // time the caller read it.
    static const std::vector<Caption> none;
    // The range test comes before the cast; without it, page -1 would become a huge index. Pages
    // -1 and 4 both give the empty list.
    return page >= 0 && page < kNumPages ? table[static_cast<size_t>(page)] : none;
}

} // namespace kf::ui::layout
