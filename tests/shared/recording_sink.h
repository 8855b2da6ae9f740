// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A frame sink for tests: keeps every frame it was given, in order, and can
// be told to fail.
#include "frame_sink.h"
#include "error.h"

#include <QList>
#include <QString>

namespace rivelta {

class RecordingSink final : public FrameSink
{
public:
    void sendFrame(const OutputFrame &frame) override
    {
        if (failNext) {
            failNext = false;
            throw Error(QStringLiteral("the sink failed"));
        }
        frames.append(frame);
    }
    // The rows of the frames sent, in order.
    QList<int> rows() const
    {
        QList<int> r;
        for (const OutputFrame &f : frames)
            r.append(f.row);
        return r;
    }
    QList<int> takeRows()
    {
        const QList<int> r = rows();
        frames.clear();
        return r;
    }

    QList<OutputFrame> frames;
    bool failNext = false;
};

} // namespace rivelta
