#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <cstdint>

namespace kf
{

// Short MIDI messages played on the message thread (the Standalone's on-screen keyboard, its
// wheels and the computer keyboard) on their way to the audio thread. One writer (the message
// thread) and one reader (the audio thread) share a fixed ring through the framework's lock-free
// FIFO, so neither side allocates, locks or waits. The reader plays what is queued at the start
// of its next block.
class LiveMidiInput
{
public:
    static constexpr int kCapacity = 256; // far more than a player sends within one block

    struct Message
    {
        std::array<std::uint8_t, 3> bytes{};
        int size = 0;
    };

    // Queues a channel message of 1 to 3 bytes (message thread). False, and nothing queued, when
    // the message is malformed or the ring is full (no audio running to drain it).
    bool push(const std::uint8_t* data, int size) noexcept
    {
        if (data == nullptr || size < 1 || size > 3 || (data[0] & 0x80) == 0 || data[0] >= 0xF0)
            return false;
        const auto scope = fifo.write(1);
        if (scope.blockSize1 < 1)
            return false;
        auto& slot = ring[static_cast<size_t>(scope.startIndex1)];
        slot.size = size;
        for (int i = 0; i < 3; ++i)
            slot.bytes[static_cast<size_t>(i)] = i < size ? data[i] : std::uint8_t{0};
        return true;
    }

    bool push(std::uint8_t status, std::uint8_t data1, std::uint8_t data2) noexcept
    {
        const std::uint8_t bytes[] = {status, data1, data2};
        return push(bytes, (status & 0xF0) == 0xC0 || (status & 0xF0) == 0xD0 ? 2 : 3);
    }

    // Hands every queued message, oldest first, to event(const uint8_t* data, int size)
    // (audio thread, or whoever prepares it while it is stopped).
    template <typename EventFn> void drain(EventFn&& event) noexcept
    {
        const int ready = fifo.getNumReady();
        if (ready == 0)
            return;
        const auto scope = fifo.read(ready);
        for (int i = 0; i < scope.blockSize1; ++i)
            play(scope.startIndex1 + i, event);
        for (int i = 0; i < scope.blockSize2; ++i)
            play(scope.startIndex2 + i, event);
    }

    // Drops what is queued (reader side): notes played while no audio ran are not played late.
    void discard() noexcept
    {
        drain([](const std::uint8_t*, int) {});
    }

private:
    template <typename EventFn> void play(int index, EventFn& event) noexcept
    {
        const auto& slot = ring[static_cast<size_t>(index)];
        event(slot.bytes.data(), slot.size);
    }

    juce::AbstractFifo fifo{kCapacity};
    std::array<Message, kCapacity> ring{};
};

} // namespace kf
