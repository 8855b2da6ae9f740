// SPDX-License-Identifier: GPL-3.0-or-later
#include "random_bytes.h"

#include <QRandomGenerator>

#include <cstring>
#include <vector>

namespace rivelta::web {

QByteArray randomBytes(int count)
{
    // QRandomGenerator::system() reads the kernel's generator (getrandom).
    std::vector<quint32> words(size_t(count + 3) / 4);
    QRandomGenerator::system()->generate(words.begin(), words.end());
    QByteArray bytes(count, Qt::Uninitialized);
    std::memcpy(bytes.data(), words.data(), size_t(count));
    return bytes;
}

} // namespace rivelta::web
