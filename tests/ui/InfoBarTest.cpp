/*
 * Checks the wording of the help texts, the choice between Japanese and English, and how the info
 * bar picks and draws what it shows. Sample texts are compared letter for letter, then the panel's
 * control table is walked so that no control is left out. The bar gets its texts through
 * callbacks, mostly the same help functions, so its displayed text can be compared with them
 * directly. The bar tests set a hover id or a message, then read the text, and in most cases the
 * pixels, where the dot's colour tells a refusal from ordinary help.
 */
#include "support/UiTestSupport.h"
#include "ui/panel/HelpTexts.h"
#include "ui/controls/InfoBar.h"
#include "ui/controls/UiLanguage.h"
#include "ui/theme/TavemarkTheme.h"

#include <gtest/gtest.h>

#include <set>

namespace TavemarkTheme = tavemark::TavemarkTheme;
using tavemark::InfoBar;

namespace
{

using namespace kf::test;
namespace theme = TavemarkTheme;

// A juce::String made straight from a char pointer expects plain ASCII, so the Japanese literals
// have to be decoded as UTF-8 first.
juce::String utf8(const char* text) { return juce::String::fromUTF8(text); }

// The language part of the tag has to be exactly "ja", in either case and with spaces around it
// ignored, and may be followed by "-" or "_" and more.
TEST(UiLanguage, JapaneseOnlyForJaTags)
{
    for (const char* tag : {"ja", "ja-JP", "JA", " ja_JP ", "Ja-jp", "ja_JP.UTF-8"})
        EXPECT_FALSE(tavemark::isEnglishLanguage(tag)) << tag;
    // Near misses count as English: "jap" and "jaJP" have no separator after "ja", "-ja" does not
    // start with it, and an empty tag falls to English too.
    for (const char* tag : {"jap", "en", "en-US", "", "j", "japanese", "de-DE", "-ja", "jaJP"})
        EXPECT_TRUE(tavemark::isEnglishLanguage(tag)) << tag;
}

TEST(HelpTexts, ListedRowsReadExactly)
{
    // These are exact copies of the texts, so a change of wording, even of a full stop, has to be
    // made here as well.
    const struct
    {
        const char* id;
        const char* english;
        const char* japanese; // null: written in the same manner, checked below
    } rows[] = {
        {"type-epiano", "E.PIANO is an electric piano", "E.PIANO はエレクトリックピアノです"},
        {"type-clav", "CLAV is a struck-string clav: short and hard", "CLAV は弦を叩く鍵盤のクラビです。短く切れる硬い音"},
        {"alg-prev", "Steps to the previous / next algorithm. Press the TYPE again to go back to its own",
         "アルゴリズムを 1 つ前・次の番号に変えます。TYPE を押し直すと TYPE のアルゴリズムに戻ります"},
        {"alg-next", "Steps to the previous / next algorithm. Press the TYPE again to go back to its own",
         "アルゴリズムを 1 つ前・次の番号に変えます。TYPE を押し直すと TYPE のアルゴリズムに戻ります"},
        {"op-wave-view",
         "The selected operator's waveform. Anything but SINE changes the overtones. NOISE is noise; PITCHED NOISE is noise at the pitch",
         nullptr},
        {"xy-pad", "The base place: left/right and distance (higher is farther). Dots: the notes sounding, whiter when soft, bluer when hard",
         "基準の定位です。左右と奥行き（上ほど遠い）。点は鳴っている音で、弱いほど白、強いほど青"},
        {"move-mode", "How held notes move", "伸ばしている音の動き方です。"},
        {"rate-sync", "On: syncs to the DAW's tempo. Off: counts at 120 BPM",
         "オンで DAW のテンポに同期します。オフでは 120 BPM として数えます"},
        {"knob-length", "Attack and release length. 50 is each TYPE's standard", "アタックとリリースの長さです。50 が TYPE の標準"},
        {"knob-space", "Delay amount. 0: none", nullptr},
        {"edit-b-ratio", "MOD B's ratio. Dimmed when this TYPE has none", "MOD B のレシオです。この TYPE に無いときは暗く表示します"},
        {"out-meter", "Output level. Turn OUT down so it does not clip", "出力レベルです。クリップしないように OUT で下げます"},
        {"preset-bar", "Click the name for the list and loading", "名前を押すと一覧と読み込み。"},
        {"ui-size", "Window size", "画面の大きさです"},
        {"manual", "Open this plug-in's manual on the official site in your browser",
         "このプラグインのマニュアル（公式サイト）をブラウザで開く"},
        {"feedback", "Open the form for feedback, bug reports and requests in your browser",
         "感想・不具合・要望を送るフォームをブラウザで開く"},
    };
    for (const auto& r : rows)
    {
        EXPECT_EQ(kf::ui::helpText(r.id, true), utf8(r.english)) << r.id;
        if (r.japanese != nullptr)
        {
            EXPECT_EQ(kf::ui::helpText(r.id, false), utf8(r.japanese)) << r.id;
        }
    }
    EXPECT_EQ(kf::ui::defaultHelpText(true), "Choose a TYPE and play. Hover over a knob to see what it changes");
    EXPECT_EQ(kf::ui::defaultHelpText(false),
              utf8("TYPE を選んで弾いてみてください。ノブにマウスを乗せると、何が変わるかをここに出します"));
    EXPECT_EQ(kf::ui::motionPrompt(true), "Choose a motion");
    EXPECT_EQ(kf::ui::motionPrompt(false), utf8("動き方を選ぶ"));
    // Ids without help give an empty string in both languages. The lookup is exact: "knob-tone "
    // with its trailing space does not find "knob-tone".
    for (const char* none : {"alg-source", "", "info-bar", "knob-tone "})
    {
        EXPECT_TRUE(kf::ui::helpText(none, true).isEmpty()) << none;
        EXPECT_TRUE(kf::ui::helpText(none, false).isEmpty()) << none;
    }
}

TEST(HelpTexts, EveryControlHasBothLanguagesInTheSameManner)
{
    namespace layout = kf::ui::layout;
    // Every control of the panel's table explains itself in both languages, but for the two
    // that explain nothing of their own: the algorithm's source line and the info bar.
    juce::StringArray ids;
    for (const auto& c : layout::controls())
    {
        const bool explainsNothing = c.key == layout::Ctl::algSource || c.key == layout::Ctl::infoBar;
        EXPECT_EQ(kf::ui::helpText(c.key, true).isEmpty(), explainsNothing) << c.id;
        EXPECT_EQ(kf::ui::helpText(c.key, false).isEmpty(), explainsNothing) << c.id;
        // Help can be asked for by the table's key or by the id string, and both ways must reach
        // the same text.
        EXPECT_EQ(kf::ui::helpText(c.id, true), kf::ui::helpText(c.key, true)) << c.id;
        if (!explainsNothing)
            ids.add(c.id);
    }
    // This counts the controls that have help, without the two exceptions, so adding or removing
    // such a control changes the number.
    EXPECT_EQ(ids.size(), 63);
    // A set drops repeats, so equal sizes prove that no id stands in the table twice.
    std::set<juce::String> unique(ids.begin(), ids.end());
    EXPECT_EQ(unique.size(), (size_t) ids.size());
    // The range runs from hiragana through katakana to the common kanji. Japanese punctuation such
    // as U+3002 lies below it, so a text with only that does not count as Japanese.
    const auto hasJapanese = [](const juce::String& s)
    {
        for (auto c : s)
            if (c >= 0x3040 && c <= 0x9fff)
                return true;
        return false;
    };
    for (const auto& id : ids)
    {
        const auto en = kf::ui::helpText(id, true), ja = kf::ui::helpText(id, false);
        // English help must end without a full stop and hold no Japanese characters.
        EXPECT_TRUE(en.isNotEmpty() && !en.endsWithChar('.') && !hasJapanese(en)) << id;
        EXPECT_TRUE(hasJapanese(ja)) << id;
        // Control names stay in Latin capitals: every capitalised name of the English text
        // that names a control (TYPE, OUT, MOD A …) appears in the Japanese one as well.
        for (const auto* name : {"TYPE", "OUT", "MOD A", "MOD B", "SINE", "NOISE", "CHARACTER", "WIDTH", "CENTER",
                                 "SYNC", "RISE", "LFO", "DAW", "E.PIANO", "BELL", "PAD"})
            if (en.contains(name))
            {
                // The check goes one way and is case-sensitive: a name in the English text must be
                // in the Japanese one, but the Japanese may name more.
                EXPECT_TRUE(ja.contains(name)) << id << ": " << name;
            }
    }
}

// Loads the theme's typefaces before each test, since the bars are given theme fonts and their
// pixels are read.
class InfoBarTest : public ::testing::Test
{
protected:
    void SetUp() override { theme::loadThemeTypefaces(); }

