// The shop window on its real template: one row per item (icon, texts, state), rows reused and
// hidden when the list shrinks, one close listener whatever the number of opens, choosing an
// item, clicks that must change nothing, the detail panel with its unlock button and the reason,
// shake and sound of a refused unlock, and the NEW marks with the menu's shop badge.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "data/D2TableMgr.h"
#include "data/LocalSave.h"
#include "data/RefShop.h"
#include "data/RefTask.h"
#include "engine/assets/Resources.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "game/ui/WindowFixture.h"
#include "progress/CurrencyMgr.h"
#include "progress/ShopMgr.h"
#include "progress/TaskMgr.h"
#include "support/ExpectLog.h"
#include "ui/MainWindow.h"
#include "ui/ShopWindow.h"
#include "util/SoundMgr.h"

using engine::LogLevel;

namespace {
const char* kFiveItems =
    "0\tNone\t0\tThe classic blade\n"
    "1\tNone\t0\tA kitchen knife\n"
    "2\tGold\t300\tOwn {0} gold\n"
    "3\tGold\t1200\tOwn {0} gold, a lot\n"
    "4\tTask\t1\tSign in on {0} days\n";
}  // namespace

class ShopWindowTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        CopyFolder("Atlas");
        RefShop::cacheMap().Clear();
        RefTask::cacheMap().Clear();
        LoadTable(RefTask::cacheMap(), "task", "Task\nTaskId\tTaskType\tCondition\n", "1\tSignInDay\t2\n");
        LoadShop(kFiveItems);
        CurrencyMgr::Instance().Init();
        ShopMgr::Instance().Init();
        TaskMgr::Instance().Init();
    }

    template <class Map>
    static void LoadTable(Map& map, const char* name, const std::string& head, const std::string& rows) {
        D2TableMgr::LoadByTable(map, D2TableMgr::LoadTableByText(name, head + rows, 2, 3));
    }
    /// Replaces the shop table and rebuilds the shop's list (as a later start-up would).
    static void LoadShop(const std::string& rows) {
        RefShop::cacheMap().Clear();
        LoadTable(RefShop::cacheMap(), "shop", "Shop\nItemId\tUnLockType\tParam\tDesc\n", rows);
        ShopMgr::Instance().InitList();
    }

    ShopWindow* Open() {
        WindowMgr::Instance().OpenWindow<ShopWindow>();
        RunSeconds(0.4);  // past the open animation
        ShopWindow* win = ShopWindow::Instance();
        EXPECT_TRUE(win && win->hasOpen);
        return win;
    }
    void Close() {
        WindowMgr::Instance().CloseWindow<ShopWindow>();
        RunSeconds(0.4);
    }
    static std::vector<engine::GameObject*> RowObjects(ShopWindow* win) {
        std::vector<engine::GameObject*> out;
        for (const auto& v : win->itemProxyList)
            out.push_back(v->itemGo.Get());
        return out;
    }
    static int VisibleRows(ShopWindow* win) {
        int n = 0;
        for (const auto& v : win->itemProxyList)
            n += v->itemGo->ActiveSelf() ? 1 : 0;
        return n;
    }
    static std::string State(ShopWindow* win, size_t row) {
        return win->itemProxyList[row]->txtState->GetText();
    }
    static engine::Vec2 Place(engine::GameObject* go) {
        return go->GetComponent<engine::RectTransform>()->AnchoredPosition();
    }
    /// Clicks the row of item `id` by its path.
    bool ClickRow(int id) { return ui->ClickButton(RowPath(id)); }
    static std::string RowPath(int id) { return "Win_ShopWindow/Panel/items/item" + std::to_string(id); }
};

