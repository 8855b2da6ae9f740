// The main menu, the two pop-up menus and the three file dialogs.
#include "uMainform.h"

#include <QMenu>
#include <QMenuBar>

namespace {

// The menu owns the new action, so the returned pointer is valid only as long as the menu is. The
// name must be Latin-1 text; it becomes the objectName, by which findChild() can look the action
// up.
QAction *item(QMenu *menu, const char *name, const QString &caption)
{
    QAction *a = menu->addAction(caption);
    a->setObjectName(QLatin1String(name));
    return a;
}

QAction *separator(QMenu *menu, const char *name)
{
    QAction *a = menu->addSeparator();
    a->setObjectName(QLatin1String(name));
    return a;
}

// A submenu is two objects, the QMenu and the action that stands for it in the parent menu. The
// action takes the plain name and the menu the name with a suffix, so Channel1 is the action and
// Channel1Menu the menu, and a lookup by name can't mix them up.
QMenu *submenu(QMenu *menu, const char *name, const QString &caption)
{
    QMenu *sub = menu->addMenu(caption);
    sub->setObjectName(QLatin1String(name) + QLatin1String("Menu"));
    sub->menuAction()->setObjectName(QLatin1String(name));
    return sub;
}

// The file name pattern of output plugins on this platform.
QString pluginPattern()
{
#if defined(Q_OS_WIN)
    // pluginSuffix() cuts this text at its last dot, so each branch has to end in a bare
    // extension.
    return QStringLiteral("BRX_*.dll");
#elif defined(Q_OS_MACOS)
    return QStringLiteral("BRX_*.dylib");
#else
    return QStringLiteral("BRX_*.so");
#endif
}

QString pluginSuffix()
{
    // Index -1 picks the last field between dots: BRX_*.so gives so, without the dot.
    return pluginPattern().section(u'.', -1);
}

} // namespace

// Builds the items first and binds the handlers last, because bindHandler() is given the pointers
// set here. Some member names don't follow the captions: N1 is Save, Exit1 is a separator and
// Exit2 is the Exit item.
void TMainForm::createMainMenu()
{
    TheMenu = new QMenuBar(this);
    TheMenu->setObjectName(QStringLiteral("TheMenu"));
    setMenuBar(TheMenu);

    File1 = TheMenu->addMenu(QStringLiteral("&File"));
    File1->setObjectName(QStringLiteral("File1"));
    New1 = item(File1, "New1", QStringLiteral("&New"));
    Open1 = item(File1, "Open1", QStringLiteral("&Open..."));
    N1 = item(File1, "N1", QStringLiteral("&Save"));
    SaveAs1 = item(File1, "SaveAs1", QStringLiteral("Save &As..."));
    Exit1 = separator(File1, "Exit1");
    Exit2 = item(File1, "Exit2", QStringLiteral("E&xit"));

    BRXP2 = TheMenu->addMenu(QStringLiteral("&Hardware Output"));
    BRXP2->setObjectName(QStringLiteral("BRXP2"));
    Load1 = item(BRXP2, "Load1", QStringLiteral("&Load BRXP..."));
    Configure1 = item(BRXP2, "Configure1", QStringLiteral("&Configure BRXP..."));
    // A disabled action emits no triggered signal, so Configure1Click and Unload1Click can't be
    // reached from the menu until other code enables these items.
    Configure1->setEnabled(false);
    Unload1 = item(BRXP2, "Unload1", QStringLiteral("&Unload BRXP"));
    Unload1->setEnabled(false);
    N2 = separator(BRXP2, "N2");
    GetBRXPs1 = item(BRXP2, "GetBRXPs1", QStringLiteral("> Get &BRXPs >"));

    // aboutToShow fires each time the menu is about to open, so File1Click runs before the user
    // sees the items; the handlers below run when an item is chosen.
    bindHandler(File1, &QMenu::aboutToShow, &TMainForm::File1Click);
    bindHandler(New1, &QAction::triggered, &TMainForm::New1Click);
    bindHandler(Open1, &QAction::triggered, &TMainForm::Open1Click);
    bindHandler(N1, &QAction::triggered, &TMainForm::N1Click);
    bindHandler(SaveAs1, &QAction::triggered, &TMainForm::SaveAs1Click);
    bindHandler(Exit2, &QAction::triggered, &TMainForm::Exit2Click);
    bindHandler(Load1, &QAction::triggered, &TMainForm::Load1Click);
    bindHandler(Configure1, &QAction::triggered, &TMainForm::Configure1Click);
    bindHandler(Unload1, &QAction::triggered, &TMainForm::Unload1Click);
    bindHandler(GetBRXPs1, &QAction::triggered, &TMainForm::GetBRXPs1Click);
}

