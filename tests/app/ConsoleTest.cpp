// The automation console against the real village scene: scripts that know only
// object paths, class and field names and screen points.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "ConsoleSession.h"
#include "PastTutorial.h"
#include "app/common/Console.h"
#include "app/common/GameApp.h"
#include "app/common/HeadlessRun.h"
#include "engine/core/Log.h"
#include "game/core/TestSupport.h"

namespace {

using eng::Json;

// The whole file as one string. A path that does not open is reported as a non-fatal failure, and
// the caller goes on with an empty string.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    EXPECT_TRUE(in) << path;
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Loaded during static initialisation and shared by the console and the program tests. The text
// has to end with a newline, because a test appends another command straight after it. Its command
// count, tap point and frame counts are asserted below, so a change to the script means changing
// those numbers too.
const std::string kWalk = ReadFile(STACKSTEAD_SOURCE_DIR "/tests/app/console/walk.txt");

// Adds stricter helpers to the shared session. Its Ok hides the base one and goes through Ask, so
// an answer must also be a single line and carry an "ok" field.
struct Session : ConsoleSession {
    // One answer, which must be a single JSON line.
    Json Ask(const std::string& line) {
        std::string answer = console.Execute(line);
        EXPECT_EQ(answer.find('\n'), std::string::npos) << answer;
        // With exceptions turned off, text that is not JSON parses to a discarded value, which is
        // no object. The check below then fails with the raw answer in its message instead of the
        // test ending in a throw.
        Json j = Json::parse(answer, nullptr, false);
        EXPECT_TRUE(j.is_object() && j.contains("ok")) << line << " → " << answer;
        return j;
    }
    // For commands that must succeed. Tests of refusals use Ask, which accepts either outcome.
    Json Ok(const std::string& line) {
        Json j = Ask(line);
        EXPECT_EQ(j.value("ok", false), true) << line << " → " << j.dump();
        return j;
    }
    // Every line through Run; returns the answers.
    std::vector<Json> Script(const std::string& text) {
        // Run takes its commands from one stream and writes the answers, one per line, to another.
        // Status 0 is demanded, so this helper is for scripts that are expected to succeed. Blank
        // lines and comments give no answer, which means an index into the result counts commands,
        // not script lines.
        std::istringstream in(text);
        std::ostringstream out;
        EXPECT_EQ(console.Run(in, out), 0) << out.str();
        std::vector<Json> answers;
        std::istringstream lines(out.str());
        for (std::string line; std::getline(lines, line);)
            answers.push_back(Json::parse(line));
        return answers;
    }
    // The object is spliced into the command as it stands: "tag:Player" works, and a name with a
    // space must arrive with its own quotes.
    eng::Vec3 Position(const std::string& object) {
        Json p = Ok("transform " + object)["position"];
        return {p[0].get<float>(), p[1].get<float>(), p[2].get<float>()};
    }
    // Analytics reports carry the wall clock, the one thing a replay cannot repeat.
    std::vector<std::string> LogWithoutClock() {
        // The pattern matches the time field inside the JSON text of a log line. Both runs get the
        // same "-" in its place, so their logs can be compared as plain strings.
        static const std::regex clock("\"time\":\"[0-9T:.Z-]+\"");
        std::vector<std::string> out;
        for (const std::string& line : LogTexts())
            out.push_back(std::regex_replace(line, clock, "\"time\":\"-\""));
        return out;
    }
    // Each line as its level, a space and its text, such as "info Switching to : PauseMenu". The
    // log command hands lines over once, so calling this also empties the log; tests use that to
    // throw away what came before the part they check.
    std::vector<std::string> LogTexts() {
        std::vector<std::string> out;
        // Kept in a variable because the loop walks a reference into it. Subscripting a temporary
        // in the loop head would leave that reference dangling under the language rules before
        // C++23.
        Json answer = Ok("log");
        for (const Json& l : answer["lines"])
            out.push_back(l["level"].get<std::string>() + " " + l["text"].get<std::string>());
        return out;
    }
};

}  // namespace

