#pragma once

#include "platform/runtime/MainQueue.h"
#include "platform/runtime/MainThread.h"

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace lumetta {

// Handle of a subscription: cancel() (or destruction) stops delivery. Move-only.
class [[nodiscard]] Cancellable {
public:
    Cancellable() = default;
    explicit Cancellable(std::function<void()> onCancel)
        : onCancel_(std::move(onCancel))
    {
    }
    ~Cancellable() { cancel(); }
    Cancellable(Cancellable&& other) noexcept
        : onCancel_(std::exchange(other.onCancel_, nullptr))
    {
    }
    Cancellable& operator=(Cancellable&& other) noexcept
    {
        if (this != &other) {
            cancel();
            onCancel_ = std::exchange(other.onCancel_, nullptr);
        }
        return *this;
    }
    Cancellable(const Cancellable&) = delete;
    Cancellable& operator=(const Cancellable&) = delete;

    void cancel()
    {
        if (auto onCancel = std::exchange(onCancel_, nullptr))
            onCancel();
    }
    // Keeps the subscription alive as long as `set` lives.
    void store(std::vector<Cancellable>& set) && { set.push_back(std::move(*this)); }

private:
    std::function<void()> onCancel_;
};

// A minimal publisher: subscribing with sink() gives values and then, for finite publishers,
// a finish call. Delivery stops when the returned Cancellable is cancelled or destroyed.
template <class T> class Publisher {
public:
    using Receive = std::function<void(const T&)>;
    using Finished = std::function<void()>;
    using Subscribe = std::function<Cancellable(Receive, Finished)>;

    explicit Publisher(Subscribe subscribe)
        : subscribe_(std::move(subscribe))
    {
    }

    Cancellable sink(Receive receive, Finished finished = {}) const
    {
        return subscribe_(std::move(receive), finished ? std::move(finished) : Finished([] {}));
    }

    // Delivers `value` at once, during sink(), then finishes.
    static Publisher just(T value)
    {
        return Publisher([value = std::move(value)](Receive receive, Finished finished) {
            receive(value);
            finished();
            return Cancellable();
        });
    }

    // Runs `work` at each subscription; `work` may call its promise once, from any thread.
    // The value is delivered on `queue`, then the publisher finishes, unless cancelled first.
    static Publisher future(
        std::function<void(std::function<void(T)> promise)> work, MainQueue& queue = MainQueue::main())
    {
        return Publisher([work = std::move(work), &queue](Receive receive, Finished finished) {
            auto alive = std::make_shared<std::atomic<bool>>(true);
            auto once = std::make_shared<std::atomic<bool>>(false);
            work([alive, once, &queue, receive, finished](T value) {
                if (once->exchange(true))
                    return;
                queue.async([alive, receive, finished, value = std::move(value)] {
                    if (!alive->load())
                        return;
                    receive(value);
                    if (alive->load())
                        finished();
                });
            });
            return Cancellable([alive] { alive->store(false); });
        });
    }

private:
    Subscribe subscribe_;
};

// Holds a current value; each subscriber gets it at once on subscription and then every value
// sent. Main thread only: sending and subscribing are checked in builds with main-thread checks.
template <class T> class CurrentValueSubject {
public:
    explicit CurrentValueSubject(T value)
        : state_(std::make_shared<State>(std::move(value)))
    {
    }

    const T& value() const { return state_->value; }

    void send(T value)
    {
        LUMETTA_MAIN_THREAD_ONLY();
        state_->value = std::move(value);
        const T current = state_->value;
        auto subscribers = state_->subscribers; // a subscriber may cancel during delivery
        for (auto& [id, receive] : subscribers) {
            if (state_->subscribers.contains(id))
                receive(current);
        }
    }

    Publisher<T> publisher() const
    {
        std::weak_ptr<State> weak = state_;
        return Publisher<T>([weak](typename Publisher<T>::Receive receive, typename Publisher<T>::Finished) {
            LUMETTA_MAIN_THREAD_ONLY();
            auto state = weak.lock();
            if (!state)
                return Cancellable();
            const auto id = state->nextId++;
            state->subscribers.emplace(id, receive);
            receive(state->value);
            return Cancellable([weak, id] {
                if (auto s = weak.lock())
                    s->subscribers.erase(id);
            });
        });
    }

private:
    struct State {
        explicit State(T v)
            : value(std::move(v))
        {
        }
        T value;
        std::map<std::uint64_t, typename Publisher<T>::Receive> subscribers;
        std::uint64_t nextId = 0;
    };
    std::shared_ptr<State> state_;
};

} // namespace lumetta
