// Console commands, one a line; words are separated by spaces, and a word with
// spaces in it is written as a JSON string ("Tree 1"). Every command answers one
// JSON line: {"ok":true,...} or {"ok":false,"error":"..."}. A word starting with
// '#' (outside a quoted string) begins a comment; blank and comment-only lines get
// no answer.
//
//   step [N | Ss]                 N frames (default 1), or S seconds' worth of frames, at the frame delta;
//                                 at most 100000000 frames either way
//   touch down X Y                finger down at a screen point (pixels from the bottom left)
//   touch move X Y                the finger that is down moves there
//   touch up                      and is lifted
//   tap OBJECT                    down at the centre of the object's RectTransform, a frame, up, a frame
//   get OBJECT                    every component of the object with its fields
//   get OBJECT Class              every field of that component
//   get OBJECT Class.field[0].x   a field, or a part of a list or record inside it
//   set OBJECT Class.field JSON   writes a field (or a part of it, as for get)
//   call OBJECT Class.Method [JSON]   calls a bindable method with its argument
//   find tag|name|class WHAT [all]    objects with paths and active flags; active ones unless `all`
//   transform OBJECT              world position, rotation (Euler degrees), scale; and the local ones
//   log                           log lines since the last `log`
//   events                        analytics reports since the last `events`
//   haptics                       haptic impulses since the last `haptics`
//   sounds                        clips started since the last `sounds`, with their volumes
//   time                          frame count, game and real time, time scale
//   app focus|blur|pause|resume|quit   application events
//   screenshot PATH               a PNG of the frame as it stands (the window program only)
//   help                          this list
//   exit                          ends the session
//
// OBJECT is a path of names from a root (Screens/GameUI/PauseButton), inactive
// objects included, or tag:TAG for the first active object with that tag.
//
// After `app quit` only reads (get, find, transform, log, events, haptics, sounds, time,
// screenshot, help) and exit are answered; the rest is refused.
//
// A recording holds touches, steps, sets, calls and application events (a tap
// as its touches), so that replaying it with the same options gives the same run.
// Its words are quoted wherever a space, a newline or a quote would split them.

#include "app/common/Console.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <istream>
#include <iterator>
#include <limits>
#include <ostream>
#include <set>

#include "app/common/DecimalNumber.h"
#include "app/common/ObjectPath.h"
#include "app/common/QuitSignals.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/scene/JsonText.h"
#include "engine/ui/RectTransform.h"
#include "game/core/Haptics.h"

