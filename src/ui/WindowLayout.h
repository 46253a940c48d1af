#pragma once

#include <QByteArray>
#include <QObject>
#include <QSize>

#include <array>

class NavigationBar;
class QWidget;
class StatusBoxGrip;
class WizardPage;

// Lays the pages and the navigation bar out in a window that can be resized.
// The drawn layout (544 x 406 pixels) is the smallest and the default size;
// the room the window gains goes to the page shown, and the bar along the
// bottom can be dragged taller to give the status box more lines.
class WindowLayout : public QObject
{
    Q_OBJECT
public:
    static constexpr QSize defaultSize{544, 406};

    WindowLayout(QWidget *window, const std::array<WizardPage *, 7> &pages, NavigationBar *bar);

    // What was kept from the last run (either may be empty or 0).
    void restore(const QByteArray &geometry, int statusBoxExtraHeight);
    QByteArray savedGeometry() const;

    // How much taller than drawn the user made the bar; it never takes more
    // than the room the window has over its smallest height.
    int statusBoxExtraHeight() const { return m_barExtraHeight; }
    void setStatusBoxExtraHeight(int pixels);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void arrange();
    int barExtraShown() const;

    QWidget *m_window;
    std::array<WizardPage *, 7> m_pages;
    std::array<QSize, 7> m_pageSizes{};
    NavigationBar *m_bar;
    QSize m_barSize;
    StatusBoxGrip *m_grip;
    int m_barExtraHeight = 0;
    int m_dragStartExtra = 0;
};