TEST_F(ShopWindowTest, EachItemGetsARowInTableOrderWithItsIconTextsAndState) {
    CurrencyMgr::Instance().SetGold(120);
    ShopWindow* win = Open();
    ASSERT_EQ(win->itemProxyList.size(), 5u);
    EXPECT_EQ(VisibleRows(win), 5);
    EXPECT_FALSE(win->itemPrefab->ActiveSelf());
    const std::vector<std::string> states = {"IN USE", "LOCKED", "LOCKED", "LOCKED", "LOCKED"};
    for (size_t i = 0; i < 5; ++i) {
        const ShopItemView& row = *win->itemProxyList[i];
        ASSERT_EQ(row.shopItemInfo.get(), ShopMgr::Instance().itemInfoList[i].get());
        EXPECT_EQ(row.itemGo->transform()->Parent(), win->transListParent.Get());
        EXPECT_EQ(row.txtDesc->GetText(), row.shopItemInfo->GetDesc());
        EXPECT_EQ(State(win, i), states[i]);
        ASSERT_TRUE(row.imgIcon->Sprite()) << i;
        EXPECT_EQ(row.imgIcon->Sprite(),
                  engine::Resources::LoadSprite("Atlas/Shop/Item" + std::to_string(i)));
        EXPECT_EQ(row.imgInUse->ActiveSelf(), i == 0);
        EXPECT_EQ(row.imgLock->ActiveSelf(), i != 0);
    }
    EXPECT_EQ(win->itemProxyList[2]->txtDesc->GetText(), "Own 300 gold");
    EXPECT_EQ(win->itemProxyList[2]->txtProgress->GetText(), "<color=#FF0000>120</color>/300");
    EXPECT_EQ(win->itemProxyList[0]->txtProgress->GetText(), "");  // not locked: no progress
    EXPECT_EQ(win->txtGold->GetText(), "120");

    // Two columns from the hidden row's place: steps of the row's size plus the spacing.
    const engine::Vec2 start = Place(win->itemPrefab.Get());
    const engine::Vec2 size = win->itemPrefab->GetComponent<engine::RectTransform>()->Size();
    EXPECT_EQ(Place(RowObjects(win)[0]), start);
    EXPECT_EQ(Place(RowObjects(win)[1]), start + engine::Vec2(size.x + 20, 0));
    EXPECT_EQ(Place(RowObjects(win)[4]), start + engine::Vec2(0, -2 * (size.y + 20)));
    EXPECT_EQ(log->CountLevel(LogLevel::Error), 0);
}

TEST_F(ShopWindowTest, RowsAreReusedAndHiddenNeverDestroyed) {
    ShopWindow* win = Open();
    const std::vector<engine::GameObject*> first = RowObjects(win);
    const int children = win->transListParent->ChildCount();
    Close();

    LoadShop("0\tNone\t0\tA\n1\tNone\t0\tB\n2\tNone\t0\tC\n");
    win = Open();
    EXPECT_EQ(RowObjects(win), first);
    EXPECT_EQ(VisibleRows(win), 3);
    for (size_t i = 3; i < 5; ++i) {
        EXPECT_TRUE(first[i]->IsAlive());
        EXPECT_FALSE(first[i]->ActiveSelf());
        EXPECT_EQ(win->itemProxyList[i]->shopItemInfo, nullptr);
    }
    EXPECT_EQ(win->transListParent->ChildCount(), children);
    Close();

    // Growing again reuses the five and adds only what is missing.
    LoadShop(std::string(kFiveItems) + "5\tNone\t0\tF\n6\tNone\t0\tG\n");
    win = Open();
    const std::vector<engine::GameObject*> grown = RowObjects(win);
    ASSERT_EQ(grown.size(), 7u);
    EXPECT_TRUE(std::equal(first.begin(), first.end(), grown.begin()));
    EXPECT_EQ(VisibleRows(win), 7);
    EXPECT_EQ(win->transListParent->ChildCount(), children + 2);
}

// A row's path names the item it shows, wherever the table puts that item, also when the rows
// are reused for another list; a hidden row names no item.
TEST_F(ShopWindowTest, ARowsPathNamesTheItemItShows) {
    const struct {
        const char* table;
        std::vector<int> ids;  // in table order
    } lists[] = {
        {"0\tNone\t0\tA\n6\tGold\t300\tG\n3\tGold\t1200\tD\n1\tNone\t0\tB\n", {0, 6, 3, 1}},
        {"3\tGold\t1200\tD\n0\tNone\t0\tA\n", {3, 0}},  // the same rows, two of them hidden
    };
    for (const auto& list : lists) {
        SCOPED_TRACE(list.table);
        LoadShop(list.table);
        ShopWindow* win = Open();
        for (size_t i = 0; i < list.ids.size(); ++i) {
            const ShopItemView& row = *win->itemProxyList[i];
            EXPECT_EQ(engine::UiSystem::FindObject(RowPath(list.ids[i])), row.itemGo.Get()) << list.ids[i];
            EXPECT_EQ(row.shopItemInfo->refShop->ItemId, list.ids[i]);
        }
        for (size_t i = list.ids.size(); i < win->itemProxyList.size(); ++i)
            EXPECT_EQ(win->itemProxyList[i]->itemGo->Name(), "itemUnused");
        EXPECT_EQ(engine::UiSystem::FindObject(RowPath(6)) != nullptr, list.ids.size() == 4);
        // Clicked by its path, the row of item 3 opens item 3's detail panel.
        ASSERT_TRUE(ClickRow(3));
        ASSERT_TRUE(win->itemInfoView->IsShown());
        EXPECT_EQ(win->itemInfoView->itemInfo.get(), ShopMgr::Instance().GetItemInfo(3));
        Close();
    }
}

