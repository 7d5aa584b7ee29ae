/*
 * Turns a command line into a load, a queue of edits and one write. The arguments are parsed in
 * full before anything is loaded, so a usage mistake exits with 2 and leaves the files alone. The
 * --set, --invoke and --frames operations are queued and replayed in the order given, while the
 * other flags only set options. A failed operation is logged and the rest still run, so one run
 * can report several mistakes; the host's error count then decides between exit code 1 and writing
 * the result.
 */
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/edit/EditHost.h"
#include "engine/scene/Resources.h"

namespace eng {

namespace {

// A null arg marks a flag that takes no value. The parser consumes the next argument exactly when
// arg is set, so the table drives parsing as well as help.
struct Flag {
    const char* name;
    const char* arg;
    const char* help;
};

// Every flag once; --help is made from this table.
const Flag kFlags[] = {
    {"--set", "\"Path:Class.field=value\"",
     "set a field (JSON value or bare text; references as node paths)"},
    {"--invoke", "\"Path:Class.Method\"", "call a registered method that no step flag runs"},
    {"--frames", "N", "run N edit-mode frames, storing every component after each"},
    {"--draw", "FILE.svg", "write the last frame's tool lines, seen from above"},
    {"--out", "FILE", "write the result here instead of back into the input file"},
    {"--no-write", nullptr, "do not write the file"},
    {"--assets", "DIR",
     "an asset root for templates named in fields (repeatable, first wins; default: the build's baked tree, "
     "then assets/)"},
    {"--help", nullptr, "this text"},
};

std::string helpText() {
    std::string out =
        "usage: cityedit FILE.json [operations...]\n"
        "Loads a scene or template, applies the operations in order, writes it back.\n"
        "Exits non-zero when anything logged an error (the file is then not written).\n\n";
    for (const Flag& f : kFlags) {
        std::string left = std::string("  ") + f.name + (f.arg ? std::string(" ") + f.arg : "");
        // Only short entries are padded, because resize would cut a longer one. The --set entry is
        // 32 characters, so it gets two spaces here and one more before its help.
        if (left.size() < 34) left.resize(34, ' ');
        out += left + " " + f.help + "\n";
    }
    return out;
}

// Matches the whole spelling only. Null means a file name or an unknown flag, and the caller tells
// the two apart by the leading dash.
const Flag* flagNamed(const std::string& s) {
    for (const Flag& f : kFlags)
        if (s == f.name) return &f;
    return nullptr;
}

struct Op {
    std::string flag;
    std::string arg;
};

}  // namespace

int editMain(int argc, const char* const* argv) {
    std::string file;
    std::vector<Op> ops;
    std::string out, draw;
    bool write = true;
    std::vector<std::string> roots;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        const Flag* f = flagNamed(a);
        if (!f) {
            if (!a.empty() && a[0] == '-') {
                std::fprintf(stderr, "cityedit: unknown flag %s\n%s", a.c_str(), helpText().c_str());
                return 2;
            }
            if (!file.empty()) {
                std::fprintf(stderr, "cityedit: one file at a time (%s and %s)\n", file.c_str(), a.c_str());
                return 2;
            }
            file = a;
            continue;
        }
        std::string arg;
        if (f->arg) {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "cityedit: %s needs %s\n", f->name, f->arg);
                return 2;
            }
            // Taken as it stands, even with a leading dash, so "--frames -1" reaches the range
            // check below and isn't reported as an unknown flag.
            arg = argv[++i];
        }
        if (a == "--help") {
            std::fputs(helpText().c_str(), stdout);
            return 0;
        }
        if (a == "--out") {
            out = arg;
        } else if (a == "--draw") {
            draw = arg;
        } else if (a == "--no-write") {
            write = false;
        } else if (a == "--assets") {
            roots.push_back(arg);
        } else if (a == "--frames") {
            char* end = nullptr;
            long n = std::strtol(arg.c_str(), &end, 10);
            // The number must fill the argument: "12x" stops at the x and is refused. Empty text
            // needs its own test, since strtol then stops at the terminator as well. The upper
            // limit also lets the later atoi read the same value without overflow.
            if (arg.empty() || *end != '\0' || n < 0 || n > 1000000) {
                std::fprintf(stderr, "cityedit: --frames needs a count, got \"%s\"\n", arg.c_str());
                return 2;
            }
            ops.push_back({a, arg});
        } else {
            ops.push_back({a, arg});
        }
    }
    if (file.empty()) {
        std::fprintf(stderr, "cityedit: no file given\n%s", helpText().c_str());
        return 2;
    }
    // Any --assets replaces the default roots; it does not add to them.
    res().setRoots(roots.empty() ? defaultAssetRoots() : roots);

    EditHost host;
    if (!host.load(file)) return 1;
    // The tools trust what they load (a road point names its neighbours), so a file that loaded with
    // errors is not handed to them.
    if (host.errors() > 0) {
        std::fprintf(stderr, "cityedit: %d error(s) loading %s; no operation run, nothing written\n",
                     host.errors(), file.c_str());
        return 1;
    }
    for (const Op& op : ops) {
        if (op.flag == "--set") {
            // Splits at the first '=', so the value may hold more of them: "A:B.label=x=y" sets
            // "x=y".
            size_t eq = op.arg.find('=');
            if (eq == std::string::npos) {
                Log::error("--set " + op.arg + ": expected Path:Class.field=value");
                continue;
            }
            // The result is dropped because a failure logs an error, which the count after the
            // loop picks up.
            host.set(op.arg.substr(0, eq), op.arg.substr(eq + 1));
        } else if (op.flag == "--invoke") {
            host.invoke(op.arg);
        } else if (op.flag == "--frames") {
            host.runEditFrames(std::atoi(op.arg.c_str()));
        }
    }
    // Comes before the error check so that a drawing that can't be written also keeps the scene
    // file from being written. The drawing itself is attempted even when an operation failed.
    if (!draw.empty() && !host.lines().writeSvg(draw)) Log::error(draw + ": cannot write the drawing");
    if (host.errors() > 0) {
        std::fprintf(stderr, "cityedit: %d error(s); %s not written\n", host.errors(), file.c_str());
        return 1;
    }
    if (write && !host.saveAs(out.empty() ? file : out)) return 1;
    return 0;
}

}  // namespace eng
