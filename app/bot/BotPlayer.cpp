#include "app/bot/BotPlayer.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/input/TouchSimulator.h"

namespace stackstead::bot {

namespace {

constexpr double kTapGap = 0.3;         // seconds between presses, as a quick thumb manages
constexpr double kCheckEvery = 0.8;     // seconds between looks at whether the walk gets anywhere
constexpr float kStuckDistance = 0.6f;  // metres: less than this in kCheckEvery is blocked
constexpr double kStandPatience = 2.5;  // seconds standing in a zone with nothing moving
constexpr float kChestReach = 25;       // metres a chest is worth the detour
constexpr float kReach = 1.5f;          // metres from a node's centre the tool reaches
constexpr int kHarvestable = 3;         // wood, stone and iron come from nodes

std::string Key(eng::Vec2 p) { return std::to_string(std::lround(p.x)) + "," + std::to_string(std::lround(p.y)); }

int32_t Total(const WorldView& v) {
    int32_t t = 0;
    for (int i = 0; i < 5; ++i)
        t += v.counts[static_cast<size_t>(i)] + (i < 3 ? v.carried[static_cast<size_t>(i)] : 0);
    return t;
}

constexpr const char* kProfileNames[] = {"good", "one-tower", "tools-first", "hoarder"};
// The level every tool reaches before a tools-first player builds again: two
// levels each, about half an hour's income of the shipped tuning.
constexpr int32_t kToolsFirstLevel = 2;

}  // namespace

std::optional<Profile> ProfileNamed(const std::string& name) {
    for (size_t i = 0; i < std::size(kProfileNames); ++i)
        if (name == kProfileNames[i]) return static_cast<Profile>(i);
    return std::nullopt;
}

const char* NameOf(Profile profile) { return kProfileNames[static_cast<size_t>(profile)]; }

BotPlayer::BotPlayer(eng::TouchSimulator& fingers, eng::Vec2 screen, Profile profile)
    : fingers_(fingers), screen_(screen), profile_(profile) {}

bool BotPlayer::SavingForTools(const WorldView& view) const {
    // The tutorial's plots come first: it asks for them, and without them there is no tower.
    if (profile_ != Profile::ToolsFirst || view.tutorialRunning || view.TowerLevels() == 0) return false;
    for (const ToolState* t : {&view.axe, &view.pickaxe, &view.stack})
        if (t->level < kToolsFirstLevel && t->nextPrice > 0) return true;
    return false;
}

std::vector<std::string> BotPlayer::TakeEvents() {
    std::vector<std::string> out;
    out.swap(events_);
    return out;
}

void BotPlayer::Release() {
    if (!down_) return;
    fingers_.Up(0);
    down_ = false;
    moved_ = false;
}

void BotPlayer::Walk(eng::Vec2 worldDirection, const WorldView& view) {
    const eng::Vec2 d = worldDirection.Normalized();
    if (!down_) {
        // Where the thumb rests: low on the screen, clear of any button shown.
        stickAt_ = {screen_.x * 0.5f, screen_.y * 0.3f};
        fingers_.Down(0, stickAt_);
        down_ = true;
        moved_ = false;
        return;
    }
    const float radius = view.stickRadius > 1 ? view.stickRadius : 100;
    // Past the ring's edge the knob stops, so any longer drag is full speed.
    const eng::Vec2 stick{eng::Vec2::Dot(d, view.stickRight), eng::Vec2::Dot(d, view.stickUp)};
    eng::Vec2 p = stickAt_ + stick * (1.5f * radius);
    p.x = std::clamp(p.x, 1.0f, screen_.x - 1);
    p.y = std::clamp(p.y, 1.0f, screen_.y - 1);
    fingers_.MoveTo(0, p);
    moved_ = true;
}

bool BotPlayer::Tap(const eng::Rect& rect, double now) {
    if (now < tapDoneAt_) return false;
    if (down_) {
        Release();
        tapDoneAt_ = now + 0.05;
        return false;
    }
    fingers_.Down(0, rect.center());
    fingers_.Up(0);
    tapDoneAt_ = now + kTapGap;
    return true;
}

bool BotPlayer::WalkTo(eng::Vec2 target, float near, const WorldView& view, double now) {
    const eng::Vec2 to = target - view.player;
    const float distance = to.Length();
    if (distance <= near) return true;
    if (now < tapDoneAt_) return false;
    if (checkTime_ < 0 || now - checkTime_ >= kCheckEvery) {
        const bool blocked = checkTime_ >= 0 && moved_ && now >= detourUntil_ &&
                             eng::Vec2::Distance(view.player, checkAt_) < kStuckDistance;
        if (blocked) {
            // Against something solid next to the goal is as close as it gets.
            if (distance < near + 1.5f) {
                Release();
                return true;
            }
            // Sideways and a little back, each side twice, for longer each round.
            ++detours_;
            if (detours_ % 2 == 1) detourSide_ = -detourSide_;
            const eng::Vec2 n = to.Normalized();
            detourDir_ = eng::Vec2{-n.y, n.x} * static_cast<float>(detourSide_) - n * 0.3f;
            detourUntil_ = now + 0.5 + 0.3 * std::min(detours_, 8);
        }
        checkAt_ = view.player;
        checkTime_ = now;
    }
    Walk(now < detourUntil_ ? detourDir_ : to, view);
    return false;
}

bool BotPlayer::EnterZone(const Zone& zone, const WorldView& view, double now) {
    if (!zone.present) return false;
    if (zone.Contains(view.player, 0.3f)) {
        Release();
        return true;
    }
    // The nearest point well inside: a zone's middle may be a stall's counter.
    const eng::Vec2 size = zone.max - zone.min;
    const float mx = std::min(0.8f, size.x * 0.5f), my = std::min(0.8f, size.y * 0.5f);
    const eng::Vec2 target{std::clamp(view.player.x, zone.min.x + mx, zone.max.x - mx),
                           std::clamp(view.player.y, zone.min.y + my, zone.max.y - my)};
    WalkTo(target, 0.05f, view, now);
    return false;
}

const Plot* BotPlayer::Target(const WorldView& view) const {
    const Plot* best = nullptr;
    for (const Plot& p : view.plots)
        if (Allowed(view, p) && p.MissingTotal() > 0 && (!best || p.MissingTotal() < best->MissingTotal())) best = &p;
    return best;
}

bool BotPlayer::Allowed(const WorldView& view, const Plot& plot) const {
    if (!plot.open || SavingForTools(view)) return false;
    // A tower plot not yet begun is a second tower once any tower stands.
    return profile_ != Profile::OneTower || !plot.tower || plot.level > 0 || view.TowerLevels() == 0;
}

Zone BotPlayer::FlagStand(const WorldView& view) const {
    // A builder zone may lie inside the flag's: standing still there hands the
    // stack to that plot, whatever the stack was gathered for, and builds a plot
    // a profile leaves out. So the bot stands beside every open plot's zone.
    constexpr float kClear = 0.8f;  // more than the character's half width
    Zone stand = view.flagZone;
    for (const Plot& p : view.plots) {
        if (!p.open || !p.zone.present) continue;
        const eng::Vec2 lo = p.zone.min - eng::Vec2{kClear, kClear}, hi = p.zone.max + eng::Vec2{kClear, kClear};
        if (hi.x <= stand.min.x || lo.x >= stand.max.x || hi.y <= stand.min.y || lo.y >= stand.max.y) continue;
        // The largest strip of the stand on one side of the plot's zone.
        Zone strips[4] = {stand, stand, stand, stand};
        strips[0].max.x = lo.x;
        strips[1].min.x = hi.x;
        strips[2].max.y = lo.y;
        strips[3].min.y = hi.y;
        const Zone* best = nullptr;
        float bestArea = 0;
        for (const Zone& z : strips) {
            const eng::Vec2 size = z.max - z.min;
            if (size.x > 0 && size.y > 0 && size.x * size.y > bestArea) {
                bestArea = size.x * size.y;
                best = &z;
            }
        }
        if (!best) return view.flagZone;  // no room beside it: the flag matters more
        stand = *best;
    }
    return stand;
}

Counts BotPlayer::NeedOfAll(const WorldView& view) const {
    Counts need{};
    for (const Plot& p : view.plots)
        if (Allowed(view, p))
            for (size_t t = 0; t < need.size(); ++t)
                need[t] += p.missing[t];
    return need;
}

const Node* BotPlayer::NearestNode(const WorldView& view, int type) const {
    const Node* best = nullptr;
    float bestDistance = std::numeric_limits<float>::max();
    for (const Node& n : view.nodes) {
        if (n.type != type) continue;
        // The node already being worked keeps its place, so that two equal ones
        // do not pull the bot back and forth.
        float d = eng::Vec2::Distance(n.position, view.player);
        if (task_ == Task::Harvest && taskKey_ == Key(n.position)) d -= 3;
        if (d < bestDistance) {
            bestDistance = d;
            best = &n;
        }
    }
    return best;
}

int BotPlayer::HarvestType(const WorldView& view, const Plot* target) const {
    if (target) {
        auto shortBy = [&](int t) {
            return target->missing[static_cast<size_t>(t)] - view.carried[static_cast<size_t>(t)];
        };
        // The kind being harvested goes on while it is still short: walking
        // between the forest and the quarry for each piece wastes the day.
        if (task_ == Task::Harvest && harvestType_ >= 0 && shortBy(harvestType_) > 0 && NearestNode(view, harvestType_))
            return harvestType_;
        int best = -1, bestShort = 0;
        for (int t = 0; t < kHarvestable; ++t)
            if (shortBy(t) > bestShort && NearestNode(view, t)) {
                best = t;
                bestShort = shortBy(t);
            }
        if (best >= 0) return best;
    }
    // Nothing to build from nodes: harvest to sell, the dearest first.
    for (int t = kHarvestable - 1; t >= 0; --t)
        if (NearestNode(view, t)) return t;
    return -1;
}

int BotPlayer::BestUpgrade(const WorldView& view) const {
    const ToolState* tools[3] = {&view.axe, &view.pickaxe, &view.stack};
    int best = -1;
    float bestPayback = std::numeric_limits<float>::max();
    // Saving for tools means the levels still short of the mark, not the best buy of all:
    // a dearer level elsewhere would keep the mark from ever being reached.
    const bool saving = SavingForTools(view);
    for (int i = 0; i < 3; ++i) {
        const ToolState& t = *tools[i];
        if (saving && t.level >= kToolsFirstLevel) continue;
        if (t.nextPrice <= 0 || t.rateNow <= 0 || t.rateNext <= t.rateNow) continue;
        // Coins per unit of speed-up: the share the level adds to that work's pace.
        // The stack's share counts half, as walking is only part of a trip.
        float gain = t.rateNext / t.rateNow - 1;
        if (i == 2) gain *= 0.5f;
        const float payback = static_cast<float>(t.nextPrice) / gain;
        if (payback < bestPayback) {
            bestPayback = payback;
            best = i;
        }
    }
    return best;
}

bool BotPlayer::ShouldSell(const WorldView& view, const Plot* target) const {
    if (profile_ == Profile::Hoarder) return false;
    // Surplus is what the cheapest plot does not take: it is sold once it fills
    // the stack, or at once when that plot waits for coins.
    const bool full = view.stackUsed >= view.stackCapacity && view.stackCapacity > 0;
    const bool coinsShort = target && target->missing[3] > view.counts[3];
    if (!full && !coinsShort) return false;
    for (int t = 0; t < kHarvestable; ++t) {
        const size_t i = static_cast<size_t>(t);
        const int32_t keep = target ? target->missing[i] : 0;
        if (std::min(view.counts[i], view.carried[i]) - keep >= view.saleUnits[i] && view.saleUnits[i] > 0)
            return full || coinsShort;
    }
    return false;
}

void BotPlayer::DoHarvest(const WorldView& view, int type, double now) {
    static const char* kWhat[3] = {"wood", "stone", "iron"};
    const Node* node = NearestNode(view, type);
    if (!node) return;
    const std::string key = Key(node->position);
    harvestType_ = type;
    if (task_ != Task::Harvest || taskKey_ != key) {
        task_ = Task::Harvest;
        taskKey_ = key;
        taskSince_ = now;
        standSince_ = -1;
        detours_ = 0;
    }
    doing_ = std::string("harvesting ") + kWhat[type] + " at " + key;
    if (standSince_ < 0) {
        if (now < detourUntil_) {
            Walk(detourDir_, view);
            return;
        }
        if (WalkTo(node->position, kReach, view, now)) {
            Release();
            standSince_ = now;
            lastPaidAt_ = now;
            lastTotal_ = Total(view);
        }
        return;
    }
    if (Total(view) != lastTotal_) {
        lastTotal_ = Total(view);
        lastPaidAt_ = now;
    }
    // Standing and nothing comes: the blade may start inside the trunk or swing
    // past it. Step back and come in again, which also turns the face to it.
    if (now - lastPaidAt_ > 3) {
        standSince_ = -1;
        detours_ = 0;
        detourDir_ = view.player - node->position;
        detourUntil_ = now + 0.35;
        checkTime_ = now;
        checkAt_ = view.player;
        Walk(detourDir_, view);
    }
}

void BotPlayer::DoDeliver(const WorldView& view, const Plot& plot, double now) {
    if (task_ != Task::Deliver || taskKey_ != plot.name) {
        task_ = Task::Deliver;
        taskKey_ = plot.name;
        taskSince_ = now;
        standSince_ = -1;
        detours_ = 0;
    }
    doing_ = "delivering to " + plot.name + " (missing";
    for (size_t t = 0; t < plot.missing.size(); ++t)
        if (plot.missing[t] > 0) doing_ += std::string(" ") + kCountNames[t] + " " + std::to_string(plot.missing[t]);
    doing_ += ")";
    if (now < detourUntil_ && standSince_ < 0 && detours_ < 0) {
        Walk(detourDir_, view);
        return;
    }
    if (!EnterZone(plot.zone, view, now)) {
        standSince_ = -1;
        return;
    }
    if (standSince_ < 0) {
        standSince_ = now;
        lastPaidAt_ = now;
        lastTotal_ = Total(view);
    }
    if (Total(view) != lastTotal_ || view.piecesFlying > 0) {
        lastTotal_ = Total(view);
        lastPaidAt_ = now;
    }
    // The zone asks once a visit: when nothing has come for a while, step out
    // and in again.
    if (now - lastPaidAt_ > kStandPatience) {
        detours_ = -1;
        detourDir_ = view.player - plot.zone.Center();
        detourUntil_ = now + 0.6;
        standSince_ = -1;
        Walk(detourDir_, view);
    }
}

void BotPlayer::DoSell(const WorldView& view, const Plot* target, double now) {
    static const char* kWhat[3] = {"wood", "stone", "iron"};
    if (task_ != Task::Sell) {
        task_ = Task::Sell;
        taskKey_.clear();
        taskSince_ = now;
        detours_ = 0;
    }
    doing_ = "selling at the merchant";
    if (!EnterZone(view.merchantZone, view, now) || !view.merchantPanel) return;
    for (int t = kHarvestable - 1; t >= 0; --t) {
        const size_t i = static_cast<size_t>(t);
        const int32_t keep = target ? target->missing[i] : 0;
        if (std::min(view.counts[i], view.carried[i]) - keep < view.saleUnits[i] || !view.sellButtons[i].usable)
            continue;
        if (Tap(view.sellButtons[i].rect, now))
            events_.push_back("sold " + std::to_string(view.saleUnits[i]) + " " + kWhat[t] + " for " +
                              std::to_string(view.salePays[i]));
        return;
    }
}

void BotPlayer::DoUpgrade(const WorldView& view, int tool, double now) {
    static const char* kWhat[3] = {"axe", "pickaxe", "stack"};
    if (task_ != Task::Upgrade) {
        task_ = Task::Upgrade;
        taskKey_ = kWhat[tool];
        taskSince_ = now;
        detours_ = 0;
    }
    doing_ = std::string("buying a level of the ") + kWhat[tool];
    if (!EnterZone(view.blacksmithZone, view, now) || !view.blacksmithPanel) return;
    const Button& button = view.upgradeButtons[static_cast<size_t>(tool)];
    if (button.usable) Tap(button.rect, now);
}

bool BotPlayer::Screens(const WorldView& view, double now) {
    const std::pair<const Button*, const char*> screens[] = {
        {&view.loseRestart, "restarting after a defeat"},
        {&view.winContinue, "continuing after a win"},
        {&view.levelStart, "starting the level"},
        {&view.resume, "resuming"},
    };
    for (const auto& [button, what] : screens)
        if (button->usable) {
            doing_ = what;
            Release();
            if (Tap(button->rect, now) && button == &view.loseRestart) events_.push_back("restarted");
            return true;
        }
    if (view.resultShown) {
        doing_ = "collecting the wave's reward";
        Release();
        if (view.collect.usable) Tap(view.collect.rect, now);
        return true;
    }
    if (view.introTour) {
        doing_ = "watching the intro tour";
        Release();
        return true;
    }
    if (!view.levelStarted || view.mainMenu) {
        doing_ = "tapping to start";
        Release();
        Tap({screen_.x * 0.4f, screen_.y * 0.4f, screen_.x * 0.2f, screen_.y * 0.2f}, now);
        return true;
    }
    return false;
}

void BotPlayer::Act(const WorldView& view, double now) {
    if (!view.playerFound) {
        doing_ = "waiting for the village";
        Release();
        return;
    }
    if (Screens(view, now)) {
        task_ = Task::None;
        return;
    }
    if (view.waveActive || view.inWaveMode) {
        doing_ = "watching wave " + std::to_string(view.waveCount + 1);
        task_ = Task::None;
        Release();
        return;
    }

    // The tutorial's arrow first: walk to where it points, once per arrow.
    if (view.tutorialRunning && !view.arrowName.empty() && view.arrowName != visitedArrow_) {
        if (task_ != Task::Arrow) {
            task_ = Task::Arrow;
            detours_ = 0;
        }
        doing_ = "following the tutorial's " + view.arrowName;
        if (WalkTo(view.arrowAt, 1.2f, view, now)) {
            visitedArrow_ = view.arrowName;
            Release();
        }
        return;
    }

    // A chest close by.
    const eng::Vec2* chest = nullptr;
    for (const eng::Vec2& c : view.chests)
        if (profile_ != Profile::Hoarder && eng::Vec2::Distance(c, view.player) < kChestReach &&
            (!chest || eng::Vec2::Distance(c, view.player) < eng::Vec2::Distance(*chest, view.player)))
            chest = &c;
    if (chest) {
        if (task_ != Task::Chest) {
            task_ = Task::Chest;
            detours_ = 0;
        }
        doing_ = "opening the chest at " + Key(*chest);
        WalkTo(*chest, 0.2f, view, now);
        return;
    }

    const Plot* target = Target(view);
    const bool defended = view.TowerLevels() > 0;
    // The wave comes soon: be at the flag for it (standing there brings it sooner).
    if (defended && view.flagZone.present) {
        const float travel = eng::Vec2::Distance(view.player, view.flagZone.Center()) / kWalkSpeed;
        const bool soon = static_cast<float>(view.cooldown) <= travel + 5;
        if (soon || task_ == Task::Flag) {
            if (task_ != Task::Flag) {
                task_ = Task::Flag;
                detours_ = 0;
            }
            doing_ = "standing at the flag for wave " + std::to_string(view.waveCount + 1);
            EnterZone(FlagStand(view), view, now);
            return;
        }
    }

    const int32_t coinsReserved = target ? target->missing[3] : 0;
    const int tool = BestUpgrade(view);
    const ToolState* tools[3] = {&view.axe, &view.pickaxe, &view.stack};
    if (tool >= 0 && view.counts[3] - coinsReserved >= tools[tool]->nextPrice) {
        DoUpgrade(view, tool, now);
        return;
    }
    if (task_ == Task::Upgrade) task_ = Task::None;

    if (ShouldSell(view, target)) {
        DoSell(view, target, now);
        return;
    }
    // Done at the stall once nothing more is worth a press.
    if (task_ == Task::Sell) task_ = Task::None;

    // Where carried pieces go: the cheapest plot if it takes any, else the
    // cheapest that does.
    const bool full = view.stackCapacity > 0 && view.stackUsed >= view.stackCapacity;
    auto takes = [&](const Plot& p) {
        for (int t = 0; t < kHarvestable; ++t)
            if (view.carried[static_cast<size_t>(t)] > 0 && p.missing[static_cast<size_t>(t)] > 0) return true;
        // Coins and gems leave the counts at once, so they go only when all that is missing is at hand.
        for (size_t c : {size_t{3}, size_t{4}})
            if (p.missing[c] > 0 && view.counts[c] > 0 && p.missing[c] <= view.counts[c]) return true;
        return false;
    };
    const Plot* deliverTo = target && takes(*target) ? target : nullptr;
    if (!deliverTo && full)
        for (const Plot& p : view.plots)
            if (Allowed(view, p) && takes(p) && (!deliverTo || p.MissingTotal() < deliverTo->MissingTotal()))
                deliverTo = &p;
    bool covered = target != nullptr;
    if (target)
        for (int t = 0; t < kHarvestable; ++t)
            if (target->missing[static_cast<size_t>(t)] > view.carried[static_cast<size_t>(t)]) covered = false;
    const int type = HarvestType(view, target);
    const bool delivering = task_ == Task::Deliver && deliverTo && deliverTo->name == taskKey_;
    if (deliverTo && (full || covered || type < 0 || delivering)) {
        DoDeliver(view, *deliverTo, now);
        return;
    }
    if (task_ == Task::Deliver) task_ = Task::None;
    if (type >= 0 && !full) {
        DoHarvest(view, type, now);
        return;
    }
    // Nothing to do: wait for the wave at the flag, or for nodes to grow back.
    if (view.flagZone.present && defended) {
        doing_ = "waiting at the flag";
        task_ = Task::Flag;
        EnterZone(FlagStand(view), view, now);
        return;
    }
    doing_ = full ? "holding a full stack nobody takes" : "waiting for nodes to grow back";
    Release();
}

}  // namespace stackstead::bot
