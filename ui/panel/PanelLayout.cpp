#include "ui/panel/PanelLayout.h"

namespace kf::ui::layout
{

namespace
{

constexpr juce::uint32 lime = 0xffc5f636u;
constexpr juce::uint32 cyan = 0xff36d6e7u;
constexpr juce::uint32 soft = 0xffc8c4cfu;

// Knob rows of the EDIT pages: five knobs 100 apart, the first row at y 144, the second at 268.
constexpr int editKnobX(int i) { return 284 + 100 * i; }
constexpr int editRow1 = 144;
constexpr int editRow2 = 268;
constexpr int knobSize = 80;

std::vector<Place> makePlaces()
{
    std::vector<Place> p;
    auto add = [&p](const char* id, int x, int y, int w, int h, PageSet pages, const char* title)
    { p.push_back({id, {x, y, w, h}, pages, title}); };

    // The bottom row: SOUND (TONE, LENGTH, CHARACTER) and SPATIAL (SPACE, WIDTH, SPLIT).
    add("knob-tone", 274, 408, knobSize, knobSize, onAll, "TONE");
    add("knob-length", 356, 408, knobSize, knobSize, onAll, "LENGTH");
    add("knob-character", 438, 408, knobSize, knobSize, onAll, "CHARACTER");
    add("knob-space", 532, 408, knobSize, knobSize, onAll, "SPACE");
    add("knob-width", 614, 408, knobSize, knobSize, onAll, "WIDTH");
    add("knob-split", 696, 408, knobSize, knobSize, onAll, "SPLIT");

    // OP page: MOD A, MOD B and FEEDBACK on the first row, the two envelopes on the second.
    const char* opRow1[][2] = {{"edit-a-ratio", "MOD A RATIO"}, {"edit-a-amount", "MOD A AMOUNT"},
                               {"edit-b-ratio", "MOD B RATIO"}, {"edit-b-amount", "MOD B AMOUNT"},
                               {"edit-feedback", "FEEDBACK"}};
    const char* opRow2[][2] = {{"edit-mod-attack", "MOD ATTACK"}, {"edit-mod-decay", "MOD DECAY"},
                               {"edit-attack", "ATTACK"}, {"edit-sustain", "SUSTAIN"}, {"edit-release", "RELEASE"}};
    for (int i = 0; i < 5; ++i)
        add(opRow1[i][0], editKnobX(i), editRow1, knobSize, knobSize, onOp, opRow1[i][1]);
    for (int i = 0; i < 5; ++i)
        add(opRow2[i][0], editKnobX(i), editRow2, knobSize, knobSize, onOp, opRow2[i][1]);

    // LFO page: four knobs on the first-row places, SYNC beside them.
    const char* lfo[][2] = {{"lfo-rate", "LFO RATE"}, {"lfo-vibrato", "VIBRATO"}, {"lfo-timbre", "TIMBRE"},
                            {"lfo-delay", "LFO DELAY"}};
    for (int i = 0; i < 4; ++i)
        add(lfo[i][0], editKnobX(i), editRow1, knobSize, knobSize, onLfo, lfo[i][1]);
    add("lfo-sync", 684, 169, 80, 30, onLfo, "LFO SYNC");

    // ALG page.
    add("alg-prev", 284, 146, 28, 26, onAlg, "Previous algorithm");
    add("alg-next", 376, 146, 28, 26, onAlg, "Next algorithm");
    add("alg-number", 316, 146, 56, 26, onAlg, "Algorithm number");
    add("alg-source", 412, 146, 120, 26, onAlg, "Algorithm source");
    add("alg-diagram", 284, 184, 300, 176, onAlg, "Algorithm diagram");
    add("op-wave", 604, 146, 160, 26, onAlg, "Operator wave");
    add("op-wave-view", 604, 178, 160, 40, onAlg, "Operator waveform");
    add("op-fb", 604, 232, knobSize, knobSize, onAlg, "Operator feedback");
    add("op-pos", 690, 232, knobSize, knobSize, onAlg, "Operator place");

    // TYPE buttons: two columns (x 28, 136), rows 64 apart from y 132.
    for (int k = 0; k < 8; ++k)
    {
        static const char* const ids[] = {"type-epiano", "type-bell", "type-bass",   "type-pad",
                                          "type-organ",  "type-brass", "type-mallet", "type-clav"};
        add(ids[k], k % 2 == 0 ? 28 : 136, 132 + 64 * (k / 2), 102, 56, onAll, typeButtons()[(size_t) k].label);
    }

    add("tab-korva", 272, 100, 116, 26, onAll, "KORVA");
    add("tab-edit", 392, 100, 116, 26, onAll, "EDIT");
    add("edit-page-op", 532, 100, 76, 24, onEdit, "OP page");
    add("edit-page-lfo", 612, 100, 76, 24, onEdit, "LFO page");
    add("edit-page-alg", 692, 100, 76, 24, onEdit, "ALG page");

    // KORVA page.
    add("xy-pad", 276, 128, 220, 220, onKorva, "Base place");
    add("xy-reset", 276, 356, 100, 26, onKorva, "Reset base place");
    add("note-center", 512, 140, 82, 30, onKorva, "NOTE KORVA CENTER");
    add("note-pitch", 600, 140, 82, 30, onKorva, "NOTE KORVA PITCH");
    add("note-spread", 688, 140, 82, 30, onKorva, "NOTE KORVA SPREAD");
    add("note-alt", 512, 176, 126, 30, onKorva, "NOTE KORVA ALT");
    add("note-scatter", 644, 176, 126, 30, onKorva, "NOTE KORVA SCATTER");
    add("move-off", 512, 240, 82, 30, onKorva, "HOLD MOVE OFF");
    add("move-mode", 600, 240, 170, 30, onKorva, "HOLD MOVE");
    add("rate-note", 512, 304, 82, 30, onKorva, "MOVE RATE");
    add("rate-sync", 600, 304, 82, 30, onKorva, "MOVE SYNC");
    add("depth", 688, 304, 82, 30, onKorva, "MOVE DEPTH");
    add("link-together", 512, 360, 126, 22, onKorva, "NOTES MOVE TOGETHER");
    add("link-each", 644, 360, 126, 22, onKorva, "NOTES MOVE EACH");

    // OUT column, header and info strip.
    add("out-meter", 824, 128, 40, 300, onAll, "Output level");
    add("out", 804, 448, knobSize, knobSize, onAll, "OUT");
    add("preset-bar", 380, 0, 504, 44, onAll, "Presets");
    add("info-bar", 16, 44, 766, 36, onAll, "Help");
    add("manual", 250, 2, 52, 24, onAll, "Manual");
    add("feedback", 304, 2, 68, 24, onAll, "Feedback");
    add("ui-size", 790, 49, 94, 26, onAll, "Window size");
    return p;
}

std::vector<Caption> makeFixedCaptions()
{
    std::vector<Caption> c{
        {"SOUND", {274.0f, 390.0f, 244.0f, 14.0f}, lime, false},
        {"SPATIAL", {532.0f, 390.0f, 210.0f, 14.0f}, cyan, false},
    };
    // Knob names under the bottom row, 80 x 16 at y 492.
    const struct
    {
        const char* text;
        float x;
        juce::uint32 colour;
    } knobNames[] = {{"TONE", 274.0f, lime},  {"LENGTH", 356.0f, lime}, {"CHARACTER", 438.0f, lime},
                     {"SPACE", 532.0f, cyan}, {"WIDTH", 614.0f, cyan},  {"SPLIT", 696.0f, cyan}};
    for (const auto& k : knobNames)
        c.push_back({k.text, {k.x, 492.0f, 80.0f, 16.0f}, k.colour, false});
    c.push_back({"dB", kDbCaption, soft, true});
    return c;
}

std::array<std::vector<Caption>, kNumPages> makePageCaptions()
{
    std::array<std::vector<Caption>, kNumPages> pages;
    pages[pageKorva] = {
        {"NOTE KORVA", {512.0f, 120.0f, 264.0f, 16.0f}, cyan, false},
        {"HOLD MOVE", {512.0f, 220.0f, 264.0f, 16.0f}, cyan, false},
        {"RATE", {512.0f, 284.0f, 170.0f, 16.0f}, cyan, false},
        {"DEPTH", {688.0f, 284.0f, 82.0f, 16.0f}, cyan, false},
        {"NOTES MOVE", {512.0f, 344.0f, 264.0f, 14.0f}, cyan, false},
    };

    auto& op = pages[pageOp];
    op = {
        {"MOD A", {284.0f, 130.0f, 180.0f, 14.0f}, lime, false},
        {"MOD B / FEEDBACK", {484.0f, 130.0f, 280.0f, 14.0f}, lime, false},
        {"MOD ENV", {284.0f, 254.0f, 180.0f, 14.0f}, lime, false},
        {"AMP ENV", {484.0f, 254.0f, 280.0f, 14.0f}, lime, false},
    };
    const char* row1[] = {"RATIO", "AMOUNT", "RATIO", "AMOUNT", "FEEDBACK"};
    const char* row2[] = {"ATTACK", "DECAY", "ATTACK", "SUSTAIN", "RELEASE"};
    for (int i = 0; i < 5; ++i)
        op.push_back({row1[i], {(float) editKnobX(i), 226.0f, 80.0f, 14.0f}, lime, true});
    for (int i = 0; i < 5; ++i)
        op.push_back({row2[i], {(float) editKnobX(i), 350.0f, 80.0f, 14.0f}, lime, true});

    auto& lfo = pages[pageLfo];
    lfo = {{"LFO", {284.0f, 130.0f, 480.0f, 14.0f}, lime, false}};
    const char* lfoNames[] = {"RATE", "VIBRATO", "TIMBRE", "DELAY"};
    for (int i = 0; i < 4; ++i)
        lfo.push_back({lfoNames[i], {(float) editKnobX(i), 226.0f, 80.0f, 14.0f}, lime, true});

    pages[pageAlg] = {
        {"ALGORITHM", {284.0f, 130.0f, 280.0f, 14.0f}, lime, false},
        {"FEEDBACK", {604.0f, 314.0f, 80.0f, 14.0f}, lime, true},
        {"PLACE", {690.0f, 314.0f, 80.0f, 14.0f}, lime, true},
    };
    return pages;
}

} // namespace

const std::vector<Place>& places()
{
    static const std::vector<Place> table = makePlaces();
    return table;
}

const Place* find(const juce::String& id)
{
    for (const auto& p : places())
        if (id == p.id)
            return &p;
    return nullptr;
}

const std::array<TypeButton, 8>& typeButtons()
{
    static const std::array<TypeButton, 8> table{{
        {"epiano", "E.PIANO", "Tine Keys", "Electric piano.", "Tine strike, warm body."},
        {"bell", "BELL", "Struck Metal", "Struck bell.", "Bright clang, round ring."},
        {"bass", "BASS", "Solid Low", "Solid bass.", "Plucked edge, firm low."},
        {"pad", "PAD", "Slow Swell", "Slow pad.", "Detuned, swelling."},
        {"organ", "ORGAN", "Drawbars", "Drawbar organ.", "Six stacked partials."},
        {"brass", "BRASS", "Blown Bright", "Brass section.", "Opens bright as it blows."},
        {"mallet", "MALLET", "Tuned Bars", "Tuned mallet.", "Wooden bar, quick hit."},
        {"clav", "CLAV", "Funk Keys", "Struck-string clav.", "Short, nasal, funky."},
    }};
    return table;
}

const std::array<NoteButton, 5>& noteButtons()
{
    static const std::array<NoteButton, 5> table{{
        {"center", "CENTER"},
        {"pitch", "PITCH"},
        {"spread", "SPREAD"},
        {"alt", "ALT"},
        {"scatter", "SCATTER"},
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
    static const std::vector<Caption> none;
    return page >= 0 && page < kNumPages ? table[static_cast<size_t>(page)] : none;
}

} // namespace kf::ui::layout