// Plays the walk script from the main menu and checks its traces: the answers, which screens are
// active, how far the player went, where the camera ended and how many frames passed.
TEST(Console, ATapStartsTheLevelAndADragWalksThePlayer) {
    Session s;
    ASSERT_TRUE(s.started);
    eng::Vec3 start = s.Position("tag:Player");
    std::vector<Json> answers = s.Script(kWalk);
    // Comments give no answer: one per command.
    ASSERT_EQ(answers.size(), 8u);
    // The second command is the tap, and its answer gives the screen point that was touched: the
    // middle of the 1080x1920 screen.
    EXPECT_EQ(answers[1]["at"], Json::array({540.0, 960.0}));
    EXPECT_EQ(s.Ok("get Screens/GameUI")["active"], true);
    EXPECT_EQ(s.Ok("get Screens/MainMenu")["active"], false);

    eng::Vec3 moved = s.Position("tag:Player") - start;
    EXPECT_NEAR(moved.Length(), 6.0f, 0.3f);  // a second at full speed
    EXPECT_NEAR(s.Position("Player").y, 0.1f, 1e-3f);
    // A name with a space is a quoted word; the camera kept up with the player.
    eng::Vec3 offset = s.Position("\"Main Camera\"") - s.Position("Player");
    // The expected distance is read from the component, so a retuned camera offset needs no change
    // here. The z axis alone is compared, with a margin of 0.2.
    Json configured = s.Ok("get \"Main Camera\" CameraFollow.offset")["value"];
    EXPECT_NEAR(offset.z, configured[2].get<float>(), 0.2f);

    Json time = s.Ok("time");
    // The script's frames one command at a time, 125 in all. A tap takes two of them: one with the
    // finger down and one after it is lifted.
    EXPECT_EQ(time["frame"], 2 + 2 + 1 + 60 + 60);
    EXPECT_EQ(time["timeScale"], 1.0);
}

// Reads and writes fields through member paths: a plain field, a reference to a component, an
// element of a list and a part of that element. The last check shows that a written value reaches
// the game and not just the console's next answer.
TEST(Console, FieldsAreReadAndWrittenWholeOrInPart) {
    Session s;
    ASSERT_TRUE(s.started);
    EXPECT_EQ(s.Ok("get tag:Player PlayerMovement.speed")["value"], 6.0);
    EXPECT_EQ(s.Ok("get Player PlayerMovement.cc")["value"], nullptr);  // found when the player starts
    // The first frame runs the player's start, which fills the reference that was null above.
    s.Ok("step");
    EXPECT_EQ(s.Ok("get Player PlayerMovement.cc.component")["value"], "CharacterController");
    EXPECT_EQ(s.Ok("get Screens CanvasManager.canvasControllerList[1].path")["value"], "Screens/GameUI");
    EXPECT_EQ(s.Ok("get Screens/MainMenu/SoundButton Button.onClick[0].method")["value"], "ToggleAudioOnOff");
    Json all = s.Ok("get Player PlayerMovement")["value"];
    EXPECT_EQ(all["speed"], 6.0);
    EXPECT_TRUE(all.contains("offsetY"));

    // A rejected value leaves the field as it was.
    EXPECT_FALSE(s.Ask("set Player PlayerMovement.speed \"fast\"")["ok"]);
    EXPECT_EQ(s.Ok("set Player PlayerMovement.speed 3")["value"], 3.0);
    // A part of a list is written through the whole list; the rest stays.
    EXPECT_EQ(s.Ok("set Screens CanvasManager.canvasControllerList[0].path \"Screens/PauseMenu\"")["value"],
              "Screens/PauseMenu");
    // Replaces a whole list element with an object whose path cannot be resolved. The reads after
    // it cover three cases: the refused element keeps its old path, the earlier accepted write to
    // element 0 is still there, and element 1 was never touched.
    Json bad = s.Ask("set Screens CanvasManager.canvasControllerList[3] {\"path\":\"Nowhere\"}");
    EXPECT_EQ(bad["error"], "CanvasManager.canvasControllerList[3]: no object at \"Nowhere\"");
    Json list = s.Ok("get Screens CanvasManager.canvasControllerList")["value"];
    EXPECT_EQ(list[3]["path"], "Screens/WinScreen");
    EXPECT_EQ(list[0]["path"], "Screens/PauseMenu");
    EXPECT_EQ(list[1]["path"], "Screens/GameUI");

    // The new speed is the one the player walks at.
    eng::Vec3 start = s.Position("Player");
    s.Script(kWalk);
    // The same script covers about 6 units at speed 6, so at speed 3 its one second of walking
    // gives about 3.
    EXPECT_NEAR((s.Position("Player") - start).Length(), 3.0f, 0.2f);
}

