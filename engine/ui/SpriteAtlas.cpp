/*
 * Packs separate RGBA sprites into one texture, and saves or loads that texture as a PNG beside a
 * JSON table of sprite rectangles. build tries several widths with pack, copies the pixels in and
 * records each place; writeFiles stores the result through storedPng. readFiles checks the whole
 * table before it opens the picture, then tries the fast readStoredPng and falls back to
 * stb_image. Both ways of making an atlas fill it through setUv and add, and return null after
 * logging when the input cannot be used.
 */
#include "engine/ui/SpriteAtlas.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <filesystem>
#include <numeric>
#include <optional>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include "engine/core/Log.h"
#include "engine/scene/JsonFile.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wall"
#pragma GCC diagnostic ignored "-Wextra"
#pragma GCC diagnostic ignored "-Wconversion"
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

namespace eng {

namespace {

constexpr int kPad = 2;  // gap between sprites; the edge pixels are repeated into it against bleeding
// Written by writeFiles and demanded by readFiles, so raising it makes existing tables unreadable
// until they are baked again.
constexpr int kTableFormat = 1;

struct Place {
    int x = 0;
    int y = 0;
};

/// Shelves left to right at one texture width; the rows used, or -1 when a sprite is wider than that.
int pack(const std::vector<SpriteSource>& e, const std::vector<size_t>& order, int width,
         std::vector<Place>& out) {
    int x = 0, y = 0, shelf = 0;
    for (size_t i : order) {
        // Padding counts on both sides, so neighbours lie four texels apart: a sprite 10 wide
        // takes 14 columns, its pixels start at column 2 and the next sprite's at 16.
        const int w = e[i].w + 2 * kPad, h = e[i].h + 2 * kPad;
        if (w > width) return -1;
        // The row is full, so a new shelf starts below the tallest sprite of this one. At width
        // 64, two sprites 28 wide (32 with padding) fill a shelf and the third opens the next.
        if (x + w > width) {
            x = 0;
            y += shelf;
            shelf = 0;
        }
        out[i] = Place{x + kPad, y + kPad};
        x += w;
        shelf = std::max(shelf, h);
    }
    // The last shelf is still open, so its height is added here. No sprites give 0 rows.
    return y + shelf;
}

// Most significant byte first, the order PNG uses for its numbers.
void put32(std::string& out, uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) out += static_cast<char>((v >> s) & 255u);
}

// Appends one PNG chunk: length, type, data, checksum. The checksum covers type and data but not
// the length, which is why its start is taken after the length is written.
void chunk(std::string& out, const char* type, std::string_view data) {
    put32(out, static_cast<uint32_t>(data.size()));
    const size_t at = out.size();
    out.append(type, 4);
    out.append(data);
    put32(out, static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(out.data() + at),
                                           static_cast<uInt>(out.size() - at))));
}

/// An RGBA PNG with unfiltered rows and stored (uncompressed) deflate blocks: several times the size of a
/// compressed one, but it decodes at the speed of a copy, and the game reads it at every start.
std::optional<std::string> storedPng(const UiTexture& t) {
    const size_t row = static_cast<size_t>(t.w) * 4;
    std::string raw;
    raw.reserve((row + 1) * static_cast<size_t>(t.h));
    for (int y = 0; y < t.h; ++y) {
        // Each PNG row starts with its filter type; 0 means the bytes follow as they are, which
        // readStoredPng insists on.
        raw += '\0';
        raw.append(reinterpret_cast<const char*>(t.rgba.data()) + row * static_cast<size_t>(y), row);
    }
    // zlen goes in as the room available and comes back as the bytes written, so the string is cut
    // to it afterwards.
    uLongf zlen = compressBound(static_cast<uLong>(raw.size()));
    std::string z(zlen, '\0');
    if (compress2(reinterpret_cast<Bytef*>(z.data()), &zlen, reinterpret_cast<const Bytef*>(raw.data()),
                  static_cast<uLong>(raw.size()), Z_NO_COMPRESSION) != Z_OK)
        return std::nullopt;
    z.resize(zlen);
    std::string png("\x89PNG\r\n\x1a\n", 8);
    std::string ihdr;
    put32(ihdr, static_cast<uint32_t>(t.w));
    put32(ihdr, static_cast<uint32_t>(t.h));
    // The explicit length is needed because the zero bytes would otherwise end the literal early.
    ihdr += std::string("\x08\x06\x00\x00\x00", 5);  // 8 bits, RGBA, deflate, no filter method, no interlace
    chunk(png, "IHDR", ihdr);
    chunk(png, "IDAT", z);
    chunk(png, "IEND", {});
    return png;
}

