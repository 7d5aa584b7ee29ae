#pragma once
// Base of every loaded asset a field can reference by path (templates here; clips, shadings, sounds in their
// modules). Handles to assets read none once the cache drops them.
#include <string>

#include "engine/core/Object.h"

namespace eng {

class Asset : public Object {
  public:
    explicit Asset(std::string path) : path_(std::move(path)) {}
    /// The resource path it was loaded from ("UI/TaskEndUI").
    const std::string& path() const { return path_; }

  private:
    std::string path_;
};

}  // namespace eng