TEST_F(ShopWindowTest, TheCloseButtonHasOneListenerAfterSeveralOpens) {
    for (int round = 0; round < 3; ++round) {
        ShopWindow* win = Open();
        EXPECT_EQ(win->btnClose->onClick.ListenerCount(), 1) << "round " << round;
        ASSERT_TRUE(ui->ClickButton("Win_ShopWindow/btnClose"));
        RunSeconds(0.4);
        EXPECT_FALSE(win->hasOpen);
        EXPECT_FALSE(win->gameObject()->ActiveSelf());
        EXPECT_EQ(win->btnClose->onClick.ListenerCount(), 0);
    }
    EXPECT_TRUE(WindowMgr::Instance().OpenList().empty());
}

TEST_F(ShopWindowTest, ClickingALockedOrTheInUseRowChangesNothing) {
    ShopWindow* win = Open();
    Record({SendType::UseItemChange, SendType::TryUnLockItem, SendType::UnLockItemSuccess});
    const std::vector<engine::GameObject*> rows = RowObjects(win);
    for (int id : {0, 1, 2, 4}) {
        ASSERT_TRUE(ClickRow(id)) << id;
        EXPECT_TRUE(sent.empty()) << id;
        EXPECT_EQ(ShopMgr::Instance().UseItemId(), 0);
        EXPECT_FALSE(LocalSave::GetBool("UnLockItemId" + std::to_string(id), false));
        if (win->itemInfoView) win->itemInfoView->Hide();
    }
    EXPECT_EQ(RowObjects(win), rows);
    for (size_t i = 0; i < 5; ++i)
        EXPECT_EQ(State(win, i), i == 0 ? "IN USE" : "LOCKED");
    EXPECT_EQ(ShopMgr::Instance().itemInfoList[0]->itemState, ShopItemState::InUse);
}

TEST_F(ShopWindowTest, ChoosingAnUnlockedItemSendsUseItemChangeAndTheRowsReadRightAtOnce) {
    // Item 0 is in use from the start without an unlock flag; flag it so it stays usable.
    ShopMgr::Instance().GetItemInfo(0)->UnLock();
    ShopMgr::Instance().GetItemInfo(1)->UnLock();
    ShopWindow* win = Open();
    EXPECT_EQ(State(win, 1), "TAP TO USE");
    Record(SendType::UseItemChange);
    ASSERT_TRUE(ClickRow(1));
    ASSERT_EQ(CountSent(SendType::UseItemChange), 1u);
    EXPECT_EQ(PayloadAt<int>(sent[0].objs, 0), 1);
    EXPECT_EQ(ShopMgr::Instance().UseItemId(), 1);
    // Re-listed within the click: the new item reads in use, the old one usable.
    EXPECT_EQ(State(win, 1), "IN USE");
    EXPECT_EQ(State(win, 0), "TAP TO USE");
    EXPECT_TRUE(win->itemProxyList[1]->imgInUse->ActiveSelf());
    EXPECT_FALSE(win->itemProxyList[0]->imgInUse->ActiveSelf());
    EXPECT_EQ(win->itemProxyList.size(), 5u);

    // Clicking it again (now in use) sends nothing more.
    ASSERT_TRUE(ClickRow(1));
    EXPECT_EQ(CountSent(SendType::UseItemChange), 1u);
}

