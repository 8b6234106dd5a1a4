#pragma once

#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>

namespace lumetta::ondemand {

// A shared library opened at the first call into it (dlopen, kept for the process), for the
// forwarders that stand in for a library a binary no longer loads at start (CurlOnDemand,
// SecretServiceOnDemand). A missing library or function is a broken installation (the package
// depends on it): the process stops with a message, as the loader would have at start. Any thread.
inline void* open(const char* soname)
{
    void* opened = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    if (opened == nullptr) {
        std::fprintf(stderr, "cannot open %s: %s\n", soname, dlerror());
        std::abort();
    }
    return opened;
}

template <class Function> Function* function(void* library, const char* name)
{
    void* found = dlsym(library, name);
    if (found == nullptr) {
        std::fprintf(stderr, "no %s in a library opened on demand\n", name);
        std::abort();
    }
    return reinterpret_cast<Function*>(found);
}

} // namespace lumetta::ondemand

// Defines `name` (parenthesised, so that a function-like macro of the same name stays out) with
// the signature its header declares, calling the definition in `library()`.
#define LUMETTA_FORWARD(library, result, name, parameters, arguments)                                        \
    extern "C" result(name) parameters                                                                       \
    {                                                                                                        \
        static auto* const real = ::lumetta::ondemand::function<decltype(name)>(library(), #name);           \
        return real arguments;                                                                               \
    }
