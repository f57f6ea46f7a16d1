// Probe windows for the window manager tests: each records every hook it runs, as
// "<class>.<hook>", into one shared list, in the order they ran.
#pragma once

#include <string>
#include <vector>

#include "ui/BaseWindowWrapper.h"

std::vector<std::string>& ProbeHooks();

template <class Self>
class ProbeBase : public BaseWindowWrapper<Self> {
public:
    void InitCtrl() override { Note("InitCtrl"); }
    void OnPreOpen() override { Note("OnPreOpen"); }
    void OnOpen() override { Note("OnOpen"); }
    void OnPreClose() override { Note("OnPreClose"); }
    void OnClose() override {
        Note("OnClose");
        BaseWindow::OnClose();
    }
    void InitMsg() override { Note("InitMsg"); }
    void ClearMsg() override { Note("ClearMsg"); }
    void CloseWindow() override {
        Note("CloseWindow");
        BaseWindow::CloseWindow();
    }

private:
    void Note(const char* hook) { ProbeHooks().push_back(std::string(Self::ClassName()) + "." + hook); }
};

class ProbeA : public ProbeBase<ProbeA> {
public:
    DECLARE_WINDOW(ProbeA)
};
class ProbeB : public ProbeBase<ProbeB> {
public:
    DECLARE_WINDOW(ProbeB)
};
class ProbeC : public ProbeBase<ProbeC> {
public:
    DECLARE_WINDOW(ProbeC)
};
class ProbeD : public ProbeBase<ProbeD> {
public:
    DECLARE_WINDOW(ProbeD)
};
/// A window class whose template does not exist.
class ProbeMissing : public ProbeBase<ProbeMissing> {
public:
    DECLARE_WINDOW(ProbeMissing)
};
