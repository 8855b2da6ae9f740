// SPDX-License-Identifier: GPL-3.0-or-later
#include "spin_edit.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <algorithm>

namespace rivelta {

SpinEdit::SpinEdit(QWidget *parent) : QAbstractSpinBox(parent)
{
    setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    setAccelerated(false);
    lineEdit()->setText(QString::number(m_value));
    // textEdited fires for the user's typing but not for setText(), so a value set by the program
    // is not parsed back in.
    connect(lineEdit(), &QLineEdit::textEdited, this, &SpinEdit::textEdited);
}

void SpinEdit::setRange(int min, int max)
{
    m_min = min;
    // A maximum below the minimum is raised to it: setRange(5, 2) gives 5 to 5. The value is then
    // pulled into the new range, which may emit valueChanged.
    m_max = std::max(min, max);
    setValue(m_value);
}

int SpinEdit::parse(const QString &text)
{
    bool ok = false;
    // toInt() also fails on an empty text, a lone sign and numbers too big for int, so those read
    // as 1 too.
    const int v = text.toInt(&ok, 10);
    return ok ? v : 1;
}

void SpinEdit::setValue(int value)
{
    const int clamped = std::clamp(value, m_min, m_max);
    const QString text = QString::number(clamped);
    // Setting the text moves the cursor, so it is left alone when it already matches. It is in
    // place before store() emits, so listeners find text and value in agreement.
    if (lineEdit()->text() != text)
        lineEdit()->setText(text);
    store(clamped);
}

void SpinEdit::store(int value)
{
    if (value == m_value)
        return;
    m_value = value;
    emit valueChanged(value);
}

void SpinEdit::textEdited(const QString &text)
{
    store(parse(text));
}

void SpinEdit::stepBy(int steps)
{
    // A typed value may lie near the limits of int, so the sum is made in 64 bits. With the
    // default range, 20000000 stepped down gives 19999999, which is clamped to 9999999.
    const qint64 target = qint64(m_value) + steps;
    setValue(int(std::clamp<qint64>(target, m_min, m_max)));
    selectAll();
}

QAbstractSpinBox::StepEnabled SpinEdit::stepEnabled() const
{
    // Both directions stay enabled at the ends of the range; a step there is clamped by stepBy()
    // and changes nothing.
    return StepUpEnabled | StepDownEnabled;
}

QValidator::State SpinEdit::validate(QString &, int &) const
{
    // Any text may stand while typing: what is no number reads as 1.
    return QValidator::Acceptable;
}

void SpinEdit::fixup(QString &) const {}

bool SpinEdit::acceptsCharacter(QChar c) const
{
    // The decimal separator may be typed although parse() takes whole numbers only: "2.5" reads as
    // 1, not as 2.
    return c.isDigit() || c == u'+' || c == u'-' || locale().decimalPoint().contains(c);
}

void SpinEdit::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    if (key == Qt::Key_PageUp || key == Qt::Key_PageDown) {
        event->ignore(); // only Up and Down step
        return;
    }
    const QString text = event->text();
    const bool command = event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    // Combinations with Ctrl, Alt or Meta are let through so that the editing shortcuts keep
    // working. Keys without printable text, such as the arrows or Backspace, pass as well.
    if (!command && !text.isEmpty() && text.at(0).isPrint() && !acceptsCharacter(text.at(0))) {
        QApplication::beep();
        event->accept();
        return;
    }
    QAbstractSpinBox::keyPressEvent(event);
}

void SpinEdit::focusOutEvent(QFocusEvent *event)
{
    QAbstractSpinBox::focusOutEvent(event);
    // Only a value outside the range is rewritten, for instance 0 becomes 1 in the default range;
    // a value inside leaves the typed text as it stands.
    if (focusLeavesForAnotherControl(event->reason()) && std::clamp(m_value, m_min, m_max) != m_value)
        setValue(m_value);
}

bool SpinEdit::focusLeavesForAnotherControl(Qt::FocusReason reason)
{
    // A menu, the menu bar or a box (which deactivates the window) only borrows
    // the focus: the typed value stands until the user moves on in the window.
    switch (reason) {
    case Qt::PopupFocusReason:
    case Qt::MenuBarFocusReason:
    case Qt::ActiveWindowFocusReason:
        return false;
    default:
        return true;
    }
}

} // namespace rivelta