TEST_F(ShopWindowTest, ALockedRowOpensTheDetailPanelWhoseUnlockNeedsTheCondition) {
    CurrencyMgr::Instance().SetGold(299);
    ShopWindow* win = Open();
    ASSERT_TRUE(win->itemInfoView);
    ItemInfoView& info = *win->itemInfoView;
    EXPECT_FALSE(info.IsShown());

    ASSERT_TRUE(ClickRow(2));  // Gold 300
    ASSERT_TRUE(info.IsShown());
    EXPECT_EQ(info.itemInfo.get(), ShopMgr::Instance().GetItemInfo(2));
    EXPECT_EQ(info.txtDesc->GetText(), "Own 300 gold");
    EXPECT_EQ(info.txtProgress->GetText(), "<color=#FF0000>299</color>/300");
    EXPECT_TRUE(info.btnUnLock->gameObject()->ActiveSelf());
    EXPECT_EQ(info.imgIcon->Sprite(), engine::Resources::LoadSprite("Atlas/Shop/Item2"));

    // Not enough gold: the panel stays, nothing unlocks.
    ASSERT_TRUE(ui->ClickButton("Win_ShopWindow/InfoPanel/Button/btnUnlock"));
    EXPECT_TRUE(info.IsShown());
    EXPECT_EQ(ShopMgr::Instance().GetItemInfo(2)->itemState, ShopItemState::Lock);
    ASSERT_TRUE(ui->ClickButton("Win_ShopWindow/InfoPanel/Button/btnOK"));
    EXPECT_FALSE(info.IsShown());

    // With the gold the unlock succeeds, the panel hides and the row re-lists as usable.
    CurrencyMgr::Instance().SetGold(300);
    ASSERT_TRUE(ClickRow(2));
    EXPECT_EQ(info.txtProgress->GetText(), "<color=#00FF00>300</color>/300");
    ASSERT_TRUE(ui->ClickButton("Win_ShopWindow/InfoPanel/Button/btnUnlock"));
    EXPECT_FALSE(info.IsShown());
    EXPECT_EQ(ShopMgr::Instance().GetItemInfo(2)->itemState, ShopItemState::CanUse);
    EXPECT_EQ(State(win, 2), "TAP TO USE");
    EXPECT_EQ(CurrencyMgr::Instance().Gold(), 300);

    // The panel for an unlocked item offers no unlock, and a new open starts with it hidden.
    info.OpenInfo(ShopMgr::Instance().itemInfoList[0]);
    EXPECT_FALSE(info.btnUnLock->gameObject()->ActiveSelf());
    Close();
    win = Open();
    EXPECT_FALSE(win->itemInfoView->IsShown());
}

TEST_F(ShopWindowTest, AWindowTemplateWithoutTheRowParentsOpensWithoutRows) {
    WriteWindow(
        "ShopWindow", R"("windowType": "Modal")",
        R"({"name": "btnClose", "components": [{"type": "RectTransform"}, {"type": "Image"}, {"type": "Button"}]})");
    ShopWindow* win = Open();
    EXPECT_TRUE(win->itemProxyList.empty());
    EXPECT_EQ(win->btnClose->onClick.ListenerCount(), 1);
    ShopMgr::Instance().SetUseItemId(3);  // a re-list without rows
    EXPECT_TRUE(win->itemProxyList.empty());
}

TEST_F(ShopWindowTest, TheMainWindowsShopButtonOpensTheShopOverTheMenu) {
    WindowMgr::Instance().OpenWindow<MainWindow>();
    RunSeconds(0.4);
    ASSERT_TRUE(ui->ClickButton("Win_MainWindow/Root/btnShop"));
    RunSeconds(0.4);
    EXPECT_EQ(WindowMgr::Instance().OpenList(), (std::vector<std::string>{"MainWindow", "ShopWindow"}));
    // The shop covers the menu: its start button cannot be reached through it.
    EXPECT_LOGGED(engine::LogLevel::Warning, "did not get the click",
                  EXPECT_FALSE(ui->ClickButton("Win_MainWindow/Root/btnStart")));
    ASSERT_TRUE(ui->ClickButton("Win_ShopWindow/btnClose"));
    RunSeconds(0.4);
    EXPECT_EQ(WindowMgr::Instance().OpenList(), (std::vector<std::string>{"MainWindow"}));
}

