#include "state/PluginState.h"

#include "formats/XmlTree.h"

namespace kf
{

namespace
{
// A state is a root with one element per parameter; these limits leave ample room for that.
constexpr XmlLimits kStateXmlLimits{16, 200000};

// Whether the text holds a processing instruction ("<?...?>") after the XML declaration. The
// framework's XML reader loops for ever on one that stands inside an element before text, and
// a state this plug-in writes never holds one (its writer escapes every '<' in values).
bool hasProcessingInstructionInContent(const juce::String& text)
{
    const auto body = text.trimStart();
    int from = 0;
    if (body.startsWith("<?"))
    {
        const int end = body.indexOf(2, "?>");
        if (end < 0)
            return true;
        from = end + 2;
    }
    return body.indexOf(from, "<?") >= 0;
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
    // The framework's string and XML code step over a UTF-8 sequence by its first byte alone, so
    // a damaged sequence near the end would make them read past the text.
    if (!juce::CharPointer_UTF8::isValidString(textStart, textBytes))
        return {};
    const juce::String text = juce::String::fromUTF8(textStart, textBytes);
    // The framework's XML parser recurses once per nesting level, so a crafted project could
    // overflow the host's stack. Only text that the bounded, non-recursive reader accepts as a
    // shallow document goes on to the framework.
    if (!parseXmlTree(text.toStdString(), kStateXmlLimits) || hasProcessingInstructionInContent(text))
        return {};
    const auto xml = juce::parseXML(text);
    // XML names are case-sensitive; the framework's hasTagName() is not, and a root that differs
    // only in case would come back as a tree of another type.
    if (xml == nullptr || xml->getTagName() != expectedType)
        return {};
    return juce::ValueTree::fromXml(*xml);
}

} // namespace kf
