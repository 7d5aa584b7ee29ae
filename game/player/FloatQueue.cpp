/*
 * Smooths a signal with a running sum over a ring buffer, so an update need not add up all samples
 * again. Samples enter at headIndex and leave at tailIndex, and preAll and preAllTimes must change
 * with each entry and exit.
 */
#include "game/player/FloatQueue.h"

#include <algorithm>

namespace city {

FloatQueue::FloatQueue(int _length) : FloatQueue(_length, 1.f) {}

// At least two slots are needed, because one always stays free to tell full from empty.
FloatQueue::FloatQueue(int _length, float _smoothTime)
    : length(std::max(_length, 2)),
      values(static_cast<size_t>(length), 0.f),
      deltaTimes(static_cast<size_t>(length), 0.f),
      smoothTime(_smoothTime) {}

int FloatQueue::count() const {
    int c = headIndex - tailIndex;
    // A wrapped head gives a negative difference: with length 64, head 2 and tail 60, −58 becomes
    // 6.
    if (c < 0) c += length;
    return c;
}

void FloatQueue::reset() {
    headIndex = tailIndex = 0;
    std::fill(values.begin(), values.end(), defaultValue);
    std::fill(deltaTimes.begin(), deltaTimes.end(), 0.f);
    preAllTimes = 0.f;
    smoothValue = preAll = defaultValue;
}

void FloatQueue::update(float _value, float _deltaTime) {
    preAll += _value;
    preAllTimes += _deltaTime;
    values[static_cast<size_t>(headIndex)] = _value;
    deltaTimes[static_cast<size_t>(headIndex)] = _deltaTime;
    headIndex = nextIndex(headIndex);
    if (headIndex == tailIndex) {
        // Full: the oldest sample goes.
        preAll -= values[static_cast<size_t>(headIndex)];
        preAllTimes -= deltaTimes[static_cast<size_t>(headIndex)];
        tailIndex = nextIndex(headIndex);
    }
    // At steps of 0.02 s and a smoothTime of 0.5 about 25 samples stay. The break keeps the newest
    // even when its own step exceeds smoothTime.
    while (preAllTimes > smoothTime) {
        if (nextIndex(tailIndex) == headIndex) break;
        preAll -= values[static_cast<size_t>(tailIndex)];
        preAllTimes -= deltaTimes[static_cast<size_t>(tailIndex)];
        tailIndex = nextIndex(tailIndex);
    }
    const int c = count();
    smoothValue = preAll / static_cast<float>(c < 2 ? 1 : c);
    realValue = _value;
}

void FloatQueue::setSmoothVaule(float v) {
    smoothValue = v;
    preAll = v * static_cast<float>(getBufferLength());
    for (int i = tailIndex; i != headIndex; i = nextIndex(i)) values[static_cast<size_t>(i)] = v;
}

int FloatQueue::getBufferLength() const {
    return std::max(count(), 1);
}

}  // namespace city
