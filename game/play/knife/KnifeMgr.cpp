#include "play/knife/KnifeMgr.h"

#include "play/knife/KnifeItemView.h"

KnifeMgr::KnifeMgr() = default;
KnifeMgr::~KnifeMgr() = default;

void KnifeMgr::Init() {
    InitMsg();
}
void KnifeMgr::Clear() {
    itemView.reset();
}
void KnifeMgr::InitMsg() {}
void KnifeMgr::ClearMsg() {}

engine::GameObject* KnifeMgr::DotPoint(int i) const {
    if (i < 0 || i >= static_cast<int>(dotPoints.size())) return nullptr;
    return dotPoints[static_cast<size_t>(i)].Get();
}

void KnifeMgr::OnCreateKnife(const Payload&) {}
void KnifeMgr::OnDestroyKnife(const Payload&) {
    itemView.reset();
}
void KnifeMgr::OnChangeFlyState(const Payload&) {}
void KnifeMgr::OnKnifeStop(const Payload&) {}
void KnifeMgr::OnChangeWaitState(const Payload& objs) {
    isWait = PayloadAt<bool>(objs, 0);
}
void KnifeMgr::OnKnifeTurnBack(const Payload&) {}
