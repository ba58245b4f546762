/*
 * Turns UTF-8 XML text into a flat vector of elements that refer to their children by index, and
 * refuses the whole text at the first error. The parser checks the encoding, steps over what
 * precedes the root, reads the root with its descendants and then accepts only whitespace,
 * comments and permitted processing instructions. Its reading methods share one forward-moving
 * cursor, and a false result from one ends the parse, so none of them restores the cursor or the
 * tree. Tags, attributes and nesting are kept, while text between tags is dropped.
 */
#include "formats/XmlTree.h"

#include "formats/AsciiDigits.h"

#include <cstdint>
#include <unordered_set>

namespace kf
{

// Linear search by exact, case-sensitive name. The pointer refers into this element, so it is
// valid only while the attribute list stays unchanged.
const std::string* XmlTree::Element::attribute(std::string_view name) const
{
    for (const auto& [key, value] : attributes)
        if (key == name)
            return &value;
    return nullptr;
}

namespace
{

constexpr uint32_t kMaxCodePoint = 0x10FFFF;

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool isNameStart(char c)
{
    const auto u = static_cast<unsigned char>(c);
    // Every byte from 0x80 up counts as a name character, so non-ASCII names pass without a
    // character table. The encoding check has already run, so such bytes form whole characters.
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || u == '_' || u == ':' || u >= 0x80;
}

bool isNameChar(char c)
{
    return isNameStart(c) || isAsciiDigit(c) || c == '-' || c == '.';
}

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF, no NUL.
bool isValidUtf8(std::string_view s)
{
    size_t i = 0;
    while (i < s.size())
    {
        const auto b = static_cast<unsigned char>(s[i]);
        if (b == 0)
            return false;
        if (b < 0x80)
        {
            ++i;
            continue;
        }
        int extra = 0;
        uint32_t cp = 0;
        // C0 and C1 are left out because they could only start overlong forms of ASCII characters.
        if (b >= 0xC2 && b <= 0xDF)
        {
            extra = 1;
            cp = b & 0x1Fu;
        }
        else if (b >= 0xE0 && b <= 0xEF)
        {
            extra = 2;
            cp = b & 0x0Fu;
        }
        else if (b >= 0xF0 && b <= 0xF4)
        {
            extra = 3;
            cp = b & 0x07u;
        }
        else
            return false;
        // The sum is the index of the sequence's last byte, so a sequence cut off by the end of
        // the text fails before it is read.
        if (i + static_cast<size_t>(extra) >= s.size())
            return false;
        for (int k = 1; k <= extra; ++k)
        {
            const auto c = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
            if ((c & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (c & 0x3Fu);
        }
        // Smallest value that needs this length. E0 80 80 decodes to 0, below 0x800, and is
        // refused as overlong; ED A0 80 decodes to 0xD800, a surrogate.
        const uint32_t minimum = extra == 1 ? 0x80 : extra == 2 ? 0x800 : 0x10000;
        if (cp < minimum || cp > kMaxCodePoint || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += static_cast<size_t>(extra) + 1;
    }
    return true;
}

// Expects a code point already checked for range and surrogates. U+20AC takes the three-byte
// branch and becomes E2 82 AC.
void appendUtf8(std::string& out, uint32_t cp)
{
    if (cp < 0x80)
        out += static_cast<char>(cp);
    else if (cp < 0x800)
    {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
    else if (cp < 0x10000)
    {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
    else
    {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Good for one run, which moves the tree out. The cursor never passes the end of the text;
// string_view::compare would throw std::out_of_range if it did.
class Parser
{
public:
    Parser(std::string_view text, const XmlLimits& bounds) : s(text), limits(bounds) {}

    std::optional<XmlTree> run()
    {
        // Done once over the whole text, so the rest can scan byte by byte: ASCII delimiters never
        // occur inside a multi-byte character.
        if (!isValidUtf8(s))
            return std::nullopt;
        if (s.substr(0, 3) == "\xEF\xBB\xBF")
            pos = 3;
        // Whitespace before the declaration is tolerated, as before a root without one.
        skipSpaces();
        // The character after "<?xml" must be a space or '?', so that "<?xml-stylesheet" is not
        // taken for the declaration. The declaration's contents are not examined.
        if (s.compare(pos, 5, "<?xml") == 0 && pos + 5 < s.size() &&
            (isSpace(s[pos + 5]) || s[pos + 5] == '?'))
        {
            if (!skipPast("?>"))
                return std::nullopt;
        }
        // A processing instruction in the declaration's place (one that a hand or a damaged file
        // made of it) is passed over even where later ones are refused.
        else if (startsWith("<?"))
        {
            pos += 2;
            if (!readName() || !skipPast("?>"))
                return std::nullopt;
        }
        // The order follows the document, and the final comparison refuses anything left over,
        // such as a second root.
        if (!skipMisc() || !at('<') || !parseElements() || !skipMisc() || pos != s.size())
            return std::nullopt;
        return std::move(tree);
    }

private:
    std::string_view s;
    size_t pos = 0;
    XmlLimits limits;
    // Elements and attributes share this budget: an element with two attributes uses three.
    size_t nodes = 0;

    // Counts one more element or attribute; false once the document has too many.
    bool takeNode() { return ++nodes <= limits.maxNodes; }
    XmlTree tree;

    bool at(char c) const { return pos < s.size() && s[pos] == c; }
    // The compared range is cut at the end of the text, so a remainder shorter than t simply
    // differs.
    bool startsWith(std::string_view t) const { return s.compare(pos, t.size(), t) == 0; }
    void skipSpaces()
    {
        while (pos < s.size() && isSpace(s[pos]))
            ++pos;
    }

    // The cursor ends up behind the terminator, or stays where it was when there is none.
    bool skipPast(std::string_view end)
    {
        const auto found = s.find(end, pos);
        if (found == std::string_view::npos)
            return false;
        pos = found + end.size();
        return true;
    }

    // Comments and processing instructions (not an XML declaration) and whitespace, outside the
    // root element. A document type declaration is refused: preset documents never have one, and
    // without it no entity other than the predefined ones can appear.
    bool skipMisc()
    {
        for (;;)
        {
            skipSpaces();
            if (startsWith("<!--"))
            {
                if (!skipComment())
                    return false;
            }
            else if (startsWith("<?"))
            {
                if (!skipProcessingInstruction())
                    return false;
            }
            else
                return !startsWith("<!");
        }
    }

    bool skipComment()
    {
        // Moves past "<!--" first, so the opening dashes cannot double as the closing ones.
        pos += 4;
        const auto end = s.find("--", pos);
        // The first "--" must already belong to the end, so "<!-- a -- b -->" is refused.
        if (end == std::string_view::npos || s.compare(end, 3, "-->") != 0)
            return false;
        pos = end + 3;
        return true;
    }

    bool skipProcessingInstruction()
    {
        if (!limits.processingInstructions)
            return false;
        pos += 2;
        if (!readName().has_value())
            return false;
        return skipPast("?>");
    }

    // Returns a view into the source text, or nothing if no name starts here. The cursor stops at
    // the first character that is not part of the name.
    std::optional<std::string_view> readName()
    {
        if (pos >= s.size() || !isNameStart(s[pos]))
            return std::nullopt;
        const size_t start = pos;
        while (pos < s.size() && isNameChar(s[pos]))
            ++pos;
        return s.substr(start, pos - start);
    }

    // "&...;" at pos: the predefined entities and character references.
    bool readReference(std::string& out)
    {
        // Expects the cursor on '&'. If the reference lacks its own semicolon, a later one is
        // found, and the longer name then matches nothing below.
        const auto semicolon = s.find(';', pos);
        if (semicolon == std::string_view::npos)
            return false;
        const auto name = s.substr(pos + 1, semicolon - pos - 1);
        pos = semicolon + 1;
        if (name == "lt")
            out += '<';
        else if (name == "gt")
            out += '>';
        else if (name == "amp")
            out += '&';
        else if (name == "apos")
            out += '\'';
        else if (name == "quot")
            out += '"';
        else if (name.size() >= 2 && name[0] == '#')
        {
            // Only a lowercase x selects hex. "&#X41;" is read as decimal and fails at the X.
            const bool hex = name[1] == 'x';
            const auto digits = name.substr(hex ? 2 : 1);
            if (digits.empty())
                return false;
            uint32_t cp = 0;
            for (char c : digits)
            {
                const auto u = static_cast<unsigned char>(c);
                const int d = hex ? hexDigitValue(u) : isAsciiDigit(u) ? u - '0' : -1;
                if (d < 0)
                    return false;
                cp = cp * (hex ? 16u : 10u) + static_cast<uint32_t>(d);
                // Checked after each digit, so the multiplication cannot overflow 32 bits however
                // many digits follow. "&#x41;" goes from 4 to 65 and gives 'A'.
                if (cp > kMaxCodePoint)
                    return false;
            }
            // Control characters are accepted (the writer escapes them this way); NUL and
            // surrogates cannot be held in text.
            if (cp == 0 || (cp >= 0xD800 && cp <= 0xDFFF))
                return false;
            appendUtf8(out, cp);
        }
        else
            return false;
        return true;
    }

    bool readAttributeValue(std::string& out)
    {
        if (pos >= s.size() || (s[pos] != '"' && s[pos] != '\''))
            return false;
        const char quote = s[pos++];
        // Only the opening kind of quote ends the value; the other kind is an ordinary character.
        while (pos < s.size() && s[pos] != quote)
        {
            const char c = s[pos];
            if (c == '<')
                return false;
            if (c == '&')
            {
                if (!readReference(out))
                    return false;
                // The cursor is already past the reference, and its character skips the
                // normalisation below: "&#10;" stays a line feed, while a raw one becomes a space.
                continue;
            }
            // Attribute-value normalisation: a line end (CR LF, CR or LF) or a tab becomes a space.
            if (c == '\r' && pos + 1 < s.size() && s[pos + 1] == '\n')
                ++pos;
            // For CR LF the cursor now stands on the LF while c still holds the CR, so the pair
            // yields a single space.
            out += isSpace(c) ? ' ' : c;
            ++pos;
        }
        // The loop also stops at the end of the text, which means the closing quote was not found.
        if (pos >= s.size())
            return false;
        ++pos;
        return true;
    }

    // Reads the start tag at pos into a new element; `selfClosed` tells whether it ended in "/>".
    bool readStartTag(int& index, bool& selfClosed)
    {
        ++pos; // '<'
        const auto name = readName();
        if (!name)
            return false;
        if (!takeNode())
            return false;
        // The index is taken before the element is appended. Elements are therefore stored in
        // start-tag order, with the root at 0 and parents ahead of their children.
        index = static_cast<int>(tree.elements.size());
        tree.elements.emplace_back();
        tree.elements.back().tag = std::string(*name);
        // Names seen in this tag, to refuse duplicates in linear time however many there are.
        std::unordered_set<std::string_view> names;
        for (;;)
        {
            const size_t before = pos;
            skipSpaces();
            if (startsWith("/>"))
            {
                pos += 2;
                selfClosed = true;
                return true;
            }
            if (at('>'))
            {
                ++pos;
                selfClosed = false;
                return true;
            }
            // Tested after both tag endings, which need no space before them. <a b="1"c="2"> is
            // refused here.
            if (pos == before) // attributes must be separated by whitespace
                return false;
            const auto attrName = readName();
            if (!attrName)
                return false;
            skipSpaces();
            if (!at('='))
                return false;
            ++pos;
            skipSpaces();
            std::string value;
            if (!readAttributeValue(value))
                return false;
            // The set's views point into the source text, so they are unaffected by strings moving
            // as the tree grows. A failed insert means the name was already used in this tag.
            if (!names.insert(*attrName).second || !takeNode())
                return false;
            tree.elements[static_cast<size_t>(index)].attributes.emplace_back(std::string(*attrName),
                                                                              std::move(value));
        }
    }

    // The root element and everything inside it, with an explicit stack of open elements.
    bool parseElements()
    {
        // Holds indices rather than pointers, because appending to the element vector can relocate
        // its elements. The innermost open element is at the back.
        std::vector<int> open;
        int index = 0;
        bool selfClosed = false;
        if (!readStartTag(index, selfClosed))
            return false;
        if (selfClosed)
            return true;
        open.push_back(index);

        std::string scratch;
        while (!open.empty())
        {
            // The text ended while an element was still open.
            if (pos >= s.size())
                return false;
            if (s[pos] != '<')
            {
                // Character data is thrown away, but its references are still checked, so "&nbsp;"
                // makes the document invalid.
                if (s[pos] == '&')
                {
                    scratch.clear();
                    if (!readReference(scratch))
                        return false;
                }
                else
                    ++pos;
                continue;
            }
            if (startsWith("</"))
            {
                pos += 2;
                const auto name = readName();
                // An end tag must name the innermost open element, so "<a><b></a></b>" is refused.
                if (!name || *name != tree.elements[static_cast<size_t>(open.back())].tag)
                    return false;
                skipSpaces();
                if (!at('>'))
                    return false;
                ++pos;
                open.pop_back();
            }
            else if (startsWith("<!--"))
            {
                if (!skipComment())
                    return false;
            }
            else if (startsWith("<![CDATA["))
            {
                // Skipped without looking inside, so '<' and '&' have no meaning there.
                if (!skipPast("]]>"))
                    return false;
            }
            else if (startsWith("<?"))
            {
                if (!skipProcessingInstruction())
                    return false;
            }
            else
            {
                // Other markup starting with "<!" also arrives here and is refused, because '!'
                // cannot start a name.
                if (!readStartTag(index, selfClosed))
                    return false;
                // The new element is not on the stack yet, so the back is still its parent.
                tree.elements[static_cast<size_t>(open.back())].children.push_back(index);
                if (!selfClosed)
                {
                    // The root is already on the stack and counts as one level. With a limit of 2,
                    // a child of the root may be opened, but a grandchild only if it is
                    // self-closed, since those are never pushed.
                    if (static_cast<int>(open.size()) >= limits.maxDepth)
                        return false;
                    open.push_back(index);
                }
            }
        }
        return true;
    }
};

} // namespace

std::optional<XmlTree> parseXmlTree(std::string_view utf8, const XmlLimits& limits)
{
    // Tags and attributes are copied into the tree, so the result does not depend on the text
    // staying alive.
    return Parser(utf8, limits).run();
}

} // namespace kf
