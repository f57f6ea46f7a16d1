// The generic reference-data loader: turns the table resource of one record class into records
// (through the table reader) and counts the loads in progress, so that a routine can wait until
// every started load of this loader class has finished. The asset loader calls back before it
// returns, also when the table is missing (the table is then empty and its end line says cnt:0),
// so a wait always ends.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "data/D2TableMgr.h"
#include "data/LocalAssetMgr.h"
#include "data/RefBase.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Routine.h"
#include "frame/Singleton.h"

template <class T>
class BaseRefDataMgr : public Singleton<T> {
public:
    /// A routine that loads the table of TValue into `_table` (which must outlive it) and ends
    /// once no load of this loader class is pending.
    template <class TKey, RecordClass TValue>
    static engine::Routine Co_LoadGeneric(RecordTable<TKey, TValue>& _table) {
        ++pendings();
        const std::string name = D2TableMgr::TableShortName<TValue>();
        LocalAssetMgr::Instance().Load_RefData(
            name, [&_table](std::shared_ptr<engine::TextAsset> res) { OnLoaded(_table, res.get()); });
        while (pendings() > 0)
            co_await engine::NextFrame();
    }

    /// Starts the same load without waiting for it.
    template <class TKey, RecordClass TValue>
    static void LoadGeneric(RecordTable<TKey, TValue>& _table) {
        ++pendings();
        const std::string name = D2TableMgr::TableShortName<TValue>();
        engine::Log::Info("LoadTable:<" + name + "> start ...");
        LocalAssetMgr::Instance().Load_RefData(
            name, [&_table](std::shared_ptr<engine::TextAsset> res) { OnLoaded(_table, res.get()); });
    }

    template <class V>
    static std::optional<V> ParseValue(std::optional<std::string_view> _value) {
        return RefBase::ParseValue<V>(_value);
    }

    /// Table loads started and not yet finished.
    static int Pendings() { return pendings(); }

protected:
    template <class TKey, RecordClass TValue>
    static void OnLoaded(RecordTable<TKey, TValue>& _table, const engine::TextAsset* res) {
        TableRows rows = D2TableMgr::LoadTable(res, 2, 3);
        if (D2TableMgr::LoadByTable(_table, rows)) --pendings();
    }

    /// Loads of this loader class pending in the current engine's run.
    struct Pending {
        int count = 0;
    };
    static int& pendings() { return engine::Engine::Get().RunState<Pending>().count; }
};