// Reads what put32 writes. The caller makes sure four bytes are there. Each goes through uint8_t
// because a signed char of 0x80 or more would spill ones into the higher bytes.
uint32_t get32(std::string_view s, size_t at) {
    return static_cast<uint32_t>(static_cast<uint8_t>(s[at])) << 24 |
           static_cast<uint32_t>(static_cast<uint8_t>(s[at + 1])) << 16 |
           static_cast<uint32_t>(static_cast<uint8_t>(s[at + 2])) << 8 | static_cast<uint8_t>(s[at + 3]);
}

/// The pixels of a PNG as storedPng writes it, copied straight from the file into out (one pass, no
/// intermediate buffers: start-up time goes to touching fresh memory). False for any other PNG, or one whose
/// checksum fails, and out is then unspecified.
bool readStoredPng(std::string_view f, int w, int h, std::vector<uint8_t>& out) {
    if (f.size() < 8 || f.substr(0, 8) != std::string_view("\x89PNG\r\n\x1a\n", 8)) return false;
    std::string_view idat;
    bool header = false;
    // Twelve bytes frame every chunk: four each for length, type and checksum. The length is
    // compared with what is left by subtraction, so a huge one cannot wrap past the end.
    for (size_t at = 8; at + 12 <= f.size();) {
        const uint32_t len = get32(f, at);
        if (len > f.size() - at - 12) return false;
        const std::string_view type = f.substr(at + 4, 4), data = f.substr(at + 8, len);
        if (type == "IHDR") {
            // A size that differs from the table's also ends here with false; readFiles then
            // decodes the picture the general way and reports both sizes.
            header = len == 13 && get32(data, 0) == static_cast<uint32_t>(w) &&
                     get32(data, 4) == static_cast<uint32_t>(h) &&
                     data.substr(8) == std::string_view("\x08\x06\0\0\0", 5);
            if (!header) return false;
        } else if (type == "IDAT") {
            if (!idat.empty()) return false;  // one chunk, as written
            idat = data;
        } else if (type == "IEND") {
            break;
        }
        at += 12 + len;
    }
    // Six bytes are the least a zlib stream needs around its blocks: two of header and four of
    // checksum.
    if (!header || idat.size() < 6) return false;
    // total counts the filter bytes and out does not: a 2 x 3 picture has rows of 8 bytes, 27
    // bytes in the stream and 24 in out.
    const size_t row = static_cast<size_t>(w) * 4, total = (row + 1) * static_cast<size_t>(h);
    out.resize(row * static_cast<size_t>(h));
    size_t pos = 0;  // in the unpacked stream: a filter byte, then the row
    uLong adler = adler32(0, nullptr, 0);
    size_t at = 2;  // past the zlib header
    for (bool last = false; !last;) {
        // A stored block opens with five bytes: a flag byte (bit 0 marks the last block, bits 1
        // and 2 the type, 0 for stored), the length, and the length inverted.
        if (at + 5 > idat.size() || (idat[at] & 6) != 0) return false;  // stored blocks only
        last = (idat[at] & 1) != 0;
        // Deflate puts the low byte first, the opposite of the PNG numbers that get32 reads.
        const size_t len =
            static_cast<uint8_t>(idat[at + 1]) | static_cast<size_t>(static_cast<uint8_t>(idat[at + 2])) << 8;
        at += 5;
        if (len > idat.size() - at || pos + len > total) return false;
        const char* src = idat.data() + at;
        // The zlib checksum covers the filter bytes too, so it runs over the whole block before
        // the rows are taken apart.
        adler = adler32(adler, reinterpret_cast<const Bytef*>(src), static_cast<uInt>(len));
        // Blocks end anywhere in a row, so pos carries the place over from block to block. With
        // rows of 8 bytes, pos 12 is row 1, byte 3 of its 9; the copy goes to out at 8 + 2 = 10
        // and takes at most 6 bytes.
        for (size_t left = len; left > 0;) {
            const size_t inRow = pos % (row + 1);
            if (inRow == 0) {
                if (*src != 0) return false;  // a filtered row
                ++src, ++pos, --left;
                continue;
            }
            const size_t n = std::min(left, row + 1 - inRow);
            std::memcpy(out.data() + (pos / (row + 1)) * row + (inRow - 1), src, n);
            src += n, pos += n, left -= n;
        }
        at += len;
    }
    // Succeeds when every row arrived and the checksum after the last block agrees.
    return pos == total && at + 4 <= idat.size() && get32(idat, at) == static_cast<uint32_t>(adler);
}

