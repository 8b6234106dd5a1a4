#pragma once

#include "platform/storage/KeyValueSuite.h"
#include "shared/services/ApiEndpointsModel.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace lumetta {

class KeychainManager;
class UserDefaultsUtility;

// What the assistant's requests read besides their own arguments: the endpoint table and the
// language from the app-group suite, and the user identifier from the keychain. Read once per
// keyboard appearance (refresh()) and kept, so a request decodes no stored record and never waits
// on the main thread for the Secret Service's D-Bus round trip.
//
// Freshness:
//  - the table and the language are read again, on the main thread, whenever the suite's stamp
//    moved since they were read: a remote configuration or language stored by either program
//    reaches the next request;
//  - the user identifier is read on a thread of its own: at the first request after refresh(),
//    when the suite moved, and before each request while it is empty (the companion application
//    stores it once, after registering it). A request waits for a read under way rather than send
//    a stale or empty one.
//
// Threads: main thread only, with a main queue installed. withUserId() runs its function on the
// main thread: at once when the identifier is known and no read is under way, else from the main
// queue when the read ends. Ownership: `settings` and the keychain must outlive the context (the
// keychain is read from the context's thread); the destructor waits for a read under way, which
// the keychain bounds. Failures: an unreadable suite gives no table and "en", an unreadable
// keychain the empty identifier, as the services always sent.
class RequestContext {
public:
    RequestContext(const UserDefaultsUtility& settings, const KeychainManager& keychain);
    // Where the keychain comes from, asked on the reading thread only: a keychain made on first
    // use (KeychainManager::shared() probes the session bus, up to a second) is made off the main
    // thread.
    using KeychainSource = std::function<const KeychainManager&()>;
    RequestContext(const UserDefaultsUtility& settings, KeychainSource keychain);
    ~RequestContext();
    RequestContext(const RequestContext&) = delete;
    RequestContext& operator=(const RequestContext&) = delete;

    // The process's context, over UserDefaultsUtility::userDefaultsManager() and
    // KeychainManager::shared(); made on first use.
    static RequestContext& shared();

    // For a new appearance of the keyboard: the next request reads the table, the language and
    // the user identifier again. Nothing is read here: a keyboard shown but never asked loads
    // neither the stored record nor the keychain's libraries (bench/README.md, bench_osk).
    void refresh();

    // The first row of the table with `key`, as endpointRow() reads it from the settings.
    std::optional<ApiEndpointsModel> endpointRow(EndPoints key);
    // The stored keyboard locale, or "en".
    std::string language();
    // Calls `use` with the user identifier (the empty text when there is none).
    void withUserId(std::move_only_function<void(const std::string&)> use);

private:
    // Reads the table and the language again when the suite moved or was never read.
    void readSuiteIfMoved();
    void startUserIdRead();
    void userIdArrived(std::string userId);

    const UserDefaultsUtility& settings_;
    KeychainSource keychain_;

    std::optional<SuiteStamp> stamp_; // absent: read again at next use
    bool suiteRead_ = false;
    std::vector<ApiEndpointsModel> table_;
    std::string language_;

    std::string userId_;
    bool userIdKnown_ = false;
    bool reading_ = false;
    bool readAgain_ = false; // something moved while a read was under way
    std::vector<std::move_only_function<void(const std::string&)>> waiting_;
    std::thread reader_;
    // Lets a read's answer, queued on the main queue, tell that the context is gone.
    std::shared_ptr<RequestContext*> self_ = std::make_shared<RequestContext*>(this);
};

} // namespace lumetta