TEST_F(ShopWindowTest, AFailedUnlockSaysWhyWithAShortShakeAndASound) {
    CopyFolder("Sound");
    SoundMgr* sound = SoundMgr::Instance();
    RunSeconds(0.1);  // its channels come on its first frame
    CurrencyMgr::Instance().SetGold(120);
    LocalSave::SetInt("SignInDay", 1);
    TaskMgr::Instance().InitList();
    ShopWindow* win = Open();
    ItemInfoView& info = *win->itemInfoView;
    ASSERT_TRUE(info.txtReason);
    engine::Transform* card = info.go->transform()->Find("bg");
    ASSERT_TRUE(card);
    const engine::Vec3 rest = card->LocalPosition();

    const struct {
        int id;
        const char* says;
    } cases[] = {{2, "Own 300 gold: you have 120"}, {4, "Sign in on 2 days: 1 so far"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.says);
        ASSERT_TRUE(ClickRow(c.id));
        EXPECT_EQ(info.txtReason->GetText(), "");  // a fresh panel gives no reason yet
        sound->playRecord.clear();
        ASSERT_TRUE(ui->ClickButton("Win_ShopWindow/InfoPanel/Button/btnUnlock"));
        EXPECT_EQ(info.txtReason->GetText(), c.says);
        EXPECT_EQ(sound->playRecord.count(ItemInfoView::SOUND_DENIED), 1u);
        EXPECT_TRUE(info.Shaking());
        float widest = 0;
        for (int f = 0; f < 10; ++f) {
            eng->RunFrame();
            widest = std::max(widest, std::abs(card->LocalPosition().x - rest.x));
            EXPECT_EQ(card->LocalPosition().y, rest.y);
        }
        EXPECT_GT(widest, 4.0f);
        EXPECT_LE(widest, ItemInfoView::SHAKE_STRENGTH);
        RunSeconds(ItemInfoView::SHAKE_TIME);
        EXPECT_FALSE(info.Shaking());
        EXPECT_EQ(card->LocalPosition(), rest) << "the card comes back to its place";
        EXPECT_TRUE(info.IsShown());
        EXPECT_EQ(ShopMgr::Instance().GetItemInfo(c.id)->itemState, ShopItemState::Lock);
        ASSERT_TRUE(ui->ClickButton("Win_ShopWindow/InfoPanel/Button/btnOK"));
    }
    // Hiding the panel mid-shake puts the card back at once.
    ASSERT_TRUE(ClickRow(2));
    ASSERT_TRUE(ui->ClickButton("Win_ShopWindow/InfoPanel/Button/btnUnlock"));
    eng->RunFrames(3);
    ASSERT_TRUE(ui->ClickButton("Win_ShopWindow/InfoPanel/Button/btnOK"));
    EXPECT_EQ(card->LocalPosition(), rest);
    EXPECT_FALSE(info.Shaking());
}

TEST_F(ShopWindowTest, ANewItemWearsItsMarkForOneVisitAndTheMenuBadgeFollowsIt) {
    WindowMgr::Instance().OpenWindow<MainWindow>();
    RunSeconds(0.4);
    MainWindow* menu = MainWindow::Instance();
    ASSERT_TRUE(menu->imgShopBadge);
    EXPECT_FALSE(menu->imgShopBadge->ActiveSelf()) << "item 0 is owned from the start, not new";
    // A task unlocks item 4 while the menu is open (a sign-in claim, say).
    ShopMgr::Instance().GetItemInfo(4)->UnLock();
    eng->RunFrame();
    EXPECT_TRUE(menu->imgShopBadge->ActiveSelf());

    ASSERT_TRUE(ui->ClickButton("Win_MainWindow/Root/btnShop"));
    RunSeconds(0.4);
    ShopWindow* win = ShopWindow::Instance();
    for (size_t row = 0; row < win->itemProxyList.size(); ++row) {
        SCOPED_TRACE(row);
        ASSERT_TRUE(win->itemProxyList[row]->imgNew);
        EXPECT_EQ(win->itemProxyList[row]->imgNew->ActiveSelf(), row == 4);
    }
    EXPECT_FALSE(menu->imgShopBadge->ActiveSelf());
    EXPECT_FALSE(ShopMgr::Instance().HasNewItem());
    EXPECT_EQ(LocalSave::GetInt("NewItemId4", -1), 0);
    // Unlocking an item in the shop is no news on the menu afterwards.
    ASSERT_TRUE(ClickRow(1));
    ASSERT_TRUE(ui->ClickButton("Win_ShopWindow/InfoPanel/Button/btnUnlock"));
    EXPECT_FALSE(win->itemProxyList[1]->imgNew->ActiveSelf());
    Close();
    eng->RunFrame();
    EXPECT_FALSE(menu->imgShopBadge->ActiveSelf());
    // The next visit shows no mark.
    win = Open();
    EXPECT_FALSE(win->itemProxyList[4]->imgNew->ActiveSelf());
}
