#include "progress/GradeMgr.h"

#include "data/LocalSave.h"
#include "frame/Send.h"

void GradeMgr::Init() {
    m_curGrade = LocalSave::GetInt(GRADE, 1);
    MaxExpCalculation();
    m_curExp = 0;
}

void GradeMgr::MaxExpCalculation() {
    m_maxExp = m_curGrade * GradeMaxExp + DefaultMaxExp;
}

void GradeMgr::SetCurGrade(int32_t value) {
    const int32_t old = m_curGrade;
    m_curGrade = value;
    LocalSave::SetInt(GRADE, value);
    MaxExpCalculation();
    Send::SendMsg(SendType::GradeChange, {value - old, value});
}

void GradeMgr::SetCurExp(int32_t value) {
    const int32_t old = m_curExp;
    m_curExp = value;
    if (value >= m_maxExp) {
        m_curExp = value - m_maxExp;
        SetCurGrade(m_curGrade + 1);
    }
    Send::SendMsg(SendType::ExpChange, {value - old, m_curExp, m_maxExp});
}

void GradeMgr::OnExpAdd(const Payload& objs) {
    SetCurExp(m_curExp + PayloadAt<int>(objs, 0));
}
