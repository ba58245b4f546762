/*
 * Copies the pack's embedded bytes, still sealed, into a vector the caller owns.
 */
#include "presets/FactoryPack.h"

#include "KorvaFactoryData.h"

namespace kf
{

std::vector<uint8_t> builtInFactoryPack()
{
    const auto* data = reinterpret_cast<const uint8_t*>(KorvaFactoryData::factory_kvfm);
    return std::vector<uint8_t>(data, data + KorvaFactoryData::factory_kvfmSize);
}

} // namespace kf
