/*
 * Shows help topics, read as HTML from the program's resources, in a separate top-level window
 * holding a text browser. showTopic loads a topic and brings the window to the front. followPage
 * reloads only while the window is visible, so help follows page changes without opening itself.
 * If a topic cannot be read, the window shows a plain-text notice instead.
 */
#include "ui/HelpWindow.h"

#include <QFile>
#include <QTextBrowser>
#include <QVBoxLayout>

HelpWindow::HelpWindow(QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_browser(new QTextBrowser(this))
{
    setWindowTitle(QStringLiteral("Vodovev Help"));
    // Clicked links are not handed to an external browser.
    m_browser->setOpenExternalLinks(false);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_browser);
    resize(420, 380);
}

QString HelpWindow::topicResource(int contextNumber)
{
    return QStringLiteral(":/vodovev/help/%1.html").arg(contextNumber);
}

void HelpWindow::showTopic(int contextNumber)
{
    load(contextNumber);
    show();
    raise();
    activateWindow();
}

void HelpWindow::followPage(int contextNumber)
{
    if (isVisible())
        load(contextNumber);
}

void HelpWindow::load(int contextNumber)
{
    // The number is recorded even if the topic then fails to load.
    m_shownTopic = contextNumber;
    QFile topic(topicResource(contextNumber));
    if (topic.open(QIODevice::ReadOnly))
        m_browser->setHtml(QString::fromUtf8(topic.readAll()));
    else
        m_browser->setPlainText(
            QStringLiteral("There is no help topic %1.").arg(contextNumber));
}

void HelpWindow::quit()
{
    // Closing only hides this top-level widget; it is not destroyed, and showTopic can show it
    // again.
    close();
}

QString HelpWindow::shownText() const
{
    return m_browser->toPlainText();
}
