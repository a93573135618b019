// The window program's renderers (scene and interface) drawing the gallery's scenes,
// on a GL that does nothing: what is left is the renderers' own CPU work per frame,
// what they walk, sort, cull and build, without the driver's.
//   build/perf-release/bench/bench_render (Google Benchmark options apply): wall clock.
//   bench/render-counts: instructions per frame of `bench_render --count SCENE`
//   under callgrind; only MeasuredDraws below is counted.
// A scene is reached as scripts/gallery reaches it, at 540x960: the gallery's console
// script played up to the scene's picture; then each measured frame is one game
// frame (not counted) and one draw (counted).

#include <GLES3/gl3.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/common/Console.h"
#include "app/common/GameApp.h"
#include "app/common/ScratchFolder.h"
#include "app/desktop/SceneRenderer.h"
#include "app/desktop/UiRenderer.h"
#include "engine/core/Log.h"

// ---------------------------------------------------------------- a GL that does nothing
// Every entry point the renderers call, each as cheap as a call can be; names and
// status queries answer as a working driver would, so that Init succeeds.
extern "C" {
void glActiveTexture(GLenum) {}
void glAttachShader(GLuint, GLuint) {}
void glBindBuffer(GLenum, GLuint) {}
void glBindFramebuffer(GLenum, GLuint) {}
void glBindTexture(GLenum, GLuint) {}
void glBindVertexArray(GLuint) {}
void glBlendFunc(GLenum, GLenum) {}
void glBlendFuncSeparate(GLenum, GLenum, GLenum, GLenum) {}
void glBufferData(GLenum, GLsizeiptr, const void*, GLenum) {}
GLenum glCheckFramebufferStatus(GLenum) { return GL_FRAMEBUFFER_COMPLETE; }
void glClear(GLbitfield) {}
void glClearColor(GLfloat, GLfloat, GLfloat, GLfloat) {}
void glCompileShader(GLuint) {}
GLuint glCreateProgram() { return 1; }
GLuint glCreateShader(GLenum) { return 1; }
void glDeleteBuffers(GLsizei, const GLuint*) {}
void glDeleteFramebuffers(GLsizei, const GLuint*) {}
void glDeleteProgram(GLuint) {}
void glDeleteShader(GLuint) {}
void glDeleteTextures(GLsizei, const GLuint*) {}
void glDeleteVertexArrays(GLsizei, const GLuint*) {}
void glDepthFunc(GLenum) {}
void glDepthMask(GLboolean) {}
void glDisable(GLenum) {}
void glDrawArrays(GLenum, GLint, GLsizei) {}
void glDrawBuffers(GLsizei, const GLenum*) {}
void glDrawElementsInstanced(GLenum, GLsizei, GLenum, const void*, GLsizei) {}
void glEnable(GLenum) {}
void glEnableVertexAttribArray(GLuint) {}
void glFramebufferTexture2D(GLenum, GLenum, GLenum, GLuint, GLint) {}
void glGenBuffers(GLsizei n, GLuint* names) {
    for (GLsizei i = 0; i < n; ++i)
        names[i] = 1;
}
void glGenFramebuffers(GLsizei n, GLuint* names) { glGenBuffers(n, names); }
void glGenTextures(GLsizei n, GLuint* names) { glGenBuffers(n, names); }
void glGenVertexArrays(GLsizei n, GLuint* names) { glGenBuffers(n, names); }
void glGetIntegerv(GLenum, GLint* value) { *value = 0; }
void glGetProgramInfoLog(GLuint, GLsizei, GLsizei* length, GLchar* log) {
    if (length) *length = 0;
    if (log) *log = 0;
}
void glGetProgramiv(GLuint, GLenum, GLint* value) { *value = GL_TRUE; }
void glGetShaderInfoLog(GLuint program, GLsizei size, GLsizei* length, GLchar* log) {
    glGetProgramInfoLog(program, size, length, log);
}
void glGetShaderiv(GLuint, GLenum, GLint* value) { *value = GL_TRUE; }
GLint glGetUniformLocation(GLuint, const GLchar*) { return 0; }
void glLinkProgram(GLuint) {}
void glPixelStorei(GLenum, GLint) {}
void glPolygonOffset(GLfloat, GLfloat) {}
void glReadBuffer(GLenum) {}
void glShaderSource(GLuint, GLsizei, const GLchar* const*, const GLint*) {}
void glTexImage2D(GLenum, GLint, GLint, GLsizei, GLsizei, GLint, GLenum, GLenum, const void*) {}
void glTexParameteri(GLenum, GLenum, GLint) {}
void glUniform1f(GLint, GLfloat) {}
void glUniform1i(GLint, GLint) {}
void glUniform3f(GLint, GLfloat, GLfloat, GLfloat) {}
void glUniformMatrix4fv(GLint, GLsizei, GLboolean, const GLfloat*) {}
void glUseProgram(GLuint) {}
void glVertexAttribDivisor(GLuint, GLuint) {}
void glVertexAttribPointer(GLuint, GLint, GLenum, GLboolean, GLsizei, const void*) {}
void glViewport(GLint, GLint, GLsizei, GLsizei) {}
}

