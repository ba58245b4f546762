/*
 * Supplies bilingual texts for the editor: help for controls and preset-bar parts, the labels and
 * messages of the settings, preset problems and a few prompts. The texts are kept as pointers to
 * literals in tables or switch cases, and a juce::String is made when one is asked for. A help
 * request by string id goes to the layout first and from there to the control table, and ids that
 * the layout does not know are looked up among the preset bar's parts. The caller passes the
 * language with each request, so no language is stored here.
 */
#include "ui/panel/HelpTexts.h"

#include <array>

namespace kf::ui
{
namespace
{

using layout::Ctl;

// A row without a second control.
constexpr auto none = static_cast<Ctl>(-1);

// One help entry, which two controls may share when a single sentence fits both, as with algPrev
// and algNext. It holds bare pointers and owns nothing, so the texts must outlive the table;
// string literals do.
struct Row
{
    std::array<Ctl, 2> keys; // the second one may be `none`
    const char* english;
    const char* japanese;    // UTF-8
};

// u8 literals are char8_t from C++20 on; the table reads every text through a plain char pointer.
template <typename E, typename J>
Row row(std::array<Ctl, 2> keys, const E* english, const J* japanese)
{
    // The cast changes the pointer's type and not the bytes, so a u8 text is still UTF-8 and has
    // to be read back with juce::String::fromUTF8, as helpText() does.
    return {keys, reinterpret_cast<const char*>(english), reinterpret_cast<const char*>(japanese)};
}

// English and Japanese side by side: one short plain sentence each, control names kept in Latin
// capitals in both languages.
const std::array<Row, 61>& table()
{
    // Built on the first call and shared from then on. The size is part of the type, so it must
    // change together with the rows: one row too many does not compile, but one too few does, and
    // leaves a last entry with null texts.
    static const std::array<Row, 61> rows{{
    row({Ctl::typeEpiano, none}, "E.PIANO is an electric piano",
        u8"E.PIANO はエレクトリックピアノです"),
    row({Ctl::typeBell, none}, "BELL is a bell that strikes bright and rings round",
        u8"BELL は金属的に鳴って丸く残るベルです"),
    row({Ctl::typeBass, none}, "BASS is a solid low end",
        u8"BASS は芯のある低音です"),
    row({Ctl::typePad, none}, "PAD is a slow, thick sound for chords",
        u8"PAD はコード向きの、ゆっくり立ち上がる厚い音です"),
    row({Ctl::typeOrgan, none}, "ORGAN is an organ of stacked drawbars",
        u8"ORGAN はドローバーを重ねたオルガンです"),
    row({Ctl::typeBrass, none}, "BRASS is brass that brightens as it starts",
        u8"BRASS は吹き始めに明るくなるブラスです"),
    row({Ctl::typeMallet, none}, "MALLET is a tuned percussion",
        u8"MALLET は音程のある打楽器です"),
    row({Ctl::typeClav, none}, "CLAV is a struck-string clav: short and hard",
        u8"CLAV は弦を叩く鍵盤のクラビです。短く切れる硬い音"),
    row({Ctl::tabKorva, none}, "Where the notes sit and how they move",
        u8"定位と動きの設定です"),
    row({Ctl::tabEdit, none}, "Modulation, envelopes, LFO and algorithm in detail",
        u8"モジュレーション・エンベロープ・LFO・アルゴリズムを細かく変えます"),
    row({Ctl::editPageOp, none}, "The modulation and envelope page",
        u8"モジュレーションとエンベロープのページです"),
    row({Ctl::editPageLfo, none}, "The LFO page",
        u8"LFO のページです"),
    row({Ctl::editPageAlg, none}, "The algorithm, and each operator's waveform and feedback",
        u8"アルゴリズムと、各オペレーターの波形とフィードバックのページです"),
    row({Ctl::algPrev, Ctl::algNext}, "Steps to the previous / next algorithm. Press the TYPE again to go back to its own",
        u8"アルゴリズムを 1 つ前・次の番号に変えます。TYPE を押し直すと TYPE のアルゴリズムに戻ります"),
    row({Ctl::algNumber, none}, "The algorithm now played. On a number other than the TYPE's, CHARACTER has no effect",
        u8"いま鳴っているアルゴリズムです。TYPE と違う番号では CHARACTER が効きません"),
    row({Ctl::algDiagram, none}, "The bottom row are carriers, the upper ones modulators. Click a box to select it, its lamp to turn it on or off",
        u8"下の段がキャリア、上の段がモジュレーターです。四角を押すと選び、左上のランプでオン・オフ"),
    row({Ctl::opWave, Ctl::opWaveView}, "The selected operator's waveform. Anything but SINE changes the overtones. NOISE is noise; PITCHED NOISE is noise at the pitch",
        u8"選んだオペレーターの波形です。SINE 以外では倍音が変わります。NOISE はノイズ、PITCHED NOISE は音程のあるノイズです"),
    row({Ctl::opPlace, none}, "Changes the selected operator's modulation with the note's left / right place: brighter right, rounder left. No effect on a carrier",
        u8"選んだオペレーターの変調を、音の左右の位置で変えます。右ほど明るく、左ほど丸く。キャリアには効きません"),
    row({Ctl::opFb, none}, "The selected operator's feedback on itself: higher is grittier, 6 and 7 come close to noise",
        u8"選んだオペレーターの自己フィードバックです。上げるほどざらつき、6 と 7 はノイズに近くなります"),
    row({Ctl::xyPad, none}, "The base place: left/right and distance (higher is farther). Dots: the notes sounding, whiter when soft, bluer when hard",
        u8"基準の定位です。左右と奥行き（上ほど遠い）。点は鳴っている音で、弱いほど白、強いほど青"),
    row({Ctl::xyReset, none}, "Puts the base place back in the middle",
        u8"基準の定位を中央に戻します"),
    row({Ctl::noteCenter, none}, "Every note plays at the base place",
        u8"すべての音を基準の定位で鳴らします"),
    row({Ctl::notePitch, none}, "Low notes go left, high notes right. Spread: WIDTH",
        u8"低い音は左、高い音は右に置きます。広がりは WIDTH"),
    row({Ctl::noteSpread, none}, "Notes held together spread out. Spread: WIDTH",
        u8"同時に押さえた音を左右に広げます。広がりは WIDTH"),
    row({Ctl::noteAlt, none}, "Each note goes to the other side",
        u8"音ごとに反対側へ置きます"),
    row({Ctl::noteScatter, none}, "Each note lands in a random place",
        u8"音ごとにランダムな位置へ置きます"),
    row({Ctl::moveOff, none}, "Held notes stay where they are",
        u8"伸ばしている音は動きません"),
    row({Ctl::moveMode, none}, "How held notes move",
        u8"伸ばしている音の動き方です。"),
    row({Ctl::rateNote, none}, "How long one cycle takes (RISE: the time to open)",
        u8"1 周にかかる長さです（RISE では開くまでの時間）"),
    row({Ctl::rateSync, none}, "On: syncs to the DAW's tempo. Off: counts at 120 BPM",
        u8"オンで DAW のテンポに同期します。オフでは 120 BPM として数えます"),
    row({Ctl::depth, none}, "Depth of the motion",
        u8"動きの深さです"),
    row({Ctl::linkTogether, none}, "All notes move together",
        u8"すべての音が一緒に動きます"),
    row({Ctl::linkEach, none}, "Each note follows the one before, a step behind",
        u8"音ごとに、前の音を一歩遅れて追いかけます"),
    row({Ctl::knobTone, none}, "Brightness. Higher is brighter and more metallic",
        u8"明るさです。上げるほど明るく、金属的になります"),
    row({Ctl::knobLength, none}, "Attack and release length. 50 is each TYPE's standard",
        u8"アタックとリリースの長さです。50 が TYPE の標準"),
    row({Ctl::knobCharacter, none}, "Changes each TYPE's own trait: E.PIANO the metallic strike, BELL the ring length, PAD the chorus and so on",
        u8"TYPE ごとの個性を変えます。E.PIANO は金属的なアタック、BELL は響きの長さ、PAD はコーラスなど"),
    row({Ctl::knobSpace, none}, "Delay amount. 0: none",
        u8"ディレイの量です。0 でなし"),
    row({Ctl::knobWidth, none}, "Stereo width. No effect with CENTER",
        u8"ステレオの広がりです。CENTER では効きません"),
    row({Ctl::knobSplit, none}, "Spreads the parts of each note left and right",
        u8"音の各成分を左右に広げます"),
    row({Ctl::editARatio, none}, "MOD A's ratio: how metallic the tone is",
        u8"MOD A のレシオです。音の金属っぽさが変わります"),
    row({Ctl::editAAmount, none}, "MOD A's amount: higher is brighter",
        u8"MOD A の量です。上げるほど明るくなります"),
    row({Ctl::editBRatio, none}, "MOD B's ratio. Dimmed when this TYPE has none",
        u8"MOD B のレシオです。この TYPE に無いときは暗く表示します"),
    row({Ctl::editBAmount, none}, "MOD B's amount. Dimmed when this TYPE has none",
        u8"MOD B の量です。この TYPE に無いときは暗く表示します"),
    row({Ctl::editFeedback, none}, "Feedback: higher is grittier",
        u8"フィードバックです。上げるほどざらつきます"),
    row({Ctl::editModAttack, none}, "The modulation's attack time",
        u8"モジュレーションのアタックタイムです"),
    row({Ctl::editModDecay, none}, "The modulation's decay time",
        u8"モジュレーションのディケイタイムです"),
    row({Ctl::editAttack, none}, "Attack time",
        u8"アタックタイムです"),
    row({Ctl::editSustain, none}, "Sustain level: what remains while the key is held",
        u8"サステインレベルです。鍵盤を押している間に残る音量"),
    row({Ctl::editRelease, none}, "Release time: the tail after the key is let go",
        u8"リリースタイムです。鍵盤を離したあとの余韻"),
    row({Ctl::lfoRate, none}, "LFO speed. With SYNC: a note length",
        u8"LFO の速さです。SYNC では音符の長さ"),
    row({Ctl::lfoVibrato, none}, "Vibrato depth",
        u8"ビブラートの深さです"),
    row({Ctl::lfoTimbre, none}, "LFO depth on the tone (the modulation amount)",
        u8"音色にかかる LFO の深さです（モジュレーションの量）"),
    row({Ctl::lfoDelay, none}, "Time from the note until the LFO starts",
        u8"音が鳴ってから LFO が始まるまでの時間です"),
    row({Ctl::lfoSync, none}, "On: syncs to the DAW's tempo",
        u8"オンで DAW のテンポに同期します"),
    row({Ctl::outMeter, none}, "Output level. Turn OUT down so it does not clip",
        u8"出力レベルです。クリップしないように OUT で下げます"),
    row({Ctl::out, none}, "Output level",
        u8"出力レベルです"),
    row({Ctl::presetBar, none}, "Click the name for the list and loading",
        u8"名前を押すと一覧と読み込み。"),
    row({Ctl::uiSize, none}, "Window size",
        u8"画面の大きさです"),
    row({Ctl::manual, none}, "Open this plug-in's manual on the official site in your browser",
        u8"このプラグインのマニュアル（公式サイト）をブラウザで開く"),
    row({Ctl::feedback, none}, "Open the form for feedback, bug reports and requests in your browser",
        u8"感想・不具合・要望を送るフォームをブラウザで開く"),
    row({Ctl::settings, none},
        "The instrument's settings: tuning from Scala files (.scl, .kbm), MPE, bend range, what the mod wheel and "
        "pressure move, program changes",
        u8"楽器の設定です。Scala ファイル（.scl・.kbm）のチューニング、MPE、ベンド幅、モジュレーションホイールと"
        u8"プレッシャーの行き先、プログラムチェンジ"),
    }};
    return rows;
}

// The preset bar's own parts, which the table of controls does not list: the bar names them by
// these ids (tavemark::PresetBar::helpIdAt).
struct PartRow
{
    // Compared with the whole id in helpText(), upper and lower case included. If an id changes in
    // the preset bar, it must change here too, or that part gets an empty text.
    const char* id;
    const char* english;
    const char* japanese;
};

// The two text types are deduced separately because one call can mix them: the English literal is
// plain char while the Japanese one may be char8_t. The id is plain char since it is compared and
// not shown.
template <typename E, typename J>
PartRow partRow(const char* id, const E* english, const J* japanese)
{
    return {id, reinterpret_cast<const char*>(english), reinterpret_cast<const char*>(japanese)};
}

const std::array<PartRow, 5>& presetBarParts()
{
    static const std::array<PartRow, 5> rows{{
    partRow("preset-search", "Search every preset by name, category or pack. Typing on the name starts it too",
            u8"名前・カテゴリー・パック名で全プリセットを探します。名前の上で文字を打っても始まります"),
    partRow("preset-favourite", "Marks the preset playing as a favourite. Favourites head the list",
            u8"今のプリセットをお気に入りにします。お気に入りは一覧の先頭に出ます"),
    partRow("preset-favourites-only", "Shows only the favourites among the matches",
            u8"一致したもののうち、お気に入りだけを出します"),
    partRow("preset-search-field",
            "Type words of a name, category or pack. Up / down try the matches, Return keeps one, Escape goes back",
            u8"名前・カテゴリー・パックの言葉を入れます。上下で試し、Return で決め、Escape で元に戻ります"),
    partRow("preset-search-results", "Click a preset to keep it. Up / down in the field try them one by one",
            u8"押したプリセットに決めます。入力欄で上下を押すと 1 つずつ試せます"),
    }};
    return rows;
}

} // namespace

// Scans the rows in order and tests both keys of each, so algNext finds the row that lists it
// second. The first match wins, which means that a control entered twice would show its earlier
// text. A control without a row gives an empty string.
juce::String helpText(Ctl key, bool english)
{
    // The unused second slots take part in the comparison too, so the key must be a real control:
    // the value of `none` would match the first row that has a free slot.
    for (const auto& r : table())
        for (const Ctl rowKey : r.keys)
            if (rowKey == key)
                return juce::String::fromUTF8(english ? r.english : r.japanese);
    return {};
}

// Accepts the ids of layout controls as well as those of the preset bar's parts, so a caller need
// not know which kind it has. An id found in neither place gives an empty string.
juce::String helpText(const juce::String& id, bool english)
{
    const auto* c = layout::find(id);
    // The search ends here once the layout knows the id. A control that has no row therefore gives
    // an empty text, and a preset-bar part whose id equals a control's id would never be reached
    // below.
    if (c != nullptr)
        return helpText(c->key, english);
    for (const auto& r : presetBarParts())
        if (id == r.id)
            return juce::String::fromUTF8(english ? r.english : r.japanese);
    return {};
}

juce::String defaultHelpText(bool english)
{
    // The English sentence is plain ASCII and can go straight into a juce::String, while the
    // Japanese one has to be decoded as UTF-8.
    return english ? juce::String("Choose a TYPE and play. Hover over a knob to see what it changes")
                   : juce::String::fromUTF8(reinterpret_cast<const char*>(
                         u8"TYPE を選んで弾いてみてください。ノブにマウスを乗せると、何が変わるかをここに出します"));
}

// Looks up a settings text by its position in the table. Texts such as "Scale: " end in a blank so
// that a name can be appended directly. The notLoaded text still holds the markers %1 and %2,
// which refusalText() fills in.
juce::String settingsText(SettingsText which, bool english)
{
    struct Pair
    {
        const char* english;
        const char* japanese; // UTF-8
    };
    // The English side takes plain char only, so its one non-ASCII character is spelled out as
    // UTF-8 bytes: \xc2\xb1 is the plus-minus sign. That literal is split before "48" because the
    // digits would otherwise be read as part of the hex escape.
    const auto pair = [](const char* e, const auto* j) { return Pair{e, reinterpret_cast<const char*>(j)}; };
    // In the order of SettingsText.
    static const std::array<Pair, kNumSettingsTexts> texts{{
        pair("Tuning", u8"チューニング"),
        pair("Load .scl...", u8".scl を読み込む..."),
        pair("Load .kbm...", u8".kbm を読み込む..."),
        pair("Equal temperament", u8"平均律"),
        pair("Scale: ", u8"音階: "),
        pair("Mapping: ", u8"キーマップ: "),
        pair("MPE", u8"MPE"),
        pair("Bend range", u8"ベンド幅"),
        pair("MPE members \xc2\xb1" "48", u8"MPE のメンバーは ±48"),
        pair("Mod wheel", u8"モジュレーションホイール"),
        pair("Pressure", u8"プレッシャー"),
        pair("Program change", u8"プログラムチェンジ"),
        pair("Scale loaded: ", u8"音階を読み込みました: "),
        pair("Keyboard mapping loaded: ", u8"キーマップを読み込みました: "),
        pair("Not loaded: %1. %2", u8"%1 を読み込めませんでした。%2"),
        pair("The file is larger than 64 KiB.", u8"ファイルが 64 KiB を超えています。"),
        pair("The file cannot be read.", u8"ファイルを読めません。"),
        pair("The file holds binary data, not text.", u8"テキストではないファイルです。"),
        pair("Back to equal temperament", u8"平均律に戻しました"),
        pair("Choose a scale file", u8"音階ファイルを選ぶ"),
        pair("Choose a keyboard mapping file", u8"キーマップファイルを選ぶ"),
    }};
    // The enum value is the index and operator[] checks no range, so `which` must be below
    // kNumSettingsTexts. A new value in the middle of the enum needs its pair at the same
    // position, or the later texts all shift by one.
    const auto& t = texts[static_cast<size_t>(which)];
    // Both languages are decoded as UTF-8 here, since the English column is not pure ASCII.
    return juce::String::fromUTF8(english ? t.english : t.japanese);
}

// Fills the notLoaded sentence: "a.scl" with the reason "The file cannot be read." gives "Not
// loaded: a.scl. The file cannot be read." The reason is inserted as it comes, so the caller must
// pass it in the same language.
juce::String refusalText(const juce::String& fileName, const juce::String& reason, bool english)
{
    // Numbered markers let each language choose its own word order; the Japanese sentence begins
    // with the file name.
    return settingsText(SettingsText::notLoaded, english).replace("%1", fileName).replace("%2", reason);
}

// Turns a preset problem into a sentence for the user that says what did not happen and, for
// saving and importing, why. An empty result means that there is nothing to report.
juce::String presetProblemText(tavemark::PresetSource::Problem problem, bool english)
{
    using Problem = tavemark::PresetSource::Problem;
    // The Japanese parameter is generic so that it accepts a u8 literal as char or as char8_t.
    // Just the language asked for is turned into a string.
    const auto text = [english](const char* en, const auto* ja)
    { return english ? juce::String(en) : juce::String::fromUTF8(reinterpret_cast<const char*>(ja)); };
    // There is no default case, so compilers that check switches over enums can warn when a new
    // problem has no text. Until it gets one, such a value falls through to the empty string at
    // the end.
    switch (problem)
    {
        case Problem::folderNotWritable:
            return text("Nothing was saved: the folder cannot be written to",
                        u8"保存できませんでした。フォルダーに書き込めません");
        case Problem::diskFull:
            return text("Nothing was saved: the disk is full", u8"保存できませんでした。ディスクがいっぱいです");
        case Problem::fileTooLarge:
            return text("Nothing was imported: the file is far too large for a preset",
                        u8"読み込めませんでした。プリセットにしては大きすぎるファイルです");
        case Problem::notAPresetFile:
            return text("Nothing was imported: not a KORVA FM preset or a DX7 file",
                        u8"読み込めませんでした。KORVA FM のプリセットでも DX7 のファイルでもありません");
        case Problem::notDeleted:
            return text("The file could not be deleted", u8"ファイルを削除できませんでした");
        case Problem::none:
            break;
    }
    return {};
}

// Chosen by language alone, like defaultHelpText(), so unlike the lookups by id it has no empty
// result.
juce::String motionPrompt(bool english)
{
    return english ? juce::String("Choose a motion")
                   : juce::String::fromUTF8(reinterpret_cast<const char*>(u8"動き方を選ぶ"));
}

} // namespace kf::ui
