#pragma once
// Geometry and screen helpers used across the game. Static functions only.
#include <array>
#include <vector>

#include "engine/math/Types.h"

namespace city {

class ToolFunction {
  public:
    /// Squared distance of two points.
    static float SqrDistance(eng::vec3 s, eng::vec3 d);
    /// The two directions point the same way: dot product above 0 (0 is not forward).
    static bool isForward(eng::vec3 dirA, eng::vec3 dirB);
    /// (distance along sourceRight, distance along sourceForward) of the target from the source; unsigned.
    static eng::vec2 InverseXZ(eng::vec3 sourcePosition, eng::vec3 targetPosition, eng::vec3 sourceForward,
                               eng::vec3 sourceRight);
    /// Unsigned distance of the target from the source along sourceForward; 0 for a zero axis.
    static float InverseZ(eng::vec3 sourcePosition, eng::vec3 targetPosition, eng::vec3 sourceForward);
    /// Unsigned distance of the target from the source along sourceRight; 0 for a zero axis.
    static float InverseX(eng::vec3 sourcePosition, eng::vec3 targetPosition, eng::vec3 sourceRight);
    /// A position authored on the 800-wide reference screen moved to the real UI width.
    static eng::vec3 VexuFitScreenPos(eng::vec3 sourcePos);
    /// A city point on the minimap's plane, with the block map's origin (startX, startY).
    static eng::vec2 ChangeToMapPos(eng::vec3 sourcePos, float startX, float startY);
    /// (hours, minutes, seconds) of a count of seconds.
    static eng::vec3 ChangeSecondToTime(int second);
};

/// A small stack; popping an empty one returns T's zero value and changes nothing.
template <class T>
class MyStack {
  public:
    std::vector<T> data;
    int Count = 0;

    void Push(T temp) {
        data.push_back(temp);
        ++Count;
    }
    T Pop() {
        if (Count <= 0 || data.empty()) return T{};
        T t = data.back();
        data.pop_back();
        --Count;
        return t;
    }
    /// The element at num from the bottom; T's zero value (logged) outside 0..Count-1.
    T GetAt(int num) const {
        if (num < 0 || num >= static_cast<int>(data.size())) {
            outOfRange(num);
            return T{};
        }
        return data[static_cast<size_t>(num)];
    }

  private:
    static void outOfRange(int num);
};

/// A queue of at most two elements.
template <class T>
class OneLengthQueue {
  public:
    std::array<T, 2> list{};
    int length = 0;

    /// False, leaving the queue as it was, when two are already held.
    bool Add(T t) {
        if (length > 1) return false;
        list[static_cast<size_t>(length)] = t;
        ++length;
        return true;
    }
    /// The head, or T's zero value when empty.
    T Get() {
        if (length <= 0) return T{};
        T result = list[0];
        --length;
        if (length == 1) {
            list[0] = list[1];
            list[1] = T{};
        } else {
            list[0] = T{};
        }
        return result;
    }
};

void logStackOutOfRange(int num);

template <class T>
void MyStack<T>::outOfRange(int num) {
    logStackOutOfRange(num);
}

}  // namespace city