void TMainForm::createPopupMenus()
{
    ChPopup = new QMenu(this);
    ChPopup->setObjectName(QStringLiteral("ChPopup"));
    Enabled1 = item(ChPopup, "Enabled1", QStringLiteral("Enabled"));
    // Qt flips the check mark before it emits triggered, so Enabled1Click already finds the new
    // state in isChecked().
    Enabled1->setCheckable(true);

    // Two hidden items that never show and do nothing.
    QMenu *brxp = submenu(ChPopup, "BRXP1", QStringLiteral("BRXP"));
    brxp->addAction(QString());
    // The member keeps the submenu's action, not the QMenu: hiding that action removes the entry
    // and with it the way into the submenu.
    BRXP1 = brxp->menuAction();
    BRXP1->setVisible(false);

    QMenu *channels = submenu(ChPopup, "Channel1", QStringLiteral("Channel"));
    Channel1 = channels->menuAction();
    Channel1->setVisible(false);
    for (int k = 1; k <= rivelta::kChannels; ++k) {
        QAction *a = channels->addAction(QString::number(k));
        a->setObjectName(QStringLiteral("N%11").arg(k));
        // Four columns of eight: a new column starts at 9, 17 and 25.
        a->setProperty("columnBreak", k > 1 && (k - 1) % 8 == 0);
        // Captions count from 1 and the array from 0, so channel 1 sits at index 0; ChannelItems
        // needs room for kChannels entries.
        ChannelItems[size_t(k - 1)] = a;
    }
    Other1 = channels->addAction(QStringLiteral("&Other..."));
    Other1->setObjectName(QStringLiteral("Other1"));
    Other1->setProperty("columnBreak", true);

    RowPopup = new QMenu(this);
    RowPopup->setObjectName(QStringLiteral("RowPopup"));
    SetStart1 = item(RowPopup, "SetStart1", QStringLiteral("Set as &Start"));
    SetStop1 = item(RowPopup, "SetStop1", QStringLiteral("Set as S&top"));

    bindHandler(ChPopup, &QMenu::aboutToShow, &TMainForm::ChPopupPopup);
    bindHandler(Enabled1, &QAction::triggered, &TMainForm::Enabled1Click);
    bindHandler(SetStart1, &QAction::triggered, &TMainForm::SetStart1Click);
    bindHandler(SetStop1, &QAction::triggered, &TMainForm::SetStop1Click);
}

// Only fills in the three descriptions; no dialog is opened here.
void TMainForm::createDialogs()
{
    using Mode = rivelta::FileDialogState::Mode;
    const QString all = QStringLiteral("All Files (*)");

    OpenBRXPDlg.mode = Mode::Open;
    OpenBRXPDlg.title = QStringLiteral("Open BRXP");
    OpenBRXPDlg.nameFilters = {QStringLiteral("Brillox Output Plugins (%1)").arg(pluginPattern()), all};
    OpenBRXPDlg.defaultSuffix = pluginSuffix();

    // Pattern files are matched in either case: names are case-sensitive here.
    OpenLTPDlg.mode = Mode::Open;
    OpenLTPDlg.title = QStringLiteral("Open Lite Pattern file");
    OpenLTPDlg.nameFilters = {QStringLiteral("Lite Pattern Files (*.LTP *.ltp)"), all};
    OpenLTPDlg.defaultSuffix = QStringLiteral("LTP");

    SaveLTPDlg.mode = Mode::Save;
    SaveLTPDlg.title = QStringLiteral("Save Lite Pattern file");
    SaveLTPDlg.nameFilters = {QStringLiteral("Lite Pattern files (*.LTP *.ltp)"), all};
    SaveLTPDlg.defaultSuffix = QStringLiteral("LTP");
}
