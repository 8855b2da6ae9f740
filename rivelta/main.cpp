#include "glyphs.h"
#include "uMainform.h"

#include <QApplication>
#include <memory>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Rivelta"));
    QApplication::setApplicationDisplayName(QStringLiteral("Rivelta"));
    QApplication::setWindowIcon(rivelta::glyphs::programIcon());

    auto form = std::make_unique<TMainForm>();
    form->show();
    const int rc = app.exec();
    form.reset(); // FormDestroy runs here, with every component still alive
    return rc;
}
