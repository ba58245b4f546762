#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kf
{

// The element structure of an XML text, as far as preset documents and the saved state need
// it: tags, attributes in document order and child elements. Text, CDATA sections, comments and
// processing instructions are checked and dropped.
//
// Preset files and host projects come from anywhere, so this reader is deliberately small and
// strict: it never
// recurses (nesting is limited by `limits.maxDepth`), keeps at most `limits.maxNodes` elements
// and attributes in memory, reads no document type declaration and so
// expands no user-defined entities, and refuses text that is not well-formed UTF-8 XML.
struct XmlTree
{
    struct Element
    {
        std::string tag;
        std::vector<std::pair<std::string, std::string>> attributes; // names and decoded values
        std::vector<int> children;                                   // indices into `elements`

        // The value of the attribute with exactly this name, or nothing.
        const std::string* attribute(std::string_view name) const;
    };

    std::vector<Element> elements; // element 0 is the root

    const Element& root() const { return elements.front(); }
    const Element& at(int index) const { return elements[static_cast<size_t>(index)]; }
};

struct XmlLimits
{
    int maxDepth;    // open elements at once
    size_t maxNodes; // elements plus attributes in the whole document
    // Whether processing instructions after the XML declaration (or one in its place) may
    // appear, and are dropped; when not, a document holding one is refused.
    bool processingInstructions = true;
};

// Nothing when the text is not a well-formed document or goes beyond the limits.
std::optional<XmlTree> parseXmlTree(std::string_view utf8, const XmlLimits& limits);

} // namespace kf
