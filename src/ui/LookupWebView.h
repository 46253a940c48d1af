#pragma once

#include <QTextBrowser>

// Shows, read-only, the page the lookup scripts have loaded into the browser
// object. Only the page's text and layout are shown: nothing the page links
// to is loaded and nothing in it runs.
class LookupWebView : public QTextBrowser
{
    Q_OBJECT
public:
    explicit LookupWebView(QWidget *parent = nullptr);

    void showPage(const QString &html, const QUrl &url);

protected:
    QVariant loadResource(int type, const QUrl &name) override;
};
