// SPDX-License-Identifier: GPL-3.0-or-later
// The recovery copy: a modified pattern copied to the state folder every 30 s
// on a thread of its own, dropped on a clean save or exit, and offered back
// at the next start when a window ended without either.
#include "main_window.h"

#include "ltp_file.h"
#include "recovery_copy.h"

#include <QDateTime>
#include <QFileInfo>
#include <QThread>
#include <QTimer>
#include <atomic>

namespace rivelta {

namespace {

QString recoveryQuestion(const LeftCopy &copy)
{
    const QString file = copy.origin().filePath;
    const QString name = file.isEmpty() ? QStringLiteral("Untitled") : QFileInfo(file).fileName();
    const QString when =
        QDateTime::fromMSecsSinceEpoch(copy.writtenMs()).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    return QStringLiteral("Rivelta ended before the pattern %1 was saved. A copy of it from %2 was kept. "
                          "Recover it?")
        .arg(name, when);
}

} // namespace

struct MainWindow::RecoveryWriter
{
    RecoveryCopy copy;
    std::unique_ptr<QThread> thread;
    std::atomic<bool> written{false};
    quint64 pendingChanges = 0; // the change count the running write copies

    void wait()
    {
        if (thread)
            thread->wait();
    }
};

void MainWindow::RecoveryWriterDeleter::operator()(RecoveryWriter *writer) const
{
    writer->wait();
    delete writer;
}

void MainWindow::createRecovery()
{
    m_recovery.reset(new RecoveryWriter);
    m_recoveryTimer = new QTimer(this);
    m_recoveryTimer->setObjectName(QStringLiteral("recoveryTimer"));
    m_recoveryTimer->setInterval(rivelta::recoveryIntervalMs());
    connect(m_recoveryTimer, &QTimer::timeout, this, [this] { guarded([this] { onRecoveryTimer(); }); });
    m_recoveryTimer->start();
    const auto changed = [this] { ++m_changeCount; };
    Pattern *p = m_pattern.get();
    connect(m_editor.get(), &PatternEditor::edited, this, changed);
    for (auto signal : {&Pattern::contentsChanged, &Pattern::modifiedMarked})
        connect(p, signal, this, changed);
    for (auto signal : {&Pattern::startRowChanged, &Pattern::stopRowChanged, &Pattern::speedChanged})
        connect(p, signal, this, changed);
}

// Cheap when nothing changed since the last copy; the copy itself is written
// off the main thread, so that playback ticks keep their time.
void MainWindow::onRecoveryTimer()
{
    if (!hasPattern() || (m_recovery->thread && !m_recovery->thread->isFinished()))
        return;
    if (m_recovery->thread) {
        if (m_recovery->written)
            m_copiedChangeCount = m_recovery->pendingChanges;
        m_recovery->thread.reset();
    }
    if (!pattern().modified()) {
        if (m_recovery->copy.exists())
            dropRecoveryCopy();
        return;
    }
    if (m_changeCount == m_copiedChangeCount && m_recovery->copy.exists())
        return;
    writeRecoveryCopy(false);
}

void MainWindow::writeRecoveryCopy(bool wait)
{
    auto rows = std::make_shared<RowStore>(pattern().rows().copy(0, pattern().rowCount()));
    const LtpSettings settings{pattern().startRow(), pattern().stopRow(), pattern().speed()};
    const RecoveryOrigin origin{m_currentFileName, m_fileStamp};
    RecoveryWriter *writer = m_recovery.get();
    writer->pendingChanges = m_changeCount;
    writer->written = false;
    writer->thread.reset(QThread::create(
        [writer, rows, settings, origin] { writer->written = writer->copy.write(*rows, settings, origin); }));
    writer->thread->start();
    if (wait)
        writer->wait();
}

void MainWindow::dropRecoveryCopy()
{
    if (!m_recovery)
        return;
    m_recovery->wait();
    m_recovery->thread.reset();
    m_recovery->copy.remove();
    m_copiedChangeCount = m_changeCount;
}

// One question for each copy, newest first, until one is recovered; a copy
// the user neither recovers nor discards (Escape) is offered again next time.
void MainWindow::offerLeftCopies()
{
    for (const std::unique_ptr<LeftCopy> &copy : rivelta::findLeftCopies()) {
        const int answer =
            prompter()->ask(recoveryQuestion(*copy), {QStringLiteral("&Recover"), QStringLiteral("&Discard")}, 0);
        if (answer == 1)
            copy->remove();
        if (answer != 0)
            continue;
        const RecoveryOrigin origin = copy->origin();
        loadPatternFile(copy->patternPath());
        m_currentFileName = origin.filePath;
        m_fileStamp = origin.stamp;
        pattern().setModified(true);
        // The copy becomes this window's before the old one goes.
        writeRecoveryCopy(true);
        copy->remove();
        return;
    }
}

} // namespace rivelta
