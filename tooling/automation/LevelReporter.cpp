/*
 * Turns the stream of frames into one report per level by watching for changes of state.
 * AfterFrame compares the present game and player states with those of the frame before: entering
 * the battle resets the counters, entering the shoot state counts a throw, and entering game over
 * builds the report. It therefore has to be called on each frame, since a skipped one could hide a
 * change. The summary is separate and reads the progress managers at the moment it is asked for.
 */
#include "tooling/automation/LevelReporter.h"

#include <cmath>

#include "data/LocalSave.h"
#include "engine/core/Time.h"
#include "frame/GameStateMgr.h"
#include "play/level/LevelMgr.h"
#include "progress/CurrencyMgr.h"
#include "progress/GradeMgr.h"
#include "progress/ScoreMgr.h"
#include "progress/ShopMgr.h"
#include "tooling/probes/GameProbe.h"

nlohmann::json LevelReport::Json() const {
    nlohmann::json j;
    j["log_level"] = logLevel;
    j["level"] = level;
    j["result"] = win ? "win" : "lose";
    j["gold"] = gold;
    j["throws"] = throws;
    j["bounced"] = bounced;
    // Rounded to hundredths: 24.516 becomes 24.52.
    j["sim_seconds"] = std::round(simSeconds * 100.0) / 100.0;
    return j;
}

std::string LevelReport::Text() const {
    char buf[160];
    std::snprintf(buf, sizeof buf, "level %d (template %d): %s, gold %d, %d throw%s (%d bounced), %.1f s",
                  logLevel, level, win ? "win" : "lose", gold, throws, throws == 1 ? "" : "s", bounced,
                  simSeconds);
    return buf;
}

nlohmann::json LevelReporter::SummaryJson() {
    nlohmann::json progress;
    progress["wallet"] = CurrencyMgr::Instance().Gold();
    progress["score"] = ScoreMgr::Instance().Score();
    progress["best_score"] = ScoreMgr::Instance().BestScore();
    progress["grade"] = GradeMgr::Instance().CurGrade();
    // The counters are keyed by their enum names, so a task type added to the enum's text table
    // appears here by itself.
    for (const auto& [type, name] : EnumText<TaskType>::MEMBERS)
        if (type != TaskType::Nothing) progress[std::string(name)] = LocalSave::GetCounter(type);
    nlohmann::json shop = nlohmann::json::array();
    for (const auto& item : ShopMgr::Instance().itemInfoList) {
        nlohmann::json it;
        it["item"] = item->refShop->ItemId;
        it["state"] = item->itemState == ShopItemState::InUse    ? "InUse"
                      : item->itemState == ShopItemState::CanUse ? "CanUse"
                                                                 : "Lock";
        // An empty name means that no counter stands in the way; only otherwise are the counter
        // and the reason added.
        const std::string stop = item->BlockingCounter();
        it["unlockable"] = stop.empty();
        if (!stop.empty()) {
            it["stopped_by"] = stop;
            it["reason"] = item->GetFailReason();
        }
        shop.push_back(it);
    }
    nlohmann::json j;
    j["progress"] = progress;
    j["shop"] = shop;
    return j;
}

void LevelReporter::Summary() const {
    if (!m_out) return;
    const nlohmann::json j = SummaryJson();
    std::string line;
    if (m_json) {
        line = j.dump();
    } else {
        line = "progress:";
        for (const auto& [key, value] : j["progress"].items())
            line += " " + key + " " + value.dump() + ",";
        // The progress object is never empty, so the last character is the comma after its final
        // entry.
        line.back() = ';';
        line += " shop:";
        for (const auto& it : j["shop"])
            line += " item " + it["item"].dump() +
                    (it["unlockable"].get<bool>()
                         ? std::string(" ") + (it["state"] == "Lock" ? "unlockable" : "owned")
                         : " locked (" + it["stopped_by"].get<std::string>() + ": " +
                               it["reason"].get<std::string>() + ")") +
                    ",";
        line.pop_back();
    }
    std::fprintf(m_out, "%s\n", line.c_str());
    std::fflush(m_out);
}

void LevelReporter::AfterFrame() {
    const int32_t state = GameProbe::GameStateValue();
    const bool shoot = GameProbe::PlayerStateText() == "Shoot";
    // Only the change into battle starts a level; later battle frames leave the counters alone.
    // Taking over `shoot` here keeps a shoot state that is already on from counting as a throw.
    if (state == static_cast<int32_t>(GameState::Battle) && m_prevState != state) {
        m_inLevel = true;
        m_throws = 0;
        m_bounced = 0;
        m_startFrame = engine::Time::FrameCount();
        m_prevShoot = shoot;
    }
    // Counts the change into the shoot state, so a throw lasting many frames counts once.
    if (m_inLevel && shoot && !m_prevShoot) {
        ++m_throws;
        m_throwBounced = false;
    }
    m_prevShoot = shoot;
    // The flag limits this to one count per throw, however many walls the knife hits.
    if (m_inLevel && !m_throwBounced && GameProbe::KnifeWallBounces() > 0) {
        m_throwBounced = true;
        ++m_bounced;
    }
    if (m_inLevel && state == static_cast<int32_t>(GameState::GameOver) && m_prevState != state) {
        m_inLevel = false;
        LevelReport r;
        LevelMgr& lm = LevelMgr::Instance();
        r.logLevel = lm.LogLevel();
        r.level = lm.Level();
        // Without level info the report reads as a loss with no gold.
        const LevelInfo* info = lm.CurLevelInfo();
        r.win = info && info->IsSucceed();
        r.gold = info ? info->Gold() : 0;
        r.throws = m_throws;
        r.bounced = m_bounced;
        // Frames are taken as sixtieths of a second: 1470 frames give 24.5 s.
        r.simSeconds = static_cast<double>(engine::Time::FrameCount() - m_startFrame) / 60.0;
        ++m_reported;
        m_last = r;
        if (m_out) {
            const std::string line = m_json ? r.Json().dump() : r.Text();
            std::fprintf(m_out, "%s\n", line.c_str());
            std::fflush(m_out);
        }
        // Called after the count and the last report are updated, so the callback can read both.
        if (onReport) onReport(r);
    }
    // Stored last, because both state checks above need the value of the previous frame.
    m_prevState = state;
}