/// A file mapped read-only: the picture is copied once, from the page cache straight into the texture.
class MappedFile {
  public:
    explicit MappedFile(const std::string& path) {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return;
        struct stat st {};
        // An empty file cannot be mapped, so it leaves ok() false just like one that fails to
        // open.
        if (::fstat(fd, &st) == 0 && st.st_size > 0) {
            void* p = ::mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
            if (p != MAP_FAILED) {
                data_ = static_cast<const char*>(p);
                size_ = static_cast<size_t>(st.st_size);
            }
        }
        ::close(fd);
    }
    ~MappedFile() {
        if (data_) ::munmap(const_cast<char*>(data_), size_);
    }
    // A copy would unmap the same memory a second time.
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;
    bool ok() const { return data_ != nullptr; }
    // Valid while this object lives; empty when ok() is false.
    std::string_view bytes() const { return {data_, size_}; }

  private:
    const char* data_ = nullptr;
    size_t size_ = 0;
};

// Needs x, y, w and h filled in. In a 64 x 32 texture a sprite at (2, 2) of 12 x 6 gets v from
// 8/32 = 0.25 at its bottom to 2/32 = 0.0625 at its top.
void setUv(SpriteInfo& info, int texW, int texH) {
    const float iw = 1.f / static_cast<float>(texW), ih = 1.f / static_cast<float>(texH);
    // Row 0 is v = 0 and the top of the sprite, so the bottom edge has the larger v.
    info.uv.min = vec2(static_cast<float>(info.x) * iw, static_cast<float>(info.y + info.h) * ih);
    info.uv.max = vec2(static_cast<float>(info.x + info.w) * iw, static_cast<float>(info.y) * ih);
}

}  // namespace

void SpriteAtlas::add(SpriteInfo info) {
    // Copied first, because info is moved into the map and the warning still needs the name.
    const std::string key = info.name;
    if (!sprites_.emplace(key, std::move(info)).second)
        Log::warn("atlas \"" + name_ + "\": sprite \"" + key + "\" given twice, the first is kept");
}

std::shared_ptr<SpriteAtlas> SpriteAtlas::build(std::string name, std::vector<SpriteSource> entries) {
    for (const SpriteSource& s : entries) {
        // The copy loop below indexes rgba by w and h without further checks, so a buffer of any
        // other length is refused here.
        if (s.w <= 0 || s.h <= 0 ||
            s.rgba.size() != static_cast<size_t>(s.w) * static_cast<size_t>(s.h) * 4) {
            Log::error("atlas \"" + name + "\": sprite \"" + s.name + "\" has a malformed pixel buffer");
            return nullptr;
        }
    }
    // Indices are sorted rather than the sprites, so place[i] still belongs to entries[i]. Tallest
    // first wastes little height on a shelf, and the stable sort keeps equal heights in the given
    // order, so the same input packs the same way.
    std::vector<size_t> order(entries.size());
    std::iota(order.begin(), order.end(), size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return entries[a].h > entries[b].h; });
    // The power-of-two width whose texture, cut to the rows it uses, is smallest: every texel is decoded and
    // uploaded at start-up, so empty space costs time as well as memory.
    std::vector<Place> place, trial(entries.size());
    int width = 0, rows = 0;
    for (int w = 64; w <= kMaxSize; w *= 2) {
        int used = pack(entries, order, w, trial);
        // Skips a width too narrow for some sprite, or one that would need more rows than it has
        // columns. The texture is therefore never taller than wide, which keeps the height within
        // kMaxSize too.
        if (used < 0 || used > w) continue;
        // An atlas with no sprites still gets one row, since setUv and a texture need a height
        // above 0.
        used = std::max(used, 1);
        // Compares areas: 128 x 100 = 12800 beats 256 x 60 = 15360. On a tie the narrower width,
        // tried first, stays.
        if (width == 0 || static_cast<long>(w) * used < static_cast<long>(width) * rows) {
            width = w;
            rows = used;
            place = trial;
        }
    }
    if (width == 0) {
        Log::error("atlas \"" + name + "\": sprites do not fit in " + std::to_string(kMaxSize) + " square");
        return nullptr;
    }

    auto atlas = std::make_shared<SpriteAtlas>();
    atlas->name_ = name;
    UiTexture& t = atlas->tex_;
    t.name = name;
    t.w = width;
    t.h = rows;
    // Texels that no sprite or border reaches stay transparent black.
    t.rgba.assign(static_cast<size_t>(width) * static_cast<size_t>(rows) * 4, 0);
    for (size_t i = 0; i < entries.size(); ++i) {
        const SpriteSource& s = entries[i];
        const Place p = place[i];
        // Copy with the border pixels repeated once around the sprite.
        for (int yy = -1; yy <= s.h; ++yy) {
            // Row -1 repeats row 0 and row h repeats row h - 1; columns work alike. This ring uses
            // one of the two padding texels on each side, so the rings of neighbours never
            // overlap.
            const int sy = std::clamp(yy, 0, s.h - 1);
            for (int xx = -1; xx <= s.w; ++xx) {
                const int sx = std::clamp(xx, 0, s.w - 1);
                const uint8_t* src = &s.rgba[(static_cast<size_t>(sy) * s.w + sx) * 4];
                uint8_t* dst = &t.rgba[(static_cast<size_t>(p.y + yy) * width + (p.x + xx)) * 4];
                std::memcpy(dst, src, 4);
            }
        }
        SpriteInfo info;
        info.name = s.name;
        info.x = p.x;
        info.y = p.y;
        info.w = s.w;
        info.h = s.h;
        info.borderLeft = s.borderLeft;
        info.borderBottom = s.borderBottom;
        info.borderRight = s.borderRight;
        info.borderTop = s.borderTop;
        setUv(info, width, rows);
        atlas->add(std::move(info));
    }
    return atlas;
}

