// The peer of the start-up benchmark: a Qt Widgets hello world, a window of
// the wizard's size with one label, shown as soon as the event loop runs.

#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Hello"));
    auto *layout = new QVBoxLayout(&window);
    layout->addWidget(new QLabel(QStringLiteral("Hello, world")));
    window.resize(544, 406);
    window.show();
    return app.exec();
}
