#pragma once

#include "formats/SealedContainer.h"

namespace kf
{

// The build's preset-file key, assembled from its two stored pieces for the lifetime of this
// object and overwritten with zeros when it goes, so the whole key sits in memory only while a
// file is being sealed or opened.
class PackKey
{
public:
    PackKey();
    ~PackKey();

    PackKey(const PackKey&) = delete;
    PackKey& operator=(const PackKey&) = delete;

    const SealKey& bytes() const { return key; }

private:
    SealKey key{};
};

} // namespace kf
