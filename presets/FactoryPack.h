#pragma once

#include <cstdint>
#include <vector>

namespace kf
{

// The sealed factory pack compiled into the program (resource "factory.kvfm"). The build seals
// it from resources/factory/factory.xml with the build's pack key.
std::vector<uint8_t> builtInFactoryPack();

} // namespace kf
