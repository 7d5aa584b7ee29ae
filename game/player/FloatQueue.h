#pragma once
// A ring buffer of (value, time step) samples whose mean covers the newest samples of at most smoothTime
// seconds (the newest one always stays); at most length − 1 are held. Smooths the tilt steering.
#include <vector>

namespace city {

class FloatQueue {
  public:
    /// length slots, smoothing over 1 s.
    explicit FloatQueue(int _length);
    FloatQueue(int _length, float _smoothTime);

    /// Empties the buffer; the mean reads defaultValue.
    void reset();
    /// Adds a sample and updates smoothValue and realValue.
    void update(float _value, float _deltaTime);
    void setSmoothTime(float _smoothTime) { smoothTime = _smoothTime; }
    float getSmoothTime() const { return smoothTime; }
    /// Makes every held sample read v.
    void setSmoothVaule(float v);
    int nextIndex(int index) const { return (index + 1) % length; }
    int lastIndex(int index) const { return (index + length - 1) % length; }
    /// Samples held, at least 1.
    int getBufferLength() const;

    float smoothValue = 0.f;  ///< the mean of the held samples
    float realValue = 0.f;    ///< the last raw value

  private:
    int count() const;

    int length = 32;
    std::vector<float> values;
    std::vector<float> deltaTimes;
    int headIndex = 0;
    int tailIndex = 0;
    float defaultValue = 0.f;
    float preAll = 0.f;
    float preAllTimes = 0.f;
    float smoothTime = 1.f;
};

}  // namespace city
