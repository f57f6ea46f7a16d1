#include "play/knife/KnifeItemView.h"

KnifeItemView::KnifeItemView(engine::GameObject* go) : m_itemGO(go) {}
KnifeItemView::~KnifeItemView() = default;

void KnifeItemView::Refresh() {}
void KnifeItemView::m_Update() {}
void KnifeItemView::ChangeFlyState(bool) {}
float KnifeItemView::FLySpeed() const {
    return 0;
}
engine::Vec3 KnifeItemView::ComputingResultantForce() const {
    return engine::Vec3(0);
}
void KnifeItemView::LimitRange() {}
void KnifeItemView::YDirectionChange() {}
void KnifeItemView::XRotateChange(int) {}
void KnifeItemView::Rebound() {}
void KnifeItemView::Restoration() {}
void KnifeItemView::KnifeTurnBack() {}
float KnifeItemView::GetScaleTime() const {
    return 1;
}
void KnifeItemView::SetScaleTime(float) {}
void KnifeItemView::Clear() {}
void KnifeItemView::GetNextPoint(const engine::Vec3&, engine::RaycastHit&) {}
engine::Vec3 KnifeItemView::CalculateDirection(const engine::RaycastHit&, const engine::Vec3& curDic) {
    return curDic;
}
void KnifeItemView::CalculateNextTartet() {}
void KnifeItemView::Update_GetReflectPoint() {}
void KnifeItemView::GetReflectPoint() {}
void KnifeItemView::CreateAuxiliaryLine() {}
void KnifeItemView::ClearAuxiliaryLine() {
    reflectPoint.clear();
}
void KnifeItemView::OnTriggerEnter(engine::Collider&, engine::Transform*) {}
void KnifeItemView::OnTriggerStay(engine::Collider&, engine::Transform*) {}
void KnifeItemView::OnTriggerExit(engine::Collider&, engine::Transform*) {}
const char* KnifeItemView::FxNameForTag(const std::string&) {
    return "Hit";
}
void KnifeItemView::ResetFlight() {}
void KnifeItemView::PlaceAnchors() {}
void KnifeItemView::SetBandPoints() {}
void KnifeItemView::SetBandAnchors() {}
void KnifeItemView::SetSlicerLayer(const char*) {}
engine::Transform* KnifeItemView::KnifeTF() const {
    return nullptr;
}
