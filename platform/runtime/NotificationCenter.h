#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>

namespace lumetta {

struct Notification {
    std::string name;
    nlohmann::json userInfo; // null when the poster gave none
};

// Names to observers, delivered synchronously on the posting thread, in the order observers
// were added. Observers may add or remove observers (themselves included) while a notification
// is being delivered; one removed during delivery is not called afterwards.
class NotificationCenter {
public:
    using Observer = std::function<void(const Notification&)>;

    // Identifies one observation; removing it ends the observation. Not RAII on purpose: the
    // system removes its observers explicitly. Use ObservationScope for scope-bound observers.
    struct Token {
        std::uint64_t id = 0;
        bool operator==(const Token&) const = default;
    };

    [[nodiscard]] Token addObserver(std::string name, Observer observer);
    void removeObserver(Token token);
    void post(const std::string& name, nlohmann::json userInfo = nullptr);

    // The process's default centre.
    static NotificationCenter& defaultCenter();

private:
    struct Entry {
        std::string name;
        std::shared_ptr<Observer> observer;
    };
    std::mutex mutex_;
    std::map<std::uint64_t, Entry> observers_;
    std::uint64_t nextId_ = 1;
};

// Ends an observation when it goes out of scope.
class ObservationScope {
public:
    ObservationScope() = default;
    ObservationScope(NotificationCenter& center, NotificationCenter::Token token)
        : center_(&center)
        , token_(token)
    {
    }
    ~ObservationScope() { reset(); }
    ObservationScope(ObservationScope&& other) noexcept { *this = std::move(other); }
    ObservationScope& operator=(ObservationScope&& other) noexcept
    {
        if (this != &other) {
            reset();
            center_ = std::exchange(other.center_, nullptr);
            token_ = other.token_;
        }
        return *this;
    }
    void reset()
    {
        if (center_ != nullptr)
            std::exchange(center_, nullptr)->removeObserver(token_);
    }

private:
    NotificationCenter* center_ = nullptr;
    NotificationCenter::Token token_;
};

} // namespace lumetta