namespace {

constexpr float kDt = 1.0f / 60.0f;
constexpr int kWidth = 540, kHeight = 960;
const char* kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// The game at a gallery scene, with the two renderers.
struct Gallery {
    stackstead::ScratchFolder data;
    stackstead::GameApp app;
    stackstead::SceneRenderer scene;
    stackstead::UiRenderer ui;

    static bool Fail(const std::string& error) {
        std::fprintf(stderr, "bench_render: %s\n", error.c_str());
        return false;
    }
    // Plays the gallery's script up to `name`'s picture; "built" is the saved
    // village's script, from its save.
    bool Reach(const std::string& name) {
        std::string error;
        if (!scene.Init(error) || !ui.Init(kFont, error)) return Fail(error);
        if (!data.Create("stackstead-bench", error)) return Fail(error);
        const std::filesystem::path scripts = std::filesystem::path(STACKSTEAD_SOURCE_DIR) / "scripts";
        std::filesystem::path script = scripts / "gallery.console";
        if (name == "built") {
            script = scripts / "gallery-built.console";
            std::error_code ec;
            std::filesystem::copy_file(scripts / "gallery-built.save.json", data.path() / "save.json", ec);
            if (ec) return Fail("cannot copy the built village's save: " + ec.message());
        }
        stackstead::GameOptions options;
        options.assets = std::filesystem::path(STACKSTEAD_SOURCE_DIR) / "assets";
        options.dataDir = data.path();
        options.scratchData = true;
        options.screenWidth = kWidth;
        options.screenHeight = kHeight;
        stackstead::Console console(app, kDt);
        // The window program lays the interface out on frames it does not draw.
        console.SetFrameRunner([this](float dt) {
            app.Frame(dt);
            stackstead::UiRenderer::LayOut(app.world(), kWidth, kHeight);
            return true;
        });
        if (!app.Start(options, error)) return Fail(error);
        std::ifstream in(script);
        const std::string picture = "screenshot gallery-" + name + ".png";
        for (std::string line; std::getline(in, line);) {
            if (line.rfind(picture, 0) == 0) return true;
            if (line.rfind("screenshot", 0) == 0) continue;
            std::string answer = console.Execute(line);
            if (answer.rfind("{\"ok\":false", 0) == 0) return Fail(line + " -> " + answer);
        }
        return Fail("no picture '" + name + "' in " + script.string());
    }
    void Draw() {
        scene.Render(app.world(), kWidth, kHeight);
        ui.Render(app.world(), kWidth, kHeight);
    }
};

// The counted part of a --count run: the draws of `frames` frames.
[[gnu::noinline]] void MeasuredDraws(Gallery& g) { g.Draw(); }

void BM_Draw(benchmark::State& state, const char* name) {
    Gallery g;
    if (!g.Reach(name)) return state.SkipWithError("the gallery scene was not reached");
    for (auto _ : state) {
        state.PauseTiming();
        g.app.Frame(kDt);
        state.ResumeTiming();
        g.Draw();
    }
}
BENCHMARK_CAPTURE(BM_Draw, built, "built")->Iterations(600)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Draw, wave, "wave")->Iterations(600)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    static eng::StderrLogSink warnings(eng::LogLevel::Warning);
    eng::Log::SetSink(&warnings);
    // --count SCENE [FRAMES]: reach the scene once and draw FRAMES frames of it, for
    // the instruction counter.
    if (argc >= 3 && !std::strcmp(argv[1], "--count")) {
        Gallery g;
        if (!g.Reach(argv[2])) return 1;
        int frames = argc >= 4 ? std::atoi(argv[3]) : 60;
        // The first draw builds each model's mesh once: not a frame's work.
        g.Draw();
        for (int i = 0; i < frames; ++i) {
            g.app.Frame(kDt);
            MeasuredDraws(g);
        }
        std::printf("frames %d\n", frames);
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
