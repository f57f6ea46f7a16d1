// The player's grade and the experience gathered toward the next one. The grade is stored; the
// experience starts at 0 every run. Reaching the experience needed for the next grade carries the
// rest over and raises the grade by exactly one per change (a remainder that still reaches the new
// maximum waits for the next change). Announces GradeChange [change, grade] and
// ExpChange [change, experience, needed]. A won level's gold arrives as experience with ExpAdd.
#pragma once

#include <cstdint>

#include "frame/Payload.h"
#include "frame/Singleton.h"

class GradeMgr : public Singleton<GradeMgr> {
public:
    static constexpr int32_t DefaultMaxExp = 100;
    static constexpr int32_t GradeMaxExp = 100;
    static constexpr const char* GRADE = "Grade";

    /// Loads the stored grade (1 on a fresh install; a stored grade below 1 reads as 1 with a
    /// warning); experience starts at 0. Listens to ExpAdd.
    void Init();
    /// Stops listening to ExpAdd.
    void Clear();

    /// Experience needed for the next grade: GradeMaxExp per grade plus DefaultMaxExp.
    void MaxExpCalculation();

    int32_t CurGrade() const { return m_curGrade; }
    /// Stores the grade, recomputes the experience needed and sends GradeChange; the grade is
    /// also the GradeNum task counter, stored and announced (TaskValueChange) after that.
    void SetCurGrade(int32_t value);

    int32_t CurExp() const { return m_curExp; }
    /// Sets the experience; at or above the maximum the grade rises by one and the rest carries
    /// over. Sends GradeChange (when the grade rose) before ExpChange.
    void SetCurExp(int32_t value);
    int32_t MaxExp() const { return m_maxExp; }

    /// ExpAdd: adds objs[0] (int) to the experience (a won level's gold).
    void OnExpAdd(const Payload& objs);

private:
    friend class Singleton<GradeMgr>;
    GradeMgr() = default;

    int32_t m_curGrade = 1;
    int32_t m_maxExp = 200;
    int32_t m_curExp = 0;
};
