/*
 * Turns experience into grades: OnExpAdd hands a clamped sum to SetCurExp, which raises the grade
 * through SetCurGrade once the needed amount is reached. Fields are updated before the messages go
 * out, so receivers read the new values.
 */
#include "progress/GradeMgr.h"

#include <string>

#include "data/LocalSave.h"
#include "engine/core/Log.h"
#include "frame/Send.h"
#include "progress/CurrencyMgr.h"
#include "progress/TaskMgr.h"

void GradeMgr::Init() {
    m_curGrade = LocalSave::GetInt(GRADE, 1);
    if (m_curGrade < 1) {
        engine::Log::Warning("GradeMgr: stored \"" + std::string(GRADE) + "\" is " +
                             std::to_string(m_curGrade) + ", below the first grade; reading it as 1");
        m_curGrade = 1;
    }
    MaxExpCalculation();
    m_curExp = 0;
    Send::RegisterMsg(SendType::ExpAdd, BroadcastCallBack(this, &GradeMgr::OnExpAdd));
}

void GradeMgr::Clear() {
    Send::UnregisterMsg(SendType::ExpAdd, BroadcastCallBack(this, &GradeMgr::OnExpAdd));
}

void GradeMgr::MaxExpCalculation() {
    // Grade 1 needs 1 * 100 + 100 = 200, grade 2 needs 300.
    m_maxExp = m_curGrade * GradeMaxExp + DefaultMaxExp;
}

void GradeMgr::SetCurGrade(int32_t value) {
    const int32_t old = m_curGrade;
    m_curGrade = value;
    LocalSave::SetInt(GRADE, value);
    MaxExpCalculation();
    Send::SendMsg(SendType::GradeChange, {value - old, value});
    // The grade is also the counter of the GradeNum tasks; this manager owns it.
    TaskMgr::Instance().TaskValueChange(TaskType::GradeNum, value);
}

void GradeMgr::SetCurExp(int32_t value) {
    const int32_t old = m_curExp;
    m_curExp = value;
    if (value >= m_maxExp) {
        // The remainder is taken before the grade rises, because SetCurGrade replaces m_maxExp:
        // with 200 needed, 250 leaves 50.
        m_curExp = value - m_maxExp;
        SetCurGrade(m_curGrade + 1);
    }
    // The change sent is the experience gained: going from 150 to 250 reports 100, although the
    // field ends at 50.
    Send::SendMsg(SendType::ExpChange, {value - old, m_curExp, m_maxExp});
}

void GradeMgr::OnExpAdd(const Payload& objs) {
    SetCurExp(CurrencyMgr::SaturatingAdd(m_curExp, PayloadAt<int>(objs, 0)));
}
