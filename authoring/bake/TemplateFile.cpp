/*
 * Turns template JSON into its saved form by a round trip: it parses the JSON to a description,
 * builds that in a temporary engine, and serialises the resulting nodes to text. The target's
 * folder is made first, but the file itself is opened only after the JSON has proved to be a
 * template, so a bad one leaves an existing file untouched.
 */
#include "authoring/bake/TemplateFile.h"

#include <fstream>
#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/scene/SceneDesc.h"
#include "engine/scene/SceneIo.h"

namespace city::bake {

TemplateFile::Result TemplateFile::Write(const eng::Json& t, const std::filesystem::path& target,
                                         std::string& descError) {
    std::error_code ec;
    std::filesystem::create_directories(target.parent_path(), ec);
    std::string text;
    {
        // The engine owns the world the nodes are built in, so they are turned into text inside
        // this block; after it only the text remains.
        eng::Engine e;
        std::shared_ptr<eng::SceneDesc> desc =
            eng::descFromJson(t, eng::dumpJson(t), target.string(), descError);
        if (!desc) return Result::BadTemplate;
        eng::BuildOptions build;
        build.release = false;
        std::vector<eng::Node*> roots = eng::buildDesc(e.world(), *desc, build);
        eng::WriteOptions opts;
        opts.kind = "template";
        opts.name = t["name"].get<std::string>();
        text = eng::writeObjectsText(roots, opts);
    }
    std::ofstream o(target);
    o << text;
    if (!o) {
        eng::Log::error(target.string() + ": cannot be written");
        return Result::NotWritten;
    }
    return Result::Written;
}

}  // namespace city::bake
