// SPDX-License-Identifier: GPL-3.0-or-later
#include "prompter.h"

#include <QMessageBox>

namespace pinscope {

void MessageBoxPrompter::information(QWidget *parent, const QString &title, const QString &text)
{
    // Lines come separated by a lone carriage return; Qt's plain-text label
    // breaks lines only on a line feed.
    QString shown = text;
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QMessageBox box(QMessageBox::Information, title, shown, QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

} // namespace pinscope
