#pragma once
// One drop table of the table-driven drop: a cumulative threshold in percent per pick-up kind and the amount
// range of each kind.
#include <vector>

#include "engine/core/Fields.h"

namespace city {

class FallingRate {
  public:
    std::vector<int> rateList;  ///< cumulative thresholds in percent, one per kind
    std::vector<int> minNum;    ///< lowest amount per kind
    std::vector<int> maxNum;    ///< amount bound per kind (not reached)

    static void reflect(eng::Reflect<FallingRate>& r) {
        r.field("rateList", &FallingRate::rateList)
            .field("minNum", &FallingRate::minNum)
            .field("maxNum", &FallingRate::maxNum);
    }
};

}  // namespace city
