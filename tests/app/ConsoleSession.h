#pragma once
// The village started on a scratch data folder past the tutorial and driven
// through its console, as the playtests drive it. A test's own session adds its
// helpers on top; the screen size is the one option a test varies.

#include <gtest/gtest.h>

#include <string>

#include "PastTutorial.h"
#include "app/common/Console.h"
#include "app/common/GameApp.h"
#include "engine/core/Log.h"
#include "game/core/TestSupport.h"

struct ConsoleSession {
    testing_support::TempDir data;
    eng::ScopedLogCapture quiet;  // what the console passes on
    stackstead::GameApp app;
    stackstead::Console console{app, 1.0f / 60};
    bool started = false;

    explicit ConsoleSession(int width = 1080, int height = 1920, float pixelsPerPoint = 1) {
        stackstead::GameOptions options;
        options.assets = STACKSTEAD_SOURCE_DIR "/assets";
        options.dataDir = data.path();
        options.screenWidth = width;
        options.screenHeight = height;
        options.pixelsPerPoint = pixelsPerPoint;
        StartPastTheTutorial(data.path());
        std::string error;
        started = app.Start(options, error);
        EXPECT_TRUE(started) << error;
    }
    // An answer that must say ok.
    eng::Json Ok(const std::string& line) {
        eng::Json j = eng::Json::parse(console.Execute(line), nullptr, false);
        EXPECT_EQ(j.value("ok", false), true) << line << " → " << j.dump();
        return j;
    }
};
