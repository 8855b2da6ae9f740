// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A name server that does not answer while the test watches: every lookup
// blocks until release() (or 10 s, so a build that waits for it fails rather
// than hangs), then answers with the given address.
#include "udp_endpoint.h"

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

class SilentResolver
{
public:
    explicit SilentResolver(brxnet::Endpoint answer) : m_state(std::make_shared<State>()) { m_state->answer = answer; }
    ~SilentResolver() { release(); }

    brxnet::Resolver resolver() const
    {
        return [state = m_state](const std::string &, uint16_t) {
            std::unique_lock lock(state->mutex);
            ++state->calls;
            state->changed.wait_for(lock, std::chrono::seconds(10), [&] { return state->released; });
            ++state->returned;
            brxnet::Resolution r;
            r.ok = true;
            r.endpoint = state->answer;
            return r;
        };
    }

    int calls() const
    {
        std::lock_guard lock(m_state->mutex);
        return m_state->calls;
    }
    bool allReturned() const
    {
        std::lock_guard lock(m_state->mutex);
        return m_state->returned == m_state->calls;
    }
    void release()
    {
        std::lock_guard lock(m_state->mutex);
        m_state->released = true;
        m_state->changed.notify_all();
    }

private:
    struct State
    {
        std::mutex mutex;
        std::condition_variable changed;
        bool released = false;
        int calls = 0;
        int returned = 0;
        brxnet::Endpoint answer;
    };
    std::shared_ptr<State> m_state;
};
