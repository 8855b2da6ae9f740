// SPDX-License-Identifier: GPL-3.0-or-later
#include "detached_lookup.h"

#include <mutex>
#include <thread>

#if defined(__unix__) || defined(__APPLE__)
#include <dlfcn.h>
#elif defined(_WIN32)
#include <windows.h>
#endif

namespace brxnet {
namespace {

// A lookup thread may outlive BRX_done, and its code is in this library:
// keep the library mapped until the process ends rather than let the host's
// unload pull the code from under the thread.
void keepThisLibraryLoaded()
{
#if defined(__unix__) || defined(__APPLE__)
    static std::once_flag once;
    std::call_once(once, [] {
        Dl_info info{};
        if (dladdr(reinterpret_cast<void *>(&keepThisLibraryLoaded), &info) && info.dli_fname) {
            if (void *self = dlopen(info.dli_fname, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE))
                dlclose(self); // the flag stays; only the extra reference goes
        }
    });
#elif defined(_WIN32)
    static std::once_flag once;
    std::call_once(once, [] {
        HMODULE self = nullptr;
        GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_PIN,
                           reinterpret_cast<LPCWSTR>(&keepThisLibraryLoaded), &self);
    });
#endif
}

} // namespace

struct DetachedLookup::State
{
    std::mutex mutex;
    Delivery deliver; // empty once abandoned
};

DetachedLookup DetachedLookup::start(Resolver resolver, std::string host, uint16_t port, Delivery deliver)
{
    keepThisLibraryLoaded();
    DetachedLookup lookup;
    lookup.m_state = std::make_shared<State>();
    lookup.m_state->deliver = std::move(deliver);
    std::thread([state = lookup.m_state, resolver = std::move(resolver), host = std::move(host), port] {
        const Resolution answer = resolver(host, port);
        std::lock_guard lock(state->mutex);
        if (state->deliver)
            state->deliver(answer);
        state->deliver = nullptr;
    }).detach();
    return lookup;
}

void DetachedLookup::abandon()
{
    if (!m_state)
        return;
    Delivery dropped;
    {
        std::lock_guard lock(m_state->mutex); // waits for a delivery under way
        dropped = std::move(m_state->deliver);
        m_state->deliver = nullptr;
    }
    m_state.reset();
}

} // namespace brxnet
