#pragma once

#include "scripthost/browser/BrowserControl.h"
#include "scripthost/dom/DomTree.h"

#include "vbscript/SimpleHostObject.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QUrl>

class HttpClient;
class HttpTransfer;
class WebDocument;

// The browser that scripts drive as `Web`. Navigate starts loading a page
// and returns; ReadyState is 1 while it loads and 4 when it is complete,
// also after a failure (then an error page is shown), so waits always end.
// The loaded page is parsed into a DOM that scripts read through Document,
// and handed to the view on page 3 through pageLoaded(). Nothing in a page
// is ever run, and nothing but the page itself is loaded.
//
// Create it with std::make_shared: scripts hold it like any other object.
class Web : public QObject, public vbs::SimpleHostObject, public BrowserControl
{
    Q_OBJECT
public:
    explicit Web(HttpClient &client);
    ~Web() override;

    // BrowserControl: what CScript's waits use.
    int readyState() const override { return m_readyState; }
    QString locationUrl() const override { return m_locationUrl; }
    void navigate(const QString &url) override;

    QString locationName() const;
    bool busy() const { return m_readyState != 4; }
    void stop();
    void refresh();
    void goBack();
    void goForward();
    DomTreeRef document() const { return m_tree; }
    // The last load's error text; empty when it succeeded.
    QString lastError() const { return m_lastError; }

signals:
    // A page (or an error page) has finished loading. `html` is its markup as text.
    void pageLoaded(const QString &html, const QUrl &url);
    void readyStateChanged(int state);

private:
    void registerMembers();
    void load(const QUrl &url, bool addToHistory, bool reload = false);
    void onTransferFinished();
    void show(const QString &html, const QUrl &url);
    void setReadyState(int state);

    HttpClient &m_client;
    QPointer<HttpTransfer> m_transfer;
    int m_readyState = 4;
    QString m_locationUrl;
    QString m_lastError;
    DomTreeRef m_tree;
    std::shared_ptr<WebDocument> m_documentObject;
    QList<QUrl> m_history;
    qsizetype m_historyIndex = -1;
    bool m_pendingAddToHistory = false;
    QUrl m_pendingUrl;
};
