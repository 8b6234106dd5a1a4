/*
 * Turns each asynchronous GIO or libsecret call into a blocking one with a time bound. Every
 * operation builds a PrivateCall, starts the call with its cancellable, the onReady callback and a
 * heap Completion, then waits: the private main context is iterated until onReady stores the
 * GAsyncResult, or the bound passes, the call is cancelled and, after cancelGrace, abandoned.
 * open() chains three such calls against one probe deadline (session bus, service proxy, default
 * collection) and keeps only the proxy in Service. save, read and remove reuse that proxy with
 * callTimeout and the attribute table from attributesOf, while Owned frees GLib objects on every
 * early return.
 */
#include "platform/secrets/SecretServiceStore.h"

#include <libsecret/secret.h>
#include <utility>

namespace lumetta {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// A cancelled call still needs its callback before its memory may go; this is how long we wait
// for that before abandoning it (its small state is then leaked rather than freed under it).
constexpr milliseconds cancelGrace { 500 };

// One static schema for every call; items are matched by its name and the three string attributes,
// and the entry with a null name ends the attribute list as libsecret requires.
const SecretSchema* schema()
{
    static const SecretSchema genericPassword = {
        "app.lumetta.GenericPassword",
        SECRET_SCHEMA_NONE,
        {
            { "service", SECRET_SCHEMA_ATTRIBUTE_STRING },
            { "account", SECRET_SCHEMA_ATTRIBUTE_STRING },
            { "access-group", SECRET_SCHEMA_ATTRIBUTE_STRING },
            { nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING },
        },
    };
    return &genericPassword;
}

// Move-only owner that calls Free on destruction unless empty; move assignment is deleted, so it
// is filled at construction or by writing p directly, as the GError** out-parameters do through
// &error.p.
template <class T, void (*Free)(T*)> struct Owned {
    T* p = nullptr;
    Owned() = default;
    explicit Owned(T* raw)
        : p(raw)
    {
    }
    ~Owned()
    {
        if (p)
            Free(p);
    }
    // The source is left empty so Free runs only once for the pointer.
    Owned(Owned&& other) noexcept
        : p(other.release())
    {
    }
    Owned& operator=(Owned&&) = delete;
    T* get() const { return p; }
    T* release() { return std::exchange(p, nullptr); }
};

void freeError(GError* error)
{
    g_error_free(error);
}
void unrefTable(GHashTable* table)
{
    g_hash_table_unref(table);
}
void unrefValue(SecretValue* value)
{
    secret_value_unref(value);
}
void unrefCancellable(GCancellable* c)
{
    g_object_unref(c);
}
void unrefCollection(SecretCollection* c)
{
    g_object_unref(c);
}
void unrefConnection(GDBusConnection* c)
{
    g_object_unref(c);
}

using ErrorPtr = Owned<GError, freeError>;
using TablePtr = Owned<GHashTable, unrefTable>;
using ValuePtr = Owned<SecretValue, unrefValue>;

SecretError timedOut(const char* what)
{
    return SecretError { SecretError::Kind::timedOut,
        std::string(what) + ": the Secret Service did not answer in time" };
}

// Only our own bound cancels calls, so a cancelled call is one that ran out of time.
SecretError serviceError(const char* what, const GError* error)
{
    // g_error_matches is false for a null error, so a failure that set no GError falls through to
    // the "unknown error" text.
    if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED))
        return timedOut(what);
    return SecretError { SecretError::Kind::storageFailure,
        std::string(what) + ": " + (error ? error->message : "unknown error") };
}

// Where a finished call leaves its result. Heap-allocated: an abandoned call may still write it.
struct Completion {
    // Holds the one reference onReady takes; the destructor drops it, so whoever deletes the
    // Completion also releases the result.
    GAsyncResult* result = nullptr;
    ~Completion()
    {
        if (result)
            g_object_unref(result);
    }
};

// GIO drops its own reference once the callback returns, so a reference is taken here to keep the
// result alive until wait reads it.
void onReady(GObject*, GAsyncResult* result, gpointer data)
{
    static_cast<Completion*>(data)->result = G_ASYNC_RESULT(g_object_ref(result));
}

// The timer exists only to make g_main_context_iteration return at the deadline; removing the
// source keeps it from firing again.
gboolean wakeUp(gpointer)
{
    return G_SOURCE_REMOVE;
}

// Runs one asynchronous libsecret call to completion on a private main context pushed as this
// thread's default, so the call's callbacks come back here and nowhere else.
class PrivateCall {
public:
    // Pushing the new context as thread default before the call starts makes GIO deliver its
    // callback to this context, which only wait iterates; construction and destruction must
    // therefore happen on the same thread.
    PrivateCall()
        : context_(g_main_context_new())
        , cancellable_(g_cancellable_new())
    {
        g_main_context_push_thread_default(context_);
    }
    ~PrivateCall()
    {
        g_main_context_pop_thread_default(context_);
        g_main_context_unref(context_);
        // Deleting the Completion also drops the result reference onReady took; after an abandoned
        // call completion_ is null and nothing is deleted.
        if (completion_)
            delete completion_;
    }
    PrivateCall(const PrivateCall&) = delete;
    PrivateCall& operator=(const PrivateCall&) = delete;

