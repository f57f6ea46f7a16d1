/*
 * Watches the game frame by frame and turns its state changes into one report per finished level.
 * Entering Battle zeroes the counts, later frames are compared with the one before to find new
 * throws and bounces, and entering GameOver fills the report, prints it and hands it to the
 * callback. It relies on one call per frame, after the frame's work.
 */
#include "util/automation/LevelReporter.h"

#include <cmath>

#include "engine/core/Time.h"
#include "frame/GameStateMgr.h"
#include "play/level/LevelMgr.h"
#include "util/automation/GameProbe.h"

nlohmann::json LevelReport::Json() const {
    nlohmann::json j;
    j["log_level"] = logLevel;
    j["level"] = level;
    j["result"] = win ? "win" : "lose";
    j["gold"] = gold;
    j["throws"] = throws;
    j["bounced"] = bounced;
    // Rounds to hundredths: 100 frames are 1.666... s, written as 1.67 here and as 1.7 in the text
    // form.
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

void LevelReporter::AfterFrame() {
    const int32_t state = GameProbe::GameStateValue();
    const bool shoot = GameProbe::PlayerStateText() == "Shoot";
    if (state == static_cast<int32_t>(GameState::Battle) && m_prevState != state) {
        m_inLevel = true;
        m_throws = 0;
        m_bounced = 0;
        m_startFrame = engine::Time::FrameCount();
        // A player already in Shoot when the battle starts does not count as a throw.
        m_prevShoot = shoot;
    }
    if (m_inLevel && shoot && !m_prevShoot) {
        ++m_throws;
        m_throwBounced = false;
    }
    m_prevShoot = shoot;
    // The flag limits a throw to one count, however many walls the knife meets.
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
        const LevelInfo* info = lm.CurLevelInfo();
        r.win = info && info->IsSucceed();
        r.gold = info ? info->Gold() : 0;
        r.throws = m_throws;
        r.bounced = m_bounced;
        // Counts frames at 60 to the second, not wall time, so 90 frames give 1.5 however fast
        // they ran.
        r.simSeconds = static_cast<double>(engine::Time::FrameCount() - m_startFrame) / 60.0;
        ++m_reported;
        m_last = r;
        if (m_out) {
            const std::string line = m_json ? r.Json().dump() : r.Text();
            std::fprintf(m_out, "%s\n", line.c_str());
            std::fflush(m_out);
        }
        if (onReport) onReport(r);
    }
    m_prevState = state;
}
