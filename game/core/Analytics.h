#pragma once
// The two analytics services: progression events (status and name) and the
// publisher's level events (level and attempt numbers). The local versions write
// every report to the event log and send nothing.

#include <string>

#include "game/core/EventLog.h"

namespace game {

enum class ProgressionStatus { Undefined, Start, Complete, Fail };

const char* ProgressionStatusName(ProgressionStatus status);

class IAnalytics {
public:
    virtual ~IAnalytics() = default;
    virtual void Initialize() = 0;
    virtual void ProgressionEvent(ProgressionStatus status, const std::string& progression) = 0;
};

class IPublisherAnalytics {
public:
    virtual ~IPublisherAnalytics() = default;
    virtual void GameStart() = 0;
    virtual void LevelStart(int level, int attempt) = 0;
    virtual void LevelComplete(int level, int attempt) = 0;
    virtual void LevelFail(int level, int attempt) = 0;
    virtual void LevelRestart(int level, int attempt) = 0;
    virtual void HideDebugOverlay() = 0;
};

// Event log lines: {"sdk":"analytics","event":"Initialize"} and
// {"sdk":"analytics","event":"Progression","status":"Start","name":"LevelStarted"}.
class LocalAnalytics : public IAnalytics {
public:
    explicit LocalAnalytics(EventLog& log) : log_(log) {}
    void Initialize() override;
    void ProgressionEvent(ProgressionStatus status, const std::string& progression) override;

private:
    EventLog& log_;
};

// Event log lines: {"sdk":"publisher","event":"GameStart"} and
// {"sdk":"publisher","event":"LevelStart","level":1,"attempt":0} (likewise
// LevelComplete, LevelFail, LevelRestart). There is no overlay to hide.
class LocalPublisherAnalytics : public IPublisherAnalytics {
public:
    explicit LocalPublisherAnalytics(EventLog& log) : log_(log) {}
    void GameStart() override;
    void LevelStart(int level, int attempt) override { Level("LevelStart", level, attempt); }
    void LevelComplete(int level, int attempt) override { Level("LevelComplete", level, attempt); }
    void LevelFail(int level, int attempt) override { Level("LevelFail", level, attempt); }
    void LevelRestart(int level, int attempt) override { Level("LevelRestart", level, attempt); }
    void HideDebugOverlay() override;

private:
    void Level(const char* event, int level, int attempt);
    EventLog& log_;
};

}  // namespace game