    GCancellable* cancellable() const { return cancellable_.get(); }
    GAsyncReadyCallback callback() const { return &onReady; }
    // Must be passed to the call before wait runs, since wait may set completion_ to null.
    gpointer userData() const { return completion_; }

    // The finished call's result, or nullptr when it was abandoned after its bound.
    GAsyncResult* wait(milliseconds timeout)
    {
        // Two phases: until the deadline the context is iterated; at the deadline the call is
        // cancelled and given cancelGrace more. With a 3000 ms timeout and a silent service this
        // cancels at 3000 ms and returns nullptr at about 3500 ms.
        auto deadline = Clock::now() + timeout;
        bool cancelled = false;
        // The loop ends only after an iteration dispatched onReady, which sets the result.
        while (!completion_->result) {
            const auto now = Clock::now();
            if (now >= deadline) {
                if (cancelled) {
                    completion_ = nullptr; // abandoned: its callback may still write it
                    return nullptr;
                }
                g_cancellable_cancel(cancellable_.get());
                cancelled = true;
                deadline = now + cancelGrace;
                continue;
            }
            // Rounded up so the timer never fires before the deadline: with 0.4 ms left it waits 1
            // ms instead of spinning on a zero timeout.
            const auto left = std::chrono::ceil<milliseconds>(deadline - now).count();
            GSource* timer = g_timeout_source_new(static_cast<guint>(left));
            g_source_set_callback(timer, &wakeUp, nullptr, nullptr);
            g_source_attach(timer, context_);
            // Blocks until a source on this context dispatches: either the pending call's callback
            // or the timer.
            g_main_context_iteration(context_, TRUE);
            // Each round removes its timer so a finished call leaves no source behind, and the
            // next round builds one for the new time left.
            g_source_destroy(timer);
            g_source_unref(timer);
        }
        return completion_->result;
    }

private:
    GMainContext* context_;
    Owned<GCancellable, unrefCancellable> cancellable_;
    // A fresh Completion per call, handed to GIO as the callback's user data.
    Completion* completion_ = new Completion;
};

// The table holds its own copies of names and values, freed with g_free, so the key's strings only
// need to live through this call.
TablePtr attributesOf(const SecretItemKey& key)
{
    TablePtr table(g_hash_table_new_full(g_str_hash, g_str_equal, g_free, g_free));
    g_hash_table_insert(table.get(), g_strdup("service"), g_strdup(key.service.c_str()));
    g_hash_table_insert(table.get(), g_strdup("account"), g_strdup(key.account.c_str()));
    g_hash_table_insert(table.get(), g_strdup("access-group"), g_strdup(key.accessGroup.c_str()));
    return table;
}

// Picks the content type: "abc" is text/plain, while bytes with an embedded NUL or bad UTF-8 are
// application/octet-stream.
bool isText(std::string_view value)
{
    return value.find('\0') == std::string_view::npos && detail::isValidUtf8(value);
}

// Clamped at zero so a passed deadline gives wait a zero timeout, which cancels at once and then
// waits only cancelGrace.
milliseconds remaining(Clock::time_point deadline)
{
    return std::max(milliseconds { 0 }, std::chrono::duration_cast<milliseconds>(deadline - Clock::now()));
}

SecretError unavailable(std::string why)
{
    return SecretError { SecretError::Kind::unavailable, std::move(why) };
}

} // namespace

// Holds the proxy open() obtained; the store's destruction drops that reference.
struct SecretServiceStore::Service {
    SecretService* proxy = nullptr;
    ~Service()
    {
        if (proxy)
            g_object_unref(proxy);
    }
};

SecretServiceStore::SecretServiceStore(std::unique_ptr<Service> service, SecretServiceOptions options)
    : service_(std::move(service))
    , options_(options)
{
}

SecretServiceStore::~SecretServiceStore() = default;

std::string SecretServiceStore::describe() const
{
    return "Secret Service";
}

