/*
 * Holds the help line's texts in both languages, looked up by component ID, and the warning for a
 * missing audio output. The IDs in the table must match those the controls set on themselves, or
 * the strip falls back to the general help. That general text is stored under the empty ID.
 */
#include "ui/standalone/StripTexts.h"

namespace kf::ui::strip
{

namespace
{
// The pointers refer to string literals, which live as long as the program, so an entry owns
// nothing.
struct Entry
{
    const char* id;
    const char* english;
    const char* japanese; // UTF-8
};

// u8 literals are char8_t from C++20 on; the table reads every text through a plain char pointer.
template <typename J> Entry entry(const char* id, const char* english, const J* japanese)
{
    return {id, english, reinterpret_cast<const char*>(japanese)};
}

// The legend names every key the computer keyboard answers to (ComputerKeyboard's table).
const Entry entries[] = {
    entry("",
          "Computer keys: Z S X D C V G B H N J M lower octave, Q 2 W 3 E R 5 T 6 Y 7 U I upper; "
          "- and = octave, [ and ] velocity.",
          u8"PCキー: Z S X D C V G B H N J M が下のオクターブ、Q 2 W 3 E R 5 T 6 Y 7 U I が上。"
          u8"- と = でオクターブ、[ と ] でベロシティ。"),
    entry("bend", "BEND: drag up or down to bend the pitch; it springs back to the centre when you let go.",
          u8"BEND: 上下にドラッグして音程を曲げます。離すと中央に戻ります。"),
    entry("mod", "MOD: the modulation wheel; drag up or down, it stays where you leave it.",
          u8"MOD: モジュレーションホイールです。上下にドラッグし、離した位置に残ります。"),
    entry("octave-down",
          "Octave down: the keys on screen and the computer keys play one octave lower (key -).",
          u8"オクターブ下: 画面の鍵盤とPCキーを1オクターブ下げます (- キー)。"),
    entry("octave-up", "Octave up: the keys on screen and the computer keys play one octave higher (key =).",
          u8"オクターブ上: 画面の鍵盤とPCキーを1オクターブ上げます (= キー)。"),
    entry("keys", "Keyboard: click or drag to play; nearer the front edge of a key plays louder.",
          u8"鍵盤: クリックかドラッグで弾きます。鍵の手前ほど強く鳴ります。"),
};
} // namespace

// An ID without an entry gives an empty string, which KeyboardStrip relies on to keep climbing to
// a parent or to choose the general text. The Japanese bytes need fromUTF8, as juce::String's
// plain char constructor expects ASCII; the English texts must therefore stay ASCII.
juce::String helpText(const juce::String& id, bool english)
{
    for (const auto& e : entries)
        if (id == e.id)
            return english ? juce::String(e.english) : juce::String::fromUTF8(e.japanese);
    return {};
}

// The list follows the table's order and includes the empty ID of the general text.
juce::StringArray helpIds()
{
    juce::StringArray ids;
    for (const auto& e : entries)
        ids.add(e.id);
    return ids;
}

juce::String noAudioText(bool english)
{
    // The cast serves the same purpose as in entry: from C++20 on a u8 literal no longer converts
    // to const char*.
    return english ? juce::String(
                         "No audio output: nothing sounds. Choose one under Options > Audio/MIDI Settings.")
                   : juce::String::fromUTF8(reinterpret_cast<const char*>(
                         u8"音声出力がありません。Options > Audio/MIDI Settings で選んでください。"));
}

} // namespace kf::ui::strip
