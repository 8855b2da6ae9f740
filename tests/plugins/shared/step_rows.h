// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Steps played into a plugin host one at a time, through the playback engine
// as the programs play them: the step rows are the given digit rows (each
// padded with "0" to 32 channels), every channel enabled, played from the
// first step.
#include "frame_sink.h"
#include "pattern.h"
#include "row_store.h"
#include "show_engine.h"
#include "simulated_clock.h"

#include <QByteArray>
#include <QList>

struct StepPlayer
{
    explicit StepPlayer(rivelta::FrameSink &sink) : engine(clock, sink) { engine.setPattern(&pattern); }

    void load(const QList<QByteArray> &steps)
    {
        rivelta::RowStore rows;
        rows.append(QByteArray(32, '1'));
        for (const QByteArray &s : steps)
            rows.append(s.leftJustified(32, '0'));
        rows.append(QByteArray(32, '0')); // trailing row
        pattern.replaceRows(std::move(rows));
        pattern.setStartRow(1);
        pattern.setStopRow(int(steps.size()));
        engine.transport().setPlayPosition(0);
    }
    void step() { engine.playSteps(1); }

    rivelta::SimulatedClock clock; // no step waits for it: step() plays at once
    rivelta::Pattern pattern;
    rivelta::ShowEngine engine;
};
