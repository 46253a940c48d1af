/*
 * Shows the HTML that a Web object reports loading in a read-only text browser, keeping the page's
 * address for the tool tip and for shownUrl. follow connects a Web to showPage, and placeInto puts
 * a new view into a container, using the container's layout if it has one.
 */
#include "ui/ScriptWebView.h"

#include "scripthost/browser/Web.h"

#include <QVBoxLayout>

ScriptWebView::ScriptWebView(QWidget *parent) : QTextBrowser(parent)
{
    // Links are neither followed inside the view nor opened outside it, so a click leaves the page
    // as it is.
    setOpenLinks(false);
    setOpenExternalLinks(false);
    setReadOnly(true);
    setUndoRedoEnabled(false);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

ScriptWebView *ScriptWebView::placeInto(QWidget *area)
{
    auto *layout = area->layout();
    if (!layout) {
        layout = new QVBoxLayout(area);
        layout->setContentsMargins(0, 0, 0, 0);
    }
    auto *view = new ScriptWebView(area);
    layout->addWidget(view);
    return view;
}

void ScriptWebView::follow(Web &web)
{
    connect(&web, &Web::pageLoaded, this, &ScriptWebView::showPage);
}

QSize ScriptWebView::sizeHint() const
{
    // The `web` area of page 3: 3615 x 4095 twips.
    return {241, 273};
}

void ScriptWebView::showPage(const QString &html, const QUrl &url)
{
    m_url = url;
    setToolTip(url.toDisplayString());
    // The cut counts characters of the HTML source, not of the text shown.
    if (html.size() > kMaxShownCharacters) {
        setHtml(html.left(kMaxShownCharacters)
                + tr("<p><i>(The page is longer than this view shows.)</i></p>"));
    } else {
        setHtml(html);
    }
}

// Returning an empty value means no image, style sheet or other linked resource is ever loaded.
QVariant ScriptWebView::loadResource(int, const QUrl &)
{
    return {};
}