namespace stackstead {

namespace {

// A command's failure; Execute turns it into the answer.
struct Failure {
    std::string message;
};

[[noreturn]] void Fail(std::string message) { throw Failure{std::move(message)}; }

std::string QuoteWhole(std::string_view s) {
    return eng::Json(std::string(s)).dump(-1, ' ', false, eng::Json::error_handler_t::replace);
}

// Input echoed in an error, quoted. A long word is cut to its start and its length:
// a 200,000-character class name must not come back as a 200 KB answer.
constexpr size_t kEchoLength = 80;
std::string Quote(std::string_view s) {
    if (s.size() <= kEchoLength) return QuoteWhole(s);
    return QuoteWhole(s.substr(0, kEchoLength)) + "... (" + std::to_string(s.size()) + " characters)";
}

// The whole error, whatever echoed it (a field's reader, a JSON parser): a bound
// on every answer.
constexpr size_t kErrorLength = 1000;
std::string Bounded(std::string message) {
    if (message.size() <= kErrorLength) return message;
    const size_t whole = message.size();
    message.resize(kErrorLength);
    // Not inside a UTF-8 sequence: back up to the start of a character.
    while (!message.empty() && (static_cast<unsigned char>(message.back()) & 0xC0) == 0x80)
        message.pop_back();
    if (!message.empty() && static_cast<unsigned char>(message.back()) >= 0xC0) message.pop_back();
    return message + "... (" + std::to_string(whole) + " characters)";
}

// A word as a recording writes it: bare when it reads back as itself, else quoted,
// so that a space, a newline, a quote or a leading '#' cannot split the line.
std::string Word(std::string_view s) {
    bool bare = !s.empty() && s[0] != '"' && s[0] != '#';
    for (char c : s)
        bare = bare && static_cast<unsigned char>(c) > ' ' && c != 0x7f && c != '"';
    return bare ? std::string(s) : QuoteWhole(s);
}

// The most frames one `step` takes, in either form.
constexpr long kMaxStepFrames = 100000000;

eng::Json Number(float v) { return eng::Json(eng::scene_detail::ShortFloat(v)); }
eng::Json Vector(eng::Vec3 v) { return eng::Json::array({Number(v.x), Number(v.y), Number(v.z)}); }

float ParseFloat(const std::string& word, const char* what) {
    double v = 0;
    if (!ParseDecimal(word, v) || std::fabs(v) > std::numeric_limits<float>::max())
        Fail(std::string(what) + " must be a number, got " + Quote(word));
    return static_cast<float>(v);
}

eng::Json ObjectEntry(const eng::GameObject& go) {
    return eng::Json{
        {"path", go.path()}, {"tag", go.tag}, {"active", go.activeInHierarchy()}, {"activeSelf", go.activeSelf()}};
}

const eng::ComponentRegistry& Registry() { return eng::ComponentRegistry::Global(); }

// "Class.field[2].count" → the class, the field and the steps inside its value.
struct MemberPath {
    std::string className, member;
    std::vector<eng::Json> steps;  // strings are keys, numbers are indices
    std::string text;
};

MemberPath ParseMember(const std::string& text, bool memberRequired) {
    MemberPath m;
    m.text = text;
    size_t dot = text.find('.');
    m.className = text.substr(0, dot);
    if (m.className.empty()) Fail("expected Class.member, got " + Quote(text));
    if (dot == std::string::npos) {
        if (memberRequired) Fail("expected Class.member, got " + Quote(text));
        return m;
    }
    size_t i = dot + 1;
    auto name = [&]() {
        size_t start = i;
        while (i < text.size() && text[i] != '.' && text[i] != '[')
            ++i;
        if (i == start) Fail("a name is missing in " + Quote(text));
        return text.substr(start, i - start);
    };
    m.member = name();
    while (i < text.size()) {
        if (text[i] == '.') {
            ++i;
            m.steps.push_back(name());
        } else {
            size_t close = text.find(']', i);
            std::string index = close == std::string::npos ? "" : text.substr(i + 1, close - i - 1);
            char* end = nullptr;
            long n = std::strtol(index.c_str(), &end, 10);
            if (index.empty() || *end != '\0' || n < 0) Fail("bad index in " + Quote(text));
            m.steps.push_back(static_cast<long long>(n));
            i = close + 1;
        }
    }
    return m;
}

// The value inside `root` that the steps lead to.
eng::Json& Walk(eng::Json& root, const MemberPath& m) {
    eng::Json* at = &root;
    std::string where = m.className + "." + m.member;
    for (const eng::Json& step : m.steps) {
        if (step.is_string()) {
            const std::string key = step.get<std::string>();
            if (!at->is_object() || !at->contains(key)) Fail(where + " has no " + Quote(key));
            at = &(*at)[key];
            where += "." + key;
        } else {
            size_t index = step.get<size_t>();
            if (!at->is_array()) Fail(where + " is not a list");
            if (index >= at->size())
                Fail(where + "[" + std::to_string(index) + "] is out of range (" + std::to_string(at->size()) +
                     " items)");
            at = &(*at)[index];
            where += "[" + std::to_string(index) + "]";
        }
    }
    return *at;
}

}  // namespace

std::string FormatExact(float v) {
    char buf[32];
    for (int digits = 6; digits <= 9; ++digits) {
        std::snprintf(buf, sizeof buf, "%.*g", digits, static_cast<double>(v));
        if (std::strtof(buf, nullptr) == v) break;
    }
    return buf;
}

// ---------------------------------------------------------------- log sink

void ConsoleLogSink::Write(eng::LogLevel level, std::string_view line) {
    lines_.push_back({level, std::string(line)});
    if (lines_.size() > kMemoryLimit) {
        lines_.pop_front();
        ++dropped_;
    }
    if (forward_) forward_->Write(level, line);
}

std::vector<eng::LogLine> ConsoleLogSink::Take(size_t& dropped) {
    std::vector<eng::LogLine> out(std::make_move_iterator(lines_.begin()), std::make_move_iterator(lines_.end()));
    lines_.clear();
    dropped = dropped_;
    dropped_ = 0;
    return out;
}

// ---------------------------------------------------------------- arguments

// The words after the command, read one at a time; `Rest` takes the remainder
// as one value (a JSON argument may contain spaces).
class Console::Args {
public:
    // A '#' that starts a word outside a quoted string begins a comment.
    explicit Args(std::string_view text) : text_(text) {
        bool quoted = false, escaped = false;
        for (size_t i = 0; i < text_.size(); ++i) {
            char c = text_[i];
            if (quoted) {
                if (escaped)
                    escaped = false;
                else if (c == '\\')
                    escaped = true;
                else if (c == '"')
                    quoted = false;
            } else if (c == '"') {
                quoted = true;
            } else if (c == '#' && (i == 0 || text_[i - 1] == ' ' || text_[i - 1] == '\t')) {
                text_ = text_.substr(0, i);
                break;
            }
        }
    }

