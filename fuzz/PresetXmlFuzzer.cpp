// Any bytes as preset-document XML. Besides not crashing, whatever is accepted must survive the
// writer: writing it, reading that back and writing again gives the same text.
#include "presets/PresetDocument.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto document = kf::readPresetXml(reinterpret_cast<const char*>(data), size);
    if (!document)
        return 0;
    if (document->presets.empty())
        std::abort();
    for (const auto& preset : document->presets)
        if (preset.name.isEmpty())
            std::abort();

    const auto text = kf::writePresetXml(*document);
    const auto again = kf::readPresetXml(text);
    if (!again || again->presets.size() != document->presets.size() || again->isPack != document->isPack)
        std::abort();
    if (kf::writePresetXml(*again) != text)
        std::abort();
    return 0;
}
