// The OpenGL backend: an SDL window (or SDL's offscreen driver over Mesa's EGL), an OpenGL 3.3 core context
// through libepoxy, and only what OpenGL ES 3.0 also has. Each frame is drawn into a frame target, then
// copied to the window, so captures and image passes read a well-defined picture.
#include <SDL2/SDL.h>
#include <dlfcn.h>
#include <epoxy/gl.h>
#include <link.h>

#include <algorithm>
#include <map>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/render/Backend.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Shading.h"
#include "engine/render/Texture.h"

namespace eng {
namespace {

// Places each instance by its own matrix, which takes attribute locations 4 to 7. The normal goes
// through the inverse transpose so that it stays perpendicular under uneven scale. v is flipped
// after tiling and offset because pixel rows are uploaded top first, which puts the top row at
// GL's v = 0. Light is added here only in mode 1; uLightDir is the way the light travels, hence
// the minus sign.
const char* kMeshVs = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColour;
layout(location = 4) in mat4 aModel;
uniform mat4 uViewProj;
uniform vec4 uColour;
uniform vec4 uTexST;
uniform vec3 uLightDir;
uniform vec3 uLightColour;
uniform vec3 uAmbient;
uniform int uLitMode;
out vec2 vUv;
out vec4 vColour;
out vec3 vNormal;
void main() {
    vec4 wp = aModel * vec4(aPos, 1.0);
    gl_Position = uViewProj * wp;
    vec3 n = normalize(transpose(inverse(mat3(aModel))) * aNormal);
    vNormal = n;
    vec2 uv = aUv * uTexST.xy + uTexST.zw;
    vUv = vec2(uv.x, 1.0 - uv.y);
    vec4 c = uColour * aColour;
    if (uLitMode == 1) c.rgb *= uAmbient + uLightColour * max(dot(n, -uLightDir), 0.0);
    vColour = c;
}
)";

// uRound holds the clip circle's centre and radius in the target's pixels, and a radius of 0 turns
// the test off. Mode 2 lights each pixel; the normal is normalised again because interpolating
// between vertices shortens it.
const char* kMeshFs = R"(
in vec2 vUv;
in vec4 vColour;
in vec3 vNormal;
uniform sampler2D uTex;
uniform int uLitMode;
uniform vec3 uLightDir;
uniform vec3 uLightColour;
uniform vec3 uAmbient;
uniform vec3 uRound;
out vec4 fragColour;
void main() {
    if (uRound.z > 0.0 && distance(gl_FragCoord.xy, uRound.xy) > uRound.z) discard;
    vec4 c = texture(uTex, vUv) * vColour;
    if (uLitMode == 2) c.rgb *= uAmbient + uLightColour * max(dot(normalize(vNormal), -uLightDir), 0.0);
    fragColour = c;
}
)";

// Takes positions in pixels from the bottom left and maps them to clip space: on a screen 800
// wide, x = 0, 400 and 800 become -1, 0 and 1. Unlike the mesh shader it leaves v alone, so the
// batches must carry texture coordinates that already suit the uploaded rows.
const char* kScreenVs = R"(
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColour;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColour;
void main() {
    gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
    vUv = aUv;
    vColour = aColour;
}
)";

const char* kScreenFs = R"(
in vec2 vUv;
in vec4 vColour;
uniform sampler2D uTex;
out vec4 fragColour;
void main() { fragColour = texture(uTex, vUv) * vColour; }
)";

// Derives the texture coordinate from the corner itself, -1 to 0 and 1 to 1, so the quad needs no
// second attribute.
const char* kFilterVs = R"(
layout(location = 0) in vec2 aPos;
out vec2 vUv;
void main() {
    vUv = aPos * 0.5 + 0.5;
    gl_Position = vec4(aPos, 0.0, 1.0);
}
)";

// Averages up to eight samples with equal weight, each offset given in source texels; four taps
// count a quarter each. No taps means a plain copy, which also avoids dividing by zero. The array
// size of 8 must match the limit in GlBackend::filter.
const char* kFilterFs = R"(
in vec2 vUv;
uniform sampler2D uTex;
uniform vec2 uTexel;
uniform vec2 uTaps[8];
uniform int uTapCount;
out vec4 fragColour;
void main() {
    if (uTapCount == 0) {
        fragColour = texture(uTex, vUv);
        return;
    }
    vec4 sum = vec4(0.0);
    for (int i = 0; i < 8; ++i) {
        if (i >= uTapCount) break;
        sum += texture(uTex, vUv + uTaps[i] * uTexel);
    }
    fragColour = sum / float(uTapCount);
}
)";