// Calls methods, pauses the game, sends application events and restarts the level, reading the
// log, analytics and haptics in between. Those three are emptied by reading them, so the order of
// the reads matters.
TEST(Console, MethodsTimeAndApplicationEvents) {
    Session s;
    ASSERT_TRUE(s.started);
    s.Script(kWalk);
    // Discards the lines logged so far; the exact comparison after SwitchCanvas would otherwise
    // see them too.
    s.LogTexts();
    // Empties the analytics for the same reason: events[0] further down must be the restart, not
    // something from the walk.
    s.Ok("events");
    s.Ok("call Screens CanvasManager.SwitchCanvas \"PauseMenu\"");
    EXPECT_EQ(s.Ok("get Screens/PauseMenu")["active"], true);
    EXPECT_EQ(s.LogTexts(), std::vector<std::string>{"info Switching to : PauseMenu"});
    EXPECT_TRUE(s.Ok("log")["lines"].empty());  // taken once

    s.Ok("call GameManager GameManager.Pause");
    Json before = s.Ok("time");
    EXPECT_EQ(before["timeScale"], 0.0);
    s.Ok("step 0.5s");
    Json after = s.Ok("time");
    // Half a second at 60 frames a second is 30 frames. Frames and real time go on counting at
    // time scale 0, while game time does not.
    EXPECT_EQ(after["frame"], before["frame"].get<int>() + 30);
    EXPECT_EQ(after["time"], before["time"]);  // paused: game time stands
    EXPECT_NEAR(after["realTime"].get<double>() - before["realTime"].get<double>(), 0.5, 1e-4);

    for (const char* event : {"app blur", "app pause", "app resume", "app focus"})
        s.Ok(event);
    // Nothing in the level plays an impulse yet: the game's side is played by hand.
    s.app.services().haptics.SetEnabled(true);
    s.app.services().haptics.Success();
    s.app.services().haptics.LightImpact();
    // Impulses come back in the order they were played, and the second read finds none because the
    // first took them.
    EXPECT_EQ(s.Ok("haptics")["impulses"], Json::array({"Success", "LightImpact"}));
    EXPECT_EQ(s.Ok("haptics")["impulses"], Json::array());
    // The game is still at time scale 0 here, so both taps also show that the menu answers while
    // paused. The restart needs the second tap, on the confirmation card, before its event is
    // reported.
    s.Ok("tap Screens/PauseMenu/RestartButton");
    s.Ok("tap \"Screens/PauseMenu/Restart Confirm/Card/Start Over\"");
    Json events = s.Ok("events")["events"];
    // Fatal, because the next line indexes the first event.
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events[0]["event"], "LevelRestart");
    EXPECT_EQ(s.Ok("events")["events"], Json::array());
    s.Ok("app quit");
    EXPECT_EQ(s.Ask("step")["error"], "the game has quit");
    EXPECT_EQ(s.Ok("get Player PlayerMovement.speed")["value"], 6.0);  // still readable
}

// Covers the three ways to search, and what `all` adds: objects that are not active in the scene.
TEST(Console, FindsObjectsByTagNameAndClass) {
    Session s;
    ASSERT_TRUE(s.started);
    Json player = s.Ok("find tag Player")["objects"];
    ASSERT_EQ(player.size(), 1u);
    // The entry is compared as a whole, so a field added to or dropped from the answer fails here
    // as well.
    EXPECT_EQ(player[0], (Json{{"path", "Player"}, {"tag", "Player"}, {"active", true}, {"activeSelf", true}}));
    EXPECT_EQ(s.Ok("find name \"Main Camera\"")["objects"][0]["path"], "Main Camera");

    // The pause menu's buttons are hidden at the start: only `all` finds them.
    auto paths = [&](const std::string& line) {
        std::vector<std::string> out;
        Json answer = s.Ok(line);
        for (const Json& o : answer["objects"])
            out.push_back(o["path"]);
        return out;
    };
    std::vector<std::string> active = paths("find class Button");
    std::vector<std::string> all = paths("find class Button all");
    EXPECT_GT(all.size(), active.size());
    EXPECT_NE(std::find(all.begin(), all.end(), "Screens/PauseMenu/ResumeButton"), all.end());
    EXPECT_EQ(std::find(active.begin(), active.end(), "Screens/PauseMenu/ResumeButton"), active.end());
    Json resume = s.Ok("find name ResumeButton all")["objects"];
    ASSERT_EQ(resume.size(), 1u);
    for (const Json& o : resume) {
        // "active" takes the parents into account and "activeSelf" is the object's own flag, so a
        // button under a hidden screen has the first false and the second true.
        EXPECT_EQ(o["active"], false);
        EXPECT_EQ(o["activeSelf"], true);  // its screen is what is hidden
    }
}

