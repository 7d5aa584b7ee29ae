/*
 * Lists the files below a baked directory, hashes each one and writes the list back into that
 * directory as the manifest. Build gathers relative paths first, sorts them, and only then reads
 * contents, so the text depends on names and bytes and not on the order the file system returns.
 */
#include "authoring/bake/Manifest.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <vector>

#include "engine/scene/JsonFile.h"

namespace city::bake {

namespace fs = std::filesystem;

namespace {
// FNV-1a over the bytes: enough to tell two bakes apart, and the same on every machine.
uint64_t hashFile(const fs::path& p, uint64_t& size) {
    std::ifstream in(p, std::ios::binary);
    uint64_t h = 14695981039346656037ull;
    size = 0;
    char buf[1 << 16];
    // The last read comes up short and ends the loop, but gcount still gives its bytes: 70000
    // bytes are hashed as 65536 and then 4464.
    while (in) {
        in.read(buf, sizeof buf);
        const std::streamsize n = in.gcount();
        for (std::streamsize i = 0; i < n; ++i) {
            // The cast keeps bytes from 0x80 up from being sign-extended into the high bits where
            // char is signed.
            h ^= static_cast<unsigned char>(buf[i]);
            h *= 1099511628211ull;
        }
        size += static_cast<uint64_t>(n);
    }
    return h;
}
}  // namespace

std::string Manifest::Build(const std::string& outDir) {
    std::vector<std::string> files;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(outDir, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (!it->is_regular_file()) continue;
        const std::string rel = fs::relative(it->path(), outDir).generic_string();
        // The manifest itself, and stamps the build system writes beside the bake's outputs.
        if (rel == kFile || rel.ends_with(".stamp")) continue;
        files.push_back(rel);
    }
    std::sort(files.begin(), files.end());
    std::string out;
    for (const std::string& rel : files) {
        uint64_t size = 0;
        const uint64_t h = hashFile(fs::path(outDir) / rel, size);
        // Sixteen hex digits, at most twenty size digits, two spaces and the terminator make 39
        // bytes; the path is appended outside the buffer.
        char line[64];
        std::snprintf(line, sizeof line, "%016llx %10llu ", static_cast<unsigned long long>(h),
                      static_cast<unsigned long long>(size));
        out += line + rel + "\n";
    }
    return out;
}

int Manifest::Main(const std::string& outDir) {
    if (!fs::is_directory(outDir)) {
        std::cerr << "citybake: " << outDir << " is no baked tree\n";
        return 1;
    }
    if (!eng::writeTextFile((fs::path(outDir) / kFile).string(), Build(outDir))) {
        std::cerr << "citybake: cannot write " << (fs::path(outDir) / kFile).string() << "\n";
        return 1;
    }
    return 0;
}

}  // namespace city::bake
