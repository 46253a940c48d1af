/*
 * Grows the pages and the navigation bar with the window beyond a fixed smallest size. Each
 * widget's drawn size is recorded at construction, and the window's growth is added to it. arrange
 * runs on every window resize, through the event filter, and on every change to the bar's extra
 * height. The grip reports distance from the press, so m_dragStartExtra holds the height at the
 * drag's start.
 */
#include "ui/WindowLayout.h"

#include "ui/NavigationBar.h"
#include "ui/StatusBoxGrip.h"
#include "ui/pages/WizardPage.h"

#include <QEvent>
#include <QWidget>

#include <algorithm>

WindowLayout::WindowLayout(QWidget *window, const std::array<WizardPage *, 7> &pages, NavigationBar *bar)
    : QObject(window)
    , m_window(window)
    , m_pages(pages)
    , m_bar(bar)
    , m_barSize(bar->size())
    , m_grip(new StatusBoxGrip(bar))
{
    // Sizes are recorded before the window is first resized, so they are the drawn sizes.
    for (std::size_t index = 0; index < pages.size(); ++index)
        m_pageSizes[index] = pages[index]->size();
    window->setMinimumSize(defaultSize);
    window->resize(defaultSize);
    window->installEventFilter(this);

    connect(m_grip, &StatusBoxGrip::dragged, this,
            [this](int pixels) { setStatusBoxExtraHeight(m_dragStartExtra + pixels); });
    // The next drag starts from the height actually shown, not from a stored height larger than
    // the window allows.
    connect(m_grip, &StatusBoxGrip::dragEnded, this, [this] { m_dragStartExtra = barExtraShown(); });
    arrange();
}

void WindowLayout::restore(const QByteArray &geometry, int statusBoxExtraHeight)
{
    if (!geometry.isEmpty())
        m_window->restoreGeometry(geometry);
    setStatusBoxExtraHeight(statusBoxExtraHeight);
    m_dragStartExtra = barExtraShown();
}

QByteArray WindowLayout::savedGeometry() const
{
    return m_window->saveGeometry();
}

void WindowLayout::setStatusBoxExtraHeight(int pixels)
{
    m_barExtraHeight = std::max(0, pixels);
    arrange();
}

int WindowLayout::barExtraShown() const
{
    // The stored height is kept as asked, but only the room above the smallest height is used. A
    // 500-pixel-tall window with 200 asked shows 94.
    return std::clamp(m_barExtraHeight, 0, std::max(0, m_window->height() - defaultSize.height()));
}

bool WindowLayout::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window && event->type() == QEvent::Resize)
        arrange();
    return QObject::eventFilter(watched, event);
}

// Pages keep their drawn sizes plus the window's growth; the bar sits on the
// bottom edge, as wide as the window's growth allows.
void WindowLayout::arrange()
{
    const int extraWidth = std::max(0, m_window->width() - defaultSize.width());
    const int barExtra = barExtraShown();
    // Height the bar takes is removed from the pages, so the pages and the bar together fill the
    // window.
    const int extraHeight = std::max(0, m_window->height() - defaultSize.height()) - barExtra;
    for (std::size_t index = 0; index < m_pages.size(); ++index)
        m_pages[index]->resize(m_pageSizes[index] + QSize(extraWidth, extraHeight));

    const QSize barSize = m_barSize + QSize(extraWidth, barExtra);
    m_bar->setGeometry(0, m_window->height() - barSize.height(), barSize.width(), barSize.height());
    m_grip->setGeometry(0, 0, barSize.width(), StatusBoxGrip::thickness);
    // Raised so that it stays above the bar's other children and receives the presses.
    m_grip->raise();
}
