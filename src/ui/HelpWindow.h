#pragma once

#include "platform/HelpViewer.h"

#include <QWidget>

class QTextBrowser;

// The help window: one HTML topic per context number, shipped in the
// program's resources (":/vodovev/help/<number>.html").
class HelpWindow : public QWidget, public HelpViewer
{
    Q_OBJECT
public:
    explicit HelpWindow(QWidget *parent = nullptr);

    void showTopic(int contextNumber) override;
    void quit() override;
    void followPage(int contextNumber) override;

    int shownTopic() const { return m_shownTopic; }
    QString shownText() const;

    static QString topicResource(int contextNumber);

private:
    void load(int contextNumber);

    QTextBrowser *m_browser;
    int m_shownTopic = 0;
};
