// Any bytes as preset-document XML. Besides not crashing, whatever is accepted must survive the
// writer: writing it, reading that back and writing again gives the same text.
#include "formats/PresetDocument.h"
#include "fuzz/FuzzChecks.h"

void kf::fuzz::checkPresetXml(const uint8_t* data, size_t size)
{
    const auto document = kf::readPresetXml(reinterpret_cast<const char*>(data), size);
    if (!document)
        return;
    require(!document->presets.empty(), "an accepted document holds a preset");
    for (const auto& preset : document->presets)
        require(preset.name.isNotEmpty(), "every preset has a name");

    const auto text = kf::writePresetXml(*document);
    const auto again = kf::readPresetXml(text);
    require(again && again->presets.size() == document->presets.size() && again->isPack == document->isPack,
            "the written document reads back with the same presets");
    require(kf::writePresetXml(*again) == text, "writing what was read back gives the same text");
}