    bool Empty() {
        SkipSpace();
        return text_.empty();
    }
    std::string Next(const char* what) {
        SkipSpace();
        if (text_.empty()) Fail(std::string(what) + " is missing");
        if (text_[0] == '"') {
            // The shortest prefix that parses as a JSON string.
            bool escaped = false;
            for (size_t i = 1; i < text_.size(); ++i) {
                if (escaped) {
                    escaped = false;
                } else if (text_[i] == '\\') {
                    escaped = true;
                } else if (text_[i] == '"') {
                    eng::Json j;
                    std::string error;
                    if (!eng::ParseJsonText(text_.substr(0, i + 1), j, error))
                        Fail(std::string(what) + " is not a valid quoted string");
                    text_.remove_prefix(i + 1);
                    return j.get<std::string>();
                }
            }
            Fail(std::string(what) + " has no closing quote");
        }
        size_t end = 0;
        while (end < text_.size() && text_[end] != ' ' && text_[end] != '\t')
            ++end;
        std::string word(text_.substr(0, end));
        text_.remove_prefix(end);
        return word;
    }
    std::string Optional() { return Empty() ? std::string() : Next("argument"); }
    std::string_view Rest() {
        SkipSpace();
        std::string_view r = text_;
        while (!r.empty() && (r.back() == ' ' || r.back() == '\t' || r.back() == '\r'))
            r.remove_suffix(1);
        text_ = {};
        return r;
    }
    void End() {
        if (!Empty()) Fail("unexpected " + Quote(Rest()));
    }

private:
    void SkipSpace() {
        while (!text_.empty() && (text_[0] == ' ' || text_[0] == '\t' || text_[0] == '\r'))
            text_.remove_prefix(1);
    }
    std::string_view text_;
};

namespace {

eng::Json ParseJsonValue(std::string_view text, const char* what) {
    if (text.empty()) Fail(std::string(what) + " is missing");
    eng::Json j;
    std::string error;
    if (!eng::ParseJsonText(text, j, error)) {
        // One line: its number says nothing.
        if (error.rfind("line 1: ", 0) == 0) error.erase(0, 8);
        if (error.rfind("invalid JSON: syntax error", 0) == 0) Fail(std::string(what) + " is not JSON: " + Quote(text));
        Fail(std::string(what) + ": " + error);
    }
    return j;
}

}  // namespace

// ---------------------------------------------------------------- console

Console::Console(GameApp& app, float frameDelta)
    : app_(app), frameDelta_(frameDelta), sink_(eng::Log::Sink()), previousSink_(eng::Log::Sink()) {
    eng::Log::SetSink(&sink_);
}

Console::~Console() {
    FlushRecording();
    if (eng::Log::Sink() == &sink_) eng::Log::SetSink(previousSink_);
}

const char* Console::Help() {
    return "commands (one a line; a word with spaces is a JSON string; OBJECT is a path or tag:TAG):\n"
           "  step [N | Ss]                     N frames (default 1) or S seconds' worth at the frame delta\n"
           "  touch down X Y | move X Y | up    one finger at screen points (pixels from the bottom left)\n"
           "  tap OBJECT                        down and up at the centre of the object's RectTransform\n"
           "  get OBJECT [Class[.field[0].x]]   components, a component's fields, or one value\n"
           "  set OBJECT Class.field JSON       writes a field or a part of it\n"
           "  call OBJECT Class.Method [JSON]   calls a bindable method\n"
           "  find tag|name|class WHAT [all]    objects with paths and active flags\n"
           "  transform OBJECT                  world and local position, rotation (Euler degrees), scale\n"
           "  log | events | haptics | sounds   log lines, analytics reports, haptic impulses, sounds since the last "
           "ask\n"
           "  time                              frame count, game and real time, time scale\n"
           "  app focus|blur|pause|resume|quit  application events; after quit only reads are answered\n"
           "  screenshot PATH                   a PNG of the frame as it stands (the window program only)\n"
           "  help | exit\n";
}

void Console::RecordTo(std::ostream* out) {
    FlushRecording();
    record_ = out;
}

void Console::FlushRecording() {
    if (record_ && pendingFrames_ > 0) {
        *record_ << "step " << pendingFrames_ << "\n";
        record_->flush();
    }
    pendingFrames_ = 0;
}

void Console::Record(const std::string& line) {
    if (!record_) return;
    FlushRecording();
    *record_ << line << "\n";
    record_->flush();
}

bool Console::OpenScript(const std::string& path, std::ifstream& in, std::string& error) {
    // A folder opens as a stream with no lines: the script would run nothing, and
    // the window would then wait for a close that no one means to make.
    std::error_code ignored;
    if (std::filesystem::is_directory(path, ignored)) {
        error = "cannot read the console script " + path + ": it is a folder";
        return false;
    }
    in.open(path);
    if (in) return true;
    error = "cannot read the console script " + path;
    return false;
}

Console::Named Console::NamedIn(std::string_view line) {
    try {
        Args args(line);
        if (args.Empty()) return {};
        Named named;
        named.command = args.Next("command");
        if (named.command == "find") {
            named.by = args.Next("tag, name or class");
            named.what = args.Next("what to find");
        } else if (named.command == "tap" || named.command == "get" || named.command == "set" ||
                   named.command == "call" || named.command == "transform") {
            named.what = args.Next("object");
            named.by = "path";
            if (named.what.rfind("tag:", 0) == 0) {
                named.by = "tag";
                named.what.erase(0, 4);
            }
        }
        if (named.by.empty()) named.what.clear();
        return named;
    } catch (const Failure&) {
        return {};
    }
}

void Console::StepFrames(int frames) {
    for (int i = 0; i < frames; ++i) {
        if (runFrame_) {
            if (!runFrame_(frameDelta_))
                Fail("the run ended after " + std::to_string(i) + " of " + std::to_string(frames) + " frames");
        } else {
            app_.Frame(frameDelta_);
        }
        if (record_) ++pendingFrames_;  // frame by frame: a frame that throws has still happened
    }
}

std::string Console::Execute(std::string_view line) {
    Args args(line);
    if (args.Empty()) return {};
    eng::Json answer;
    try {
        std::string command = args.Next("command");
        eng::Json result = Dispatch(command, args);
        answer = eng::Json{{"ok", true}};
        for (auto& [key, value] : result.items())
            answer[key] = value;
    } catch (const Failure& f) {
        answer = eng::Json{{"ok", false}, {"error", Bounded(f.message)}};
    } catch (const std::exception& e) {
        // A game rule that throws must not end the session.
        answer = eng::Json{{"ok", false}, {"error", Bounded(std::string("the command failed: ") + e.what())}};
    }
    return answer.dump(-1, ' ', false, eng::Json::error_handler_t::replace);
}

int Console::Run(std::istream& in, std::ostream& out) {
    int failed = 0;
    std::string line;
    // A quit signal stops the script where it is; the caller's quit then saves.
    while (!finished_ && !QuitSignals::Received() && std::getline(in, line)) {
        std::string answer = Execute(line);
        if (answer.empty()) continue;
        if (answer.rfind("{\"ok\":false", 0) == 0) ++failed;
        out << answer << "\n";
        out.flush();
    }
    FlushRecording();
    return failed;
}

eng::Json Console::Dispatch(const std::string& command, Args& args) {
    // The game has had its quit event: what acts on it now would be a change no
    // real run can make after that. Reads remain.
    if (quit_ && (command == "step" || command == "touch" || command == "tap" || command == "set" ||
                  command == "call" || command == "app"))
        Fail("the game has quit");
    if (command == "step") return Step(args);
    if (command == "touch") return Touch(args);
    if (command == "tap") return Tap(args);
    if (command == "get") return Get(args);
    if (command == "set") return Set(args);
    if (command == "call") return Call(args);
    if (command == "find") return Find(args);
    if (command == "transform") return TransformOf(args);
    if (command == "app") return Application(args);
    if (command == "screenshot") return Screenshot(args);
    if (command == "log") {
        args.End();
        eng::Json lines = eng::Json::array();
        size_t dropped = 0;
        for (const eng::LogLine& l : sink_.Take(dropped))
            lines.push_back({{"level", eng::LogLevelName(l.level)}, {"text", l.text}});
        eng::Json out = {{"lines", lines}};
        if (dropped > 0) out["dropped"] = dropped;
        return out;
    }
    if (command == "events") {
        args.End();
        eng::Json events = eng::Json::array();
        for (const auto& e : app_.services().eventLog.TakeEvents())
            events.push_back(eng::Json::parse(e.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)));
        return {{"events", events}};
    }
    if (command == "sounds") {
        args.End();
        eng::Json clips = eng::Json::array();
        for (const eng::AudioSystem::Started& s : eng::AudioSystem::Of(app_.world()).TakeStarted())
            clips.push_back({{"clip", s.clip}, {"volume", s.volume}});
        return {{"sounds", clips}};
    }
    if (command == "haptics") {
        args.End();
        eng::Json impulses = eng::Json::array();
        for (game::HapticType t : app_.services().haptics.TakeImpulses())
            impulses.push_back(game::HapticTypeName(t));
        return {{"impulses", impulses}};
    }
    if (command == "time") {
        args.End();
        const eng::Time& t = app_.world().time;
        return {{"frame", t.frameCount},
                {"time", t.timeExact},
                {"realTime", t.unscaledTimeExact},
                {"deltaTime", Number(t.deltaTime)},
                {"timeScale", Number(t.timeScale)}};
    }
    if (command == "help") {
        args.End();
        return {{"help", Help()}};
    }
    if (command == "exit") {
        args.End();
        finished_ = true;
        return eng::Json::object();
    }
    Fail("unknown command " + Quote(command) + "; try help");
}

