#include "state/PluginState.h"

#include "formats/XmlTree.h"

#include <algorithm>
#include <string_view>
#include <vector>

namespace kf
{

namespace
{
// A state is a root with one element per parameter; these limits leave ample room for that. A
// state this plug-in writes never holds a processing instruction (its writer escapes every '<'
// in values), so one is taken for damage.
constexpr XmlLimits kStateXmlLimits{16, 200000, false};

// A binary property's value as the framework writes it: the size in bytes, a dot, then six bits
// per character. Without a dot it is no binary value and stays a string. It is damaged when the
// size is negative or more than its characters carry: the framework's own decoder reserves
// whatever the text claims (gigabytes from a few bytes, nearly 2^64 for a negative size).
struct BinaryValue
{
    bool isBinary = false;
    bool damaged = false;
    juce::MemoryBlock block;
};

BinaryValue readBinaryValue(const juce::String& text)
{
    BinaryValue result;
    const int dot = text.indexOfChar('.');
    if (dot < 0)
        return result;
    result.isBinary = true;
    const juce::int64 size = text.substring(0, dot).getIntValue();
    const juce::int64 carried = static_cast<juce::int64>(text.length() - dot - 1) * 6 / 8;
    result.damaged = size < 0 || size > carried || !result.block.fromBase64Encoding(text);
    return result;
}

// The tree the framework's writer turned into XML, back from the bounded reader's result: an
// element per tree, its attributes as string properties in document order, its child elements
// as child trees in order (text is dropped, as trees hold none). A binary property was written
// as "base64:" and its name, with its base64 text as value (readBinaryValue); it comes back as
// such a property, and as a string property of the attribute's whole name when the value has
// no dot. Nothing when a binary value is damaged, or when a property would be named twice,
// which only a hand-made text can do ("base64:x" beside "x"): the tree could not say which one
// counts.
juce::ValueTree toValueTree(const XmlTree& xml)
{
    static const juce::String kBinaryPrefix = "base64:";
    std::vector<juce::ValueTree> trees;
    trees.reserve(xml.elements.size());
    for (const auto& element : xml.elements)
    {
        juce::ValueTree tree{juce::Identifier(
            juce::String::fromUTF8(element.tag.data(), static_cast<int>(element.tag.size())))};
        for (const auto& [nameText, valueText] : element.attributes)
        {
            auto name = juce::String::fromUTF8(nameText.data(), static_cast<int>(nameText.size()));
            const auto text = juce::String::fromUTF8(valueText.data(), static_cast<int>(valueText.size()));
            juce::var value = text;
            if (name.startsWith(kBinaryPrefix))
            {
                const auto binary = readBinaryValue(text);
                if (binary.damaged)
                    return {};
                if (binary.isBinary)
                {
                    name = name.substring(kBinaryPrefix.length());
                    value = binary.block;
                }
            }
            const juce::Identifier property(name);
            if (tree.hasProperty(property))
                return {};
            tree.setProperty(property, value, nullptr);
        }
        trees.push_back(std::move(tree));
    }
    // Every element but the root is the child of exactly one element.
    for (size_t i = 0; i < trees.size(); ++i)
        for (const int child : xml.elements[i].children)
            trees[i].appendChild(trees[static_cast<size_t>(child)], nullptr);
    return trees.front();
}
} // namespace

void writeStateBinary(const juce::ValueTree& tree, juce::MemoryBlock& dest)
{
    dest.reset();
    if (auto xml = tree.createXml())
    {
        {
            juce::MemoryOutputStream out(dest, false);
            out.writeInt(static_cast<int>(kStateMagic));
            out.writeInt(0);
            xml->writeTo(out, juce::XmlElement::TextFormat().singleLine());
            out.writeByte(0);
        }
        const auto length = static_cast<juce::uint32>(dest.getSize() - 9);
        auto* bytes = static_cast<juce::uint8*>(dest.getData());
        for (int i = 0; i < 4; ++i)
            bytes[4 + i] = static_cast<juce::uint8>(length >> (8 * i));
    }
}

juce::ValueTree readStateBinary(const void* data, int sizeInBytes, const juce::String& expectedType)
{
    if (data == nullptr || sizeInBytes <= 8)
        return {};
    const auto* bytes = static_cast<const juce::uint8*>(data);
    if (juce::ByteOrder::littleEndianInt(bytes) != kStateMagic)
        return {};
    const juce::uint32 length = juce::ByteOrder::littleEndianInt(bytes + 4);
    if (length == 0 || (length & 0x80000000u) != 0)
        return {};
    const int textBytes = juce::jmin(sizeInBytes - 8, static_cast<int>(length));
    const auto* textStart = reinterpret_cast<const char*>(bytes + 8);
    // The text ends at its closing zero byte, or with the data.
    const auto* textEnd = std::find(textStart, textStart + textBytes, '\0');
    // The bounded, non-recursive reader is the only one that sees the text: the framework's
    // reader recurses once per nesting level (a crafted project could overflow the host's
    // stack), steps over UTF-8 sequences by their first byte alone and loops for ever on a
    // processing instruction inside an element.
    const auto xml = parseXmlTree(std::string_view(textStart, static_cast<size_t>(textEnd - textStart)),
                                  kStateXmlLimits);
    // XML names are case-sensitive: a root that differs only in case is another document.
    if (!xml || xml->root().tag != expectedType.toStdString())
        return {};
    return toValueTree(*xml);
}

} // namespace kf
