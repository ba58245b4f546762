#pragma once

#include <juce_data_structures/juce_data_structures.h>

namespace kf
{

// The binary wrapper hosts store: magic 0x21324356, the length of the XML text, the tree as
// one line of UTF-8 XML with its declaration, and a closing zero byte (all little-endian).
constexpr juce::uint32 kStateMagic = 0x21324356;

void writeStateBinary(const juce::ValueTree& tree, juce::MemoryBlock& dest);

// Returns the tree stored in `data`, or an invalid tree when the data is empty, truncated in
// its header or not this wrapper, when the text is not well-formed UTF-8 XML, nests deeper than
// 16 elements, holds more than 200000 elements and attributes or a processing instruction
// (other than the XML declaration), or when its root is not exactly `expectedType`. A length
// field larger than the data reads only the bytes present; the text ends at a zero byte.
juce::ValueTree readStateBinary(const void* data, int sizeInBytes, const juce::String& expectedType);

} // namespace kf