namespace {

std::string TooManyFrames(const std::string& amount) {
    return "step takes at most " + std::to_string(kMaxStepFrames) + " frames at a time, got " + Quote(amount);
}

eng::GameObject& Target(eng::World& world, const std::string& where) {
    if (where.rfind("tag:", 0) == 0) {
        std::string tag = where.substr(4);
        eng::GameObject* go = world.FindWithTag(tag);
        if (!go) Fail("no active object with tag " + Quote(tag));
        return *go;
    }
    eng::GameObject* go = eng::ComponentRegistry::ResolvePath(world, where);
    if (!go) {
        // Below a root that is there, say which name broke: a renamed parent
        // reads differently from a typo at the end.
        std::string missing;
        ObjectPath::In(world, where, missing);
        Fail("no object at " + Quote(where) + (where.find('/') != std::string::npos ? ": " + missing : ""));
    }
    return *go;
}

eng::Component& ComponentOf(eng::GameObject& go, const std::string& className) {
    if (!Registry().FindClass(className)) Fail("unknown component class " + Quote(className));
    eng::Component* c = Registry().GetComponent(go, className);
    if (!c) Fail(Quote(go.path()) + " has no " + className);
    return *c;
}

}  // namespace

eng::Json Console::Step(Args& args) {
    std::string amount = args.Optional();
    args.End();
    int frames = 1;
    if (!amount.empty()) {
        char* end = nullptr;
        if (amount.back() == 's') {
            std::string number = amount.substr(0, amount.size() - 1);
            double seconds = 0;
            if (!ParseDecimal(number, seconds) || seconds < 0)
                Fail("step wants a number of frames or seconds (2.5s), got " + Quote(amount));
            // Rounded in double and checked before the cast, which past the int range is undefined.
            double count = std::round(seconds / static_cast<double>(frameDelta_));
            if (!(count <= kMaxStepFrames)) Fail(TooManyFrames(amount));
            frames = static_cast<int>(count);
        } else {
            long n = std::strtol(amount.c_str(), &end, 10);
            if (end != amount.c_str() + amount.size() || !std::isdigit(static_cast<unsigned char>(amount[0])) || n < 0)
                Fail("step wants a number of frames or seconds (2.5s), got " + Quote(amount));
            if (n > kMaxStepFrames) Fail(TooManyFrames(amount));
            frames = static_cast<int>(n);
        }
    }
    StepFrames(frames);
    const eng::Time& t = app_.world().time;
    return {{"frames", frames}, {"frame", t.frameCount}, {"time", t.timeExact}};
}

