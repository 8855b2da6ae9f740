// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How tests and benchmarks reach into a MainWindow, the one way they do:
// widgets, menus and actions by their object names, and through the window's
// friend below what no user reaches (the document, the engine, the handlers
// the playback thread and the dialogs call). The program never includes it.
#include "draw_grid.h"
#include "guide_window.h"
#include "main_window.h"
#include "output_strip_widget.h"
#include "rig_preview_dock.h"
#include "spin_edit.h"
#include "status_bar.h"
#include "track_bar.h"

#include <QToolButton>
#include <cstdint>
#include <utility>

namespace rivelta {

class MainWindowTestSeam
{
public:
    explicit MainWindowTestSeam(MainWindow &window) : m_window(window) {}

    // A widget, menu or action of the window by its object name. A name that
    // finds nothing stops the run there, naming it, where a null pointer
    // would crash further on.
    template<typename T> T *part(const QString &name) const
    {
        T *found = m_window.findChild<T *>(name);
        if (!found)
            qFatal("%s has no %s named \"%s\"", qPrintable(m_window.objectName()), T::staticMetaObject.className(),
                   qPrintable(name));
        return found;
    }
    // The parts most tests use.
    DrawGrid *grid() const { return part<DrawGrid>(QStringLiteral("grid")); }
    TrackBar *speedTrack() const { return part<TrackBar>(QStringLiteral("speedTrack")); }
    SpinEdit *startSpin() const { return part<SpinEdit>(QStringLiteral("startSpin")); }
    SpinEdit *stopSpin() const { return part<SpinEdit>(QStringLiteral("stopSpin")); }
    OutputStripWidget *outputStrip() const { return part<OutputStripWidget>(QStringLiteral("outputStrip")); }
    StatusBar *statusBar() const { return part<StatusBar>(QStringLiteral("statusBar")); }
    QToolButton *playButton() const { return part<QToolButton>(QStringLiteral("playButton")); }
    QAction *action(const QString &name) const { return part<QAction>(name); }
    // The guide window: none until a guide is first shown.
    GuideWindow *guideWindow() const { return m_window.findChild<GuideWindow *>(QStringLiteral("guideWindow")); }

    // The document (valid until shutDown), its editor, the playback engine
    // and the plugins.
    Pattern &pattern() const { return m_window.pattern(); }
    bool hasPattern() const { return m_window.hasPattern(); }
    PatternEditor &editor() const { return m_window.editor(); }
    ShowEngine &engine() const { return *m_window.m_engine; }
    bool playing() const { return m_window.playing(); }
    // The pattern's song (Linux, where the editor has music).
    EditorMusic &music() const { return *m_window.m_music; }
    PluginHost &pluginHost() const { return m_window.m_pluginHost; }

    // The steps the playback thread hands over when they come due, without
    // the thread: a test says when a step plays.
    void tick(int64_t steps = 1) const { m_window.onTick(steps); }
    // Runs handler as the window runs its own: what it throws goes to the
    // error box.
    template<typename F> void guarded(F &&handler) const { m_window.guarded(std::forward<F>(handler)); }
    // The status bar's first panel as the window's handlers leave it.
    void showState() const { m_window.showState(); }
    // What the destructor does first; the pattern is gone afterwards.
    void shutDown() const { m_window.shutDown(); }
    // Reads a pattern file as Open does once the file is chosen; failures
    // are raised to the caller.
    void loadPatternFile(const QString &path) const { m_window.loadPatternFile(path); }
    // Writes the pattern as Save As does once the name is chosen.
    void savePatternFile(const QString &path) const { m_window.savePatternFile(path); }
    // The notices the status bar was given, in order.
    const QStringList &notices() const { return m_window.m_notices; }

    // The grid's right-click memory (0 before the first right click).
    int rememberedRow() const { return m_window.m_rememberedRow; }
    int rememberedChannel() const { return m_window.m_rememberedChannel; }
    // The three file dialogs, which keep their settings and last pick
    // between uses.
    FileDialogState &openPluginDialog() const { return m_window.m_openPluginDialog; }
    FileDialogState &openPatternDialog() const { return m_window.m_openPatternDialog; }
    FileDialogState &savePatternDialog() const { return m_window.m_savePatternDialog; }
    // The file Save writes to; set, as though opened or saved before.
    QString &currentFileName() const { return m_window.m_currentFileName; }
    WindowBounds *windowBounds() const { return m_window.m_windowBounds; }
    // The rig preview, made hidden with the window.
    RigPreviewDock &rigDock() const { return *m_window.m_rigDock; }
    // What OK in Playback > Audio Output... does with the output and delay
    // chosen.
    void applyAudioOutput(const QString &output, std::chrono::milliseconds delay) const
    {
        m_window.applyAudioOutput(output, delay);
    }

private:
    MainWindow &m_window;
};

inline MainWindowTestSeam seam(MainWindow &window)
{
    return MainWindowTestSeam(window);
}

} // namespace rivelta