// Writes the picture before the table, so a failed picture leaves the table as it was. On failure
// error names the file concerned.
bool SpriteAtlas::writeFiles(const std::string& dir, std::string& error) const {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::create_directories(dir, ec);
    const std::string png = dir + "/" + name_ + ".png", table = dir + "/" + name_ + ".json";
    const std::optional<std::string> bytes = storedPng(tex_);
    if (!bytes || !writeTextFile(png, *bytes)) {
        error = png + ": cannot write the atlas picture";
        return false;
    }
    Json sprites = Json::array();
    for (const auto& [n, s] : sprites_)
        sprites.push_back(Json{{"name", s.name},
                               {"x", s.x},
                               {"y", s.y},
                               {"w", s.w},
                               {"h", s.h},
                               {"border", {s.borderLeft, s.borderBottom, s.borderRight, s.borderTop}}});
    // The border list above runs left, bottom, right, top, and readFiles takes it back by
    // position, so the two orders must change together.
    const Json doc{{"format", kTableFormat},       {"kind", "atlas"}, {"name", name_},
                   {"picture", name_ + ".png"},    {"w", tex_.w},     {"h", tex_.h},
                   {"sprites", std::move(sprites)}};
    if (!writeTextFile(table, dumpJson(doc))) {
        error = table + ": cannot write the atlas sprite table";
        return false;
    }
    return true;
}

