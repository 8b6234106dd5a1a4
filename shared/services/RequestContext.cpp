#include "shared/services/RequestContext.h"

#include "platform/runtime/MainQueue.h"
#include "shared/services/ServiceRequest.h"
#include "state/keychain/KeychainManager.h"
#include "state/remoteconfig/RemoteConfigSetting.h"
#include "state/settings/UserDefaultsUtility.h"

#include <pthread.h>

namespace lumetta {

RequestContext::RequestContext(const UserDefaultsUtility& settings, const KeychainManager& keychain)
    : RequestContext(settings, [&keychain]() -> const KeychainManager& { return keychain; })
{
}

RequestContext::RequestContext(const UserDefaultsUtility& settings, KeychainSource keychain)
    : settings_(settings)
    , keychain_(std::move(keychain))
{
}

RequestContext::~RequestContext()
{
    self_.reset();
    if (reader_.joinable())
        reader_.join();
}

RequestContext& RequestContext::shared()
{
    static RequestContext context(UserDefaultsUtility::userDefaultsManager(),
        []() -> const KeychainManager& { return KeychainManager::shared(); });
    return context;
}

void RequestContext::refresh()
{
    // Nothing is read on the way to the keyboard's frame: the suite and the identifier at the
    // first request.
    suiteRead_ = false;
    if (reading_)
        readAgain_ = true;
    else
        userIdKnown_ = false;
}

void RequestContext::readSuiteIfMoved()
{
    // The stamp before the values: a write in between moves it again and is read next time.
    auto now = settings_.sharedSuite->stamp();
    if (suiteRead_ && now && stamp_ == *now)
        return;
    const bool moved = suiteRead_;
    stamp_ = now ? std::optional(*now) : std::nullopt;
    suiteRead_ = true;
    const auto record = settings_.value(remoteConfigDataSetting);
    table_ = record && record->apiInfo ? *record->apiInfo : std::vector<ApiEndpointsModel> {};
    language_ = requestLanguage(settings_);
    // Whatever wrote the suite may have stored a new identifier with it.
    if (moved)
        startUserIdRead();
}

std::optional<ApiEndpointsModel> RequestContext::endpointRow(EndPoints key)
{
    readSuiteIfMoved();
    for (const auto& row : table_) {
        if (row.key == key)
            return row;
    }
    return std::nullopt;
}

std::string RequestContext::language()
{
    readSuiteIfMoved();
    return language_;
}

void RequestContext::withUserId(std::move_only_function<void(const std::string&)> use)
{
    readSuiteIfMoved();
    // None yet: the companion application may have registered one since the last look.
    if (!reading_ && (!userIdKnown_ || userId_.empty()))
        startUserIdRead();
    if (!reading_) {
        use(userId_);
        return;
    }
    waiting_.push_back(std::move(use));
}

void RequestContext::startUserIdRead()
{
    if (reading_) {
        readAgain_ = true;
        return;
    }
    reading_ = true;
    // The last reader has posted its answer, which has run: it is ending or ended.
    if (reader_.joinable())
        reader_.join();
    reader_ = std::thread([&keychain = keychain_, self = std::weak_ptr(self_)] {
        std::string userId = requestUserId(keychain());
        MainQueue::main().async([self, userId = std::move(userId)]() mutable {
            if (auto context = self.lock())
                (*context)->userIdArrived(std::move(userId));
        });
    });
    ::pthread_setname_np(reader_.native_handle(), "lumetta-userid");
}

void RequestContext::userIdArrived(std::string userId)
{
    reading_ = false;
    userId_ = std::move(userId);
    userIdKnown_ = true;
    if (std::exchange(readAgain_, false)) {
        startUserIdRead();
        return;
    }
    // Taken first: a function may ask again.
    auto waiting = std::exchange(waiting_, {});
    for (auto& use : waiting)
        use(userId_);
}

} // namespace lumetta
