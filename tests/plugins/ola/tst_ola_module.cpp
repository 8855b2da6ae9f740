// SPDX-License-Identifier: GPL-3.0-or-later
// The built module on its own, in a process with no QApplication: loading it
// must succeed whether or not olad runs, Configure must then do nothing
// rather than abort the host, and done must not wait for olad.
#include "brx_plugin.h"
#include "loaded_module.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

class TestOlaModule : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(m_config.isValid());
        qputenv("XDG_CONFIG_HOME", m_config.path().toUtf8()); // no settings: the defaults
        m_module = std::make_unique<LoadedModule>(RIVELTA_PLUGIN_OUT_DIR "/BRX_OLA.so");
        QVERIFY2(m_module->isLoaded(), m_module->error());
    }

    void cleanupTestCase() { m_module.reset(); }

    void identifiesItself()
    {
        QCOMPARE(int(sym<BRX_getnch_fn>("BRX_getnch")()), 32);
        QCOMPARE(QByteArray(sym<BRX_getname_fn>("BRX_getname")()), QByteArray("OLA (olad)"));
    }

    void aWholeLifeWithoutQApplication()
    {
        QVERIFY(!QCoreApplication::instance()->inherits("QApplication"));
        sym<BRX_init_fn>("BRX_init")();
        for (int c = 1; c <= 32; ++c)
            sym<BRX_datain_fn>("BRX_datain")(c, 1);
        sym<BRX_about_fn>("BRX_about")(); // a QWidget here would abort the process
        QElapsedTimer t;
        t.start();
        sym<BRX_done_fn>("BRX_done")();
        QVERIFY2(t.elapsed() < 500, qPrintable(QStringLiteral("done took %1 ms").arg(t.elapsed())));
    }

private:
    template<class F> F sym(const char *name) { return m_module->entry<F>(name); }
    QTemporaryDir m_config;
    std::unique_ptr<LoadedModule> m_module;
};

QTEST_GUILESS_MAIN(TestOlaModule)
#include "tst_ola_module.moc"
