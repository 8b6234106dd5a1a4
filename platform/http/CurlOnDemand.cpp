// libcurl, opened at the first call into it rather than when the program or plugin starts.
//
// Loading libcurl loads its TLS libraries with it, and their constructors run at once (OpenSSL
// reads its configuration and sets up its providers, GnuTLS initialises itself): 7 to 8 MiB of
// pages touched in every process that shows the keyboard, before any request (bench/README.md,
// bench_osk). A binary that links this object library calls these definitions instead of
// libcurl's, and links with --as-needed so that libcurl is not loaded with it; each definition
// looks up libcurl's function on first use. They are hidden: they never interpose on a host's
// own libcurl (which the dlopen below then simply shares). Any thread.
//
// Every libcurl function the project's libraries call must be forwarded here, or libcurl is
// loaded at start again: keyboard_plugin_tests checks that it is not.
#include "platform/runtime/OnDemandLibrary.h"

#include <cstdarg>
#include <limits.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/types.h>

// The system headers libcurl's header includes come first: only libcurl's declarations are hidden.
#define CURL_DISABLE_TYPECHECK
#pragma GCC visibility push(hidden)
#include <curl/curl.h>

namespace {

void* library()
{
    static void* const handle = lumetta::ondemand::open("libcurl.so.4");
    return handle;
}

} // namespace

#define LUMETTA_CURL_FORWARD(result, name, parameters, arguments)                                            \
    LUMETTA_FORWARD(library, result, name, parameters, arguments)

LUMETTA_CURL_FORWARD(CURLcode, curl_global_init, (long flags), (flags))
LUMETTA_CURL_FORWARD(CURL*, curl_easy_init, (), ())
LUMETTA_CURL_FORWARD(void, curl_easy_cleanup, (CURL * easy), (easy))
LUMETTA_CURL_FORWARD(void, curl_easy_reset, (CURL * easy), (easy))
LUMETTA_CURL_FORWARD(CURLcode, curl_easy_perform, (CURL * easy), (easy))
LUMETTA_CURL_FORWARD(const char*, curl_easy_strerror, (CURLcode code), (code))
LUMETTA_CURL_FORWARD(void, curl_free, (void* p), (p))
LUMETTA_CURL_FORWARD(curl_mime*, curl_mime_init, (CURL * easy), (easy))
LUMETTA_CURL_FORWARD(void, curl_mime_free, (curl_mime * mime), (mime))
LUMETTA_CURL_FORWARD(curl_mimepart*, curl_mime_addpart, (curl_mime * mime), (mime))
LUMETTA_CURL_FORWARD(CURLcode, curl_mime_name, (curl_mimepart * part, const char* name), (part, name))
LUMETTA_CURL_FORWARD(
    CURLcode, curl_mime_filename, (curl_mimepart * part, const char* filename), (part, filename))
LUMETTA_CURL_FORWARD(CURLcode, curl_mime_type, (curl_mimepart * part, const char* type), (part, type))
LUMETTA_CURL_FORWARD(
    CURLcode, curl_mime_data, (curl_mimepart * part, const char* data, size_t size), (part, data, size))
LUMETTA_CURL_FORWARD(
    CURLcode, curl_mime_filedata, (curl_mimepart * part, const char* filename), (part, filename))
LUMETTA_CURL_FORWARD(CURLM*, curl_multi_init, (), ())
LUMETTA_CURL_FORWARD(CURLMcode, curl_multi_cleanup, (CURLM * multi), (multi))
LUMETTA_CURL_FORWARD(CURLMcode, curl_multi_add_handle, (CURLM * multi, CURL* easy), (multi, easy))
LUMETTA_CURL_FORWARD(CURLMcode, curl_multi_remove_handle, (CURLM * multi, CURL* easy), (multi, easy))
LUMETTA_CURL_FORWARD(CURLMcode, curl_multi_perform, (CURLM * multi, int* running), (multi, running))
LUMETTA_CURL_FORWARD(CURLMsg*, curl_multi_info_read, (CURLM * multi, int* queued), (multi, queued))
LUMETTA_CURL_FORWARD(CURLMcode, curl_multi_poll,
    (CURLM * multi, struct curl_waitfd* extra, unsigned int count, int timeoutMs, int* numfds),
    (multi, extra, count, timeoutMs, numfds))
LUMETTA_CURL_FORWARD(CURLMcode, curl_multi_timeout, (CURLM * multi, long* timeoutMs), (multi, timeoutMs))
LUMETTA_CURL_FORWARD(CURLMcode, curl_multi_wakeup, (CURLM * multi), (multi))
LUMETTA_CURL_FORWARD(curl_slist*, curl_slist_append, (curl_slist * list, const char* text), (list, text))
LUMETTA_CURL_FORWARD(void, curl_slist_free_all, (curl_slist * list), (list))
LUMETTA_CURL_FORWARD(CURLU*, curl_url, (), ())
LUMETTA_CURL_FORWARD(void, curl_url_cleanup, (CURLU * url), (url))
LUMETTA_CURL_FORWARD(CURLUcode, curl_url_get, (CURLU * url, CURLUPart part, char** out, unsigned int flags),
    (url, part, out, flags))
LUMETTA_CURL_FORWARD(CURLUcode, curl_url_set,
    (CURLU * url, CURLUPart part, const char* content, unsigned int flags), (url, part, content, flags))

// The two variadic functions take exactly one more argument, whose type the option names: a long,
// a curl_off_t, or a pointer (data, string, list, blob or callback).
extern "C" CURLcode curl_easy_setopt(CURL* easy, CURLoption option, ...)
{
    static auto* const real
        = lumetta::ondemand::function<decltype(curl_easy_setopt)>(library(), "curl_easy_setopt");
    std::va_list arguments;
    va_start(arguments, option);
    CURLcode result;
    if (option < CURLOPTTYPE_OBJECTPOINT) {
        result = real(easy, option, va_arg(arguments, long));
    } else if (option >= CURLOPTTYPE_OFF_T && option < CURLOPTTYPE_BLOB) {
        result = real(easy, option, va_arg(arguments, curl_off_t));
    } else {
        result = real(easy, option, va_arg(arguments, void*));
    }
    va_end(arguments);
    return result;
}

// Every CURLINFO writes through a pointer.
extern "C" CURLcode curl_easy_getinfo(CURL* easy, CURLINFO info, ...)
{
    static auto* const real
        = lumetta::ondemand::function<decltype(curl_easy_getinfo)>(library(), "curl_easy_getinfo");
    std::va_list arguments;
    va_start(arguments, info);
    const CURLcode result = real(easy, info, va_arg(arguments, void*));
    va_end(arguments);
    return result;
}

#pragma GCC visibility pop
