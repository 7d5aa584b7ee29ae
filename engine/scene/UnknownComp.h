#pragma once
// Stands in for a component whose class this program does not know: it does nothing and keeps the record
// as read, so saving writes it back unchanged.
#include "engine/core/Comp.h"
#include "engine/scene/JsonFile.h"

namespace eng {

class UnknownComp : public Comp {
    ENG_COMP(UnknownComp, Comp)
  public:
    /// The class named in the file.
    std::string type;
    /// The whole component record as read.
    Json raw;
};

}  // namespace eng
