// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A whole-number spin edit. While the user types, the value is the text read
// as a whole number (1 when it is none) and may lie outside the range; it is
// clamped when the focus moves to another control of the window (not when a
// menu or a box only borrows it) and whenever the program sets it.
// Up/Down (keys or buttons) add or subtract 1. Keys that cannot belong to a
// number are refused with a beep.
#include <QAbstractSpinBox>

namespace rivelta {

class SpinEdit : public QAbstractSpinBox
{
    Q_OBJECT
public:
    explicit SpinEdit(QWidget *parent = nullptr);

    int minimum() const { return m_min; }
    int maximum() const { return m_max; }
    void setRange(int min, int max);

    int value() const { return m_value; }
    // Clamps into the range and shows the value.
    void setValue(int value);

    // Text that is no whole number reads as 1.
    static int parse(const QString &text);

    void stepBy(int steps) override;
    QValidator::State validate(QString &input, int &pos) const override;
    void fixup(QString &input) const override;

signals:
    void valueChanged(int value);

protected:
    StepEnabled stepEnabled() const override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    static bool focusLeavesForAnotherControl(Qt::FocusReason reason);
    bool acceptsCharacter(QChar c) const;
    void textEdited(const QString &text);
    void store(int value); // sets the value, emits on a change

    int m_min = 1;
    int m_max = 9999999;
    int m_value = 1;
};

} // namespace rivelta
