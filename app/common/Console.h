#pragma once
// The automation console of the headless runner: one command a line in, one line
// of JSON out. Scripts drive the real game by screen points, object paths and
// field names only, so a bug report, a balance check or a playtest can be replayed
// without a window. The command list is at the top of Console.cpp and in Help().

#include <deque>
#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "app/common/GameApp.h"
#include "engine/core/Log.h"
#include "engine/scene/ComponentRegistry.h"

namespace stackstead {

// The shortest text that reads back as exactly this float, for scripts that replay bit for bit.
std::string FormatExact(float v);

// Keeps every line for the console's `log` command and passes it on to the sink
// that was installed before, so stderr still shows the run as it goes.
// Lines nobody takes beyond kMemoryLimit are dropped oldest first (and counted),
// so that a long run without `log` does not grow without bound.
class ConsoleLogSink : public eng::LogSink {
public:
    static constexpr size_t kMemoryLimit = 10000;
    explicit ConsoleLogSink(eng::LogSink* forward) : forward_(forward) {}
    void Write(eng::LogLevel level, std::string_view line) override;
    // The lines since the last call, oldest first, and how many were dropped.
    std::vector<eng::LogLine> Take(size_t& dropped);

private:
    eng::LogSink* forward_;
    std::deque<eng::LogLine> lines_;
    size_t dropped_ = 0;
};

class Console {
public:
    // `app` may still be unstarted: the console captures the log from now on
    // (start-up lines included) and touches the world only when commands come,
    // which must wait until the app has started.
    // `frameDelta` is the real seconds of every stepped frame.
    Console(GameApp& app, float frameDelta);
    ~Console();
    Console(const Console&) = delete;
    Console& operator=(const Console&) = delete;

    // One answer line (no newline) for one command line; blank and
    // comment-only lines give an empty string and no answer.
    std::string Execute(std::string_view line);
    // Answers every line of `in` on `out` until the input ends or `exit`.
    // Returns how many commands failed.
    int Run(std::istream& in, std::ostream& out);
    bool finished() const { return finished_; }
    // Whether `app quit` has ended the game.
    bool quit() const { return quit_; }

    // Every touch, step and change that succeeds from now on is written to `out`
    // as a script that replays the run (given the same seed, scene, delta and
    // screen). Not owned; nullptr stops. Call FlushRecording before closing it.
    void RecordTo(std::ostream* out);
    void FlushRecording();

    // How a stepped frame runs: by default the world's update alone; a window
    // draws and shows each frame too. A runner that returns false ends the step
    // there (the window was closed), and the step fails.
    using FrameRunner = std::function<bool(float frameDelta)>;
    void SetFrameRunner(FrameRunner runner) { runFrame_ = std::move(runner); }
    // Writes a picture of the frame as it stands to a path; false with `error`.
    // `info` gets the answer's fields. Without one, `screenshot` is refused.
    using Screenshooter = std::function<bool(const std::string& path, eng::Json& info, std::string& error)>;
    void SetScreenshooter(Screenshooter shoot) { screenshot_ = std::move(shoot); }

    // Opens a console script for Run; false with the error both programs print.
    static bool OpenScript(const std::string& path, std::ifstream& in, std::string& error);

    // What a script line asks the world to find, read as Execute reads it, so a
    // script can be checked against a scene before it runs: `by` is "path" or
    // "tag" for the OBJECT of tap, get, set, call and transform (tag:TAG), or
    // find's "tag", "name" or "class". Empty `by` for a line that names nothing
    // or does not parse (running it says why).
    struct Named {
        std::string command, by, what;
    };
    static Named NamedIn(std::string_view line);

    static const char* Help();

private:
    class Args;
    eng::Json Dispatch(const std::string& command, Args& args);
    eng::Json Step(Args& args);
    eng::Json Touch(Args& args);
    eng::Json Tap(Args& args);
    eng::Json Get(Args& args);
    eng::Json Set(Args& args);
    eng::Json Call(Args& args);
    eng::Json Find(Args& args);
    eng::Json TransformOf(Args& args);
    eng::Json Application(Args& args);
    eng::Json Screenshot(Args& args);
    void Record(const std::string& line);
    void StepFrames(int frames);

    GameApp& app_;
    float frameDelta_;
    ConsoleLogSink sink_;
    eng::LogSink* previousSink_;
    std::ostream* record_ = nullptr;
    FrameRunner runFrame_;
    Screenshooter screenshot_;
    int pendingFrames_ = 0;  // recorded steps are merged until the next other command
    bool fingerDown_ = false;
    bool quit_ = false;
    bool finished_ = false;
};

}  // namespace stackstead
