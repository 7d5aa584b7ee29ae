#pragma once
// A baked template written the way every tool saves one (read into a scratch world and written back), so
// loading and saving it again changes nothing.
#include <filesystem>
#include <string>

#include "engine/scene/JsonFile.h"

namespace city::bake {

class TemplateFile {
  public:
    enum class Result { Written, BadTemplate, NotWritten };
    /// Writes t to target, making its folders. BadTemplate with descError set when t is no template;
    /// NotWritten, logged naming the file, when the file cannot be written.
    static Result Write(const eng::Json& t, const std::filesystem::path& target, std::string& descError);
};

}  // namespace city::bake
