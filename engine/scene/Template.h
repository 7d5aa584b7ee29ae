#pragma once
// An object template loaded by resource path: a parsed description of one root object and its subtree,
// instantiated by spawn().
#include <memory>

#include "engine/scene/Asset.h"
#include "engine/scene/SceneDesc.h"

namespace eng {

class Template : public Asset {
  public:
    /// File key of template references: {"tmpl": "UI/TaskEndUI"}.
    static constexpr const char* kAssetKey = "tmpl";

    Template(std::string path, std::shared_ptr<const SceneDesc> desc)
        : Asset(std::move(path)), desc_(std::move(desc)) {}
    const SceneDesc& desc() const { return *desc_; }
    /// The root object's name (the name every copy gets).
    const std::string& rootName() const { return desc_->nodes.front().name; }
    /// True once a copy has been built (field problems are reported on the first build only).
    bool reported() const { return reported_; }
    void markReported() const { reported_ = true; }

  private:
    std::shared_ptr<const SceneDesc> desc_;
    mutable bool reported_ = false;
};

}  // namespace eng