    // Builds a bar in one language at a fixed size; the pixel checks rely on its height of 36,
    // which puts the dot's centre row at 18. The help callback captures the fixture to count its
    // calls, so the bar must not outlive the test.
    std::unique_ptr<InfoBar> makeBar(bool english)
    {
        auto bar = std::make_unique<InfoBar>(
            [this, english](const juce::String& id)
            {
                ++lookups;
                return kf::ui::helpText(id, english);
            },
            [english] { return kf::ui::defaultHelpText(english); }, [] { return juce::String(); });
        bar->setFont(theme::sansFont(13.5f));
        bar->setSize(766, 36);
        return bar;
    }

    // Counts calls of the help callback only; fetching the default text does not raise it.
    int lookups = 0;
};

TEST_F(InfoBarTest, DefaultTextFirstThenTheHoveredControl)
{
    for (const bool english : {true, false})
    {
        auto bar = makeBar(english);
        const auto first = renderComponent(*bar); // the first paint shows the default text
        EXPECT_EQ(bar->getDisplayedText(), kf::ui::defaultHelpText(english));
        EXPECT_TRUE(near(first.getPixelAt(14, 18), theme::knobLime, 6)); // the dot
        EXPECT_GT(countPixels(first, bar->textArea(), juce::Colour(0xffa6a4a4u), 30), 40);

        bar->setHoverId("knob-tone");
        EXPECT_EQ(bar->getDisplayedText(), kf::ui::helpText("knob-tone", english));
        const auto help = renderComponent(*bar);
        saveForInspection(help, english ? "infobar-en" : "infobar-ja");
        EXPECT_FALSE(samePixels(first, help));

        // An id whose help is empty brings the default text back instead of leaving the bar blank,
        // and so does an empty id below.
        bar->setHoverId("alg-source");
        EXPECT_EQ(bar->getDisplayedText(), kf::ui::defaultHelpText(english));
        bar->setHoverId({});
        EXPECT_EQ(bar->getDisplayedText(), kf::ui::defaultHelpText(english));
    }
}

TEST_F(InfoBarTest, TheSameIdAgainChangesNothing)
{
    auto bar = makeBar(true);
    bar->setHoverId("out");
    // Taken after the first hover, so that whatever lookups it needed are left out and the repeat
    // must add none.
    const int after = lookups;
    bar->setHoverId("out");
    EXPECT_EQ(lookups, after);
    EXPECT_EQ(bar->getHoverId(), "out");
}

TEST_F(InfoBarTest, LongTextIsSqueezedIntoAtMostFourLines)
{
    juce::String text;
    for (const char* id : {"knob-character", "op-wave", "alg-diagram", "xy-pad", "op-pos", "op-fb"})
        text << kf::ui::helpText(id, true) << ". ";
    text = text.trim();
    // The hover lookup returns nothing here, so the long text reaches the bar as its default text.
    InfoBar bar([](const juce::String&) { return juce::String(); }, [text] { return text; }, [] { return juce::String(); });
    bar.setFont(theme::sansFont(13.5f));
    bar.setSize(766, 36);
    saveForInspection(renderComponent(bar), "infobar-long");

    // The layout the bar draws, as the framework's fitted text makes it.
    const auto area = bar.textArea().toFloat();
    juce::GlyphArrangement layout;
    // The layout is worked out here, not read from the bar, so font, area, justification and line
    // limit must stay the same as in the bar's own drawing.
    layout.addFittedText(bar.getFont(), text, area.getX(), area.getY(), area.getWidth(), area.getHeight(),
                         juce::Justification::centredLeft, InfoBar::maximumLines);
    // Glyphs on one line share a baseline, so the number of different rounded baselines is the
    // number of lines.
    std::set<int> baselines;
    int glyphs = 0;
    for (int i = 0; i < layout.getNumGlyphs(); ++i)
    {
        const auto& g = layout.getGlyph(i);
        baselines.insert(juce::roundToInt(g.getBaselineY()));
        EXPECT_GE(g.getLeft(), area.getX() - 0.5f);
        EXPECT_LE(g.getRight(), area.getRight() + 0.5f);
        if (!g.isWhitespace())
            ++glyphs;
    }
    EXPECT_LE(baselines.size(), 4u);
    // At least two lines shows that the text really was long enough to wrap.
    EXPECT_GE(baselines.size(), 2u);
    // Spaces are left out on both sides, so the count compares visible characters only; a
    // shortened text would give a different number.
    EXPECT_EQ(glyphs, text.removeCharacters(" ").length()); // nothing cut, no ellipsis
}

} // namespace

