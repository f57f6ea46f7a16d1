// Search, selection and sorting over std::vector by a caller-given predicate or key. Keys compare
// by their natural ordering (operator<). Stateless; all templates.
#pragma once

#include <functional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Log.h"

class ArrayHelper {
public:
    template <class T>
    using FindHandle = std::function<bool(const T&)>;
    template <class T, class Key>
    using SelectHandle = std::function<Key(const T&)>;

    /// The first element for which `findHandle` holds, else T's default.
    template <class T, class Pred>
    static T Find(const std::vector<T>& array, Pred&& findHandle) {
        for (const T& e : array)
            if (findHandle(e)) return e;
        return T{};
    }

    /// Every element for which `findHandle` holds, in order.
    template <class T, class Pred>
    static std::vector<T> FindAll(const std::vector<T>& array, Pred&& findHandle) {
        std::vector<T> out;
        for (const T& e : array)
            if (findHandle(e)) out.push_back(e);
        return out;
    }

    /// The element with the largest key; the first of equal largest keys. An empty array is a
    /// caller's mistake: logged, and T's default comes back.
    template <class T, class Sel>
    static T Max(const std::vector<T>& array, Sel&& selectHandle) {
        return Extreme(
            array, selectHandle, [](const auto& a, const auto& b) { return b < a; }, "Max");
    }

    /// The element with the smallest key; the first of equal smallest keys. Empty: as for Max.
    template <class T, class Sel>
    static T Min(const std::vector<T>& array, Sel&& selectHandle) {
        return Extreme(
            array, selectHandle, [](const auto& a, const auto& b) { return a < b; }, "Min");
    }

    /// Sorts in place by ascending key (an exchange sort: equal keys may change order; keys are
    /// recomputed at every comparison).
    template <class T, class Sel>
    static void OrderBy(std::vector<T>& array, Sel&& selectHandle) {
        ExchangeSort(array, [&](const T& a, const T& b) { return selectHandle(b) < selectHandle(a); });
    }

    /// Sorts in place by descending key (same exchange sort).
    template <class T, class Sel>
    static void OrderByDescending(std::vector<T>& array, Sel&& selectHandle) {
        ExchangeSort(array, [&](const T& a, const T& b) { return selectHandle(a) < selectHandle(b); });
    }

    /// The keys of all elements, in order.
    template <class T, class Sel>
    static auto Select(const std::vector<T>& array, Sel&& selectHandle) {
        using Key = std::decay_t<std::invoke_result_t<Sel&, const T&>>;
        std::vector<Key> out;
        out.reserve(array.size());
        for (const T& e : array)
            out.push_back(selectHandle(e));
        return out;
    }

private:
    template <class T, class Sel, class Better>
    static T Extreme(const std::vector<T>& array, Sel& selectHandle, Better better, const char* what) {
        if (array.empty()) {
            engine::Log::Error(std::string("ArrayHelper: ") + what + " of an empty array");
            return T{};
        }
        size_t best = 0;
        auto bestKey = selectHandle(array[0]);
        for (size_t i = 1; i < array.size(); ++i) {
            auto key = selectHandle(array[i]);
            if (better(key, bestKey)) {
                best = i;
                bestKey = std::move(key);
            }
        }
        return array[best];
    }

    /// For each pair i < j: swap when `outOfOrder(array[i], array[j])`.
    template <class T, class OutOfOrder>
    static void ExchangeSort(std::vector<T>& array, OutOfOrder outOfOrder) {
        const size_t n = array.size();
        for (size_t i = 0; i + 1 < n; ++i)
            for (size_t j = i + 1; j < n; ++j)
                if (outOfOrder(array[i], array[j])) std::swap(array[i], array[j]);
    }
};