// Sends bad lines to one session and compares the exact messages, then tries oversized input, and
// last checks that the session still works and that nothing in it has moved.
TEST(Console, ErrorsAreAnswersThatNameWhatIsMissing) {
    Session s;
    ASSERT_TRUE(s.started);
    // The cases share one session and run in order, so a refused line must leave no trace. The
    // touch cases depend on it: no finger may be left down. On the step limit, 71582788.3 seconds
    // at 60 frames a second are 4294967298 frames, just above 2^32, and 100000001 is one frame
    // over the limit.
    const std::pair<const char*, const char*> cases[] = {
        {"jump", "unknown command \"jump\"; try help"},
        {"get Nope", "no object at \"Nope\""},
        {"get Screens/Nope", "no object at \"Screens/Nope\": \"Screens\" has no child \"Nope\""},
        {"get \"Screens/Pause Menu/ResumeButton\"",
         "no object at \"Screens/Pause Menu/ResumeButton\": \"Screens\" has no child \"Pause Menu\""},
        {"get tag:Ghost", "no active object with tag \"Ghost\""},
        {"get Player Nothing.speed", "unknown component class \"Nothing\""},
        {"get Player Button.interactable", "\"Player\" has no Button"},
        {"get Player PlayerMovement.sped", "PlayerMovement has no field \"sped\""},
        {"get Player PlayerMovement.cc.what", "PlayerMovement.cc has no \"what\""},
        {"get Player PlayerMovement.speed[0]", "PlayerMovement.speed is not a list"},
        {"get Screens CanvasManager.canvasControllerList[8]",
         "CanvasManager.canvasControllerList[8] is out of range (8 items)"},
        {"set Player PlayerMovement.speed \"fast\"", "PlayerMovement.speed: expected a number, got a string"},
        {"set Player PlayerMovement.speed fast", "the value is not JSON: \"fast\""},
        {"set Player PlayerMovement.speed", "the value is missing"},
        {"set Player PlayerMovement 3", "expected Class.member, got \"PlayerMovement\""},
        {"call GameManager GameManager.Fly", "GameManager has no bindable method \"Fly\""},
        {"call GameManager GameManager.Pause 3", "Pause takes no argument"},
        {"call Screens CanvasManager.SwitchCanvas 2",
         "SwitchCanvas: expected a CanvasType name (MainMenu, GameUI, PauseMenu, WinScreen, LoseScreen, LoadingScreen, "
         "SplashScreen, PreviousCanvas, NewLevelStart), got an integer"},
        {"touch up", "no finger is down"},
        {"touch move 10 10", "no finger is down"},
        {"touch down 5000 10", "(5000, 10) is off the 1080x1920 screen"},
        {"touch down 10", "y is missing"},
        {"touch down ten 10", "x must be a number, got \"ten\""},
        {"touch wiggle", "touch wants down, move or up, got \"wiggle\""},
        {"step many", "step wants a number of frames or seconds (2.5s), got \"many\""},
        {"step -3", "step wants a number of frames or seconds (2.5s), got \"-3\""},
        {"step 2 3", "unexpected \"3\""},
        {"tap Player", "\"Player\" has no RectTransform"},
        {"tap Screens/PauseMenu/ResumeButton", "\"Screens/PauseMenu/ResumeButton\" is not active"},
        {"find colour red", "find wants tag, name or class, got \"colour\""},
        {"find class Nothing", "unknown component class \"Nothing\""},
        {"find tag Player some", "find takes 'all' or nothing after what to find, got \"some\""},
        {"app sleep", "app wants focus, blur, pause, resume or quit, got \"sleep\""},
        {"transform \"Main Camera", "object has no closing quote"},
        // Seconds past the frame-count limit once came out as 0 or a negative count of frames.
        {"step 1e30s", "step takes at most 100000000 frames at a time, got \"1e30s\""},
        {"step 71582788.3s", "step takes at most 100000000 frames at a time, got \"71582788.3s\""},
        {"step 100000001", "step takes at most 100000000 frames at a time, got \"100000001\""},
        {"set Player PlayerMovement.speed 1e400", "the value: invalid JSON: number overflow parsing '1e400'"},
        // Numbers are decimal: strtof read "0x10" as 16.
        {"touch down 0x10 10", "x must be a number, got \"0x10\""},
        {"touch down 10 inf", "y must be a number, got \"inf\""},
        {"step 0x10s", "step wants a number of frames or seconds (2.5s), got \"0x10s\""},
        {"step +3", "step wants a number of frames or seconds (2.5s), got \"+3\""},
        // Pictures need the window program's renderer.
        {"screenshot a.png", "screenshot needs a window: run the script in the window program (stackstead --console)"},
        {"screenshot", "the picture's path is missing"},
    };
    for (auto [line, message] : cases) {
        Json answer = s.Ask(line);
        EXPECT_EQ(answer["ok"], false) << line;
        EXPECT_EQ(answer.value("error", ""), message) << line;
    }
    // Nesting is refused before it is parsed: 60000 levels overflowed the stack.
    auto nested = [](size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); };
    // 60000 opening brackets followed by as many closing ones. The message is about depth and not
    // about the field wanting a number, so depth is checked before type.
    EXPECT_EQ(s.Ask("set Player PlayerMovement.speed " + nested(60000))["error"],
              "the value: nested more than 256 levels deep");
    // 257 is the first depth over the limit. Pause takes no argument at all, yet the answer names
    // the nesting, which shows that this check comes first.
    EXPECT_EQ(s.Ask("call GameManager GameManager.Pause " + nested(257))["error"],
              "the argument: nested more than 256 levels deep");
    // Echoed input is cut: a 200,000-character class name once came back whole.
    const std::string huge(200000, 'A');
    const std::string echoed = s.Ask("get Player " + huge + ".speed").dump();
    // The message gives the length of the name in place of its full text, which keeps the complete
    // JSON answer under 400 characters.
    EXPECT_LT(echoed.size(), 400u) << echoed.substr(0, 400);
    EXPECT_NE(echoed.find("(200000 characters)"), std::string::npos) << echoed.substr(0, 400);
    EXPECT_LT(s.Ask("jump" + huge).dump().size(), 400u);
    EXPECT_LT(s.Ask("set Player PlayerMovement.speed \"" + huge + "\"").dump().size(), 1200u);
    // The session goes on, untouched by the failures.
    EXPECT_EQ(s.Ok("time")["frame"], 0);
    EXPECT_EQ(s.Ok("get Player PlayerMovement.speed")["value"], 6.0);
    // Execute is called directly because a comment or an empty line gives an empty string, which
    // Ask would reject as no JSON.
    EXPECT_EQ(s.console.Execute("   # a comment"), "");
    EXPECT_EQ(s.console.Execute(""), "");
    // A trailing comment ends the command, but a '#' inside a quoted word or glued to one does not.
    EXPECT_EQ(s.Ok("step 2   # two frames")["frames"], 2);
    // The '#' belongs to the quoted name here. No object has that name, and finding nothing is
    // still an ok answer with an empty list.
    EXPECT_EQ(s.Ok("find name \"Tree #1\" all")["objects"], Json::array());
    EXPECT_EQ(s.Ask("step 2#")["error"], "step wants a number of frames or seconds (2.5s), got \"2#\"");
}

