// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The message of the rivelta::Error that f raises, or "no error".
#include "error.h"

#include <functional>

inline QString errorOf(const std::function<void()> &f)
{
    try {
        f();
    } catch (const rivelta::Error &e) {
        return e.message();
    }
    return QStringLiteral("no error");
}
