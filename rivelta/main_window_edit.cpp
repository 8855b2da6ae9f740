// SPDX-License-Identifier: GPL-3.0-or-later
// The Edit menu: Undo and Redo of the pattern's undo stack, and the row
// commands, which the row pop-up menu offers as well.
#include "main_window.h"

#include "draw_grid.h"
#include "error.h"

#include <QClipboard>
#include <QElapsedTimer>
#include <QMimeData>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <algorithm>

namespace rivelta {

namespace {

QAction *command(QMenu *menu, const QString &name, const QString &caption, const QKeySequence &keys = {})
{
    QAction *a = menu->addAction(caption);
    a->setObjectName(name);
    a->setShortcut(keys);
    return a;
}

} // namespace

void MainWindow::createEditMenu()
{
    m_editMenu = new QMenu(QStringLiteral("&Edit"), m_menuBar);
    m_editMenu->setObjectName(QStringLiteral("editMenu"));
    // Right after the File menu.
    const QList<QAction *> menus = m_menuBar->actions();
    const qsizetype next = menus.indexOf(m_fileMenu->menuAction()) + 1;
    m_menuBar->insertMenu(next < menus.size() ? menus.at(next) : nullptr, m_editMenu);

    QUndoStack &stack = editor().stack();
    m_undoAction = stack.createUndoAction(m_editMenu, QStringLiteral("&Undo"));
    m_undoAction->setObjectName(QStringLiteral("undoAction"));
    m_undoAction->setShortcuts(QKeySequence::Undo);
    m_redoAction = stack.createRedoAction(m_editMenu, QStringLiteral("&Redo"));
    m_redoAction->setObjectName(QStringLiteral("redoAction"));
    QList<QKeySequence> redoKeys = QKeySequence::keyBindings(QKeySequence::Redo);
    for (const QKeySequence &k : {QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)}) {
        if (!redoKeys.contains(k))
            redoKeys << k;
    }
    m_redoAction->setShortcuts(redoKeys);
    m_editMenu->addAction(m_undoAction);
    m_editMenu->addAction(m_redoAction);
    m_editMenu->addSeparator();
    m_editRowActions = addRowCommands(
        m_editMenu, QStringLiteral("edit"), [this] { return m_grid->rowRange(); },
        [this] { return m_grid->currentRow(); });
    m_editRowActions.insertRow->setShortcut(Qt::Key_Insert);
    m_editRowActions.deleteRows->setShortcut(Qt::CTRL | Qt::Key_Delete);
    m_editRowActions.duplicateRows->setShortcut(Qt::CTRL | Qt::Key_D);
    m_editRowActions.clearRows->setShortcut(Qt::Key_Delete);
    m_editRowActions.cut->setShortcuts(QKeySequence::Cut);
    m_editRowActions.copy->setShortcuts(QKeySequence::Copy);
    m_editRowActions.paste->setShortcuts(QKeySequence::Paste);
    m_editRowActions.selectAll->setShortcuts(QKeySequence::SelectAll);
    // The row commands' keys work in the grid only: in a spin edit Delete,
    // Insert and the clipboard keys edit its text.
    for (QAction *a : m_editMenu->actions()) {
        if (a == m_undoAction || a == m_redoAction || a->isSeparator())
            continue;
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        m_grid->addAction(a);
    }

    m_rowMenu->addSeparator();
    m_popupRowActions = addRowCommands(
        m_rowMenu, QStringLiteral("popup"), [this] { return m_popupRange; }, [this] { return m_rememberedRow; });
    // T is "Set as Stop"'s on this menu.
    m_popupRowActions.cut->setText(QStringLiteral("C&ut"));
}