// Records a session of mixed commands, plays the recording in a second session on a fresh data
// folder, and expects the same player position and the same log.
TEST(Console, ARecordedRunReplaysToTheSamePositionAndLog) {
    std::ostringstream recording;
    eng::Vec3 recordedAt;
    std::vector<std::string> recordedLog;
    {
        Session s;
        ASSERT_TRUE(s.started);
        s.LogTexts();  // start-up lines name the data folder, which differs per run
        // The stream is declared outside the block, so it outlives the console that writes to it.
        // Commands given before this call are not in the recording.
        s.console.RecordTo(&recording);
        s.Ok("set Player PlayerMovement.speed 4.5");
        s.Script(kWalk);
        // The fractions here and in the move below test the number format: if a coordinate lost
        // digits on its way through the recording, the replayed finger would be somewhere else.
        s.Ok("touch down 300 400.25");
        s.Ok("step 3");
        s.Ok("touch move 123.456 1500");
        s.Ok("step 20");
        s.Ok("touch up");
        s.Ok("step 5");
        s.Ok("get Player PlayerMovement.speed");  // reads are not part of a recording
        s.Ok("call Screens CanvasManager.SwitchCanvas \"PauseMenu\"");
        s.Ok("step 2");
        // Flushed before the text is read, so that the recording is complete.
        s.console.FlushRecording();
        recordedAt = s.Position("Player");
        recordedLog = s.LogWithoutClock();
    }
    const std::string script = recording.str();
    EXPECT_EQ(script.find("get "), std::string::npos) << script;
    // A tap is recorded as the touches and steps it is made of, with the point it hit, so a replay
    // does not have to look the object up.
    EXPECT_NE(script.find("touch down 540 960\nstep 1\ntouch up\nstep 1\n"), std::string::npos) << script;

    Session replay;
    ASSERT_TRUE(replay.started);
    replay.LogTexts();
    replay.Script(script);
    // Compared with ==, not within a margin: the same input on the same frames has to give the
    // same result.
    EXPECT_EQ(replay.Position("Player"), recordedAt);
    EXPECT_EQ(replay.LogWithoutClock(), recordedLog);
    // Makes sure the equal logs have something in them; two empty ones would match as well.
    EXPECT_NE(std::find(recordedLog.begin(), recordedLog.end(), "info Switching to : PauseMenu"), recordedLog.end());
}

