// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A shown, active main window answered by a FakePrompter, with helpers that
// reach grid cells by their place in the view.
#include "draw_grid.h"
#include "fake_prompter.h"
#include "status_bar.h"
#include "main_window_test_seam.h"
#include "output_strip_widget.h"

#include <QTemporaryDir>
#include <QTest>
#include <memory>

namespace rivelta {

struct MainWindowFixture
{
    MainWindowFixture()
    {
        // Saved settings of a real user, or of an earlier test, stay out of it.
        qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
        form = std::make_unique<MainWindow>(&prompter);
        form->show();
        if (!QTest::qWaitForWindowActive(form.get()))
            qWarning("main window not active");
    }

    DrawGrid *grid() const { return seam(*form).grid(); }
    QWidget *viewport() const { return seam(*form).grid()->viewport(); }
    Pattern &pattern() const { return seam(*form).pattern(); }

    // The middle of cell (col, row) in viewport coordinates.
    QPoint cell(int col, int row) const
    {
        return {(col - grid()->leftCol()) * DrawGrid::kPitch + 8, (row - grid()->topRow()) * DrawGrid::kPitch + 8};
    }
    void click(int col, int row, Qt::MouseButton button = Qt::LeftButton) const
    {
        QTest::mouseClick(viewport(), button, {}, cell(col, row));
    }
    // Appends rows by selecting channel 32 of the trailing row until n rows
    // exist; the grid's current cell and view stay where they are.
    void growTo(int n) const
    {
        while (pattern().rowCount() < n)
            pattern().selectCell(pattern().rowCount() - 1, 31);
    }
    // A pixel column of the output strip under the middle of a grid column.
    int stripX(int col) const
    {
        const QWidget *w = form.get();
        const int gridLeft = viewport()->mapTo(w, QPoint()).x() - seam(*form).outputStrip()->mapTo(w, QPoint()).x();
        return gridLeft + (col - grid()->leftCol()) * DrawGrid::kPitch + 8;
    }
    QString readout() const { return seam(*form).statusBar()->panelText(1); }

    QTemporaryDir config;
    FakePrompter prompter;
    std::unique_ptr<MainWindow> form;
};

} // namespace rivelta
