// SPDX-License-Identifier: GPL-3.0-or-later
// The application's names: a display name, once set, is appended by the window
// system to every box and dialog title ("Confirm — Rivelta"), so none is set.
#include "application_setup.h"

#include <QApplication>
#include <QTest>

class TestApplicationSetup : public QObject
{
    Q_OBJECT

private slots:
    void namesTheApplication()
    {
        rivelta::setUpApplication();
        QCOMPARE(QCoreApplication::applicationName(), QStringLiteral("Rivelta"));
        QVERIFY(!QApplication::windowIcon().isNull());
    }

    void setsNoDisplayNameOfItsOwn()
    {
        rivelta::setUpApplication();
        // Without an explicit display name Qt reports the application name,
        // whatever it is; an explicit one would stay "Rivelta" here.
        QCoreApplication::setApplicationName(QStringLiteral("probe"));
        QCOMPARE(QGuiApplication::applicationDisplayName(), QStringLiteral("probe"));
    }
};

QTEST_MAIN(TestApplicationSetup)
#include "tst_application_setup.moc"
