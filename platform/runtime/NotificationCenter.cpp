/*
 * Keeps observers in an id-ordered map behind one mutex. post() gathers the matching ids under the
 * lock, then calls each observer outside it, looking the id up again first so that observers can
 * add or remove others in the middle of a delivery. Observers added during a post are not in its
 * id list and are not called by it.
 */
#include "platform/runtime/NotificationCenter.h"

#include <vector>

namespace lumetta {

NotificationCenter::Token NotificationCenter::addObserver(std::string name, Observer observer)
{
    std::lock_guard lock(mutex_);
    // Ids only increase, so map order is adding order, which is the delivery order.
    const std::uint64_t id = nextId_++;
    observers_.emplace(id, Entry { std::move(name), std::make_shared<Observer>(std::move(observer)) });
    return Token { id };
}

void NotificationCenter::removeObserver(Token token)
{
    std::lock_guard lock(mutex_);
    observers_.erase(token.id);
}

void NotificationCenter::post(const std::string& name, nlohmann::json userInfo)
{
    std::vector<std::uint64_t> ids;
    {
        std::lock_guard lock(mutex_);
        for (const auto& [id, entry] : observers_) {
            if (entry.name == name)
                ids.push_back(id);
        }
    }
    const Notification notification { name, std::move(userInfo) };
    for (std::uint64_t id : ids) {
        // A shared copy keeps the observer alive even if it removes itself while running.
        std::shared_ptr<Observer> observer;
        {
            std::lock_guard lock(mutex_);
            auto it = observers_.find(id);
            if (it == observers_.end())
                continue; // removed by an earlier observer of this delivery
            observer = it->second.observer;
        }
        (*observer)(notification);
    }
}

NotificationCenter& NotificationCenter::defaultCenter()
{
    static NotificationCenter center;
    return center;
}

} // namespace lumetta
