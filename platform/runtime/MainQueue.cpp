#include "platform/runtime/MainQueue.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

namespace lumetta {
namespace {
std::atomic<MainQueue*> installed { nullptr };
}

// Stands in for the installed queue on a batching thread: immediate tasks wait in a list,
// everything else goes straight to the queue.
class MainQueue::Batch::Collector final : public MainQueue {
public:
    // The batch of the calling thread, if one is open.
    static thread_local Collector* current;

    // One per thread, kept between batches: a worker opening one per turn allocates nothing.
    static Collector& ofThisThread()
    {
        thread_local Collector collector;
        return collector;
    }

    void async(Task task) override { tasks_.push_back(std::move(task)); }
    void asyncAfter(Seconds delay, Task task) override
    {
        if (delay <= Seconds(0))
            async(std::move(task));
        else
            target_->asyncAfter(delay, std::move(task));
    }
    Seconds now() const override { return target_->now(); }
    Seconds frameInterval() const override { return target_->frameInterval(); }
    bool isCurrentThread() const override { return target_->isCurrentThread(); }

    // The collector for `queue`, the installed one. Tasks collected for an earlier queue (a
    // different one was installed meanwhile) are handed to it first.
    MainQueue& serving(MainQueue& queue)
    {
        if (target_ != &queue) {
            flush();
            target_ = &queue;
        }
        return *this;
    }

    void flush()
    {
        if (tasks_.empty())
            return;
        if (tasks_.size() == 1) {
            target_->async(std::move(tasks_.front()));
        } else {
            target_->async([tasks = std::move(tasks_)]() mutable {
                for (auto& task : tasks)
                    task();
            });
        }
        tasks_.clear(); // a moved-from vector: empty it for certain
    }

private:
    MainQueue* target_ = nullptr;
    std::vector<Task> tasks_;
};

thread_local MainQueue::Batch::Collector* MainQueue::Batch::Collector::current = nullptr;

MainQueue::Batch::Batch()
    : collector_(&Collector::ofThisThread())
{
    Collector::current = collector_;
}

MainQueue::Batch::~Batch()
{
    Collector::current = nullptr;
    collector_->flush();
}

MainQueue& MainQueue::main()
{
    MainQueue* queue = installed.load(std::memory_order_acquire);
    if (queue == nullptr) {
        std::fputs("MainQueue::main() used before a main queue was installed\n", stderr);
        std::abort();
    }
    if (Batch::Collector* batch = Batch::Collector::current)
        return batch->serving(*queue);
    return *queue;
}

bool MainQueue::hasMain()
{
    return installed.load(std::memory_order_acquire) != nullptr;
}

MainQueue::Installation::Installation(MainQueue& queue)
    : previous_(installed.exchange(&queue, std::memory_order_acq_rel))
{
}

MainQueue::Installation::~Installation()
{
    installed.store(previous_, std::memory_order_release);
}

} // namespace lumetta
