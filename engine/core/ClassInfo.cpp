/*
 * Keeps the class registry and answers questions about a class by walking its chain of base
 * pointers. create fills the registry, and byName and all read it. The lookups go from the class
 * itself towards its bases, so the nearest definition wins; allFields turns that order round.
 */
#include "engine/core/ClassInfo.h"

#include <algorithm>
#include <map>

namespace eng {
namespace {
// Built on first use, because classes register during static initialisation, when the order
// between source files is not fixed. The transparent comparison lets a string_view be looked up
// without making a string.
std::map<std::string, std::unique_ptr<ClassInfo>, std::less<>>& registry() {
    static std::map<std::string, std::unique_ptr<ClassInfo>, std::less<>> r;
    return r;
}
}  // namespace

// prioritySet lets a class choose 0 explicitly: with a base at 5, a derived class set to 0 gives
// 0, while one that sets nothing gives 5.
int ClassInfo::effectivePriority() const {
    for (const ClassInfo* c = this; c; c = c->base)
        if (c->prioritySet) return c->priority;
    return 0;
}

bool ClassInfo::runsInEditMode() const {
    for (const ClassInfo* c = this; c; c = c->base)
        if (c->editMode) return true;
    return false;
}

// The result points into the class's methods vector, so registering another method on that class
// can invalidate it.
const std::function<void(Comp&)>* ClassInfo::findMethod(std::string_view n) const {
    for (const ClassInfo* c = this; c; c = c->base)
        for (const auto& [name, fn] : c->methods)
            if (name == n) return &fn;
    return nullptr;
}

const std::function<void(Comp&, const std::string&)>* ClassInfo::findMessage(std::string_view n) const {
    for (const ClassInfo* c = this; c; c = c->base)
        for (const auto& [name, fn] : c->messages)
            if (name == n) return &fn;
    return nullptr;
}

bool ClassInfo::isA(const ClassInfo& other) const {
    for (const ClassInfo* c = this; c; c = c->base)
        if (c == &other) return true;
    return false;
}

// Collects the chain from derived to base, then reads it backwards. The pointers refer to the
// fields vectors and hold only while those do not grow.
std::vector<const FieldInfo*> ClassInfo::allFields() const {
    std::vector<const ClassInfo*> chain;
    for (const ClassInfo* c = this; c; c = c->base) chain.push_back(c);
    std::vector<const FieldInfo*> out;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        for (const auto& f : (*it)->fields) out.push_back(&f);
    return out;
}

const ClassInfo* ClassInfo::byName(std::string_view n) {
    auto& r = registry();
    auto it = r.find(n);
    return it == r.end() ? nullptr : it->second.get();
}

std::vector<const ClassInfo*> ClassInfo::all() {
    std::vector<const ClassInfo*> out;
    for (auto& [name, info] : registry()) out.push_back(info.get());
    return out;
}

// Each entry is allocated on its own and is not removed or replaced, so base pointers and cached
// references stay valid as more classes are added.
ClassInfo& ClassInfo::create(std::string_view n) {
    auto& r = registry();
    auto it = r.find(n);
    if (it != r.end()) return *it->second;
    auto info = std::make_unique<ClassInfo>();
    info->name = std::string(n);
    ClassInfo& ref = *info;
    r.emplace(std::string(n), std::move(info));
    return ref;
}

}  // namespace eng