// Keeps every library loaded by the time a context exists (the GL driver and what it pulled in) for the life
// of the process: later contexts start faster, the driver's process-wide state stays owned by a loaded
// library instead of looking leaked when it is unloaded at exit, and no unloaded library leaves a stale
// thread-local slot for the leak checker to trip over (it crashed on one from a library outside the driver).
void pinDriverLibraries() {
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) -> int {
            const char* n = info->dlpi_name;
            // The main program is listed with an empty name and needs no pinning. Returning 0
            // makes the walk go on to the next library.
            if (!n || !*n) return 0;
            dlopen(n, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);  // takes one more reference; never closed
            return 0;
        },
        nullptr);
}

// Returns a shader the caller must delete, or 0 with the driver's log in error; the failed shader
// is deleted here.
GLuint compile(GLenum type, const std::string& src, std::string& error) {
    GLuint s = glCreateShader(type);
    const char* p = src.c_str();
    glShaderSource(s, 1, &p, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        error = std::string("shader compile failed: ") + log;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

// Returns a program the caller owns, or 0 with the reason in error. The header is put in front
// because #version has to come before any other code.
GLuint link(const char* vs, const char* fs, bool es, std::string& error) {
    // The same sources serve desktop GL 3.3 and GLES 3.0; only the header differs.
    std::string head =
        es ? "#version 300 es\nprecision highp float;\nprecision highp int;\n" : "#version 330 core\n";
    GLuint v = compile(GL_VERTEX_SHADER, head + vs, error);
    if (!v) return 0;
    GLuint f = compile(GL_FRAGMENT_SHADER, head + fs, error);
    if (!f) {
        glDeleteShader(v);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    // While attached, the shaders are only marked for deletion; they go when the program does, so
    // no one has to keep their names.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        error = std::string("shader link failed: ") + log;
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

// The GPU copy of one mesh. A zero vao means the buffers are not made yet; version is the mesh's
// version at the last upload, and lastUsed is the frame number that evictUnused measures age from.
struct GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei count = 0;
    uint32_t version = 0;
    int64_t lastUsed = 0;
};

// The GPU copy of one texture. lastUsed is kept up only for scene textures; canvas textures are
// dropped when the canvas no longer has them.
struct GpuTex {
    GLuint tex = 0;
    uint32_t version = 0;
    int64_t lastUsed = 0;
};

// An offscreen picture with an optional depth buffer. An fbo of 0 means that making it failed, and
// depth stays 0 when none was asked for.
struct GlTarget {
    GLuint fbo = 0, tex = 0, depth = 0;
    int w = 0, h = 0;
};

// Owns the window, the context and every GL object made through it. init must succeed before
// anything else is called. A frame then runs from beginFrame, which clears the frame target,
// through drawView for each view and drawScreen on top, to endFrame, which copies the result to
// the window. GPU copies are made on first use and compared by version, so the drawing calls
// upload only what has changed, apart from temporary meshes and per-draw data.
class GlBackend final : public Backend {
  public:
    // Also cleans up after an init that stopped halfway: GL ignores deleting the name 0, and the
    // flags and null tests skip what never came up. The order matters, as GL objects need their
    // context current, the context goes before its window, and the window before the video
    // subsystem.
    ~GlBackend() override {
        if (ctx_) {
            SDL_GL_MakeCurrent(window_, ctx_);
            for (auto& [id, m] : meshes_) freeMesh(m);
            freeMesh(stream_);
            for (auto& [id, t] : textures_) glDeleteTextures(1, &t.tex);
            for (auto& [id, t] : canvasTex_) glDeleteTextures(1, &t.tex);
            for (auto& [id, t] : targets_) freeTarget(t);
            freeTarget(frame_);
            glDeleteTextures(1, &white_);
            glDeleteBuffers(1, &instanceVbo_);
            glDeleteBuffers(1, &screenVbo_);
            glDeleteBuffers(1, &screenIbo_);
            glDeleteVertexArrays(1, &screenVao_);
            glDeleteBuffers(1, &quadVbo_);
            glDeleteVertexArrays(1, &quadVao_);
            glDeleteProgram(meshProg_);
            glDeleteProgram(screenProg_);
            glDeleteProgram(filterProg_);
            SDL_GL_DeleteContext(ctx_);
        }
        if (window_) SDL_DestroyWindow(window_);
        if (videoUp_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    bool init(int w, int h, bool offscreen, const std::string& title, std::string& error) {
        // SDL picks its video driver while starting the subsystem, so the hint has to be set
        // before that.
        if (offscreen) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            error = std::string("cannot start SDL video: ") + SDL_GetError();
            return false;
        }
        // Set only after a successful start, so the destructor's quit pairs with exactly one init.
        videoUp_ = true;
        // SDL reads these attributes when it creates the window and the context, so they must come
        // before both.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        Uint32 flags = SDL_WINDOW_OPENGL | (offscreen ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN);
        window_ =
            SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
        if (!window_) {
            error = std::string("cannot open the window: ") + SDL_GetError();
            return false;
        }
        ctx_ = SDL_GL_CreateContext(window_);
        if (!ctx_) {
            error = std::string("cannot make an OpenGL 3.3 core context: ") + SDL_GetError();
            return false;
        }
        SDL_GL_SetSwapInterval(0);  // the frame limiter paces us, not vsync
        pinDriverLibraries();
        es_ = !epoxy_is_desktop_gl();
        // epoxy reports the version as ten times the major number plus the minor, so 3.3 reads as
        // 33 and ES 3.0 as 30.
        if (epoxy_gl_version() < (es_ ? 30 : 33)) {
            error = "OpenGL " + std::to_string(epoxy_gl_version()) + " is too old (3.3 or ES 3.0 needed)";
            return false;
        }
        meshProg_ = link(kMeshVs, kMeshFs, es_, error);
        screenProg_ = link(kScreenVs, kScreenFs, es_, error);
        filterProg_ = link(kFilterVs, kFilterFs, es_, error);
        // All three are linked before this test, so if several fail, error holds the reason of the
        // last one.
        if (!meshProg_ || !screenProg_ || !filterProg_) return false;

        uint8_t whitePx[4] = {255, 255, 255, 255};
        // Stands in wherever a draw has no texture: sampling white multiplies by 1, so the shaders
        // need no untextured variant.
        white_ = makeTexture(1, 1, whitePx, false, false);
        // Must exist before the first setupMeshVao, which records this buffer in the vertex array
        // for the instance matrices.
        glGenBuffers(1, &instanceVbo_);

        glGenVertexArrays(1, &screenVao_);
        glGenBuffers(1, &screenVbo_);
        glGenBuffers(1, &screenIbo_);
        glBindVertexArray(screenVao_);
        glBindBuffer(GL_ARRAY_BUFFER, screenVbo_);
        // The index buffer binding is stored in the bound vertex array, so binding screenVao_
        // later brings screenIbo_ with it. The GL_ARRAY_BUFFER binding is not, which is why
        // drawScreen binds screenVbo_ again before filling it.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, screenIbo_);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex2D),
                              reinterpret_cast<void*>(offsetof(Vertex2D, pos)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex2D),
                              reinterpret_cast<void*>(offsetof(Vertex2D, uv)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex2D),
                              reinterpret_cast<void*>(offsetof(Vertex2D, colour)));

        // Two counter-clockwise triangles that cover clip space from -1 to 1, six corners of two
        // floats each.
        const float quad[] = {-1, -1, 1, -1, 1, 1, -1, -1, 1, 1, -1, 1};
        glGenVertexArrays(1, &quadVao_);
        glGenBuffers(1, &quadVbo_);
        glBindVertexArray(quadVao_);
        glBindBuffer(GL_ARRAY_BUFFER, quadVbo_);
        glBufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
        glBindVertexArray(0);

        // Meshes flagged as temporary share this one set of buffers, so it is made once up front.
        setupMeshVao(stream_);
        frame_ = makeTarget(w, h, true);
        if (!frame_.fbo) {
            error = "cannot make the frame target";
            return false;
        }
        return true;
    }

    bool isNull() const override { return false; }

    void beginFrame(int w, int h) override {
        ++frameNo_;
        // The target follows the screen size. A new one starts with undefined contents, which the
        // clear below settles, and a side of 0 becomes 1 because a framebuffer needs some area.
        if (w != frame_.w || h != frame_.h) {
            freeTarget(frame_);
            frame_ = makeTarget(std::max(1, w), std::max(1, h), true);
        }
        glBindFramebuffer(GL_FRAMEBUFFER, frame_.fbo);
        glViewport(0, 0, frame_.w, frame_.h);
        // glClear obeys the scissor box and the depth mask, so both are opened here; otherwise
        // part of the last frame or its depth could stay.
        glDisable(GL_SCISSOR_TEST);
        glClearColor(0, 0, 0, 1);
        if (es_)
            glClearDepthf(1.f);  // the ES name; desktop 3.3 has it only through an extension
        else
            glClearDepth(1.0);
        glDepthMask(GL_TRUE);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }

    void drawView(const ViewPacket& v, RenderStats& stats) override {
        ++stats.views;
        // An empty viewport still counts as a view in the stats but draws nothing, and its effect
        // does not run.
        if (v.vw <= 0 || v.vh <= 0) return;
        GlTarget* fxTarget = nullptr;
        int fxId = 0;
        // A view with an effect is drawn into a target of its own, of the viewport's size and
        // starting at 0, 0. The effect then writes the picture into the frame, so its passes can
        // read the view while drawing elsewhere.
        if (v.effect) {
            fxId = createTarget({v.vw, v.vh, true});
            fxTarget = &targets_[fxId];
            glBindFramebuffer(GL_FRAMEBUFFER, fxTarget->fbo);
            glViewport(0, 0, v.vw, v.vh);
            glDisable(GL_SCISSOR_TEST);
        } else {
            glBindFramebuffer(GL_FRAMEBUFFER, frame_.fbo);
            glViewport(v.vx, v.vy, v.vw, v.vh);
            // glClear ignores the viewport, so without the scissor a small inset view would wipe
            // the whole frame.
            glEnable(GL_SCISSOR_TEST);
            glScissor(v.vx, v.vy, v.vw, v.vh);
        }
        // A depth clear keeps the colours of earlier views and draws on top of them; for None the
        // value stays 0, and the view is depth tested against what is already there.
        GLbitfield clear = 0;
        if (v.clear == ClearMode::Colour) clear = GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT;
        if (v.clear == ClearMode::Depth) clear = GL_DEPTH_BUFFER_BIT;
        glClearColor(v.background.r, v.background.g, v.background.b, v.background.a);
        glDepthMask(GL_TRUE);
        if (clear) glClear(clear);

        glUseProgram(meshProg_);
        mat4 vp = v.proj * v.view;
        glUniformMatrix4fv(loc(meshProg_, "uViewProj"), 1, GL_FALSE, &vp[0][0]);
        vec3 ld = glm::normalize(v.light.dir);
        glUniform3fv(loc(meshProg_, "uLightDir"), 1, &ld[0]);
        glUniform3fv(loc(meshProg_, "uLightColour"), 1, &v.light.colour[0]);
        glUniform3fv(loc(meshProg_, "uAmbient"), 1, &v.light.ambient[0]);
        glUniform1i(loc(meshProg_, "uTex"), 0);
        // The clip circle in the target's pixels: an image pass draws the view at the target's origin.
        const float ox = fxTarget ? 0.f : static_cast<float>(v.vx),
                    oy = fxTarget ? 0.f : static_cast<float>(v.vy);
        // Half the shorter side makes the circle fit: a 200 x 100 viewport at (10, 20) drawn
        // straight to the frame gets centre (110, 70) and radius 50. A radius of 0 switches the
        // clip off.
        const float radius = v.round ? 0.5f * static_cast<float>(std::min(v.vw, v.vh)) : 0.f;
        glUniform3f(loc(meshProg_, "uRound"), ox + 0.5f * static_cast<float>(v.vw),
                    oy + 0.5f * static_cast<float>(v.vh), radius);
        glActiveTexture(GL_TEXTURE0);
        glEnable(GL_DEPTH_TEST);
        // Less-or-equal lets a surface drawn again at exactly the same depth replace the first.
        glDepthFunc(GL_LEQUAL);
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        glFrontFace(GL_CCW);

        for (const DrawBatch& b : v.batches) {
            if (!b.mesh || !b.shading || b.models.empty()) continue;
            const Shading& s = *b.shading;
            ShadingKind k = s.drawnKind();
            // Lit shadings from level 300 up are lit per pixel (2) and lower ones per vertex (1).
            // Fade is lit per vertex whatever its level, and the remaining kinds are unlit (0).
            int lit = k == ShadingKind::Lit ? (s.level() >= 300 ? 2 : 1) : k == ShadingKind::Fade ? 1 : 0;
            glUniform1i(loc(meshProg_, "uLitMode"), lit);
            Colour c = s.colour();
            // An opaque shading ignores the alpha of its own colour; vertex and texture alpha
            // still reach the target.
            if (!s.transparent()) c.a = 1.f;
            glUniform4fv(loc(meshProg_, "uColour"), 1, &c[0]);
            vec4 st(s.texScale(), s.texOffset());
            glUniform4fv(loc(meshProg_, "uTexST"), 1, &st[0]);
            glBindTexture(GL_TEXTURE_2D, s.texture() ? texture(*s.texture()) : white_);
            if (s.transparent()) {
                // Additive adds the source scaled by its alpha. The other case blends colours by
                // alpha but has its own alpha factors, so an opaque target stays opaque: 0.5 over
                // 1 gives 0.5 + 0.5 * 1 = 1, where a single pair of factors would give 0.75.
                glEnable(GL_BLEND);
                if (k == ShadingKind::Additive)
                    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
                else
                    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
                // Transparent surfaces are tested against depth but do not write it, so they
                // cannot hide something drawn after them. Batches are drawn in the order given, so
                // the caller decides what blends over what.
                glDepthMask(GL_FALSE);
            } else {
                glDisable(GL_BLEND);
                glDepthMask(GL_TRUE);
            }
            GpuMesh* gm = b.temp ? streamMesh(*b.mesh) : mesh(*b.mesh);
            if (!gm || gm->count == 0) continue;
            glBindVertexArray(gm->vao);
            glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
            // The mesh's vertex array already points its matrix attributes at this buffer, so only
            // the contents change per batch. Giving it fresh storage lets the driver keep the old
            // data for draws still in progress.
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(b.models.size() * sizeof(mat4)),
                         b.models.data(), GL_STREAM_DRAW);
            glDrawElementsInstanced(GL_TRIANGLES, gm->count, GL_UNSIGNED_INT, nullptr,
                                    static_cast<GLsizei>(b.models.size()));
            ++stats.drawCalls;
            stats.instances += static_cast<int>(b.models.size());
            stats.triangles += static_cast<long long>(b.mesh->triangleCount() * b.models.size());
        }
        // Leaves the state as later passes expect it: the depth mask open for the next clear, and
        // no scissor that would cut an effect's passes.
        glBindVertexArray(0);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
        glDisable(GL_CULL_FACE);
        glDisable(GL_SCISSOR_TEST);

        if (v.effect && fxTarget) {
            // filter needs this rectangle when an effect writes to the frame, as that target
            // covers the whole screen and not just this view. It has to be set before onViewImage
            // runs.
            viewport_[0] = v.vx;
            viewport_[1] = v.vy;
            viewport_[2] = v.vw;
            viewport_[3] = v.vh;
            RenderTarget src(fxId, v.vw, v.vh, true), dst(kFrameTarget, v.vw, v.vh, false);
            v.effect->onViewImage(&src, &dst);
            // The source lives only for this one call, so an effect must not keep its id for a
            // later frame.
            destroyTarget(fxId);
        }
    }

    void drawScreen(const std::vector<ScreenBatch>& batches, const Canvas2D& canvas,
                    RenderStats& stats) override {
        // Done before any batch is drawn, so copies of textures the canvas has dropped are freed
        // even if nothing is drawn.
        pruneCanvasTextures(canvas);
        glBindFramebuffer(GL_FRAMEBUFFER, frame_.fbo);
        glViewport(0, 0, frame_.w, frame_.h);
        // Batches simply cover each other in list order, so depth plays no part, and culling is
        // off so that a quad's winding does not matter.
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glEnable(GL_BLEND);
        glUseProgram(screenProg_);
        glUniform2f(loc(screenProg_, "uScreen"), static_cast<float>(frame_.w), static_cast<float>(frame_.h));
        glUniform1i(loc(screenProg_, "uTex"), 0);
        glActiveTexture(GL_TEXTURE0);
        glBindVertexArray(screenVao_);
        glBindBuffer(GL_ARRAY_BUFFER, screenVbo_);
        for (const ScreenBatch& b : batches) {
            size_t quads = b.quadCount();
            if (!quads) continue;
            // The clip box is in frame pixels from the bottom left. Its size is held at 0 or more
            // because GL rejects a negative scissor size with an error and would keep the previous
            // box.
            if (b.scissor) {
                glEnable(GL_SCISSOR_TEST);
                glScissor(static_cast<GLint>(b.clip.x), static_cast<GLint>(b.clip.y),
                          static_cast<GLsizei>(std::max(0.f, b.clip.w)),
                          static_cast<GLsizei>(std::max(0.f, b.clip.h)));
            } else {
                glDisable(GL_SCISSOR_TEST);
            }
            if (b.blend == Blend2D::Additive)
                glBlendFunc(GL_SRC_ALPHA, GL_ONE);
            else
                glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            glBindTexture(GL_TEXTURE_2D, canvasTexture(canvas, b.texture));
            // Must run while screenVao_ is bound, as it may rebind and refill that vertex array's
            // index buffer.
            ensureQuadIndices(quads);
            // Four corners per quad are sent and six indices drawn: 10 quads take 40 vertices, 60
            // indices and count as 20 triangles.
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(quads * 4 * sizeof(Vertex2D)),
                         b.verts.data(), GL_STREAM_DRAW);
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(quads * 6), GL_UNSIGNED_INT, nullptr);
            ++stats.drawCalls;
            stats.triangles += static_cast<long long>(quads * 2);
        }
        glBindVertexArray(0);
        glDisable(GL_SCISSOR_TEST);
        glDisable(GL_BLEND);
    }

    void endFrame() override {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, frame_.fbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        int ww = 0, wh = 0;
        // The window's drawable size can differ from the frame's, on high-density displays for
        // instance, so the copy stretches with linear filtering.
        SDL_GL_GetDrawableSize(window_, &ww, &wh);
        glBlitFramebuffer(0, 0, frame_.w, frame_.h, 0, 0, ww, wh, GL_COLOR_BUFFER_BIT, GL_LINEAR);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        SDL_GL_SwapWindow(window_);
        // Checking every 300 frames for an age above 600 means an unused copy goes 601 to 900
        // frames after its last use.
        if (frameNo_ % 300 == 0) evictUnused();
        // Reads one error flag per frame. The flag stays set until it is read, so the failing call
        // may be anywhere since the last check; using the code as the key separates one kind of
        // error from another in the log.
        if (GLenum err = glGetError(); err != GL_NO_ERROR)
            Log::once("gl error " + std::to_string(err),
                      "OpenGL error " + std::to_string(err) + " while drawing");
    }

    // Reads the frame target and not the window, so it still works after endFrame has swapped,
    // until the next beginFrame clears the picture. The rows are copied in reverse: with a height
    // of 100, GL's row 0 lands in row 99.
    Image capture() override {
        Image img;
        img.w = frame_.w;
        img.h = frame_.h;
        std::vector<uint8_t> up(static_cast<size_t>(img.w) * static_cast<size_t>(img.h) * 4);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, frame_.fbo);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, img.w, img.h, GL_RGBA, GL_UNSIGNED_BYTE, up.data());
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        img.rgba.resize(up.size());
        const size_t row = static_cast<size_t>(img.w) * 4;
        for (int y = 0; y < img.h; ++y)  // GL reads bottom row first; images keep the top row first
            std::copy_n(up.data() + static_cast<size_t>(y) * row, row,
                        img.rgba.data() + static_cast<size_t>(img.h - 1 - y) * row);
        return img;
    }

    // Ids count up from 1 and are not used again after destroyTarget, so an old id finds nothing
    // instead of someone else's target. 0 reports failure.
    int createTarget(const TargetDesc& d) override {
        GlTarget t = makeTarget(d.w, d.h, d.depth);
        if (!t.fbo) return 0;
        int id = nextTarget_++;
        targets_[id] = t;
        return id;
    }

    void destroyTarget(int id) override {
        auto it = targets_.find(id);
        if (it == targets_.end()) return;
        freeTarget(it->second);
        targets_.erase(it);
    }

    // Draws src over the whole of dst through the averaging shader. An unknown id makes it return
    // without drawing. With kFrameTarget as dst, the output goes to the viewport that drawView
    // stored, so that case belongs inside an effect's onViewImage.
    void filter(int src, int dst, const std::vector<vec2>& taps) override {
        auto s = targets_.find(src);
        if (s == targets_.end()) return;
        if (dst == kFrameTarget) {
            glBindFramebuffer(GL_FRAMEBUFFER, frame_.fbo);
            glViewport(viewport_[0], viewport_[1], viewport_[2], viewport_[3]);
        } else {
            auto d = targets_.find(dst);
            if (d == targets_.end()) return;
            glBindFramebuffer(GL_FRAMEBUFFER, d->second.fbo);
            glViewport(0, 0, d->second.w, d->second.h);
        }
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_BLEND);
        glDisable(GL_CULL_FACE);
        glUseProgram(filterProg_);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, s->second.tex);
        glUniform1i(loc(filterProg_, "uTex"), 0);
        glUniform2f(loc(filterProg_, "uTexel"), 1.f / static_cast<float>(s->second.w),
                    1.f / static_cast<float>(s->second.h));
        // Taps beyond the eighth are dropped, as the shader's array holds no more; the average is
        // then taken over the eight that remain.
        int n = static_cast<int>(std::min<size_t>(taps.size(), 8));
        glUniform1i(loc(filterProg_, "uTapCount"), n);
        if (n) glUniform2fv(loc(filterProg_, "uTaps"), n, &taps[0][0]);
        glBindVertexArray(quadVao_);
        glDrawArrays(GL_TRIANGLES, 0, 6);
        glBindVertexArray(0);
    }

  private:
    // Remembers each uniform's location per program, which saves asking the driver on every draw.
    // A missing uniform is remembered too, as -1, which the glUniform calls ignore. The entries
    // stay valid because the programs live until the destructor.
    GLint loc(GLuint prog, const char* name) {
        auto key = std::make_pair(prog, std::string(name));
        auto it = locs_.find(key);
        if (it != locs_.end()) return it->second;
        GLint l = glGetUniformLocation(prog, name);
        locs_[key] = l;
        return l;
    }

    // A null px only reserves storage, as render targets need. Textures with mipmaps repeat and
    // blend between levels; the others clamp, so their edges do not pick up colour from the
    // opposite side. The new texture is left bound to the active unit, replacing whatever was
    // bound there.
    static GLuint makeTexture(int w, int h, const uint8_t* px, bool smooth, bool mips) {
        GLuint t = 0;
        glGenTextures(1, &t);
        glBindTexture(GL_TEXTURE_2D, t);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
        if (mips) glGenerateMipmap(GL_TEXTURE_2D);
        // Has to be set even without mipmaps: GL's default filter expects them, and a texture
        // lacking them would count as incomplete.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                        mips     ? GL_LINEAR_MIPMAP_LINEAR
                        : smooth ? GL_LINEAR
                                 : GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, smooth ? GL_LINEAR : GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, mips ? GL_REPEAT : GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, mips ? GL_REPEAT : GL_CLAMP_TO_EDGE);
        return t;
    }

    // Finds the GPU copy by the texture's id and uploads again when the version differs. The old
    // copy is deleted and a new one made, since setPixels may have changed the size as well.
    // Marking the use on each call is what keeps evictUnused away.
    GLuint texture(const Texture& t) {
        GpuTex& g = textures_[t.id()];
        g.lastUsed = frameNo_;
        if (g.tex && g.version == t.version()) return g.tex;
        if (g.tex) glDeleteTextures(1, &g.tex);
        g.tex = makeTexture(t.width(), t.height(), t.pixels().data(), true, true);
        g.version = t.version();
        return g.tex;
    }

    // Id 0 and ids the canvas does not know give white, so such quads show their plain vertex
    // colour.
    GLuint canvasTexture(const Canvas2D& canvas, TextureId id) {
        const CanvasTexture* ct = id ? canvas.texture(id) : nullptr;
        if (!ct) return white_;
        GpuTex& g = canvasTex_[id];
        if (g.tex && g.version == ct->version) return g.tex;
        if (g.tex) glDeleteTextures(1, &g.tex);
        g.tex = makeTexture(ct->w, ct->h, ct->rgba.data(), ct->smooth, false);
        g.version = ct->version;
        return g.tex;
    }

    void pruneCanvasTextures(const Canvas2D& canvas) {
        for (auto it = canvasTex_.begin(); it != canvasTex_.end();) {
            if (!canvas.texture(it->first)) {
                glDeleteTextures(1, &it->second.tex);
                // erase returns the next entry, so the loop must not step forward as well.
                it = canvasTex_.erase(it);
            } else {
                ++it;
            }
        }
    }

    // Records the whole vertex layout in a new vertex array: the mesh's own buffer for locations 0
    // to 3 and the shared instance buffer for 4 to 7. Each pointer call captures the buffer bound
    // at that moment, so the binds must stay in front of their attributes. The locations must
    // match kMeshVs.
    void setupMeshVao(GpuMesh& g) {
        glGenVertexArrays(1, &g.vao);
        glGenBuffers(1, &g.vbo);
        glGenBuffers(1, &g.ibo);
        glBindVertexArray(g.vao);
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                              reinterpret_cast<void*>(offsetof(Vertex, pos)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                              reinterpret_cast<void*>(offsetof(Vertex, normal)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                              reinterpret_cast<void*>(offsetof(Vertex, uv)));
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                              reinterpret_cast<void*>(offsetof(Vertex, colour)));
        // Per-instance model matrix, one column per attribute.
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
        // Column i starts 16 * i bytes into the matrix, so location 6 reads from byte 32. The
        // divisor of 1 moves on once per instance instead of once per vertex.
        for (int i = 0; i < 4; ++i) {
            GLuint a = static_cast<GLuint>(4 + i);
            glEnableVertexAttribArray(a);
            glVertexAttribPointer(a, 4, GL_FLOAT, GL_FALSE, sizeof(mat4),
                                  reinterpret_cast<void*>(sizeof(vec4) * static_cast<size_t>(i)));
            glVertexAttribDivisor(a, 1);
        }
        glBindVertexArray(0);
    }

    // The vertex array is bound first because the index buffer binding belongs to it; otherwise
    // the bind would change whichever mesh was bound before. Recording count and version here is
    // what lets mesh skip the next upload.
    static void upload(GpuMesh& g, const Mesh& m, GLenum usage) {
        glBindVertexArray(g.vao);
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.verts.size() * sizeof(Vertex)),
                     m.verts.data(), usage);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.indices.size() * sizeof(uint32_t)),
                     m.indices.data(), usage);
        g.count = static_cast<GLsizei>(m.indices.size());
        g.version = m.version();
    }

    // Returns the cached copy, building it on first use. A count of 0 forces an upload too, so a
    // fresh entry is filled even if the mesh's version happens to be 0. The pointer holds until
    // the entry is evicted, which happens only in endFrame.
    GpuMesh* mesh(const Mesh& m) {
        GpuMesh& g = meshes_[m.id()];
        g.lastUsed = frameNo_;
        if (!g.vao) setupMeshVao(g);
        if (g.version != m.version() || g.count == 0) upload(g, m, GL_STATIC_DRAW);
        return &g;
    }

    // Uploads on every call without comparing versions, since the buffers may hold another mesh.
    // The result is good only until the next temporary batch overwrites it.
    GpuMesh* streamMesh(const Mesh& m) {
        upload(stream_, m, GL_STREAM_DRAW);
        return &stream_;
    }

    // Makes the shared index buffer cover at least this many quads. It grows to double or more, so
    // a slowly rising count causes few rebuilds: from 10, a need for 11 gives 20. Each quad is
    // split into two triangles along its first diagonal; quad 1 uses 4, 5, 6 and 4, 6, 7.
    // screenVao_ must be bound.
    void ensureQuadIndices(size_t quads) {
        if (quads <= quadIndexCap_) return;
        size_t cap = std::max<size_t>(quads, quadIndexCap_ * 2);
        std::vector<uint32_t> idx;
        idx.reserve(cap * 6);
        for (uint32_t q = 0; q < cap; ++q) {
            uint32_t b = q * 4;
            idx.insert(idx.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
        }
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, screenIbo_);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(uint32_t)),
                     idx.data(), GL_STATIC_DRAW);
        quadIndexCap_ = cap;
    }

    // Clearing the handles makes a second call do nothing and lets the entry be set up afresh.
    static void freeMesh(GpuMesh& g) {
        if (g.vao) glDeleteVertexArrays(1, &g.vao);
        if (g.vbo) glDeleteBuffers(1, &g.vbo);
        if (g.ibo) glDeleteBuffers(1, &g.ibo);
        g = {};
    }

    // Meshes and textures nobody drew for a while are probably gone; their GPU copies go too.
    void evictUnused() {
        for (auto it = meshes_.begin(); it != meshes_.end();) {
            if (frameNo_ - it->second.lastUsed > 600) {
                freeMesh(it->second);
                it = meshes_.erase(it);
            } else {
                ++it;
            }
        }
        for (auto it = textures_.begin(); it != textures_.end();) {
            if (frameNo_ - it->second.lastUsed > 600) {
                glDeleteTextures(1, &it->second.tex);
                it = textures_.erase(it);
            } else {
                ++it;
            }
        }
    }

    // Makes a colour texture with linear filtering, so taps between texels blend, and a 24-bit
    // depth buffer if asked. An incomplete framebuffer is freed and returned as an empty GlTarget.
    // The default framebuffer is bound on return, so callers must bind the target they want before
    // drawing.
    static GlTarget makeTarget(int w, int h, bool depth) {
        GlTarget t;
        t.w = w;
        t.h = h;
        glGenFramebuffers(1, &t.fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
        t.tex = makeTexture(w, h, nullptr, true, false);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.tex, 0);
        if (depth) {
            glGenRenderbuffers(1, &t.depth);
            glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
            glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.depth);
        }
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            freeTarget(t);
            t = {};
        }
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return t;
    }

    // Accepts empty and half-built targets, and resets t so that no stale handle is left behind.
    static void freeTarget(GlTarget& t) {
        if (t.fbo) glDeleteFramebuffers(1, &t.fbo);
        if (t.tex) glDeleteTextures(1, &t.tex);
        if (t.depth) glDeleteRenderbuffers(1, &t.depth);
        t = {};
    }

    SDL_Window* window_ = nullptr;
    SDL_GLContext ctx_ = nullptr;
    bool videoUp_ = false;
    bool es_ = false;
    GLuint meshProg_ = 0, screenProg_ = 0, filterProg_ = 0;
    GLuint white_ = 0, instanceVbo_ = 0;
    GLuint screenVao_ = 0, screenVbo_ = 0, screenIbo_ = 0, quadVao_ = 0, quadVbo_ = 0;
    // Number of quads screenIbo_ has indices for; it only ever grows.
    size_t quadIndexCap_ = 0;
    std::map<uint64_t, GpuMesh> meshes_;
    // Kept outside meshes_, so evictUnused does not touch it.
    GpuMesh stream_;
    std::map<uint64_t, GpuTex> textures_;
    std::map<TextureId, GpuTex> canvasTex_;
    std::map<int, GlTarget> targets_;
    int nextTarget_ = 1;
    GlTarget frame_;
    // The rectangle of the last view that had an effect, as x, y, width and height in frame
    // pixels.
    int viewport_[4] = {0, 0, 0, 0};
    // Raised by beginFrame and used as the clock for eviction, so age is counted in frames and not
    // in time.
    int64_t frameNo_ = 0;
    std::map<std::pair<GLuint, std::string>, GLint> locs_;
};

}  // namespace

// Returns a ready backend, or null with the reason in error. On failure the half-made object is
// destroyed on return, and its destructor releases what init had already set up.
std::unique_ptr<Backend> makeGlBackend(int w, int h, bool offscreen, const std::string& title,
                                       std::string& error) {
    auto b = std::make_unique<GlBackend>();
    if (!b->init(w, h, offscreen, title, error)) return nullptr;
    return b;
}

}  // namespace eng