// The three steps share one probeTimeout: if the bus answers after 300 ms of a 1000 ms probe,
// about 700 ms are left for the service proxy and the keyring check.
SecretResult<std::unique_ptr<SecretServiceStore>> SecretServiceStore::open(SecretServiceOptions options)
{
    const auto deadline = Clock::now() + options.probeTimeout;
    // Any service error other than a timeout becomes unavailable, so callers can tell a missing
    // service from a slow one.
    auto failure = [](const char* what, const GError* error) {
        auto e = serviceError(what, error);
        if (e.kind != SecretError::Kind::timedOut)
            e.kind = SecretError::Kind::unavailable;
        return std::unexpected(std::move(e));
    };

    {
        // The session bus connection is shared by the whole process; by default GLib ends the
        // process when it closes, which a keyboard inside a host application must never do.
        PrivateCall call;
        g_bus_get(G_BUS_TYPE_SESSION, call.cancellable(), call.callback(), call.userData());
        GAsyncResult* result = call.wait(remaining(deadline));
        if (!result)
            return std::unexpected(timedOut("session bus"));
        ErrorPtr error;
        Owned<GDBusConnection, unrefConnection> bus(g_bus_get_finish(result, &error.p));
        if (!bus.get())
            return failure("no session bus", error.get());
        g_dbus_connection_set_exit_on_close(bus.get(), FALSE);
    }

    auto service = std::make_unique<Service>();
    {
        PrivateCall call;
        secret_service_get(SECRET_SERVICE_OPEN_SESSION, call.cancellable(), call.callback(), call.userData());
        GAsyncResult* result = call.wait(remaining(deadline));
        if (!result)
            return std::unexpected(timedOut("Secret Service"));
        ErrorPtr error;
        // The proxy moves into service at once, so a later failing step still frees it.
        service->proxy = secret_service_get_finish(result, &error.p);
        if (!service->proxy)
            return failure("no Secret Service", error.get());
    }
    {
        PrivateCall call;
        secret_collection_for_alias(service->proxy, "default", SECRET_COLLECTION_NONE, call.cancellable(),
            call.callback(), call.userData());
        GAsyncResult* result = call.wait(remaining(deadline));
        if (!result)
            return std::unexpected(timedOut("Secret Service"));
        ErrorPtr error;
        Owned<SecretCollection, unrefCollection> collection(
            secret_collection_for_alias_finish(result, &error.p));
        // The error is checked before the collection, because a null collection without an error
        // means there is no collection with the "default" alias.
        if (error.get())
            return failure("no default keyring", error.get());
        if (!collection.get())
            return std::unexpected(unavailable("the Secret Service has no default keyring"));
        if (secret_collection_get_locked(collection.get()))
            return std::unexpected(unavailable("the default keyring is locked"));
    }
    // The constructor is private, so make_unique cannot call it.
    return std::unique_ptr<SecretServiceStore>(new SecretServiceStore(std::move(service), options));
}

SecretResult<void> SecretServiceStore::save(const SecretItemKey& key, std::string_view value)
{
    // Attributes are checked before anything is built or sent, so bad UTF-8 fails with
    // invalidAttributes and makes no D-Bus call.
    if (auto valid = detail::checkAttributes(key); !valid)
        return valid;
    auto attributes = attributesOf(key);
    // The explicit length means the value need not end in NUL and may contain NUL bytes.
    ValuePtr secret(secret_value_new(value.data(), static_cast<gssize>(value.size()),
        isText(value) ? "text/plain" : "application/octet-stream"));
    // For service "app.lumetta.identity" and account "Zyl-ID" the label is "app.lumetta.identity
    // (Zyl-ID)".
    const std::string label = key.service + " (" + key.account + ")";

    PrivateCall call;
    // Stores replace an item with the same attributes in one step.
    secret_service_store(service_->proxy, schema(), attributes.get(), SECRET_COLLECTION_DEFAULT,
        label.c_str(), secret.get(), call.cancellable(), call.callback(), call.userData());
    GAsyncResult* result = call.wait(options_.callTimeout);
    if (!result)
        return std::unexpected(timedOut("save"));
    ErrorPtr error;
    if (!secret_service_store_finish(service_->proxy, result, &error.p))
        return std::unexpected(serviceError("save", error.get()));
    return {};
}

SecretResult<std::optional<std::string>> SecretServiceStore::read(const SecretItemKey& key)
{
    if (auto valid = detail::checkAttributes(key); !valid)
        return std::unexpected(valid.error());
    auto attributes = attributesOf(key);

    PrivateCall call;
    secret_service_lookup(
        service_->proxy, schema(), attributes.get(), call.cancellable(), call.callback(), call.userData());
    GAsyncResult* result = call.wait(options_.callTimeout);
    if (!result)
        return std::unexpected(timedOut("read"));
    ErrorPtr error;
    ValuePtr secret(secret_service_lookup_finish(service_->proxy, result, &error.p));
    // The error is checked first; a null value with no error means no matching item.
    if (error.get())
        return std::unexpected(serviceError("read", error.get()));
    // A missing item is success with an empty optional, as the SecretStore contract requires.
    if (!secret.get())
        return std::optional<std::string> {};
    gsize length = 0;
    const gchar* bytes = secret_value_get(secret.get(), &length);
    // Built from pointer and length so a value containing NUL bytes comes back whole.
    return std::optional<std::string>(std::string(bytes, length));
}

SecretResult<void> SecretServiceStore::remove(const SecretItemKey& key)
{
    if (auto valid = detail::checkAttributes(key); !valid)
        return valid;
    auto attributes = attributesOf(key);

    PrivateCall call;
    secret_service_clear(
        service_->proxy, schema(), attributes.get(), call.cancellable(), call.callback(), call.userData());
    GAsyncResult* result = call.wait(options_.callTimeout);
    if (!result)
        return std::unexpected(timedOut("remove"));
    ErrorPtr error;
    secret_service_clear_finish(service_->proxy, result, &error.p); // false without error: nothing to remove
    if (error.get())
        return std::unexpected(serviceError("remove", error.get()));
    return {};
}

} // namespace lumetta
