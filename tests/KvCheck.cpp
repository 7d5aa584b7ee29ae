// Reads and seeds a save for the whole-program tests: kvcheck FILE STEP... where a step is "absent:KEY",
// "present:KEY", "int:KEY=VALUE", "string:KEY=VALUE" (checks) or "set-int:KEY=VALUE" (writes). Exits 1 and
// names every check that fails, 2 when the store cannot be opened or a step is malformed.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/store/KvStore.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: kvcheck FILE STEP...\n");
        return 2;
    }
    auto store = eng::openSqliteKv(argv[1]);
    if (!store) return 2;
    int failed = 0;
    for (int i = 2; i < argc; ++i) {
        const std::string step = argv[i];
        const size_t colon = step.find(':');
        if (colon == std::string::npos) {
            std::fprintf(stderr, "kvcheck: malformed step \"%s\"\n", step.c_str());
            return 2;
        }
        const std::string kind = step.substr(0, colon), rest = step.substr(colon + 1);
        const size_t eq = rest.find('=');
        const std::string key = rest.substr(0, eq);
        const std::string value = eq == std::string::npos ? std::string() : rest.substr(eq + 1);
        bool ok = true;
        if (kind == "absent") {
            ok = !store->has(key);
        } else if (kind == "present") {
            ok = store->has(key);
        } else if (kind == "int") {
            ok = store->has(key) && store->getInt(key, 0) == std::atoi(value.c_str());
        } else if (kind == "string") {
            ok = store->getString(key, "\x01") == value;
        } else if (kind == "set-int") {
            store->setInt(key, std::atoi(value.c_str()));
        } else {
            std::fprintf(stderr, "kvcheck: unknown step \"%s\"\n", step.c_str());
            return 2;
        }
        if (!ok) {
            std::fprintf(stderr, "kvcheck: %s: %s does not hold\n", argv[1], step.c_str());
            ++failed;
        }
    }
    return failed ? 1 : 0;
}
