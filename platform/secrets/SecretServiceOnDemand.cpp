// libsecret and the GIO and GObject it needs, opened at the first call into them rather than
// when the keyboard plugin loads: the keychain talks to the Secret Service only when the
// assistant's first request reads the user's identifier, and until then these libraries, their
// relocations and constructors (GIO, GObject, libmount, libblkid, libselinux, libsecret) were
// 1.3 MiB of every process that showed the keyboard (bench/README.md, bench_osk). A binary that
// links this object library calls these hidden definitions instead, and links with --as-needed so
// that libsecret is not loaded with it; GLib itself, which Qt loads anyway, stays linked. Any
// thread.
//
// Every GIO, GObject and libsecret function SecretServiceStore calls must be forwarded here, or
// libsecret is loaded at start again: keyboard_plugin_tests checks that it is not.
#include "platform/runtime/OnDemandLibrary.h"

#include <glib.h>

// GLib's own declarations come first and stay as they are: only what is forwarded is hidden.
#pragma GCC visibility push(hidden)
#include <gio/gio.h>
#include <glib-object.h>
#include <libsecret/secret.h>

namespace {

// Its dependencies come with it, and dlsym on it finds their functions too.
void* library()
{
    static void* const handle = lumetta::ondemand::open("libsecret-1.so.0");
    return handle;
}

} // namespace

#define LUMETTA_SECRET_FORWARD(result, name, parameters, arguments)                                          \
    LUMETTA_FORWARD(library, result, name, parameters, arguments)

// GObject
LUMETTA_SECRET_FORWARD(gpointer, g_object_ref, (gpointer object), (object))
LUMETTA_SECRET_FORWARD(void, g_object_unref, (gpointer object), (object))
LUMETTA_SECRET_FORWARD(
    GTypeInstance*, g_type_check_instance_cast, (GTypeInstance * instance, GType type), (instance, type))

// GIO
LUMETTA_SECRET_FORWARD(GType, g_async_result_get_type, (void), ())
LUMETTA_SECRET_FORWARD(GQuark, g_io_error_quark, (void), ())
LUMETTA_SECRET_FORWARD(GCancellable*, g_cancellable_new, (void), ())
LUMETTA_SECRET_FORWARD(void, g_cancellable_cancel, (GCancellable * cancellable), (cancellable))
LUMETTA_SECRET_FORWARD(void, g_bus_get,
    (GBusType type, GCancellable* cancellable, GAsyncReadyCallback callback, gpointer data),
    (type, cancellable, callback, data))
LUMETTA_SECRET_FORWARD(
    GDBusConnection*, g_bus_get_finish, (GAsyncResult * result, GError** error), (result, error))
LUMETTA_SECRET_FORWARD(void, g_dbus_connection_set_exit_on_close,
    (GDBusConnection * connection, gboolean exitOnClose), (connection, exitOnClose))

// libsecret
LUMETTA_SECRET_FORWARD(void, secret_service_get,
    (SecretServiceFlags flags, GCancellable* cancellable, GAsyncReadyCallback callback, gpointer data),
    (flags, cancellable, callback, data))
LUMETTA_SECRET_FORWARD(
    SecretService*, secret_service_get_finish, (GAsyncResult * result, GError** error), (result, error))
LUMETTA_SECRET_FORWARD(void, secret_collection_for_alias,
    (SecretService * service, const gchar* alias, SecretCollectionFlags flags, GCancellable* cancellable,
        GAsyncReadyCallback callback, gpointer data),
    (service, alias, flags, cancellable, callback, data))
LUMETTA_SECRET_FORWARD(SecretCollection*, secret_collection_for_alias_finish,
    (GAsyncResult * result, GError** error), (result, error))
LUMETTA_SECRET_FORWARD(gboolean, secret_collection_get_locked, (SecretCollection * collection), (collection))
LUMETTA_SECRET_FORWARD(void, secret_service_lookup,
    (SecretService * service, const SecretSchema* schema, GHashTable* attributes, GCancellable* cancellable,
        GAsyncReadyCallback callback, gpointer data),
    (service, schema, attributes, cancellable, callback, data))
LUMETTA_SECRET_FORWARD(SecretValue*, secret_service_lookup_finish,
    (SecretService * service, GAsyncResult* result, GError** error), (service, result, error))
LUMETTA_SECRET_FORWARD(void, secret_service_store,
    (SecretService * service, const SecretSchema* schema, GHashTable* attributes, const gchar* collection,
        const gchar* label, SecretValue* value, GCancellable* cancellable, GAsyncReadyCallback callback,
        gpointer data),
    (service, schema, attributes, collection, label, value, cancellable, callback, data))
LUMETTA_SECRET_FORWARD(gboolean, secret_service_store_finish,
    (SecretService * service, GAsyncResult* result, GError** error), (service, result, error))
LUMETTA_SECRET_FORWARD(void, secret_service_clear,
    (SecretService * service, const SecretSchema* schema, GHashTable* attributes, GCancellable* cancellable,
        GAsyncReadyCallback callback, gpointer data),
    (service, schema, attributes, cancellable, callback, data))
LUMETTA_SECRET_FORWARD(gboolean, secret_service_clear_finish,
    (SecretService * service, GAsyncResult* result, GError** error), (service, result, error))
LUMETTA_SECRET_FORWARD(SecretValue*, secret_value_new,
    (const gchar* secret, gssize length, const gchar* contentType), (secret, length, contentType))
LUMETTA_SECRET_FORWARD(const gchar*, secret_value_get, (SecretValue * value, gsize* length), (value, length))
LUMETTA_SECRET_FORWARD(void, secret_value_unref, (gpointer value), (value))

#pragma GCC visibility pop