std::shared_ptr<SpriteAtlas> SpriteAtlas::readFiles(const std::string& tableFile) {
    std::string text, err;
    if (!readTextFile(tableFile, text)) {
        Log::error(tableFile + ": atlas sprite table cannot be read");
        return nullptr;
    }
    const std::optional<Json> doc = parseJson(text, tableFile, err);
    if (!doc) {
        Log::error(err);
        return nullptr;
    }
    // Logs the reason with its place in the table and returns nullptr, so a check can end the
    // function in one statement.
    auto fail = [&](const JsonPath& at, const std::string& why) {
        Log::error(fileMessage(tableFile, locate(text, at), why));
        return nullptr;
    };
    // Changes out only on success. A number written with a fraction, such as 3.0, does not count
    // as whole, and the range is checked before narrowing to int.
    auto intAt = [](const Json& o, const char* key, int& out) {
        auto it = o.find(key);
        if (it == o.end() || !it->is_number_integer()) return false;
        const long long v = it->get<long long>();
        if (v < INT_MIN || v > INT_MAX) return false;
        out = static_cast<int>(v);
        return true;
    };
    if (!doc->is_object() || doc->value("kind", "") != "atlas" || doc->value("format", 0) != kTableFormat)
        return fail({}, "not an atlas sprite table of format " + std::to_string(kTableFormat));
    const Json& d = *doc;
    int w = 0, h = 0;
    if (!d.contains("name") || !d["name"].is_string() || !d.contains("picture") || !d["picture"].is_string())
        return fail({}, "an atlas table needs a \"name\" and a \"picture\"");
    if (!intAt(d, "w", w) || !intAt(d, "h", h) || w <= 0 || h <= 0 || w > kMaxSize || h > kMaxSize)
        return fail({}, "the atlas size must be whole numbers from 1 to " + std::to_string(kMaxSize));
    // The picture sits beside the table; a name that could reach elsewhere is refused.
    const std::string pic = d["picture"].get<std::string>();
    if (pic.empty() || pic.find('/') != std::string::npos || pic.find('\\') != std::string::npos ||
        pic == "." || pic == "..")
        return fail({{"picture"}}, "the picture must be a file name beside the table");
    // Resolved against the table's folder, so it does not depend on the working directory.
    const std::string picFile = (std::filesystem::path(tableFile).parent_path() / pic).string();

    auto atlas = std::make_shared<SpriteAtlas>();
    atlas->name_ = d["name"].get<std::string>();
    const auto sit = d.find("sprites");
    if (sit == d.end() || !sit->is_array()) return fail({}, "an atlas table needs a \"sprites\" list");
    for (size_t i = 0; i < sit->size(); ++i) {
        const Json& s = (*sit)[i];
        const JsonPath at{{"sprites"}, {"", static_cast<long>(i)}};
        SpriteInfo info;
        // Stays null when the entry is not an object or has no border. The chain below tests in
        // order and stops at the first failure, so border is not followed when null.
        const Json* border = s.is_object() && s.contains("border") ? &s["border"] : nullptr;
        int b[4] = {0, 0, 0, 0};
        bool ok = s.is_object() && s.contains("name") && s["name"].is_string() && intAt(s, "x", info.x) &&
                  intAt(s, "y", info.y) && intAt(s, "w", info.w) && intAt(s, "h", info.h) && border &&
                  border->is_array() && border->size() == 4;
        // The size of 4 was checked just above; the first bad border ends the loop with ok false.
        for (size_t k = 0; ok && k < 4; ++k) {
            ok = (*border)[k].is_number_integer() && (*border)[k].get<long long>() >= 0 &&
                 (*border)[k].get<long long>() <= kMaxSize;
            if (ok) b[k] = static_cast<int>((*border)[k].get<long long>());
        }
        if (!ok) return fail(at, "a sprite needs a name, whole x, y, w, h and four borders");
        info.name = s["name"].get<std::string>();
        // Written as a subtraction because x + w could overflow for numbers near INT_MAX. In a
        // picture 64 wide, a sprite 12 wide may start at 52 at the latest.
        if (info.w <= 0 || info.h <= 0 || info.x < 0 || info.y < 0 || info.x > w - info.w ||
            info.y > h - info.h)
            return fail(at, "sprite \"" + info.name + "\" lies outside the " + std::to_string(w) + " x " +
                                std::to_string(h) + " picture");
        info.borderLeft = b[0];
        info.borderBottom = b[1];
        info.borderRight = b[2];
        info.borderTop = b[3];
        setUv(info, w, h);
        atlas->add(std::move(info));
    }

    // Must outlive both decoders below, since bytes points into the mapping.
    const MappedFile file(picFile);
    const std::string_view bytes = file.bytes();
    if (!file.ok()) {
        Log::error(picFile + ": atlas picture cannot be read (named by " + tableFile + ")");
        return nullptr;
    }
    UiTexture& t = atlas->tex_;
    t.name = atlas->name_;
    t.w = w;
    t.h = h;
    if (readStoredPng(bytes, w, h, t.rgba)) return atlas;
    // Any other PNG (one an artist saved over the baked file) takes the general decoder.
    int pw = 0, ph = 0, comp = 0;
    // The final 4 asks for RGBA whatever the file holds; comp only receives the file's own channel
    // count.
    stbi_uc* px =
        stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()),
                              static_cast<int>(std::min<size_t>(bytes.size(), INT_MAX)), &pw, &ph, &comp, 4);
    if (!px) {
        Log::error(picFile + ": not a readable PNG picture (" + stbi_failure_reason() + ")");
        return nullptr;
    }
    // The texture coordinates were already computed from the table's size, so a picture of another
    // size would show the wrong parts.
    if (pw != w || ph != h) {
        stbi_image_free(px);
        Log::error(picFile + ": the picture is " + std::to_string(pw) + " x " + std::to_string(ph) +
                   ", its table " + tableFile + " says " + std::to_string(w) + " x " + std::to_string(h));
        return nullptr;
    }
    // Replaces whatever the failed fast read left in rgba. The decoder's buffer is separate and is
    // freed on both paths.
    t.rgba.assign(px, px + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    stbi_image_free(px);
    return atlas;
}

// The pointer leads into this atlas's own table, so it must not be kept longer than the atlas;
// null for an unknown name.
const SpriteInfo* SpriteAtlas::find(std::string_view sprite) const {
    auto it = sprites_.find(sprite);
    return it == sprites_.end() ? nullptr : &it->second;
}

std::vector<std::string> SpriteAtlas::names() const {
    std::vector<std::string> out;
    out.reserve(sprites_.size());
    for (auto& [n, s] : sprites_) out.push_back(n);
    return out;
}

}  // namespace eng
