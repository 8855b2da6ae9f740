#include "application_setup.h"
#include "main_window.h"

#include <QApplication>
#include <memory>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    rivelta::setUpApplication();

    auto window = std::make_unique<MainWindow>();
    window->show();
    const int rc = app.exec();
    window.reset(); // shutDown runs here, while every widget still exists
    return rc;
}
