/*
 * Shows HTML handed to it as static text: links are not followed, editing is off, and loadResource
 * returns nothing.
 */
#include "ui/LookupWebView.h"

LookupWebView::LookupWebView(QWidget *parent)
    : QTextBrowser(parent)
{
    setOpenLinks(false);
    setOpenExternalLinks(false);
    setReadOnly(true);
}

void LookupWebView::showPage(const QString &html, const QUrl &url)
{
    setHtml(html);
    setToolTip(url.toDisplayString());
}

// An empty value for every request, so no image or stylesheet the page names is fetched.
QVariant LookupWebView::loadResource(int, const QUrl &)
{
    return {};
}
