// SPDX-License-Identifier: GPL-3.0-or-later
// The built module on its own, in a process with no QApplication: the
// Configure entry point must then do nothing rather than abort the host.
#include "brx_plugin.h"
#include "loaded_module.h"

#include <QTemporaryDir>
#include <QtTest>
#include <memory>

class TestNetworkModule : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(m_config.isValid());
        qputenv("XDG_CONFIG_HOME", m_config.path().toUtf8()); // no settings: unconfigured
        m_module = std::make_unique<LoadedModule>(RIVELTA_PLUGIN_OUT_DIR "/BRX_Network.so");
        QVERIFY2(m_module->isLoaded(), m_module->error());
    }

    void cleanupTestCase() { m_module.reset(); }

    void identifiesItself()
    {
        QCOMPARE(int(sym<BRX_getnch_fn>("BRX_getnch")()), 32);
        QCOMPARE(QByteArray(sym<BRX_getname_fn>("BRX_getname")()), QByteArray("Network (sACN / Art-Net)"));
    }

    void aboutWithoutQApplicationDoesNothing()
    {
        QVERIFY(!QCoreApplication::instance()->inherits("QApplication"));
        sym<BRX_init_fn>("BRX_init")();
        sym<BRX_about_fn>("BRX_about")(); // a QWidget here would abort the process
        sym<BRX_done_fn>("BRX_done")();
    }

private:
    template<class F> F sym(const char *name) { return m_module->entry<F>(name); }
    QTemporaryDir m_config;
    std::unique_ptr<LoadedModule> m_module;
};

QTEST_GUILESS_MAIN(TestNetworkModule)
#include "tst_network_module.moc"