// Plays each case twice, first from its commands and then from the recording of them, and compares
// four answers. Every run gets a new session, so no case depends on another.
TEST(Console, EveryCommandRecordsAndReplaysToTheSameState) {
    struct Case {
        const char* commands;
        // Sent through Ask, so it may be a command that fails: after "app quit" the probe is
        // "step", and its refusal has to be the same in both runs.
        const char* probe;               // answered alike after the run and after its replay
        // Null leaves the text unchecked, while an empty string demands an empty recording.
        // Seconds are recorded as frames: 0.25 s at 60 a second becomes "step 15". Nothing from
        // `exit` on is recorded, not even the `exit`.
        const char* recorded = nullptr;  // the recording, where its text is the point
    };
    const Case cases[] = {
        {"step 3", "time"},
        {"step 0.25s", "time", "step 15\n"},
        {"touch down 300 400.25\nstep 3\ntouch move 123.456 1500\nstep 20\ntouch up\nstep 5", "transform Player"},
        {"tap Screens/MainMenu\nstep 2", "get Screens/GameUI"},
        {"set tag:Player PlayerMovement.speed 4.5\ntap Screens/MainMenu\ntouch down 540 700\nstep 30",
         "transform Player"},
        // Member words with a newline or a space in them split the recorded line.
        {"set Screens \"CanvasManager.canvasControllerList[\\n0].path\" \"Screens/PauseMenu\"",
         "get Screens CanvasManager.canvasControllerList"},
        {"set Screens \"CanvasManager.canvasControllerList[ 1].path\" \"Screens/PauseMenu\"",
         "get Screens CanvasManager.canvasControllerList"},
        {"call Screens CanvasManager.SwitchCanvas \"PauseMenu\"", "get Screens/PauseMenu"},
        {"call Screens \"CanvasManager.SwitchCanvas\" \"PauseMenu\"", "get Screens/PauseMenu"},
        {"call GameManager GameManager.Pause\nstep 2", "time"},
        {"tap Screens/MainMenu\ncall GameManager GameManager.RestartLevel\nstep 3", "get Screens/MainMenu"},
        {"app blur\napp pause\napp resume\napp focus", "time"},
        {"step 2\napp quit", "step"},
        // Reads leave nothing to replay.
        {"get Player\nfind tag Player\ntransform Player\nlog\nevents\nhaptics\ntime\nhelp", "time", ""},
        {"step 2\nexit\nstep 3", "time", "step 2\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.commands);
        std::ostringstream recording;
        std::vector<Json> recorded;
        {
            Session s;
            ASSERT_TRUE(s.started);
            s.LogTexts();  // start-up lines name the data folder, which differs per run
            s.console.RecordTo(&recording);
            s.Script(c.commands);
            s.console.FlushRecording();
            // A braced list is evaluated from left to right, so the probe comes first and the log,
            // which is emptied by reading it, comes last. The list for the replay below has to
            // keep the same order.
            recorded = {s.Ask(c.probe), s.Ask("time"), s.Ask("transform Player"), Json(s.LogWithoutClock())};
        }
        if (c.recorded) {
            EXPECT_EQ(recording.str(), c.recorded);
        }
        Session replay;
        ASSERT_TRUE(replay.started);
        replay.LogTexts();
        // Script also demands status 0, so each recorded line has to be one the console accepts.
        replay.Script(recording.str());
        EXPECT_EQ(recorded, (std::vector<Json>{replay.Ask(c.probe), replay.Ask("time"), replay.Ask("transform Player"),
                                               Json(replay.LogWithoutClock())}))
            << recording.str();
    }
}

// Goes through the commands that change the game, then those that read it. After a quit the first
// group is refused and kept out of the recording, and the second still works.
TEST(Console, AfterQuitOnlyReadsAreAnswered) {
    Session s;
    ASSERT_TRUE(s.started);
    std::ostringstream recording;
    s.console.RecordTo(&recording);
    // The finger is left down on purpose. Without it "touch move" and "touch up" would have
    // another reason to be refused, and the test could not tell which one applied.
    s.Ok("touch down 540 700");
    s.Ok("app quit");
    for (const char* line :
         {"step", "step 2s", "touch move 540 800", "touch up", "touch down 1 1", "tap Screens/MainMenu",
          "set Player PlayerMovement.speed 3", "call GameManager GameManager.RestartLevel",
          "call Screens CanvasManager.SwitchCanvas \"PauseMenu\"", "app focus", "app quit"})
        EXPECT_EQ(s.Ask(line)["error"], "the game has quit") << line;
    for (const char* line :
         {"get Player", "find tag Player", "transform Player", "log", "events", "haptics", "time", "help"})
        s.Ok(line);
    // The refused set left the speed at 6, and the refused tap and SwitchCanvas left the main menu
    // showing.
    EXPECT_EQ(s.Ok("get Player PlayerMovement.speed")["value"], 6.0);
    EXPECT_EQ(s.Ok("get Screens/MainMenu")["active"], true);
    s.console.FlushRecording();
    EXPECT_EQ(recording.str(), "touch down 540 700\napp quit\n");
}

namespace {

// The program as a script runner sees it: options, files and the exit status.
struct Program {
    // Shared by the runs of one Program, so a recording written by one run can be the script of
    // the next.
    testing_support::TempDir folder;
    std::string answers;
    // Runs the program in this process and returns its exit status. The fixed arguments come
    // first, then the test's own options; `input` stands in for standard input. The answers are
    // replaced on every run, so a test copies what it needs before the next one.
    int Run(std::vector<std::string> options, const std::string& input = "") {
        std::vector<std::string> args = {"stackstead-headless", "--assets", STACKSTEAD_SOURCE_DIR "/assets", "--log",
                                         "error"};
        args.insert(args.end(), options.begin(), options.end());
        std::istringstream in(input);
        std::ostringstream out;
        eng::ScopedLogCapture quiet;
        int status = stackstead::RunHeadless(args, in, out);
        answers = out.str();
        return status;
    }
    std::string File(const std::string& name, const std::string& text) {
        std::string path = (folder.path() / name).string();
        // The stream is a temporary, so it is flushed and closed at the end of this statement and
        // the file is complete before its path is handed out.
        std::ofstream(path) << text;
        return path;
    }
    // A data folder already past the tutorial. Each run takes a new name, so it does not start
    // from what an earlier run saved.
    std::string Data(const std::string& name) {
        StartPastTheTutorial(folder.path() / name);
        return (folder.path() / name).string();
    }
    // The last line without its newline. For "x\ny\n", end is 2 and start is 1, which gives one
    // character from index 2: "y". With a single line start is npos, and the unsigned end - npos
    // wraps to end + 1, the full length. With no answers both are npos and the result is empty.
    std::string LastAnswer() const {
        size_t end = answers.find_last_not_of('\n');
        size_t start = answers.rfind('\n', end);
        return answers.substr(start == std::string::npos ? 0 : start + 1, end - start);
    }
};

}  // namespace

TEST(Headless, ARecordingOfAFileRunReplaysThroughTheProgram) {
    Program p;
    // The added transform is the last command, so its answer holds the position the player ended
    // at.
    std::string script = p.File("walk.txt", kWalk + "transform Player\n");
    std::string recording = (p.folder.path() / "walk.rec").string();
    ASSERT_EQ(p.Run({"--console", script, "--record", recording, "--data-dir", p.Data("a")}), 0) << p.answers;
    std::string recorded = p.LastAnswer();
    EXPECT_NE(recorded.find("\"position\""), std::string::npos) << recorded;

    // Reads are not recorded, so the transform has to be added again for the replay.
    std::string replay = p.File("replay.txt", ReadFile(recording) + "transform Player\n");
    ASSERT_EQ(p.Run({"--console", replay, "--data-dir", p.Data("b")}), 0) << p.answers;
    EXPECT_EQ(p.LastAnswer(), recorded);

    // A batch run with timed touches records the same kind of script.
    std::string touches =
        p.File("touches.txt", "0.1 down 540 700\n0.2 up\n0.5 down 540 700\n0.6 move 540 1000\n1.6 up\n");
    std::string batch = (p.folder.path() / "batch.rec").string();
    ASSERT_EQ(p.Run({"--input", touches, "--seconds", "2", "--record", batch, "--data-dir", p.Data("c")}), 0);
    std::string text = ReadFile(batch);
    EXPECT_NE(text.find("touch move 540 1000\n"), std::string::npos) << text;
    // For the batch run the replay just has to be accepted; positions are not compared.
    EXPECT_EQ(p.Run({"--console", batch, "--data-dir", p.Data("d")}), 0) << p.answers;
}

TEST(Headless, ATouchScriptIsCheckedAgainstTheScreenItRunsOn) {
    Program p;
    std::string touches = p.File("walk.txt", "0.1 down 540 700\n0.2 up\n");
    testing::internal::CaptureStderr();
    EXPECT_EQ(p.Run({"--input", touches, "--screen", "540x600", "--frames", "1", "--data-dir", p.Data("a")}), 2);
    // The message goes to the error stream, not among the answers, and names the script file and
    // the line in it.
    EXPECT_NE(testing::internal::GetCapturedStderr().find(touches + ": line 1: (540, 700) is off the 540x600 screen"),
              std::string::npos);
    // A point whose y equals the screen height still counts as on the screen: 700 is accepted at
    // 540x700 and refused at 540x600.
    EXPECT_EQ(p.Run({"--input", touches, "--screen", "540x700", "--frames", "1", "--data-dir", p.Data("b")}), 0);
}

TEST(Headless, TheSamplePlaytestRunsClean) {
    Program p;
    ASSERT_EQ(p.Run({"--console", STACKSTEAD_SOURCE_DIR "/assets/input/playtest.console", "--data-dir", p.Data("a")}),
              0)
        << p.answers;
    // At least one answer was taken while the game stood still, so the playtest did reach a pause.
    EXPECT_NE(p.answers.find("\"timeScale\":0.0"), std::string::npos) << p.answers;
}

TEST(Headless, StatusesForFailedCommandsAndBadOptions) {
    Program p;
    // `--console` with no file after it reads commands from the input stream. Status 3 means that
    // a command failed; the options and files refused below end with 2.
    EXPECT_EQ(p.Run({"--console", "--data-dir", p.Data("a")}, "time\njump\ntime\n"), 3);
    EXPECT_EQ(std::count(p.answers.begin(), p.answers.end(), '\n'), 3);  // the session went on

    std::string script = p.File("script.txt", "step 2\n");
    // Opening /dev/full succeeds and every write to it fails with "no space left on device", so
    // those cases show that write errors reach the exit status.
    const std::vector<std::string> bad[] = {
        {"--console", script, "--record", script},  // would overwrite its own input
        {"--console", "--input", script},
        {"--console", (p.folder.path() / "missing.txt").string()},
        {"--console", p.folder.path().string()},  // a folder once ran nothing and ended well
        // Outputs are checked to the end: on a full disk they once ended well, empty.
        {"--console", script, "--record", "/dev/full"},
        {"--frames", "3", "--record", "/dev/full"},
        {"--frames", "70", "--hashes", "/dev/full"},
        {"--log", "loud"},
        {"--record"},
    };
    for (const auto& options : bad)
        EXPECT_EQ(p.Run(options), 2) << options[0] << " " << options.back();
    // The script named as its own recording was refused before anything was written to it.
    EXPECT_EQ(ReadFile(script), "step 2\n");
}

TEST(ConsoleLogSink, PassesLinesOnAndKeepsTheNewestWhenNobodyTakesThem) {
    eng::CaptureLogSink next;
    stackstead::ConsoleLogSink sink(&next);
    const size_t total = stackstead::ConsoleLogSink::kMemoryLimit + 5;
    for (size_t i = 0; i < total; ++i)
        sink.Write(eng::LogLevel::Info, std::to_string(i));
    EXPECT_EQ(next.lines.size(), total);  // stderr still sees every line
    size_t dropped = 0;
    std::vector<eng::LogLine> kept = sink.Take(dropped);
    EXPECT_EQ(dropped, 5u);
    ASSERT_EQ(kept.size(), stackstead::ConsoleLogSink::kMemoryLimit);
    EXPECT_EQ(kept.front().text, "5");
    EXPECT_EQ(kept.back().text, std::to_string(total - 1));
    // Taking the lines also resets the count of dropped ones, so a second Take returns nothing and
    // reports 0.
    EXPECT_TRUE(sink.Take(dropped).empty());
    EXPECT_EQ(dropped, 0u);
}