namespace
{

TEST_F(InfoBarTest, AMessageHoldsAgainstHoveringThenTheHoveredHelpReturns)
{
    auto bar = makeBar(true);
    bar->setHoverId("out");
    // Kept until the end of the test, where the picture with a note must differ from this one.
    const auto help = renderComponent(*bar);

    bar->showMessage("Not loaded: x.scl. The scale file has no note count.", InfoBar::Message::refusal, 150);
    EXPECT_TRUE(bar->isShowingMessage());
    EXPECT_EQ(bar->getDisplayedText(), "Not loaded: x.scl. The scale file has no note count.");
    const auto refused = renderComponent(*bar);
    saveForInspection(refused, "infobar-refusal");
    EXPECT_TRUE(near(refused.getPixelAt(14, 18), theme::warning, 6)); // the dot turns amber
    // Moving over other controls meanwhile keeps the message; the last one is remembered.
    bar->setHoverId("knob-tone");
    bar->setHoverId("knob-width");
    EXPECT_EQ(bar->getDisplayedText(), "Not loaded: x.scl. The scale file has no note count.");
    EXPECT_EQ(bar->getHoverId(), "knob-width");

    // The message was given 150 ms; running the message loop for 400 lets it expire with time to
    // spare.
    juce::MessageManager::getInstance()->runDispatchLoopUntil(400);
    EXPECT_FALSE(bar->isShowingMessage());
    // The help that returns is that of the last control hovered during the message, not of "out",
    // which was hovered before it.
    EXPECT_EQ(bar->getDisplayedText(), kf::ui::helpText("knob-width", true));
    EXPECT_TRUE(near(renderComponent(*bar).getPixelAt(14, 18), theme::knobLime, 6));

    // A note keeps the lime dot; a new message replaces the one shown.
    bar->showMessage("first", InfoBar::Message::refusal, 5000);
    // With 5000 ms each, the first message cannot have run out by itself, so the new text shows a
    // real replacement, and the dot must change from amber back to lime.
    bar->showMessage("Scale loaded: 19 equal", InfoBar::Message::note, 5000);
    EXPECT_EQ(bar->getDisplayedText(), "Scale loaded: 19 equal");
    EXPECT_TRUE(near(renderComponent(*bar).getPixelAt(14, 18), theme::knobLime, 6));
    EXPECT_FALSE(samePixels(help, renderComponent(*bar)));
}

} // namespace