eng::Json Console::Touch(Args& args) {
    std::string what = args.Next("touch down, move or up");
    eng::Vec2 screen = eng::InputSystem::Of(app_.world()).screenSize();
    if (what == "up") {
        args.End();
        if (!fingerDown_) Fail("no finger is down");
        app_.fingers().Up(0);
        fingerDown_ = false;
        Record("touch up");
        return eng::Json::object();
    }
    if (what != "down" && what != "move") Fail("touch wants down, move or up, got " + Quote(what));
    eng::Vec2 p;
    p.x = ParseFloat(args.Next("x"), "x");
    p.y = ParseFloat(args.Next("y"), "y");
    args.End();
    if (p.x < 0 || p.y < 0 || p.x > screen.x || p.y > screen.y)
        Fail("(" + FormatExact(p.x) + ", " + FormatExact(p.y) + ") is off the " + FormatExact(screen.x) + "x" +
             FormatExact(screen.y) + " screen");
    if (what == "down") {
        if (fingerDown_) Fail("a finger is down already; lift it first");
        app_.fingers().Down(0, p);
        fingerDown_ = true;
    } else {
        if (!fingerDown_) Fail("no finger is down");
        app_.fingers().MoveTo(0, p);
    }
    Record("touch " + what + " " + FormatExact(p.x) + " " + FormatExact(p.y));
    return eng::Json::object();
}

