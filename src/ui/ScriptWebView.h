#pragma once

#include <QTextBrowser>
#include <QUrl>

class Web;

// The read-only view, in the `web` area of page 3, of the page lookup
// scripts have loaded into the browser object. Only the page's own text and
// layout are shown: nothing it links to or embeds is fetched (neither from
// the web nor from disk), nothing in it runs, and a click on a link goes
// nowhere.
class ScriptWebView : public QTextBrowser
{
    Q_OBJECT
public:
    // Pages longer than this are shown cut, with a note; the view is a
    // glimpse of what the script reads, not a browser.
    static constexpr qsizetype kMaxShownCharacters = 2 * 1024 * 1024;

    explicit ScriptWebView(QWidget *parent = nullptr);

    // Fills `area` (the page's `web` container) with a new view.
    static ScriptWebView *placeInto(QWidget *area);

    // Shows every page `web` loads from now on.
    void follow(Web &web);

    QUrl shownUrl() const { return m_url; }
    QSize sizeHint() const override;

public slots:
    void showPage(const QString &html, const QUrl &url);

protected:
    QVariant loadResource(int type, const QUrl &name) override;

private:
    QUrl m_url;
};