MainWindow::RowCommandActions MainWindow::addRowCommands(QMenu *menu, const QString &namePrefix,
                                                         std::function<RowRange()> range, std::function<int()> pasteRow)
{
    RowCommandActions a;
    const auto name = [&](const char *what) { return namePrefix + QLatin1String(what); };
    a.insertRow = command(menu, name("InsertRowAction"), QStringLiteral("&Insert Row Above"));
    a.deleteRows = command(menu, name("DeleteRowsAction"), QStringLiteral("&Delete Rows"));
    // Each letter once per menu: U is Undo's on the Edit menu.
    a.duplicateRows = command(menu, name("DuplicateRowsAction"), QStringLiteral("Dup&licate Rows"));
    a.clearRows = command(menu, name("ClearRowsAction"), QStringLiteral("Cl&ear Rows"));
    menu->addSeparator();
    a.cut = command(menu, name("CutAction"), QStringLiteral("Cu&t"));
    a.copy = command(menu, name("CopyAction"), QStringLiteral("&Copy"));
    a.paste = command(menu, name("PasteAction"), QStringLiteral("&Paste"));
    menu->addSeparator();
    a.selectAll = command(menu, name("SelectAllAction"), QStringLiteral("Select &All Steps"));

    const auto onRange = [this, range](QAction *action, void (MainWindow::*handler)(RowRange)) {
        connect(action, &QAction::triggered, this,
                [this, range, handler] { guarded([&] { (this->*handler)(range()); }); });
    };
    onRange(a.insertRow, &MainWindow::onInsertRow);
    onRange(a.deleteRows, &MainWindow::onDeleteRows);
    onRange(a.duplicateRows, &MainWindow::onDuplicateRows);
    onRange(a.clearRows, &MainWindow::onClearRows);
    onRange(a.cut, &MainWindow::onCutRows);
    onRange(a.copy, &MainWindow::onCopyRows);
    connect(a.paste, &QAction::triggered, this, [this, pasteRow] { guarded([&] { onPasteRows(pasteRow()); }); });
    bindHandler(a.selectAll, &QAction::triggered, &MainWindow::onSelectAllSteps);
    return a;
}

// The pop-up's commands that have nothing to act on are shown disabled.
void MainWindow::enablePopupRowCommands()
{
    const bool steps = !editor().stepRows(m_popupRange).isEmpty();
    const bool deletable = !editor().deletableRows(m_popupRange).isEmpty();
    const RowCommandActions &a = m_popupRowActions;
    for (QAction *action : {a.insertRow, a.duplicateRows, a.clearRows, a.copy, a.paste})
        action->setEnabled(steps);
    a.deleteRows->setEnabled(deletable);
    a.cut->setEnabled(deletable);
}

// --- handlers

void MainWindow::onGridDigitPressed(int digit)
{
    editor().setLevel(m_grid->currentRow(), m_grid->currentCol(), digit);
}

void MainWindow::onInsertRow(RowRange range)
{
    editor().insertRowAbove(range);
    m_grid->clearRowRange();
}

void MainWindow::onDeleteRows(RowRange range)
{
    editor().deleteRows(range);
    m_grid->clearRowRange();
}

void MainWindow::onDuplicateRows(RowRange range)
{
    editor().duplicateRows(range);
}

void MainWindow::onClearRows(RowRange range)
{
    editor().clearRows(range);
}

void MainWindow::onCutRows(RowRange range)
{
    const QByteArray text = editor().cutRows(range);
    if (!text.isEmpty())
        QGuiApplication::clipboard()->setText(QString::fromLatin1(text));
    m_grid->clearRowRange();
}

void MainWindow::onCopyRows(RowRange range)
{
    const QByteArray text = editor().copyRows(range);
    if (!text.isEmpty())
        QGuiApplication::clipboard()->setText(QString::fromLatin1(text));
}

// The clipboard's text. A clipboard that offers text yet, after a long wait,
// hands none over is one whose transfer failed: a large text from another
// program may take longer than the toolkit waits (5 s on X11, 1 s on
// Wayland), and then comes back empty. An empty text handed over at once is
// just that.
QByteArray MainWindow::clipboardText() const
{
    constexpr qint64 kGaveUpMs = 900;
    QElapsedTimer reading;
    reading.start();
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    const QString text = data ? data->text() : QString();
    if (text.isEmpty() && data && data->hasFormat(QStringLiteral("text/plain")) && reading.elapsed() >= kGaveUpMs)
        throw Error(QStringLiteral("The clipboard could not be read in time: the program that holds it "
                                   "did not hand its text over"));
    return text.toLatin1();
}

void MainWindow::onPasteRows(int r)
{
    const RowRange pasted = editor().paste(r, clipboardText());
    // The pasted rows stay selected, the first of them current.
    m_grid->setRowRange(pasted.last, pasted.first);
}

// The steps short of the trailing row, which only grows the pattern; a
// pattern's single step row is its trailing row as well, and is selected.
void MainWindow::onSelectAllSteps()
{
    m_grid->setRowRange(std::max(1, pattern().rowCount() - 2), 1);
}

} // namespace rivelta
