/*
 * Forces the window's pending repaints when vertical blanks stay away. A blank records its time,
 * and a timer calls repaintNow once that time is kLateAfterMs old. The timer first moves the
 * listener to the window's current peer, and it forces nothing while there is no peer or the
 * window is not showing.
 */
#include "ui/window/RepaintPacer.h"

namespace kf::ui
{

namespace
{
double nowMs() { return juce::Time::getMillisecondCounterHiRes(); }
} // namespace

RepaintPacer::RepaintPacer(juce::Component& w, std::function<void()> repaint) : window(w), repaintNow(std::move(repaint))
{
    if (!repaintNow)
        repaintNow = [this]
        {
            if (auto* peer = window.getPeer())
                peer->performAnyPendingRepaintsNow();
        };
    // Counting from now gives the first blank its full time to arrive.
    lastBlankMs = nowMs();
    followPeer();
    startTimer(kTickMs);
}

RepaintPacer::~RepaintPacer()
{
    stopTimer();
    // A peer can go before its component's watchers do; only a living one is told.
    if (listenedPeer != nullptr && juce::ComponentPeer::isValidPeer(listenedPeer))
        listenedPeer->removeVBlankListener(this);
}

void RepaintPacer::followPeer()
{
    auto* peer = window.getPeer();
    if (peer == listenedPeer)
        return;
    if (listenedPeer != nullptr && juce::ComponentPeer::isValidPeer(listenedPeer))
        listenedPeer->removeVBlankListener(this);
    listenedPeer = peer;
    if (listenedPeer != nullptr)
        listenedPeer->addVBlankListener(this);
}

void RepaintPacer::vblankArrived(double now) noexcept
{
    lastBlankMs = now;
    ++vblanks;
}

bool RepaintPacer::tick(double now)
{
    if (now - lastBlankMs < kLateAfterMs)
        return false;
    // lastBlankMs stays as it is, so later ticks keep forcing until a blank arrives.
    ++forced;
    repaintNow();
    return true;
}

void RepaintPacer::onVBlank() { vblankArrived(nowMs()); }

void RepaintPacer::timerCallback()
{
    followPeer();
    if (listenedPeer != nullptr && window.isShowing())
        tick(nowMs());
}

} // namespace kf::ui
