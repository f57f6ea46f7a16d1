// The score of the current run (not stored) and the best score (stored under "BestScore", which
// is also the progress counter of every task of type BestScore). Setting the best score does not
// compare with the old one: the caller decides. Announces ScoreChange [change, score] and, for the
// best score, TaskValueChange [TaskType::BestScore].
#pragma once

#include <cstdint>

#include "frame/Singleton.h"

class ScoreMgr : public Singleton<ScoreMgr> {
public:
    /// Loads the stored best score (0 on a fresh install).
    void Init();
    void Clear() {}

    int32_t Score() const { return m_score; }
    void SetScore(int32_t value);

    int32_t BestScore() const { return m_bestScore; }
    /// Stores the value (even a lower one) and sends TaskValueChange [TaskType::BestScore].
    void SetBestScore(int32_t value);

private:
    friend class Singleton<ScoreMgr>;
    ScoreMgr() = default;

    int32_t m_score = 0;
    int32_t m_bestScore = 0;
};
