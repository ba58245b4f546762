// The imported voice's handover between a writer and the audio thread. Kept with the
// processor's tests: the ThreadSanitizer stage builds korva_tests and runs its Threads suites.
#include "synth/ImportedVoice.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{

using kf::VoiceParams;

TEST(ImportedVoiceThreads, ReaderNeverSeesAHalfWrittenRecord)
{
    // Every published record is uniform (all bytes equal); a torn read would mix two of them.
    kf::ImportedVoice handover;
    std::atomic<bool> stop{false};
    std::atomic<int> published{0};
    std::thread writer(
        [&]
        {
            for (int i = 0; !stop.load(); ++i)
            {
                VoiceParams v;
                v.bytes.fill(static_cast<int8_t>(i & 0x7F));
                handover.publish(v);
                published.fetch_add(1);
                // A host never decodes voices back to back; pausing lets reads complete
                // between writes while still overlapping them.
                std::this_thread::yield();
            }
        });

    // Read for as long as it takes the writer to publish many records, so reads and writes
    // really overlap even when the writer thread starts late.
    VoiceParams snapshot;
    bool valid = false;
    int checked = 0;
    int torn = -1; // the read that saw a mixed record, if any
    for (int reads = 0; torn < 0 && (reads < 200000 || published.load() < 2000 || checked < 1000); ++reads)
    {
        const VoiceParams* v = handover.refresh(snapshot, valid);
        if (v == nullptr)
            continue;
        for (auto b : v->bytes)
            if (b != v->bytes[0])
                torn = checked;
        ++checked;
    }
    stop = true;
    writer.join();
    EXPECT_EQ(torn, -1) << "torn record after " << torn << " reads";
    EXPECT_GT(checked, 0);
}

} // namespace