eng::Json Console::Tap(Args& args) {
    eng::GameObject& go = Target(app_.world(), args.Next("object"));
    args.End();
    auto* rect = go.GetComponent<eng::RectTransform>();
    if (!rect) Fail(Quote(go.path()) + " has no RectTransform");
    if (!go.activeInHierarchy()) Fail(Quote(go.path()) + " is not active");
    if (fingerDown_) Fail("a finger is down already; lift it first");
    eng::Vec2 p = rect->screenRect().center();
    eng::Vec2 screen = eng::InputSystem::Of(app_.world()).screenSize();
    if (p.x < 0 || p.y < 0 || p.x > screen.x || p.y > screen.y)
        Fail(Quote(go.path()) + " is off the screen at (" + FormatExact(p.x) + ", " + FormatExact(p.y) + ")");
    app_.fingers().Down(0, p);
    Record("touch down " + FormatExact(p.x) + " " + FormatExact(p.y));
    StepFrames(1);
    app_.fingers().Up(0);
    Record("touch up");
    StepFrames(1);
    return {{"at", {Number(p.x), Number(p.y)}}, {"frames", 2}};
}

eng::Json Console::Get(Args& args) {
    eng::GameObject& go = Target(app_.world(), args.Next("object"));
    std::string memberText = args.Optional();
    args.End();
    if (memberText.empty()) {
        eng::Json components = eng::Json::array();
        for (const auto& c : go.components()) {
            const eng::ClassInfo* info = Registry().ClassOf(*c);
            if (!info) continue;  // engine internals without fields
            components.push_back({{"class", info->name}, {"fields", Registry().ReadAll(*c)}});
        }
        eng::Json out = ObjectEntry(go);
        out["components"] = components;
        return out;
    }
    MemberPath m = ParseMember(memberText, false);
    eng::Component& c = ComponentOf(go, m.className);
    if (m.member.empty()) return {{"value", Registry().ReadAll(c)}};
    eng::Json value;
    std::string error;
    if (!Registry().ReadField(c, m.member, value, error)) Fail(error);
    return {{"value", Walk(value, m)}};
}

eng::Json Console::Set(Args& args) {
    std::string object = args.Next("object");
    eng::GameObject& go = Target(app_.world(), object);
    std::string memberText = args.Next("Class.field");
    std::string_view valueText = args.Rest();
    eng::Json value = ParseJsonValue(valueText, "the value");
    MemberPath m = ParseMember(memberText, true);
    eng::Component& c = ComponentOf(go, m.className);
    eng::Json whole;
    std::string error;
    if (!Registry().ReadField(c, m.member, whole, error)) Fail(error);
    const eng::Json original = whole;
    Walk(whole, m) = value;
    if (!Registry().WriteField(c, m.member, whole, error)) {
        // A list or record may be written part way before the bad part is met.
        std::string ignored;
        Registry().WriteField(c, m.member, original, ignored);
        Fail(m.className + "." + error);
    }
    Record("set " + Word(go.path()) + " " + Word(memberText) + " " + value.dump());
    eng::Json now;
    Registry().ReadField(c, m.member, now, error);
    return {{"value", Walk(now, m)}};
}

eng::Json Console::Call(Args& args) {
    eng::GameObject& go = Target(app_.world(), args.Next("object"));
    std::string memberText = args.Next("Class.Method");
    std::string_view argumentText = args.Rest();
    eng::Json argument = argumentText.empty() ? eng::Json() : ParseJsonValue(argumentText, "the argument");
    MemberPath m = ParseMember(memberText, true);
    if (!m.steps.empty()) Fail("expected Class.Method, got " + Quote(memberText));
    eng::Component& c = ComponentOf(go, m.className);
    std::string error;
    if (!Registry().CallMethod(c, m.member, argument, error)) Fail(error);
    Record("call " + Word(go.path()) + " " + Word(memberText) + (argument.is_null() ? "" : " " + argument.dump()));
    return eng::Json::object();
}

eng::Json Console::Find(Args& args) {
    std::string by = args.Next("tag, name or class");
    std::string what = args.Next("what to find");
    std::string scope = args.Optional();
    args.End();
    if (!scope.empty() && scope != "all") Fail("find takes 'all' or nothing after what to find, got " + Quote(scope));
    bool all = scope == "all";
    eng::World& world = app_.world();
    eng::Json objects = eng::Json::array();
    if (by == "class") {
        if (!Registry().FindClass(what)) Fail("unknown component class " + Quote(what));
        std::set<const eng::GameObject*> seen;
        for (eng::Component* c : Registry().FindComponents(world, what, all))
            if (seen.insert(&c->gameObject()).second) objects.push_back(ObjectEntry(c->gameObject()));
    } else if (by == "tag" || by == "name") {
        world.VisitObjects([&](eng::GameObject& go) {
            if ((all || go.activeInHierarchy()) && (by == "tag" ? go.tag : go.name) == what)
                objects.push_back(ObjectEntry(go));
            return true;
        });
    } else {
        Fail("find wants tag, name or class, got " + Quote(by));
    }
    return {{"objects", objects}};
}

eng::Json Console::TransformOf(Args& args) {
    eng::GameObject& go = Target(app_.world(), args.Next("object"));
    args.End();
    const eng::Transform& t = go.transform;
    return {{"path", go.path()},
            {"position", Vector(t.position())},
            {"rotation", Vector(t.eulerAngles())},
            {"scale", Vector(t.lossyScale())},
            {"localPosition", Vector(t.localPosition())},
            {"localRotation", Vector(t.localEulerAngles())},
            {"localScale", Vector(t.localScale())}};
}

eng::Json Console::Application(Args& args) {
    std::string what = args.Next("focus, blur, pause, resume or quit");
    args.End();
    eng::World& world = app_.world();
    if (what == "focus")
        world.SendApplicationFocus(true);
    else if (what == "blur")
        world.SendApplicationFocus(false);
    else if (what == "pause")
        world.SendApplicationPause(true);
    else if (what == "resume")
        world.SendApplicationPause(false);
    else if (what == "quit") {
        app_.Quit();
        quit_ = true;
    } else
        Fail("app wants focus, blur, pause, resume or quit, got " + Quote(what));
    Record("app " + what);
    return eng::Json::object();
}

eng::Json Console::Screenshot(Args& args) {
    std::string path = args.Next("the picture's path");
    args.End();
    if (!screenshot_) Fail("screenshot needs a window: run the script in the window program (stackstead --console)");
    eng::Json info = eng::Json::object();
    std::string error;
    if (!screenshot_(path, info, error)) Fail(error);
    return info;
}

}  // namespace stackstead
